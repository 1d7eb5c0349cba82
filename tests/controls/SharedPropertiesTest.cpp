// What every control shares: anchors followed through real resizes, size
// limits, AutoSize, margins and padding of aligned controls, the mouse
// pointer, hints shown as tool tips, and the mouse events raised from real
// input.

#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>
#include <StdCtrls.h>

#include <QAbstractScrollArea>
#include <QHelpEvent>
#include <QToolTip>

#include <string>
#include <vector>

namespace {

// Reads the geometry from the Qt widget, not from the control, so a test can show that a layout
// reached the window as well as the control's own fields. A control without a widget yields
// corners of -1, a rectangle of no size at a negative place, which matches none of the layouts
// expected here.
TRect WidgetRect(const TControl* control)
{
    QWidget* w = WidgetOf(control);
    if (!w)
        return TRect{-1, -1, -1, -1};
    QRect g = w->geometry();
    return Bounds(g.x(), g.y(), g.width(), g.height());
}

// Rectangles are compared as text so that a failed check prints both sides readably: Bounds(40,
// 50, 100, 60) becomes "(40,50 100x60)", position first and then size.
std::string Text(const TRect& r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height()) + ")";
}

// ---- Anchors ------------------------------------------------------------------

struct AnchorCase {
    // Becomes the last part of the generated test's name, so it has to be unique in the table and
    // made of letters, digits or underscores.
    const char* name;
    // A bit mask of the ak flags; 0 means that the child is tied to no edge.
    TAnchors anchors;
    TRect expected; // after the parent grows from 400x300 to 600x450
};

// The child starts at (40,50) 100x60. The parent grows by 200 and 150, half
// its size again: a centre at 90,80 moves to 135,120.
const AnchorCase kAnchorCases[] = {
    {"LeftTopStays", akLeft | akTop, Bounds(40, 50, 100, 60)},
    {"RightKeepsTheRightDistance", akRight | akTop, Bounds(240, 50, 100, 60)},
    {"LeftAndRightStretch", akLeft | akTop | akRight, Bounds(40, 50, 300, 60)},
    {"TopAndBottomStretch", akLeft | akTop | akBottom, Bounds(40, 50, 100, 210)},
    {"RightBottomMoves", akRight | akBottom, Bounds(240, 200, 100, 60)},
    {"AllFourStretchBothWays", akLeft | akTop | akRight | akBottom, Bounds(40, 50, 300, 210)},
    {"NoneKeepsTheRelativeCentre", 0, Bounds(85, 90, 100, 60)},
    {"LeftOnlyKeepsTheVerticalCentre", akLeft, Bounds(40, 90, 100, 60)},
};

class Anchoring : public FormTest, public ::testing::WithParamInterface<AnchorCase> {};

// In the 400x300 parent the child is 260 from the right edge (400-140) and 190 from the bottom
// (300-110). With akRight alone across, the new left is 600-260-100 = 240; with both sides the
// width becomes 600-40-260 = 300, and the height likewise 450-50-190 = 210. Without either side
// the centre moves from 90 to 135, so the left is 135-50 = 85.
TEST_P(Anchoring, FollowsTheParentsClientAreaResizedByCode)
{
    // The window is made first so that the panels created below have widgets for WidgetRect to
    // read.
    form->HandleNeeded();
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 400, 300);
    auto* child = new TPanel(form.get());
    child->SetParent(panel);
    // The anchors are set before the bounds and the parent has its size already, so the distances
    // are taken from the final place in a 400x300 parent.
    child->SetAnchors(GetParam().anchors);
    child->SetBounds(40, 50, 100, 60);
    // The table counts from the client area. A panel with a border taking room would shift every
    // expected number, so the test stops here if client size and bounds differ.
    ASSERT_EQ(panel->ClientWidth(), 400);
    ASSERT_EQ(panel->ClientHeight(), 300);

    panel->SetBounds(0, 0, 600, 450);
    // The control's own bounds and the widget's geometry are checked apart: either could be right
    // while the other was left behind.
    EXPECT_EQ(Text(child->BoundsRect()), Text(GetParam().expected));
    EXPECT_EQ(Text(WidgetRect(child)), Text(GetParam().expected));

    // And back: the distances were taken once, so nothing drifts.
    panel->SetBounds(0, 0, 400, 300);
    EXPECT_EQ(Text(child->BoundsRect()), Text(Bounds(40, 50, 100, 60)));
}

// The generator turns each row's name into the test's suffix, so a failure names the anchors
// concerned instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, Anchoring, ::testing::ValuesIn(kAnchorCases),
                         [](const auto& param) { return std::string(param.param.name); });

class AnchorTest : public FormTest {};

TEST_F(AnchorTest, ChildrenFollowTheFormResizedByTheWindowSystem)
{
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    auto* corner = new TPanel(form.get());
    corner->SetParent(form.get());
    corner->SetAnchors(akRight | akBottom);
    corner->SetBounds(300, 250, 80, 30);
    auto* stretched = new TPanel(form.get());
    stretched->SetParent(form.get());
    stretched->SetAnchors(akLeft | akTop | akRight | akBottom);
    stretched->SetBounds(10, 10, 280, 230);
    ASSERT_TRUE(ShowAndWait(form.get()));
    // Measured after the form is shown, because showing may change the client size; everything
    // later is compared with these values and not with 400x300.
    const int width = form->ClientWidth(), height = form->ClientHeight();
    // These gaps run to the panel's left and top edges, so they include its own size: 400-300 =
    // 100 and 300-250 = 50. They stay constant only as long as the panel keeps its width and
    // height.
    const int rightGap = width - corner->Left(), bottomGap = height - corner->Top();
    // The free strip to the right of the stretched panel: 400-10-280 = 110.
    const int stretchRight = width - stretched->Left() - stretched->Width();
    const TRect cornerAtShow = corner->BoundsRect(), stretchedAtShow = stretched->BoundsRect();
    // The window's real frame may leave another client size than the one
    // set before it existed: the distances hold all the same.
    EXPECT_EQ(rightGap, 100);
    EXPECT_EQ(bottomGap, 50);
    EXPECT_EQ(stretchRight, 110);

    // The user drags the frame: the window grows by 120 by 70 without the program.
    QWidget* top = TopLevelWidgetOf(form.get());
    top->resize(top->width() + 120, top->height() + 70);
    // A resize from the window system may arrive in several events, so the test waits until both
    // dimensions have the new size before it looks at the children.
    ASSERT_TRUE(WaitUntil([&] { return form->ClientWidth() == width + 120 && form->ClientHeight() == height + 70; }));
    EXPECT_EQ(form->ClientWidth() - corner->Left(), rightGap);
    EXPECT_EQ(form->ClientHeight() - corner->Top(), bottomGap);
    // The corner panel moves without growing, while the stretched one keeps its left edge and
    // takes up the whole growth in its width.
    EXPECT_EQ(corner->Width(), 80);
    EXPECT_EQ(stretched->Left(), 10);
    EXPECT_EQ(form->ClientWidth() - stretched->Left() - stretched->Width(), stretchRight);
    EXPECT_EQ(Text(WidgetRect(corner)), Text(corner->BoundsRect()));
    EXPECT_EQ(Text(WidgetRect(stretched)), Text(stretched->BoundsRect()));

    // And the program sizes the shown form: back to where they started.
    form->SetClientWidth(width);
    form->SetClientHeight(height);
    ASSERT_TRUE(WaitUntil([&] { return form->ClientWidth() == width && form->ClientHeight() == height; }));
    // Compared with the rectangles noted at show time, since those belong to the client size the
    // form has just been given back.
    EXPECT_EQ(Text(corner->BoundsRect()), Text(cornerAtShow));
    EXPECT_EQ(Text(stretched->BoundsRect()), Text(stretchedAtShow));
    EXPECT_EQ(Text(WidgetRect(corner)), Text(corner->BoundsRect()));
}

TEST_F(AnchorTest, AlignedControlsIgnoreTheirAnchorsAndMovedOnesTakeNewDistances)
{
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    auto* bar = new TPanel(form.get());
    bar->SetParent(form.get());
    // These anchors would carry the bar to the lower right if they counted; alTop has to win and
    // keep it at the top across the full width.
    bar->SetAnchors(akRight | akBottom);
    bar->SetHeight(20);
    bar->SetAlign(alTop);
    auto* box = new TPanel(form.get());
    box->SetParent(form.get());
    box->SetAnchors(akRight | akTop);
    box->SetBounds(300, 100, 50, 50);
    box->SetLeft(200); // placed again: its distance to the right edge is now 150
    form->SetClientWidth(500);
    // The bar spans the new 500. The box lands at 500-150-50 = 300; had it kept the distance of 50
    // from its first placing at 300, it would stand at 400.
    EXPECT_EQ(Text(bar->BoundsRect()), Text(Bounds(0, 0, 500, 20)));
    EXPECT_EQ(Text(box->BoundsRect()), Text(Bounds(300, 100, 50, 50)));
}

// ---- Size limits -----------------------------------------------------------------

TEST_F(FormTest, ConstraintsHoldEveryControlsSize)
{
    // Gives the panel a widget, so that the limited size can be checked in the window too.
    form->HandleNeeded();
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->Constraints()->SetMaxWidth(100);
    panel->Constraints()->SetMinHeight(50);
    // Asks for 300x10: the width is cut to 100 and the height raised to 50, while the position 5,6
    // is taken as given.
    panel->SetBounds(5, 6, 300, 10);
    EXPECT_EQ(Text(panel->BoundsRect()), Text(Bounds(5, 6, 100, 50)));
    EXPECT_EQ(Text(WidgetRect(panel)), Text(Bounds(5, 6, 100, 50)));
    // New limits hold the size the control has.
    panel->Constraints()->SetMaxHeight(40);
    // The maximum of 40 is below the minimum of 50 set earlier. The limit set last wins: the
    // minimum is pulled down to 40 with it, so the pair cannot contradict each other, and the
    // panel shrinks at once.
    EXPECT_EQ(panel->Height(), 40);
    EXPECT_EQ(panel->Constraints()->MinHeight(), 40);
    // An aligned control too: alClient fills what its limits allow.
    auto* filler = new TMemo(form.get());
    filler->SetParent(form.get());
    filler->Constraints()->SetMaxWidth(200);
    filler->SetAlign(alClient);
    // The form is wider than 200, so the width stops at the limit; the height has no limit and
    // fills the client area. The unaligned panel takes nothing away from it.
    EXPECT_EQ(filler->Width(), 200);
    EXPECT_EQ(filler->Height(), form->ClientHeight());
}

// ---- AutoSize ------------------------------------------------------------------------

// A control whose preferred size is a square of the side given.
class TSquare : public TPanel {
public:
    using TPanel::TPanel;
    // The preferred edge length; CanAutoSize hands it out for both dimensions.
    int side = 30;
    // Counts the calls of CanAutoSize, which lets a test tell "not asked" from "asked, but the
    // answer was ignored".
    int asked = 0;
    // The base class cannot notice that the preference changed, so AdjustSize has to be called
    // after the new side is stored; the other way round it would work with the old value.
    void Grow(int value)
    {
        side = value;
        AdjustSize();
    }
    // Puts the control in the state it has while a layout is being read. Both flags are set, but
    // EndReading clears only csReading, so csLoading is still on when the test calls Loaded.
    void BeginLoading() { SetComponentState(csLoading | csReading); }
    void EndReading() { ClearComponentState(csReading); }

protected:
    // The proposed size is ignored and replaced by the square. Returning true accepts it. Limits
    // are not applied here: with a maximum width of 35 and a side of 50 this still answers 50x50,
    // and the caller cuts it to 35x50.
    bool CanAutoSize(int& newWidth, int& newHeight) override
    {
        ++asked;
        newWidth = newHeight = side;
        return true;
    }
};

TEST_F(FormTest, AutoSizeTakesTheSizeTheClassPrefersWithinItsLimits)
{
    auto* square = new TSquare(form.get());
    square->SetParent(form.get());
    square->SetBounds(10, 10, 100, 20);
    // AutoSize is off to begin with, so Grow below changes the side and leaves the bounds alone.
    EXPECT_FALSE(square->AutoSize());
    square->Grow(40);
    EXPECT_EQ(square->asked, 0) << "without AutoSize the preferred size is not asked for";
    square->SetAutoSize(true);
    // Switching AutoSize on resizes at once, with the side of 40 stored earlier; the position
    // stays at 10,10.
    EXPECT_EQ(Text(square->BoundsRect()), Text(Bounds(10, 10, 40, 40)));
    square->Constraints()->SetMaxWidth(35);
    square->Grow(50);
    EXPECT_EQ(Text(square->BoundsRect()), Text(Bounds(10, 10, 35, 50)));

    // While a layout is read the size waits for Loaded.
    auto* loading = new TSquare(form.get());
    // The loading state has to be on before the bounds and AutoSize are set, or SetAutoSize would
    // replace 100x20 immediately.
    loading->BeginLoading();
    loading->SetBounds(0, 0, 100, 20);
    loading->SetAutoSize(true);
    EXPECT_EQ(loading->Width(), 100);
    loading->EndReading();
    loading->Loaded();
    // Loaded makes up for the postponed sizing, using the default side of 30.
    EXPECT_EQ(Text(loading->BoundsRect()), Text(Bounds(0, 0, 30, 30)));
}

// ---- Margins and padding -------------------------------------------------------------

TEST_F(FormTest, AlignedControlsKeepTheirMarginsInsideTheParentsPadding)
{
    form->HandleNeeded();
    auto* host = new TPanel(form.get());
    host->SetParent(form.get());
    host->SetBounds(0, 0, 300, 200);
    // The arguments are left, top, right and bottom, not a size: the right edge becomes 300-7 =
    // 293 and the bottom edge 200-8 = 192.
    host->Padding()->SetBounds(5, 6, 7, 8);
    // Each alignment uses only part of the size given: top and bottom keep the height, left and
    // right the width, and the client panel neither. The 10s passed for the other dimension are
    // there to be overwritten.
    auto add = [&](TAlign align, int width, int height, bool withMargins) {
        auto* c = new TPanel(form.get());
        c->SetParent(host);
        c->SetBounds(0, 0, width, height);
        c->SetAlignWithMargins(withMargins);
        c->SetAlign(align);
        return c;
    };
    TPanel* top = add(alTop, 10, 20, true);          // margins 3 each, the default
    TPanel* bottom = add(alBottom, 10, 30, true);
    // Changed after the panel was aligned, so the layout has to be done again. Left 5+1 = 6, width
    // 293-3-6 = 284, top 192-4-30 = 158.
    bottom->Margins()->SetBounds(1, 2, 3, 4);
    TPanel* left = add(alLeft, 40, 10, false);       // margins ignored
    TPanel* right = add(alRight, 30, 10, true);
    TPanel* client = add(alClient, 10, 10, true);

    // Area: 5..293 across, 6..192 down.
    EXPECT_EQ(Text(top->BoundsRect()), Text(Bounds(8, 9, 282, 20)));         // top edge then 6+3+20+3 = 32
    EXPECT_EQ(Text(bottom->BoundsRect()), Text(Bounds(6, 158, 284, 30)));    // bottom edge then 192-36 = 156
    // Without margins it touches the edges left by its neighbours: from 32 down to 156, a height
    // of 124.
    EXPECT_EQ(Text(left->BoundsRect()), Text(Bounds(5, 32, 40, 124)));      // left edge then 45
    // Right edge 293-3 = 290, so the left is 290-30 = 260. Its margins also shorten it: 32+3 = 35
    // at the top and 156-3-35 = 118 high.
    EXPECT_EQ(Text(right->BoundsRect()), Text(Bounds(260, 35, 30, 118)));   // right edge then 293-36 = 257
    // What is left between 45 and 257, less 3 on either side: from 48 to 254, a width of 206.
    EXPECT_EQ(Text(client->BoundsRect()), Text(Bounds(48, 35, 206, 118)));
    EXPECT_EQ(Text(WidgetRect(client)), Text(Bounds(48, 35, 206, 118)));

    // A margin or the padding changed: laid out again at once.
    client->Margins()->SetLeft(10);
    // The left edge moves to 45+10 = 55 and the right one stays at 254, which leaves 199.
    EXPECT_EQ(Text(client->BoundsRect()), Text(Bounds(55, 35, 199, 118)));
    host->Padding()->SetRight(0);
    // The area now reaches to 300, so the top panel is 300-3-8 = 289 wide and the right one starts
    // at 300-3-30 = 267. The client panel then ends at 267-3-3 = 261, and 261-55 gives 206, equal
    // to its first width only by coincidence.
    EXPECT_EQ(top->Width(), 289);
    EXPECT_EQ(right->Left(), 267);
    EXPECT_EQ(client->Width(), 206);
    // A negative margin is refused with an exception, and the default of 3 has to survive the
    // failed call.
    EXPECT_THROW(client->Margins()->SetTop(-1), ERangeError);
    EXPECT_EQ(client->Margins()->Top(), 3);
}

// ---- Cursor ----------------------------------------------------------------------------

TEST_F(FormTest, TheCursorIsShownOverTheControlAndDefaultLeavesTheWidgetsOwn)
{
    auto* panel = new TPanel(form.get());
    // There is no widget to put the pointer on yet, so the control has to remember the choice and
    // apply it once its window exists.
    panel->SetCursor(crHandPoint); // before it has a window
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 100, 50);
    auto* memo = new TMemo(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(10, 100, 100, 50);
    form->SetCursor(crCross);
    ASSERT_TRUE(ShowAndWait(form.get()));

    QWidget* panelWidget = WidgetOf(panel);
    EXPECT_EQ(panelWidget->cursor().shape(), Qt::PointingHandCursor);
    // The form's pointer belongs to the widget that carries its client area, which is why that one
    // is asked and not the top-level window.
    EXPECT_EQ(form->Peer()->ClientWidget()->cursor().shape(), Qt::CrossCursor);
    // What the pointer shows over the panel: the panel's, not the form's.
    QWidget* under = QApplication::widgetAt(QPoint(ScreenCentreOf(panel).X, ScreenCentreOf(panel).Y));
    // Nothing is found if the window is not really on the screen at that point; stopping here
    // avoids reading through a null pointer.
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->cursor().shape(), Qt::PointingHandCursor);

    // In a scroll area the mouse is over the viewport, a child widget with a pointer of its own,
    // so a cursor set only on the outer widget would not be seen.
    QWidget* viewport = static_cast<QAbstractScrollArea*>(WidgetOf(memo))->viewport();
    // The memo has no cursor set, yet the form's cross does not show through, because the viewport
    // brings its own I-beam.
    EXPECT_EQ(viewport->cursor().shape(), Qt::IBeamCursor);
    memo->SetCursor(crHourGlass);
    EXPECT_EQ(viewport->cursor().shape(), Qt::WaitCursor);
    memo->SetCursor(crDefault);
    EXPECT_EQ(viewport->cursor().shape(), Qt::IBeamCursor) << "the text view's own pointer comes back";

    panel->SetCursor(crDefault);
    // Qt lets a widget inherit its parent's pointer only while this attribute is off. Setting an
    // arrow explicitly would look like a default but would hide the form's cross.
    EXPECT_FALSE(panelWidget->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(panelWidget->cursor().shape(), Qt::CrossCursor) << "the form's, from under it";
}

// ---- Hints -------------------------------------------------------------------------------

// The tool tip the toolkit shows when the pointer rests on the control (the
// one shown before stays if the control shows none).
QString ToolTipOver(const TControl* control)
{
    // The help event has to go to the widget that would get it from a real pointer, which in a
    // scroll area is the viewport.
    QWidget* w = WidgetOf(control);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        w = area->viewport();
    const QPoint local(w->width() / 2, w->height() / 2);
    // Qt takes the position twice, relative to the widget and on the screen; both must describe
    // the same point.
    QHelpEvent event(QEvent::ToolTip, local, w->mapToGlobal(local));
    QApplication::sendEvent(w, &event);
    // The toolkit shows the tip while it handles the event.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(FormTest, AHintShowsAsAToolTipOverAnyControlWhileShowHintIsSet)
{
    std::vector<TControl*> controls = {new TPanel(form.get()), new TMemo(form.get()), new TScrollBar(form.get()),
                                       new TStaticText(form.get()), new TImage(form.get())};
    int y = 0;
    for (TControl* c : controls) {
        c->SetParent(form.get());
        c->SetBounds(10, y, 120, 40);
        y += 50;
        // The number is taken after y has moved on, so the hints read "Short 50", "Short 100" and
        // so on up to "Short 250". Differing texts keep a tip left over from the control before
        // from passing as the next one's.
        c->SetHint("Short " + std::to_string(y) + "|The long help");
    }
    form->SetShowHint(true); // the children follow their parent
    ASSERT_TRUE(ShowAndWait(form.get()));
    for (TControl* c : controls) {
        // Only the part before the bar belongs in the tool tip; the rest is the long help.
        EXPECT_EQ(ToolTipOver(c).toStdString(), c->Hint().substr(0, c->Hint().find('|'))) << c->Hint();
    }
    // Set on the control itself, this overrides what it took from the form, whose ShowHint stays
    // on.
    controls[0]->SetShowHint(false);
    QToolTip::hideText();
    // ToolTipOver reports whatever tip is visible, and Qt hides a tip with a delay. Without the
    // wait the last control's text would be taken for this one's.
    ASSERT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }));
    EXPECT_EQ(ToolTipOver(controls[0]), QString());
    QToolTip::hideText();
}

// ---- Mouse events -----------------------------------------------------------------------

struct MouseLog {
    // One entry per event in the order raised, so a test compares the whole sequence and also
    // notices events too many.
    std::vector<std::string> lines;
    void Down(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)
    {
        Add(sender, "down", button, shift, x, y);
    }
    void Up(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) { Add(sender, "up", button, shift, x, y); }
    // A move has no button of its own; mbLeft only fills the parameter, and the false keeps it out
    // of the text.
    void Move(TObject* sender, TShiftState shift, int x, int y) { Add(sender, "move", mbLeft, shift, x, y, false); }
    void Double(TObject* sender) { lines.push_back(Name(sender) + " dblclick"); }
    // The cast is unchecked, so only components may be watched. Their names must be set before the
    // first event, as they open each line.
    static std::string Name(TObject* sender) { return static_cast<TComponent*>(sender)->Name(); }
    // Builds lines such as "Panel down left 20,30 L": sender, event, the button that changed,
    // position, then the keys and buttons in the shift state.
    void Add(TObject* sender, const char* what, TMouseButton button, TShiftState shift, int x, int y, bool withButton = true)
    {
        // Indexed by the button's value, so the order must follow TMouseButton.
        static const char* const kButtons[] = {"left", "right", "middle"};
        std::string line = Name(sender) + " " + what;
        if (withButton)
            line += std::string(" ") + kButtons[button];
        line += " " + std::to_string(x) + "," + std::to_string(y);
        // The order here fixes the order in the text, whatever the bits: Ctrl, Shift and the right
        // button give "shift ctrl R".
        const std::pair<TShiftState, const char*> flags[] = {{ssShift, "shift"}, {ssAlt, "alt"}, {ssCtrl, "ctrl"},
                                                             {ssLeft, "L"},      {ssRight, "R"}, {ssMiddle, "M"},
                                                             {ssDouble, "double"}};
        for (auto [flag, text] : flags)
            if (shift & flag)
                line += std::string(" ") + text;
        lines.push_back(line);
    }
    // The handlers hold a pointer to this log, so it must stay where it is for as long as the
    // control can raise events. Any handlers set before are replaced.
    void Watch(TControl* c)
    {
        c->OnMouseDown = TMouseEvent::Bind<&MouseLog::Down>(this);
        c->OnMouseUp = TMouseEvent::Bind<&MouseLog::Up>(this);
        c->OnMouseMove = TMouseMoveEvent::Bind<&MouseLog::Move>(this);
        c->OnDblClick = TNotifyEvent::Bind<&MouseLog::Double>(this);
    }
};

class MouseTest : public FormTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since everything below uses its form.
        FormTest::SetUp();
        form->SetName("Form");
        panel = new TPanel(form.get());
        panel->SetName("Panel");
        panel->SetParent(form.get());
        // Covers 50..250 by 40..140 of the form; tests that aim at the form itself pick points
        // outside it.
        panel->SetBounds(50, 40, 200, 100);
        log.Watch(form.get());
        log.Watch(panel);
    }
    // A screen point at client coordinates of a control.
    static TPoint At(const TControl* c, int x, int y) { return c->ClientToScreen(TPoint{x, y}); }

    TPanel* panel = nullptr;
    MouseLog log;
};

TEST_F(MouseTest, PressMoveAndReleaseRaiseTheEventsOfTheControlUnderThePointerInClientCoordinates)
{
    ASSERT_TRUE(ShowActive());
    MouseMoveTo(form.get(), At(panel, 10, 12));
    // The last two arguments are the button that changed and the buttons held afterwards. That is
    // why the press is logged with "L" and the release, sent with no button held, without it.
    SendMouse(form.get(), QEvent::MouseButtonPress, At(panel, 20, 30), Qt::LeftButton, Qt::LeftButton);
    MouseMoveTo(form.get(), At(panel, 25, 33), Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, At(panel, 26, 34), Qt::LeftButton, Qt::NoButton);
    ClickAt(form.get(), At(panel, 7, 8), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    // The point 300,200 lies beyond the panel's corner at 250,140, so the form is the sender and
    // the coordinates are its own.
    ClickAt(form.get(), At(form.get(), 300, 200), Qt::MiddleButton, Qt::AltModifier);
    ProcessEvents();
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Panel move 10,12",
                             "Panel down left 20,30 L",
                             "Panel move 25,33 L",
                             "Panel up left 26,34",
                             "Panel down right 7,8 shift ctrl R",
                             "Panel up right 7,8 shift ctrl",
                             "Form down middle 300,200 alt M",
                             "Form up middle 300,200 alt",
                         }));
}

TEST_F(MouseTest, ADoubleClickRaisesOnDblClickAfterTheSecondPress)
{
    ASSERT_TRUE(ShowActive());
    const TPoint p = At(panel, 15, 16);
    // The toolkit's sequence for a double click: press, release, press, double click, release.
    SendMouse(form.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    SendMouse(form.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    // Qt sends this event in addition to the second press. It must add "dblclick" alone; a further
    // "down" here would report three presses for two.
    SendMouse(form.get(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    ProcessEvents();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Panel down left 15,16 L", "Panel up left 15,16",
                                                   "Panel down left 15,16 L", "Panel dblclick",
                                                   "Panel up left 15,16"}));
    // The window system's double-click message, sent by the program, is a press as well.
    log.lines.clear();
    // Here a single message stands for both: OnDblClick comes first, then a press whose shift
    // state holds ssDouble. MK_LBUTTON supplies the "L" and the low and high words of the
    // parameter the position.
    panel->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(4, 5));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Panel dblclick", "Panel down left 4,5 L double"}));
}

TEST_F(MouseTest, TheMessagesGoThroughWindowProcFirst)
{
    ASSERT_TRUE(ShowActive());
    {
        // The inner block limits the recorder's life, so it is gone before the program sends its
        // own message below.
        MessageRecorder recorder(panel);
        // This message is recorded but not passed on, while the release still goes through; the
        // log then shows that the event handlers sit behind the window procedure.
        recorder.swallow = WM_LBUTTONDOWN;
        ClickAt(form.get(), At(panel, 5, 6));
        ProcessEvents();
        EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 1);
        EXPECT_EQ(recorder.Count(WM_LBUTTONUP), 1);
    }
    // The press went no further than the window procedure that kept it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Panel up left 5,6"}));
    // A message the program sends raises the event as well.
    log.lines.clear();
    // A position left of the control is allowed, as during a drag. The coordinates are packed in
    // 16-bit halves, so -3 comes out right only if the half is read as signed.
    panel->Perform(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MakeLParam(-3, 70));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Panel down right -3,70 shift R"}));
}

TEST_F(MouseTest, AScrollingTextViewReportsInItsClientArea)
{
    auto* memo = new TMemo(form.get());
    memo->SetName("Memo");
    memo->SetParent(form.get());
    memo->SetBounds(300, 40, 200, 150);
    log.Watch(memo);
    ASSERT_TRUE(ShowActive());
    QWidget* viewport = static_cast<QAbstractScrollArea*>(WidgetOf(memo))->viewport();
    // The viewport's corner on the screen, inside the memo's frame. Counted from the outer widget,
    // the click would be reported off by the frame's width.
    const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
    ClickAt(form.get(), TPoint{origin.x() + 12, origin.y() + 9});
    ProcessEvents();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Memo down left 12,9 L", "Memo up left 12,9"}));
}

// A press and a release of the left button on a control click it, as the user expects of any
// control with an OnClick; controls whose widget reports its own clicks are clicked once.
TEST_F(MouseTest, APressAndAReleaseOnTheControlClickItOnce)
{
    // Kept apart from the mouse log, because only the number of clicks matters here.
    struct Counter {
        int clicks = 0;
        void Clicked(TObject*) { ++clicks; }
    };
    auto* text = new TStaticText(form.get());
    auto* label = new TLabel(form.get());
    auto* image = new TImage(form.get());
    auto* button = new TButton(form.get());
    text->SetName("StaticText");
    label->SetName("Label");
    image->SetName("Image");
    button->SetName("Button");
    // The panel comes from SetUp, already placed; the other four are put in a column below it.
    TControl* const controls[] = {panel, text, label, image, button};
    int top = 150;
    for (TControl* c : {static_cast<TControl*>(text), static_cast<TControl*>(label), static_cast<TControl*>(image),
                        static_cast<TControl*>(button)}) {
        c->SetParent(form.get());
        c->SetBounds(50, top, 120, 30);
        top += 40;
    }
    // Sized by the test, not by their (empty) captions.
    text->SetAutoSize(false);
    // Placed a second time, since the earlier SetBounds ran while AutoSize could still change the
    // size. The points used below need the full 120x30.
    text->SetBounds(50, 150, 120, 30);
    label->SetAutoSize(false);
    label->SetBounds(50, 190, 120, 30);
    label->SetCaption("Label");
    ASSERT_TRUE(ShowActive());
    for (TControl* c : controls) {
        SCOPED_TRACE(c->Name());
        // A fresh counter for each control, living only for this pass; the handler is therefore
        // taken off again at the end of the loop.
        Counter counter;
        c->OnClick = TNotifyEvent::Bind<&Counter::Clicked>(&counter);
        ClickAt(form.get(), At(c, 10, 10));
        ProcessEvents();
        EXPECT_EQ(counter.clicks, 1) << "a click";
        // Pressed on the control and released beside it: no click.
        SendMouse(form.get(), QEvent::MouseButtonPress, At(c, 10, 10), Qt::LeftButton, Qt::LeftButton);
        // The pointer leaves by the right side with the button held: for the panel that is x 220
        // on a width of 200. The release must still end the press without a click.
        MouseMoveTo(form.get(), At(c, c->Width() + 20, 10), Qt::LeftButton);
        SendMouse(form.get(), QEvent::MouseButtonRelease, At(c, c->Width() + 20, 10), Qt::LeftButton, Qt::NoButton);
        ProcessEvents();
        EXPECT_EQ(counter.clicks, 1) << "a press released outside";
        // The right button clicks nothing.
        ClickAt(form.get(), At(c, 10, 10), Qt::RightButton);
        ProcessEvents();
        EXPECT_EQ(counter.clicks, 1) << "a right click";
        c->OnClick = TNotifyEvent();
    }
    // A double click is one click and a double click.
    Counter counter;
    panel->OnClick = TNotifyEvent::Bind<&Counter::Clicked>(&counter);
    const TPoint p = At(panel, 15, 16);
    SendMouse(form.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    SendMouse(form.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    ProcessEvents();
    // Two presses and two releases, yet one OnClick: the second pair counts as the double click.
    EXPECT_EQ(counter.clicks, 1);
    // The panel is still watched by the fixture's log, so this shows that the last release was
    // delivered and the count is final.
    EXPECT_EQ(log.lines.back(), "Panel up left 15,16");
}

} // namespace
