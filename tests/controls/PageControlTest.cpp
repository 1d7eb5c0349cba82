// The page control and its tab sheets, and the tab control: pages chosen by a
// click on a tab, by the arrow keys on the focused tabs and by Ctrl+Tab /
// Ctrl+PgDn anywhere inside, OnChanging that refuses, hidden tabs, the tabs'
// places and images, their focus, what assistive technology reads and how the
// tabs read on a dark desktop.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <ComCtrls.h>
#include <ExtCtrls.h>
#include <ImgList.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QPainter>
#include <QTabBar>

#include <string>
#include <vector>

namespace {

// Searches every descendant of the control's widget, so it serves the page control and the tab
// control alike. Null when WidgetOf gives no widget or no tab bar lies beneath it.
QTabBar* RowOf(const TControl* control)
{
    QWidget* widget = WidgetOf(control);
    return widget ? widget->findChild<QTabBar*>() : nullptr;
}

// The centre of tab i on screen.
TPoint TabCentre(const TControl* control, int i)
{
    QTabBar* row = RowOf(control);
    // tabRect is in the row's own coordinates, and ClickAt wants a screen point. The index is the
    // row's, which still counts a hidden tab, unlike TabIndex.
    const QPoint p = row->mapToGlobal(row->tabRect(i).center());
    return TPoint{p.x(), p.y()};
}

// What the handlers saw, in order.
struct PageEventLog {
    std::vector<std::string> seen;
    // The answer Changing gives: true lets the change go on, false refuses it.
    bool allow = true;
    void Changing(TObject*, bool& allowChange)
    {
        // Logged before the answer is given, so a refused change leaves "changing" with no
        // "change" after it.
        seen.push_back("changing");
        allowChange = allow;
    }
    void Change(TObject*) { seen.push_back("change"); }
};

// A form with three pages, each filled by a coloured panel and holding a memo that can take the
// focus. SetUp does not show the form: each test calls ShowActive itself, so it can set a
// position, an image or a palette first.
class PageControlTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        pages = new TPageControl(form.get());
        pages->SetName("PageControl1");
        pages->SetParent(form.get());
        pages->SetBounds(10, 10, 400, 300);
        // PageShown tells the pages apart by an exact match of these colours, so no two may be
        // equal.
        const TColor colours[] = {RGB(250, 200, 200), RGB(200, 250, 200), RGB(200, 200, 250)};
        for (int i = 0; i < 3; ++i) {
            sheets[i] = new TTabSheet(form.get());
            sheets[i]->SetName("TabSheet" + std::to_string(i + 1));
            sheets[i]->SetCaption("Page &" + std::to_string(i + 1));
            // The order of these calls sets the page index: sheet i becomes page i, which the
            // tests rely on when they use one number for both.
            sheets[i]->SetPageControl(pages);
            // A coloured panel fills each page, so that a grab tells which page shows.
            fills[i] = new TPanel(form.get());
            fills[i]->SetParent(sheets[i]);
            fills[i]->SetBevelOuter(bvNone);
            fills[i]->SetColor(colours[i]);
            fills[i]->SetAlign(alClient);
            memos[i] = new TMemo(form.get());
            memos[i]->SetName("Memo" + std::to_string(i + 1));
            memos[i]->SetParent(sheets[i]);
            // The memo covers only x 10 to 130 and y 10 to 70 of the page, well away from the
            // point PageShown samples, so the panel's colour is what shows there.
            memos[i]->SetBounds(10, 10, 120, 60);
        }
        // Bound last, so that nothing done while the pages are added gets into the log.
        pages->OnChanging = TTabChangingEvent::Bind<&PageEventLog::Changing>(&log);
        pages->OnChange = TNotifyEvent::Bind<&PageEventLog::Change>(&log);
    }

    // Which page's colour shows at the centre of the page area.
    int PageShown()
    {
        const QImage grab = GrabWindow(form.get());
        // All pages share the same bounds, so the first sheet's origin serves whichever page
        // shows. With the tabs on top a page is 400 - 8 = 392 wide, and 200 is close to its
        // middle.
        const TPoint centre{sheets[0]->ClientOrigin().X + 200, sheets[0]->ClientOrigin().Y + 150};
        const QColor got = PixelAt(grab, form.get(), centre);
        for (int i = 0; i < 3; ++i)
            if (got == Rgb(fills[i]->Color()))
                return i;
        // No page's colour is there: no page shows, or something else covers the point.
        return -1;
    }

    // Checks that all views of the active page agree: the sheets' Showing, the control's page and
    // index, the row's current tab and the pixels on screen. It reads all three sheets and panels,
    // so call it only while they all exist, with shown from 0 to 2.
    void ExpectOnly(int shown)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sheets[i]->Showing(), i == shown) << "page " << i;
        EXPECT_EQ(pages->ActivePage(), sheets[shown]);
        EXPECT_EQ(pages->ActivePageIndex(), shown);
        EXPECT_EQ(RowOf(pages)->currentIndex(), shown);
        EXPECT_EQ(PageShown(), shown);
    }

    TPageControl* pages = nullptr;
    TTabSheet* sheets[3] = {};
    TPanel* fills[3] = {};
    TMemo* memos[3] = {};
    PageEventLog log;
};

using Events = std::vector<std::string>;

TEST_F(PageControlTest, TheFirstPageIsActiveAndEachPageFillsTheAreaUnderTheTabs)
{
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->Pages(2), sheets[2]);
    // With three pages the valid indexes are 0 to 2; the first one past the end throws instead of
    // giving null.
    EXPECT_THROW(pages->Pages(3), EListError);
    EXPECT_EQ(sheets[1]->PageIndex(), 1);
    EXPECT_EQ(sheets[1]->PageControl(), pages);
    ExpectOnly(0);
    QTabBar* row = RowOf(pages);
    ASSERT_EQ(row->count(), 3);
    EXPECT_EQ(row->tabText(1).toStdString(), "Page &2");
    // Every page has the same bounds: the area under the tabs, inside the frame.
    for (TTabSheet* sheet : sheets) {
        EXPECT_EQ(sheet->BoundsRect(), sheets[0]->BoundsRect());
        EXPECT_GE(sheet->Top(), row->geometry().bottom());
        // The frame takes 4 on the left, the right and below the page: in a control of 400 by 300
        // the page is 392 wide and ends at 296.
        EXPECT_EQ(sheet->Left(), 4);
        EXPECT_EQ(sheet->Width(), pages->Width() - 8);
        EXPECT_EQ(sheet->Top() + sheet->Height(), pages->Height() - 4);
    }
    // A bounds given in code does not take a page out of its place.
    sheets[1]->SetBounds(0, 0, 50, 50);
    EXPECT_EQ(sheets[1]->BoundsRect(), sheets[0]->BoundsRect());
    // Showing the form and taking the first page as active are no choice of the user's, so neither
    // handler runs.
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(PageControlTest, AClickOnATabShowsItsPageAfterOnChangingAndThenRaisesOnChange)
{
    ASSERT_TRUE(ShowActive());
    ClickAt(form.get(), TabCentre(pages, 2));
    // Handles whatever the click left in the queue before the state is read.
    ProcessEvents();
    ExpectOnly(2);
    // Comparing the whole log checks the order and also that each handler ran just once.
    EXPECT_EQ(log.seen, (Events{"changing", "change"}));

    // A click on the tab already chosen changes nothing.
    log.seen.clear();
    ClickAt(form.get(), TabCentre(pages, 2));
    ProcessEvents();
    EXPECT_TRUE(log.seen.empty());
    ExpectOnly(2);
}

TEST_F(PageControlTest, WithNoPageChosenAClickOnAnyTabChoosesIt)
{
    // Done before the form is shown, so the window opens with no page at all and the first click
    // has no page to leave.
    pages->SetActivePage(nullptr);
    ASSERT_TRUE(ShowActive());
    for (TTabSheet* sheet : sheets)
        EXPECT_FALSE(sheet->Showing());
    EXPECT_EQ(pages->TabIndex(), -1);
    // The first tab, which the row draws as its current one.
    ClickAt(form.get(), TabCentre(pages, 0));
    ProcessEvents();
    // QTabBar emits currentChanged only when its index changes, and here it is 0 before and after
    // the click. The page must show and both events must come all the same.
    ExpectOnly(0);
    EXPECT_EQ(log.seen, (Events{"changing", "change"}));
}

TEST_F(PageControlTest, OnChangingThatRefusesKeepsThePageAndItsTab)
{
    ASSERT_TRUE(ShowActive());
    log.allow = false;
    ClickAt(form.get(), TabCentre(pages, 1));
    ProcessEvents();
    EXPECT_EQ(log.seen, (Events{"changing"}));
    // QTabBar moves to the clicked tab by itself, so this also checks that the row was set back to
    // tab 0 after the refusal.
    ExpectOnly(0);

    // Ctrl+Tab from inside the page asks the same handler. The log is not cleared, so the second
    // "changing" joins the one from the click.
    memos[0]->SetFocus();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(log.seen, (Events{"changing", "changing"}));
    ExpectOnly(0);
}

// The sink captures nothing, so it reaches the test's local list through this pointer. It is set
// only while that sink is installed.
std::vector<std::string>* gCaughtChanging = nullptr;

// An exception from OnChanging, raised by the user's click, goes to the
// application's error box; the page stays and the tab chosen before with it.
TEST_F(PageControlTest, AnExceptionFromOnChangingKeepsThePageAndReachesTheErrorBox)
{
    struct Thrower {
        void Changing(TObject*, bool&) { throw Exception("not now"); }
    } thrower;
    std::vector<std::string> caught;
    gCaughtChanging = &caught;
    // The sink gets an exception_ptr, whose message can be read only by throwing it again and
    // catching it.
    SetExceptionSink([](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            gCaughtChanging->push_back(error.what());
        }
    });
    // Replaces only OnChanging. OnChange still writes to the log, so an empty log below shows that
    // it was not raised.
    pages->OnChanging = TTabChangingEvent::Bind<&Thrower::Changing>(&thrower);
    ASSERT_TRUE(ShowActive());
    ClickAt(form.get(), TabCentre(pages, 1));
    ProcessEvents();
    // The sink goes before the pointer is cleared, so it cannot run with a null list.
    SetExceptionSink(nullptr);
    gCaughtChanging = nullptr;
    EXPECT_EQ(caught, (std::vector<std::string>{"not now"}));
    ExpectOnly(0);
    EXPECT_TRUE(log.seen.empty()) << "OnChange after a failed OnChanging";
    // The program's own call gets the exception itself.
    EXPECT_THROW(pages->SelectNextPage(true), Exception);
    ExpectOnly(0);
}

// One key press: from is the page active before it and to the page expected after, both as page
// indexes.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int from;
    int to;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PageControlKeyTest : public PageControlTest, public ::testing::WithParamInterface<KeyCase> {};

// From a control inside the active page, and from the focused tabs.
TEST_P(PageControlKeyTest, KeysChooseTheNextOrPreviousPageAndWrapAround)
{
    const KeyCase& c = GetParam();
    ASSERT_TRUE(ShowActive());
    pages->SetActivePageIndex(c.from);
    for (bool fromTabs : {false, true}) {
        SCOPED_TRACE(fromTabs ? "focus on the tabs" : "focus in the page");
        // The first pass ended on page c.to, so the second has to start again from c.from.
        pages->SetActivePageIndex(c.from);
        log.seen.clear();
        if (fromTabs)
            pages->SetFocus();
        else
            memos[c.from]->SetFocus();
        // The key goes to whatever has the focus, so wait until it has arrived. The cast gives
        // both branches of the conditional one pointer type.
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == (fromTabs ? static_cast<TControl*>(pages) : memos[c.from]); }));
        Key(c.key, c.modifiers);
        // With three pages, Ctrl+Tab from page 2 comes round to page 0, and Ctrl+Shift+Tab from
        // page 0 to page 2.
        ExpectOnly(c.to);
        EXPECT_EQ(log.seen, (Events{"changing", "change"}));
        // The focus left the page that went; it is on the tabs, not on some other control.
        EXPECT_EQ(FocusedControl(), pages);
    }
}

// Qt reports Shift+Tab as Key_Backtab with Shift still among the modifiers, so the backward cases
// send that and not Key_Tab. The names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Keys, PageControlKeyTest,
    ::testing::Values(KeyCase{"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, 0, 1},
                      KeyCase{"CtrlTabWraps", Qt::Key_Tab, Qt::ControlModifier, 2, 0},
                      KeyCase{"CtrlShiftTab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 0},
                      KeyCase{"CtrlShiftTabWraps", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, 2},
                      KeyCase{"CtrlPageDown", Qt::Key_PageDown, Qt::ControlModifier, 1, 2},
                      KeyCase{"CtrlPageUp", Qt::Key_PageUp, Qt::ControlModifier, 1, 0},
                      KeyCase{"CtrlPageUpWraps", Qt::Key_PageUp, Qt::ControlModifier, 0, 2}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return p.param.name; });

// Tab reaches the tabs between the controls before and after the page
// control, then the active page's controls; without TabStop it passes the tabs.
TEST_F(PageControlTest, TabReachesTheTabsInTabOrderUnlessTheyAreNoTabStop)
{
    auto* before = new TMemo(form.get());
    before->SetParent(form.get());
    before->SetBounds(420, 10, 100, 40);
    // Created after the page control, this memo would follow it in the tab order; place 0 puts it
    // in front.
    before->SetTabOrder(0);
    auto* after = new TMemo(form.get());
    after->SetParent(form.get());
    after->SetBounds(420, 60, 100, 40);
    ASSERT_TRUE(ShowActive());
    for (bool tabStop : {true, false}) {
        SCOPED_TRACE(tabStop ? "TabStop" : "no TabStop");
        // The last pass leaves TabStop false, which the click after the loop depends on.
        pages->SetTabStop(tabStop);
        before->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == before; }));
        std::vector<TControl*> visited;
        for (int i = 0; i < 3; ++i) {
            Key(Qt::Key_Tab);
            visited.push_back(FocusedControl());
        }
        // Starting from before, three presses visit the tabs, the active page's memo and after.
        // Without TabStop the ring has only three stops, so the third press comes back to before.
        // The memos on the other two pages are not visited.
        const std::vector<TControl*> expected =
            tabStop ? std::vector<TControl*>{pages, memos[0], after} : std::vector<TControl*>{memos[0], after, before};
        EXPECT_EQ(visited, expected);
    }
    // Without TabStop a click on a tab still gives the tabs the focus.
    ClickAt(form.get(), TabCentre(pages, 1));
    ProcessEvents();
    EXPECT_EQ(FocusedControl(), pages);
}

TEST_F(PageControlTest, ArrowKeysOnTheFocusedTabsMoveAlongThemWithoutWrapping)
{
    ASSERT_TRUE(ShowActive());
    pages->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == pages; }));
    Key(Qt::Key_Right);
    ExpectOnly(1);
    Key(Qt::Key_Right);
    ExpectOnly(2);
    // The last tab has none to its right, so the page stays and no event comes. With Ctrl+Tab the
    // same step would wrap to page 0.
    Key(Qt::Key_Right);
    ExpectOnly(2);
    Key(Qt::Key_Left);
    ExpectOnly(1);
    // Four key presses but three pairs of events: the third Right changed nothing and did not ask
    // OnChanging.
    EXPECT_EQ(log.seen, (Events{"changing", "change", "changing", "change", "changing", "change"}));
}

TEST_F(PageControlTest, ChoosingAPageInCodeRaisesNothing)
{
    ASSERT_TRUE(ShowActive());
    pages->SetActivePage(sheets[2]);
    ExpectOnly(2);
    pages->SetActivePageIndex(1);
    ExpectOnly(1);
    pages->SetTabIndex(0);
    ExpectOnly(0);
    EXPECT_TRUE(log.seen.empty());
    // A sheet of another page control is no valid active page here. This control has no owner and
    // lives on the stack; it owns the stranger and takes it along at the end of the test.
    TPageControl other(nullptr);
    auto* stranger = new TTabSheet(&other);
    stranger->SetPageControl(&other);
    EXPECT_THROW(pages->SetActivePage(stranger), EInvalidOperation);
    ExpectOnly(0);
    // SelectNextPage is the program's Ctrl+Tab: it asks OnChanging.
    pages->SelectNextPage(false);
    ExpectOnly(2);
    EXPECT_EQ(log.seen, (Events{"changing", "change"}));
}

TEST_F(PageControlTest, APageWithItsTabHiddenIsSkippedAndLosingItsTabHandsThePageOn)
{
    ASSERT_TRUE(ShowActive());
    sheets[1]->SetTabVisible(false);
    QTabBar* row = RowOf(pages);
    // The row keeps the hidden tab at its index, so row and page indexes go on matching. TabIndex
    // counts only the visible tabs: page 1 has none and gives -1, while page 2 moves from 2 to 1.
    EXPECT_FALSE(row->isTabVisible(1));
    EXPECT_EQ(sheets[1]->TabIndex(), -1);
    EXPECT_EQ(sheets[2]->TabIndex(), 1);
    memos[0]->SetFocus();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    ExpectOnly(2);
    // Page index 2 and tab index 1 name the same page while page 1 is hidden.
    EXPECT_EQ(pages->TabIndex(), 1);
    // Ctrl+Tab wraps past the hidden page too.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    ExpectOnly(0);
    // Takes a tab index, not a page index: 1 is the second visible tab, which belongs to page 2.
    pages->SetTabIndex(1);
    ExpectOnly(2);

    // The active page's tab goes: the page whose tab takes its place shows.
    log.seen.clear();
    // The tab that goes is the last visible one, so none moves into its place. Page 1 is still
    // hidden, and the choice falls back to page 0.
    sheets[2]->SetTabVisible(false);
    ExpectOnly(0);
    sheets[1]->SetTabVisible(true);
    EXPECT_TRUE(row->isTabVisible(1));
    ClickAt(form.get(), TabCentre(pages, 1));
    ProcessEvents();
    ExpectOnly(1);
}

TEST_F(PageControlTest, FreeingTheActivePageShowsTheNextAndFreeingTheControlFreesItsPages)
{
    ASSERT_TRUE(ShowActive());
    pages->SetActivePageIndex(1);
    // Deleting a sheet takes it out of its control. Page 2 moves up to index 1 and becomes the
    // active page.
    delete sheets[1];
    // From here ExpectOnly would go through a null pointer, so the test checks the control's state
    // directly.
    sheets[1] = nullptr;
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_TRUE(sheets[2]->Showing());
    EXPECT_EQ(RowOf(pages)->count(), 2);
    // A page moved to another parent leaves the control.
    sheets[2]->SetParent(form.get());
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(sheets[2]->PageControl(), nullptr);
    // The form owns the sheets, yet the one still in the control is freed with it and vanishes
    // from the form's components. TabSheet3, moved to the form before, lives on.
    delete pages;
    EXPECT_EQ(form->FindComponent("TabSheet1"), nullptr);
    EXPECT_NE(form->FindComponent("TabSheet3"), nullptr);
}

struct PositionCase {
    const char* name;
    TTabPosition position;
};

class PageControlPositionTest : public PageControlTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PageControlPositionTest, TheTabsLieAtTheirEdgeAndThePagesBesideThem)
{
    pages->SetTabPosition(GetParam().position);
    ASSERT_TRUE(ShowActive());
    QTabBar* row = RowOf(pages);
    // QRect's right and bottom name the last pixel inside: a control 300 high has bottom 299. A
    // page that starts right after the tabs therefore has a top greater than their bottom.
    const QRect tabs = row->geometry();
    const QRect page(sheets[0]->Left(), sheets[0]->Top(), sheets[0]->Width(), sheets[0]->Height());
    const QRect all(0, 0, pages->Width(), pages->Height());
    ASSERT_TRUE(all.contains(tabs));
    EXPECT_FALSE(tabs.intersects(page));
    switch (GetParam().position) {
    case tpTop: EXPECT_EQ(tabs.top(), 0); EXPECT_GT(page.top(), tabs.bottom()); break;
    case tpBottom: EXPECT_EQ(tabs.bottom(), all.bottom()); EXPECT_LT(page.bottom(), tabs.top()); break;
    case tpLeft: EXPECT_EQ(tabs.left(), 0); EXPECT_GT(page.left(), tabs.right()); break;
    case tpRight: EXPECT_EQ(tabs.right(), all.right()); EXPECT_LT(page.right(), tabs.left()); break;
    }
    // A click on a tab still chooses its page there.
    ClickAt(form.get(), TabCentre(pages, 1));
    ProcessEvents();
    ExpectOnly(1);
}

INSTANTIATE_TEST_SUITE_P(Positions, PageControlPositionTest,
    ::testing::Values(PositionCase{"Top", tpTop}, PositionCase{"Bottom", tpBottom}, PositionCase{"Left", tpLeft},
                      PositionCase{"Right", tpRight}),
    [](const ::testing::TestParamInfo<PositionCase>& p) { return p.param.name; });

// Each glyph pixel becomes a block of equal device pixels, at any ratio.
TEST_F(PageControlTest, ATabShowsItsImageSharpAtEveryDevicePixelRatio)
{
    auto* images = new TImageList(form.get());
    TBitmap strip;
    strip.SetSize(16, 16, clRed);
    images->Add(strip);
    // A checker of two colours shows any smoothing between them.
    TBitmap checker;
    checker.SetSize(16, 16, clBlue);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x + y) % 2)
                checker.SetPixel(x, y, clYellow);
    images->Add(checker);
    pages->SetImages(images);
    // Only the second page gets an image index. The first keeps its default, and its tab must have
    // no icon even though the list holds an image 0.
    sheets[1]->SetImageIndex(1);
    ASSERT_TRUE(ShowActive());
    QTabBar* row = RowOf(pages);
    EXPECT_TRUE(row->tabIcon(0).isNull());
    ASSERT_FALSE(row->tabIcon(1).isNull());
    // What the window shows, in device pixels: the suite run at QT_SCALE_FACTOR
    // 1.25, 1.5 or 2 checks those ratios.
    const QImage picture = GrabWindowPixels(form.get());
    ASSERT_FALSE(picture.isNull());
    const qreal ratio = picture.devicePixelRatio();
    SCOPED_TRACE("device pixel ratio " + std::to_string(ratio));
    // Tab rectangles are in logical units relative to the row. They are moved to the window's
    // coordinates here and multiplied by the ratio in the loop, because the picture is read in
    // device pixels.
    const QPoint at = row->mapTo(row->window(), row->tabRect(1).topLeft());
    const QRect tab(at, row->tabRect(1).size());
    int blue = 0, yellow = 0;
    QRect glyph;
    for (int y = int(tab.top() * ratio); y < int((tab.bottom() + 1) * ratio); ++y)
        for (int x = int(tab.left() * ratio); x < int((tab.right() + 1) * ratio); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const bool isBlue = c == QColor(0, 0, 255), isYellow = c == QColor(255, 255, 0);
            blue += isBlue;
            yellow += isYellow;
            // The box grows to hold each pixel of either pure colour; a blend of the two matches
            // neither test and is not counted.
            if (isBlue || isYellow)
                glyph |= QRect(x, y, 1, 1);
        }
    // 16 x 16 glyph pixels, half of each colour, each whole device pixels of
    // one colour: inside the glyph's box no pixel mixes the two.
    const int expected = int(128 * ratio * ratio);
    EXPECT_NEAR(blue, expected, expected / 5);
    EXPECT_NEAR(yellow, expected, expected / 5);
    // The box's area less both counts is the number of pixels of any other colour. At ratio 1 that
    // is 256 - 128 - 128 = 0; smoothing would leave some over.
    EXPECT_EQ(glyph.width() * glyph.height() - blue - yellow, 0) << "the glyph was smoothed";
    EXPECT_NEAR(glyph.width(), 16 * ratio, 1);
}

TEST_F(PageControlTest, TheFocusedTabsDrawTheFocus)
{
    ASSERT_TRUE(ShowActive());
    // The first grab needs the focus elsewhere. Tab 0 is the current one in both grabs, so the
    // focus is what sets them apart.
    memos[0]->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memos[0]; }));
    QTabBar* row = RowOf(pages);
    const QImage without = row->grab(row->tabRect(0)).toImage();
    pages->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == pages; }));
    EXPECT_TRUE(pages->Focused());
    const QImage with = row->grab(row->tabRect(0)).toImage();
    EXPECT_NE(with, without) << "nothing shows that the tabs have the focus";
    // A click on a tab gives the control the focus.
    memos[0]->SetFocus();
    ClickAt(form.get(), TabCentre(pages, 1));
    ProcessEvents();
    EXPECT_EQ(FocusedControl(), pages);
}

TEST_F(PageControlTest, AssistiveTechnologyReadsThePageTabListAndItsPageTabs)
{
    ASSERT_TRUE(ShowActive());
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(WidgetOf(pages));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), QAccessible::Pane);
    EXPECT_EQ(control->text(QAccessible::Name).toStdString(), "PageControl1");
    QAccessibleInterface* list = nullptr;
    // Goes through the children by role, not by a fixed index, because the sheets are among them
    // too.
    for (int i = 0; i < control->childCount(); ++i)
        if (control->child(i)->role() == QAccessible::PageTabList)
            list = control->child(i);
    ASSERT_NE(list, nullptr) << "no page tab list among the page control's children";
    // Its page tabs, besides the row's scroll buttons.
    std::vector<QAccessibleInterface*> tabs;
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->role() == QAccessible::PageTab)
            tabs.push_back(list->child(i));
    ASSERT_EQ(tabs.size(), 3u);
    // The caption is "Page &1", but the name read aloud has no ampersand, which only marks the
    // shortcut letter.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tabs[i]->text(QAccessible::Name).toStdString(), "Page " + std::to_string(i + 1));
    // The sheets are panes named by their captions; only the active one is on screen.
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(WidgetOf(sheets[1]));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->role(), QAccessible::Pane);
    EXPECT_EQ(sheet->text(QAccessible::Name).toStdString(), "Page 2");
    EXPECT_TRUE(sheet->state().invisible);
    // The same interface is asked again after the switch, so its state has to follow the sheet and
    // not stay as it was when first queried.
    pages->SetActivePageIndex(1);
    EXPECT_FALSE(sheet->state().invisible);
}

// The darkest and the lightest pixel inside a tab: text and face.
double TabTextContrast(QTabBar* row, int i)
{
    const QImage image = row->grab(row->tabRect(i)).toImage();
    // Taken from the middle of the tab, three pixels from its top, as the colour of the face.
    QColor face = image.pixelColor(image.width() / 2, 3);
    // Two equal colours have a ratio of 1, the lowest there is. The loop keeps the greatest ratio
    // of any pixel to the face, so the soft edges of the letters do not lower the result.
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, ContrastRatio(image.pixelColor(x, y), face));
    return best;
}

TEST_F(PageControlTest, TheTabsTextReadsOnTheFaceUnderADarkDesktopPalette)
{
    const QPalette saved = QApplication::palette();
    // The palette belongs to the whole application and is set before the form is shown, so the
    // tabs are first drawn with it.
    QApplication::setPalette(DarkDesktopPalette());
    ASSERT_TRUE(ShowActive());
    QTabBar* row = RowOf(pages);
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(TabTextContrast(row, i), 4.5) << "tab " << i;
    QApplication::setPalette(saved);
}

// ---- TTabControl ----------------------------------------------------------------

class TabControlTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        tabs = new TTabControl(form.get());
        tabs->SetName("TabControl1");
        tabs->SetParent(form.get());
        tabs->SetBounds(10, 10, 360, 220);
        area = new TPanel(form.get());
        // The panel's parent is the tab control itself, as there are no sheets; it is there to
        // show that changing tabs hides nothing.
        area->SetParent(tabs);
        area->SetBounds(20, 60, 200, 100);
        tabs->Tabs()->Add("One");
        tabs->Tabs()->Add("Two");
        tabs->Tabs()->Add("Three");
        // Bound after the strings are added: the first Add also chooses tab 0, and that must not
        // be in the log.
        tabs->OnChanging = TTabChangingEvent::Bind<&PageEventLog::Changing>(&log);
        tabs->OnChange = TNotifyEvent::Bind<&PageEventLog::Change>(&log);
    }

    TTabControl* tabs = nullptr;
    TPanel* area = nullptr;
    PageEventLog log;
};

TEST_F(TabControlTest, TabsFollowTheStringsAndAClickChoosesOneWhileTheAreaStays)
{
    ASSERT_TRUE(ShowActive());
    QTabBar* row = RowOf(tabs);
    ASSERT_EQ(row->count(), 3);
    EXPECT_EQ(row->tabText(2).toStdString(), "Three");
    // The first tab added was chosen.
    EXPECT_EQ(tabs->TabIndex(), 0);
    ClickAt(form.get(), TabCentre(tabs, 2));
    ProcessEvents();
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(row->currentIndex(), 2);
    EXPECT_EQ(log.seen, (Events{"changing", "change"}));
    EXPECT_TRUE(area->Showing()) << "one client area whatever the tab";

    log.allow = false;
    ClickAt(form.get(), TabCentre(tabs, 0));
    ProcessEvents();
    EXPECT_EQ(tabs->TabIndex(), 2);
    // After a refusal the control's index and the row's must both be back at 2.
    EXPECT_EQ(row->currentIndex(), 2);

    // Strings changed in code reach the tabs; the chosen one that went leaves the last chosen.
    tabs->Tabs()->Delete(2);
    EXPECT_EQ(row->count(), 2);
    EXPECT_EQ(tabs->TabIndex(), 1);
    tabs->Tabs()->Put(0, "First");
    EXPECT_EQ(row->tabText(0).toStdString(), "First");
    // An index past the last tab chooses none, giving -1, and does not throw.
    tabs->SetTabIndex(7);
    EXPECT_EQ(tabs->TabIndex(), -1);
    tabs->Tabs()->Clear();
    EXPECT_EQ(row->count(), 0);
    EXPECT_EQ(tabs->TabIndex(), -1);
}

TEST_F(TabControlTest, KeysMoveAlongTheTabs)
{
    ASSERT_TRUE(ShowActive());
    tabs->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == tabs; }));
    Key(Qt::Key_Right);
    EXPECT_EQ(tabs->TabIndex(), 1);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->TabIndex(), 2);
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->TabIndex(), 0);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(tabs->TabIndex(), 2);
    // Four keys each changed the tab, 0 to 1, 2, 0 and 2, and each raised two events, hence 8.
    // Ctrl+Tab and Ctrl+PgUp wrap here as they do in the page control.
    EXPECT_EQ(log.seen.size(), 8u);
    // Set in code: no event.
    log.seen.clear();
    tabs->SetTabIndex(1);
    EXPECT_EQ(RowOf(tabs)->currentIndex(), 1);
    EXPECT_TRUE(log.seen.empty());
}

class TabControlPositionTest : public TabControlTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(TabControlPositionTest, TheTabsLieAtTheirEdgeAndAClickThereChoosesOne)
{
    tabs->SetTabPosition(GetParam().position);
    ASSERT_TRUE(ShowActive());
    const QRect row = RowOf(tabs)->geometry();
    const QRect all(0, 0, tabs->Width(), tabs->Height());
    ASSERT_TRUE(all.contains(row));
    // There is no page to compare with, so the row's thickness is checked too: it must stay under
    // half the control, 110 of 220 in height or 180 of 360 in width, or it would fill the client
    // area.
    switch (GetParam().position) {
    case tpTop: EXPECT_EQ(row.top(), 0); EXPECT_LT(row.height(), all.height() / 2); break;
    case tpBottom: EXPECT_EQ(row.bottom(), all.bottom()); EXPECT_LT(row.height(), all.height() / 2); break;
    case tpLeft: EXPECT_EQ(row.left(), 0); EXPECT_LT(row.width(), all.width() / 2); break;
    case tpRight: EXPECT_EQ(row.right(), all.right()); EXPECT_LT(row.width(), all.width() / 2); break;
    }
    ClickAt(form.get(), TabCentre(tabs, 1));
    ProcessEvents();
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_TRUE(area->Showing());
}

INSTANTIATE_TEST_SUITE_P(Positions, TabControlPositionTest,
    ::testing::Values(PositionCase{"Top", tpTop}, PositionCase{"Bottom", tpBottom}, PositionCase{"Left", tpLeft},
                      PositionCase{"Right", tpRight}),
    [](const ::testing::TestParamInfo<PositionCase>& p) { return p.param.name; });

TEST_F(TabControlTest, TheTabsTextReadsUnderADarkDesktopPalette)
{
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    ASSERT_TRUE(ShowActive());
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(TabTextContrast(RowOf(tabs), i), 4.5) << "tab " << i;
    QApplication::setPalette(saved);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(RowOf(tabs));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    // The list has other children besides its tabs, so only those with the page tab role are
    // counted.
    int pageTabs = 0;
    for (int i = 0; i < list->childCount(); ++i)
        pageTabs += list->child(i)->role() == QAccessible::PageTab;
    EXPECT_EQ(pageTabs, 3);
}

} // namespace
