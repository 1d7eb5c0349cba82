// The combo box as its user meets it: text typed (OnChange for each key, a
// limit on its length), the list that drops down in a window of its own,
// opened by the mouse, Alt+Down or F4, closed by Escape, picked from with the
// mouse or Enter; the events of a pick; the focus frame, accessibility and
// colours under a dark desktop.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <StdCtrls.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>

#include <string>
#include <vector>

namespace {

// Drives a combo box with simulated keys and clicks on a shown form, and compares the control's
// own state, the QComboBox behind it and the order of its events. The fixture fills the box with
// four items and binds its handlers to one log, which the tests compare whole or count by event
// name. Keys and clicks are followed by a wait wherever the focus or the list's opening and
// closing must settle first. ComboWidgetOf gives null if there is no widget or it is of another
// kind; its callers don't check, so the control needs its widget before they run. The later tests
// judge grabbed pixels, palettes and the accessibility tree.
QComboBox* ComboWidgetOf(const TComboBox* combo) { return dynamic_cast<QComboBox*>(WidgetOf(combo)); }

// Writes down which events came, in order.
struct ComboEventLog {
    // Names in order of arrival. A test that compares the whole list clears it first if earlier
    // steps have already raised events.
    std::vector<std::string> seen;
    void Change(TObject*) { seen.push_back("change"); }
    void Select(TObject*) { seen.push_back("select"); }
    void Click(TObject*) { seen.push_back("click"); }
    void DropDown(TObject*) { seen.push_back("dropdown"); }
    void CloseUp(TObject*) { seen.push_back("closeup"); }
    int Count(const std::string& what) const
    {
        return static_cast<int>(std::count(seen.begin(), seen.end(), what));
    }
};

// Gives each test a fresh box with no item picked and an empty log.
class ComboBoxTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        combo = new TComboBox(form.get());
        combo->SetName("ComboBox1");
        combo->SetParent(form.get());
        combo->SetBounds(20, 20, 160, 24);
        // The tests rely on these positions: Alpha 0, Beta 1, Gamma 2, Delta 3.
        for (const char* item : {"Alpha", "Beta", "Gamma", "Delta"})
            combo->Items()->Add(item);
        // OnSelect is left unset on purpose of the counts below: while it is unset, a user's pick
        // raises OnChange, and a test that binds it sees OnSelect in its place.
        combo->OnChange = TNotifyEvent::Bind<&ComboEventLog::Change>(&log);
        combo->OnClick = TNotifyEvent::Bind<&ComboEventLog::Click>(&log);
        combo->OnDropDown = TNotifyEvent::Bind<&ComboEventLog::DropDown>(&log);
        combo->OnCloseUp = TNotifyEvent::Bind<&ComboEventLog::CloseUp>(&log);
    }

    // The top-level window around the list, not the list view itself; window() climbs from the
    // view to it.
    QWidget* Popup() const { return ComboWidgetOf(combo)->view()->window(); }

    // The screen point at the middle of an item of the open list.
    TPoint ListItemCentre(int index) const
    {
        // An item's rectangle is in the viewport's coordinates, so it is mapped from the viewport
        // and not from the view, whose frame would shift it. The list must be open and the item
        // scrolled into sight.
        QAbstractItemView* view = ComboWidgetOf(combo)->view();
        const QPoint p = view->viewport()->mapToGlobal(view->visualRect(view->model()->index(index, 0)).center());
        return TPoint{p.x(), p.y()};
    }

    // A click where the user sees the open list: the list's own window takes it.
    void ClickInList(int index)
    {
        // The handle is null until the popup has a native window. The assertion ends this helper
        // alone; the calling test carries on and fails at its next check.
        QWindow* window = Popup()->windowHandle();
        ASSERT_NE(window, nullptr);
        const TPoint at = ListItemCentre(index);
        const QPointF local = window->mapFromGlobal(QPoint(at.X, at.Y));
        // The move comes first, as a real pointer would arrive, then press and release. The last
        // two button arguments differ by design: the button that caused the event, none for a
        // move, and the buttons still held, which on release no longer include the left one.
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, local, QPointF(at.X, at.Y), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                              QPointingDevice::primaryPointingDevice());
            QGuiApplication::sendEvent(window, &event);
        }
        // Lets whatever the click has queued run before the caller looks at the result.
        ProcessEvents();
    }

    // Where the arrow of the box lies on screen.
    TPoint ArrowCentre() const
    {
        // The style is asked for the arrow's place instead of assuming the right edge. It gets the
        // editable flag too, since a style may lay out the two kinds of box differently.
        QComboBox* w = ComboWidgetOf(combo);
        QStyleOptionComboBox option;
        option.initFrom(w);
        option.editable = w->isEditable();
        option.subControls = QStyle::SC_All;
        const QRect arrow = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, w);
        const QPoint p = w->mapToGlobal(arrow.center());
        return TPoint{p.x(), p.y()};
    }

    // Returns false if the focus does not arrive in time, so callers wrap it in ASSERT_TRUE: keys
    // sent without the focus would go elsewhere.
    bool FocusCombo()
    {
        combo->SetFocus();
        return WaitUntil([this] { return combo->Focused(); });
    }

    TComboBox* combo = nullptr;
    // The handlers hold a pointer to this object, so it has to stay in place while the box can
    // raise events.
    ComboEventLog log;
};

} // namespace

// Follows one pick through an insertion, the loss of the parent and its return, to show that the
// control keeps items and index itself.
TEST_F(ComboBoxTest, ItemsAndPickOutliveTheWidgetAndAddingPicksNothing)
{
    EXPECT_EQ(combo->ItemIndex(), -1);
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(combo->ItemIndex(), -1) << "adding items to an empty box picks none of them";
    EXPECT_EQ(ComboWidgetOf(combo)->count(), 4);
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->Text(), "Gamma");
    // Inserting at 0 moves Gamma from 2 to 3, and the index has to move with it.
    combo->Items()->Insert(0, "Omega");
    EXPECT_EQ(ComboWidgetOf(combo)->itemText(0).toStdString(), "Omega");
    EXPECT_EQ(combo->ItemIndex(), 3) << "the pick stays on its item";
    // With no parent the control has to answer from its own data; once the parent is back, the
    // widget must show that data again.
    combo->SetParent(nullptr);
    EXPECT_EQ(combo->Items()->Count(), 5);
    EXPECT_EQ(combo->ItemIndex(), 3);
    combo->SetParent(form.get());
    EXPECT_EQ(ComboWidgetOf(combo)->currentText().toStdString(), "Gamma");
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->Text(), "");
    // There are five items by now, so 4 is the last valid index and 5 the first one refused; -1 is
    // valid and clears the pick.
    EXPECT_THROW(combo->SetItemIndex(5), EListError);
    EXPECT_TRUE(log.seen.empty()) << "code raises no events";
}

// The running count of OnChange is the thread of this test: 4 after the first typing, 5 after
// Backspace, 7 after the last two keys.
TEST_F(ComboBoxTest, TypingChangesTheTextKeyByKeyWithinMaxLength)
{
    combo->SetMaxLength(4);
    ASSERT_TRUE(ShowActive());
    // Another editable style keeps one OnChange a key.
    combo->SetStyle(csSimple);
    ASSERT_TRUE(FocusCombo());
    // Seven keys are sent and the limit lets four through; the three refused ones leave the text
    // alone and raise nothing.
    Type(QStringLiteral("Betamax"));
    EXPECT_EQ(combo->Text(), "Beta");
    EXPECT_EQ(log.Count("change"), 4) << "one OnChange for each key that changed the text";
    // The limit binds the user's typing, not code: these five characters are taken although
    // MaxLength is 4.
    combo->SetText("Gamma");
    EXPECT_EQ(combo->Text(), "Gamma");
    EXPECT_EQ(combo->ItemIndex(), 2) << "a text that is an item's picks it";
    combo->SetText("none of them");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(log.Count("change"), 4) << "code setting the text is no change by the user";
    // A text longer than the limit, set by code, can still be shortened but not lengthened.
    Key(Qt::Key_Backspace);
    // Twelve characters became eleven, still above the limit of 4, so the next typed letter is
    // refused.
    EXPECT_EQ(combo->Text(), "none of the");
    Type(QStringLiteral("m"));
    EXPECT_EQ(combo->Text(), "none of the");
    EXPECT_EQ(log.Count("change"), 5);

    // Editing a picked item's text leaves nothing picked.
    combo->SetMaxLength(0);
    // With the limit at 0, typing is unrestricted again: "Beta" can grow to five and then six
    // characters.
    combo->SetItemIndex(1);
    Type(QStringLiteral("s"));
    EXPECT_EQ(combo->Text(), "Betas");
    EXPECT_EQ(combo->ItemIndex(), -1);
    Type(QStringLiteral("!"));
    EXPECT_EQ(combo->Text(), "Betas!") << "the caret stayed at the end";
    EXPECT_EQ(log.Count("change"), 7);
}

// Unlike an editable box, where unknown text clears the pick, this style ignores text that matches
// no item.
TEST_F(ComboBoxTest, APickOnlyBoxTakesTheTextOfAnItemOnly)
{
    combo->SetStyle(csDropDownList);
    ASSERT_TRUE(ShowActive());
    EXPECT_FALSE(ComboWidgetOf(combo)->isEditable());
    // The match disregards case, and Text then gives the item's own spelling.
    combo->SetText("gamma");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "Gamma");
    combo->SetText("nothing");
    EXPECT_EQ(combo->ItemIndex(), 2);

    // The arrows pick the next item as the user's choice.
    ComboEventLog picks;
    // Recorded in a log of its own, while the fixture's log goes on counting clicks and would show
    // any OnChange.
    combo->OnSelect = TNotifyEvent::Bind<&ComboEventLog::Select>(&picks);
    ASSERT_TRUE(FocusCombo());
    Key(Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(picks.Count("select"), 1);
    // From 3 up to 2 and then 1: two more picks, which with the Down before makes three.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(picks.Count("select"), 3);
    EXPECT_EQ(log.Count("change"), 0) << "OnSelect is raised in place of OnChange";
    EXPECT_EQ(log.Count("click"), 3);
}

TEST_F(ComboBoxTest, TheMouseOpensTheListInAWindowOfItsOwnAndPicksFromIt)
{
    combo->SetStyle(csDropDownList);
    ASSERT_TRUE(ShowActive());
    ClickAt(form.get(), ArrowCentre());
    ASSERT_TRUE(WaitUntil([this] { return combo->DroppedDown(); }));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"dropdown"}));
    QWidget* popup = Popup();
    // Being a window of its own, the list can reach beyond the form, and clicks must be sent to it
    // rather than to the form, as ClickInList does.
    EXPECT_TRUE(popup->isWindow());
    EXPECT_NE(popup, TopLevelWidgetOf(form.get()));
    // Below the box, as wide as it at least.
    const QRect box(ComboWidgetOf(combo)->mapToGlobal(QPoint(0, 0)), ComboWidgetOf(combo)->size());
    // QRect's bottom() is the last row inside, so a box covering rows 0 to 23 accepts a list that
    // starts at row 22 or lower, which allows a small overlap of the borders.
    const QRect list = popup->frameGeometry();
    EXPECT_GE(list.top(), box.bottom() - 1);
    EXPECT_GE(list.width(), box.width());

    ClickInList(1);
    ASSERT_TRUE(WaitUntil([this] { return !combo->DroppedDown(); }));
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Beta");
    EXPECT_EQ(log.Count("dropdown"), 1);
    EXPECT_EQ(log.Count("closeup"), 1);
    EXPECT_EQ(log.Count("click"), 1);
    EXPECT_EQ(log.Count("change"), 1) << "a pick is a change while OnSelect is not set";
    // The counts above found one of each, so neither search ends at end() and comparing the
    // iterators compares the order of arrival.
    const auto click = std::find(log.seen.begin(), log.seen.end(), "click");
    EXPECT_LT(click, std::find(log.seen.begin(), log.seen.end(), "change")) << "OnClick comes first";
}

TEST_F(ComboBoxTest, TheKeysOpenPickFromAndCloseTheList)
{
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(FocusCombo());
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } openers[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier}, {"F4", Qt::Key_F4, Qt::NoModifier}};
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.name);
        // The whole list is compared in each round, so the events of the previous opener have to
        // go.
        log.seen.clear();
        Key(opener.key, opener.modifiers);
        ASSERT_TRUE(WaitUntil([this] { return combo->DroppedDown(); }));
        EXPECT_EQ(log.seen, (std::vector<std::string>{"dropdown"}));
        // Escape closes it and picks nothing.
        Key(Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([this] { return !combo->DroppedDown(); }));
        EXPECT_EQ(log.seen, (std::vector<std::string>{"dropdown", "closeup"}));
        // Nothing was picked before, and opening the list must not pick its first item either.
        EXPECT_EQ(combo->ItemIndex(), -1);
    }
    // The open list starts on the picked item; Down moves in it, Enter picks.
    combo->SetItemIndex(0);
    Key(Qt::Key_F4);
    ASSERT_TRUE(WaitUntil([this] { return combo->DroppedDown(); }));
    // From item 0, two steps down highlight item 2; the index follows at Enter.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 0) << "moving in the open list picks nothing yet";
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([this] { return !combo->DroppedDown(); }));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "Gamma");
    EXPECT_EQ(log.Count("change"), 1);

    // Code opens and closes it too, with the same events.
    log.seen.clear();
    // Checked at once, with no wait: a call from code must have opened or closed the list by the
    // time it returns.
    combo->SetDroppedDown(true);
    EXPECT_TRUE(combo->DroppedDown());
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(log.seen, (std::vector<std::string>{"dropdown", "closeup"}));
}

TEST_F(ComboBoxTest, DropDownCountIsHowManyItemsTheListShows)
{
    // Brings the list to 24 items, well above the five it may show.
    for (int i = 0; i < 20; ++i)
        combo->Items()->Add("more " + std::to_string(i));
    combo->SetDropDownCount(5);
    ASSERT_TRUE(ShowActive());
    combo->SetDroppedDown(true);
    ASSERT_TRUE(WaitUntil([this] { return combo->DroppedDown(); }));
    QAbstractItemView* view = ComboWidgetOf(combo)->view();
    const int row = view->visualRect(view->model()->index(0, 0)).height();
    ASSERT_GT(row, 0);
    // Dividing the viewport's height by one row's gives the rows in sight. The tolerance leaves
    // room for spacing: with rows 20 pixels high, anything from 88 to 112 passes.
    EXPECT_NEAR(view->viewport()->height() / static_cast<double>(row), 5.0, 0.6);
    combo->SetDroppedDown(false);
    // Zero rows would leave nothing to show, so the setter throws.
    EXPECT_THROW(combo->SetDropDownCount(0), ERangeError);
}

TEST_F(ComboBoxTest, APickOnlyBoxWithTheFocusHasADottedFrame)
{
    combo->SetStyle(csDropDownList);
    combo->SetItemIndex(0);
    // A second box holds the focus for the reference picture, so the two grabs differ in where the
    // focus is and not in whether the form is active.
    auto* other = new TComboBox(form.get());
    other->SetParent(form.get());
    other->SetBounds(300, 20, 100, 24);
    ASSERT_TRUE(ShowActive());
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([other] { return other->Focused(); }));
    const QImage without = GrabWindow(form.get());
    ASSERT_TRUE(FocusCombo());
    const QImage with = GrabWindow(form.get());

    QComboBox* w = ComboWidgetOf(combo);
    QStyleOptionComboBox option;
    option.initFrom(w);
    option.subControls = QStyle::SC_All;
    const QRect field = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
    // One pixel inside the field's corner, on the row where the top of the focus frame runs.
    const QPoint origin = w->mapTo(TopLevelWidgetOf(form.get()), field.topLeft() + QPoint(1, 1));
    int alternations = 0;
    // Counts colour changes between neighbours along that row. A dotted line changes at nearly
    // every step, a solid or missing one hardly at all: a field 140 pixels wide gives 135 pairs,
    // and 70 changes are needed.
    for (int x = 2; x < field.width() - 3; ++x)
        alternations += with.pixel(origin + QPoint(x, 0)) != with.pixel(origin + QPoint(x + 1, 0)) ? 1 : 0;
    int before = 0;
    // The same count without the focus shows that the alternation comes from the frame and not
    // from the text or the border.
    for (int x = 2; x < field.width() - 3; ++x)
        before += without.pixel(origin + QPoint(x, 0)) != without.pixel(origin + QPoint(x + 1, 0)) ? 1 : 0;
    EXPECT_GE(alternations, field.width() / 2) << "along the frame's top, " << field.width() << " pixels";
    EXPECT_LE(before, 2) << "no frame without the focus";
}

TEST_F(ComboBoxTest, AnEditBoxWithTheFocusShowsIt)
{
    auto* other = new TComboBox(form.get());
    other->SetParent(form.get());
    other->SetBounds(300, 20, 100, 24);
    ASSERT_TRUE(ShowActive());
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([other] { return other->Focused(); }));
    const QImage without = GrabWindow(form.get());
    ASSERT_TRUE(FocusCombo());
    const QImage with = GrabWindow(form.get());
    // The box's outline changes all along its top edge.
    QComboBox* w = ComboWidgetOf(combo);
    const QPoint origin = w->mapTo(TopLevelWidgetOf(form.get()), QPoint(0, 0));
    int changed = 0;
    // A column counts if either of its top two rows changed, and 4 pixels at each corner are left
    // out. For a box 160 pixels wide that is 152 columns, of which 114 must change.
    for (int x = 4; x < w->width() - 4; ++x)
        changed += with.pixel(origin + QPoint(x, 0)) != without.pixel(origin + QPoint(x, 0)) ||
                           with.pixel(origin + QPoint(x, 1)) != without.pixel(origin + QPoint(x, 1))
                       ? 1
                       : 0;
    EXPECT_GE(changed, (w->width() - 8) * 3 / 4);
}

TEST_F(ComboBoxTest, AssistiveTechnologyReadsAComboBoxWithItsText)
{
    // The box has no caption, so the name read out is expected to come from the hint.
    combo->SetHint("Letter");
    combo->SetStyle(csDropDownList);
    ASSERT_TRUE(ShowActive());
    combo->SetItemIndex(2);
    // The interface is kept and asked again once the list is open, so its collapsed and expanded
    // states have to follow the control.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(combo));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Letter");
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), "Gamma");
    EXPECT_TRUE(iface->state().collapsed);
    EXPECT_FALSE(iface->state().editable);

    // Its action opens the list, which is its child, a list of the items.
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_TRUE(WaitUntil([this] { return combo->DroppedDown(); }));
    EXPECT_TRUE(iface->state().expanded);
    ASSERT_EQ(iface->childCount(), 1);
    QAccessibleInterface* list = iface->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    int items = 0;
    // A missing child is skipped by the null test and then shows up as a count below four.
    for (int i = 0; i < list->childCount(); ++i)
        items += list->child(i) && list->child(i)->role() == QAccessible::ListItem ? 1 : 0;
    EXPECT_EQ(items, 4);
    // The same action closes an open list, and the result is read without a wait.
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(ComboBoxTest, TextReadsUnderADarkDesktopPalette)
{
    const QPalette saved = QApplication::palette();
    // Set before the form is shown, so the box and its list first appear under the dark palette.
    QApplication::setPalette(DarkDesktopPalette());
    combo->SetStyle(csDropDownList);
    combo->SetItemIndex(1);
    ASSERT_TRUE(ShowActive());
    QComboBox* w = ComboWidgetOf(combo);
    // The list's view is a widget with a palette of its own, so a readable box does not prove a
    // readable list.
    for (QWidget* part : {static_cast<QWidget*>(w), static_cast<QWidget*>(w->view())}) {
        const QPalette palette = part->palette();
        EXPECT_EQ(palette.color(QPalette::Base), QColor(Qt::white));
        EXPECT_GE(ContrastRatio(palette.color(QPalette::Text), palette.color(QPalette::Base)), 4.5);
        EXPECT_GE(ContrastRatio(palette.color(QPalette::ButtonText), palette.color(QPalette::Button)), 4.5);
        EXPECT_GE(ContrastRatio(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)), 4.5);
    }
    // The text drawn: some pixel of the box's field reads on the field's colour.
    const QImage grab = GrabWindow(form.get());
    QStyleOptionComboBox option;
    option.initFrom(w);
    option.subControls = QStyle::SC_All;
    const QRect field = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
    const QPoint origin = w->mapTo(TopLevelWidgetOf(form.get()), field.topLeft());
    // The background is sampled near the field's right end at half height, which the short text
    // "Beta" does not reach.
    const QColor background = grab.pixelColor(origin + QPoint(field.width() - 3, field.height() / 2));
    double best = 1.0;
    // The left half is where the text lies; the 2 pixel margin keeps the frame's own colours from
    // passing for text.
    for (int y = 2; y < field.height() - 2; ++y)
        for (int x = 2; x < field.width() / 2; ++x)
            best = std::max(best, ContrastRatio(grab.pixelColor(origin + QPoint(x, y)), background));
    EXPECT_GE(best, 4.5) << "on " << background.name().toStdString();
    // Puts back the palette shared by the whole process, so that later tests don't run under the
    // dark one.
    QApplication::setPalette(saved);
}
