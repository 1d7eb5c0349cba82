// TUpDown: the arrows clicked and held, the keys (its own with the focus,
// and Up/Down in its associate), limits and wrapping, OnChanging and
// OnClick, the associate it sits beside and writes its position into, and
// what assistive technology reads from it.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <ComCtrls.h>
#include <StdCtrls.h>

#include <QAccessible>

#include <string>
#include <vector>

namespace {

// Screen points in the upper (btNext) and lower (btPrev) arrow of a vertical
// up-down, or the right and left one of a horizontal one.
TPoint ArrowPoint(const TUpDown* upDown, TUDBtnType button)
{
    // The points are screen coordinates at the moment of the call, so they must be taken anew once
    // the up-down has moved or changed size.
    const TPoint o = upDown->ClientOrigin();
    // Each point is the middle of its half. At 40 wide, next is at 30 and prev at 10; in a
    // vertical one 40 high it is the other way round, next at 10 and prev at 30.
    if (upDown->Orientation() == udHorizontal)
        return TPoint{o.X + (button == btNext ? upDown->Width() * 3 / 4 : upDown->Width() / 4), o.Y + upDown->Height() / 2};
    return TPoint{o.X + upDown->Width() / 2, o.Y + (button == btNext ? upDown->Height() / 4 : upDown->Height() * 3 / 4)};
}

// Each test starts with a text and an up-down that are not yet associated; tests that need the
// pair join them themselves. The calls list keeps both events in the order they come.
class UpDownTest : public FormTest {
protected:
    void SetUp() override
    {
        // Has to run first, since the controls below are made on the base fixture's form.
        FormTest::SetUp();
        text = new TStaticText(form.get());
        text->SetName("StaticText1");
        // Turned off before the bounds are set, so the text keeps its width of 100 whatever its
        // caption; the layout checks count on that.
        text->SetAutoSize(false);
        text->SetBounds(10, 10, 100, 25);
        text->SetParent(form.get());
        upDown = new TUpDown(form.get());
        upDown->SetName("UpDown1");
        upDown->SetParent(form.get());
        upDown->OnChanging = TUDChangingEvent::Bind<&UpDownTest::Changing>(this);
        upDown->OnClick = TUDClickEvent::Bind<&UpDownTest::Clicked>(this);
    }

    void Changing(TObject* sender, bool& allow)
    {
        EXPECT_EQ(sender, upDown);
        // Position still has its old value here; Clicked reads the new one. The two lines together
        // show on which side of the change each event falls.
        calls.push_back("changing at " + std::to_string(upDown->Position()));
        allow = allowChange;
    }

    void Clicked(TObject*, TUDBtnType button)
    {
        calls.push_back(std::string(button == btNext ? "next" : "prev") + " to " + std::to_string(upDown->Position()));
    }

    TStaticText* text = nullptr;
    TUpDown* upDown = nullptr;
    std::vector<std::string> calls;
    bool allowChange = true;
};

} // namespace

TEST_F(UpDownTest, DefaultsAreTheClassLibrarys)
{
    // Has neither owner nor parent, so the defaults are read from a control nothing else has
    // touched.
    TUpDown fresh(nullptr);
    EXPECT_EQ(fresh.Min(), 0);
    EXPECT_EQ(fresh.Max(), 100);
    EXPECT_EQ(fresh.Position(), 0);
    EXPECT_EQ(fresh.Increment(), 1);
    EXPECT_FALSE(fresh.Wrap());
    EXPECT_TRUE(fresh.ArrowKeys());
    EXPECT_TRUE(fresh.Thousands());
    EXPECT_EQ(fresh.Orientation(), udVertical);
    EXPECT_EQ(fresh.AlignButton(), udRight);
    EXPECT_EQ(fresh.Associate(), nullptr);
    EXPECT_FALSE(fresh.TabStop());
}

TEST_F(UpDownTest, ItSitsBesideItsAssociateWhichGivesUpTheRoom)
{
    // Set before there is an associate: joining the two must write the present position, without
    // waiting for a change.
    upDown->SetPosition(7);
    upDown->SetAssociate(text);
    EXPECT_EQ(text->Caption(), "7");
    // The up-down is 17 wide, so the text shrinks from 100 to 83. The up-down starts at 10 + 83 =
    // 93 and takes the text's height of 25.
    EXPECT_EQ(text->BoundsRect(), Bounds(10, 10, 83, 25));
    EXPECT_EQ(upDown->BoundsRect(), Bounds(93, 10, 17, 25));
    // On the left, the associate moves right by the up-down's width.
    auto* other = new TStaticText(form.get());
    other->SetAutoSize(false);
    other->SetBounds(10, 50, 100, 30);
    other->SetParent(form.get());
    upDown->SetAlignButton(udLeft);
    upDown->SetAssociate(other);
    // The up-down takes the old left edge at 10, and the associate starts at 10 + 17 = 27 with 83
    // of its width left.
    EXPECT_EQ(other->BoundsRect(), Bounds(27, 50, 83, 30));
    EXPECT_EQ(upDown->BoundsRect(), Bounds(10, 50, 17, 30));
}

TEST_F(UpDownTest, ClickingTheArrowsStepsAndRaisesOnChangingThenOnClick)
{
    upDown->SetIncrement(5);
    upDown->SetAssociate(text);
    ASSERT_TRUE(ShowActive());
    ClickAt(form.get(), ArrowPoint(upDown, btNext));
    ClickAt(form.get(), ArrowPoint(upDown, btNext));
    ClickAt(form.get(), ArrowPoint(upDown, btPrev));
    // Steps of 5: 0 to 5, to 10, and back to 5.
    EXPECT_EQ(upDown->Position(), 5);
    EXPECT_EQ(text->Caption(), "5");
    EXPECT_EQ(calls, (std::vector<std::string>{"changing at 0", "next to 5", "changing at 5", "next to 10",
                                               "changing at 10", "prev to 5"}));
    // Side by side, the right arrow is next.
    upDown->SetOrientation(udHorizontal);
    // Wide enough for two arrows side by side. The events are processed before the next click, so
    // that the new shape is in place.
    upDown->SetBounds(upDown->Left(), upDown->Top(), 40, 20);
    ProcessEvents();
    ClickAt(form.get(), ArrowPoint(upDown, btNext));
    EXPECT_EQ(upDown->Position(), 10);
    ClickAt(form.get(), ArrowPoint(upDown, btPrev));
    ClickAt(form.get(), ArrowPoint(upDown, btPrev));
    // Two steps of 5 down from 10.
    EXPECT_EQ(upDown->Position(), 0);
    EXPECT_FALSE(upDown->Focused()) << "a click leaves the focus where it was";
}

TEST_F(UpDownTest, OnChangingMayRefuseTheStep)
{
    upDown->SetPosition(3);
    allowChange = false;
    // Step asks OnChanging just as a click on an arrow does, and works without showing the form.
    upDown->Step(btNext);
    EXPECT_EQ(upDown->Position(), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"changing at 3"})) << "no OnClick for a refused step";
}

TEST_F(UpDownTest, AtTheLimitsItStopsOrWraps)
{
    // The range is -10 to 20 in steps of 3. From 18, next would give 21: without wrapping it is
    // held at 20, with wrapping it lands on -10, the other limit, and the excess of 1 is not
    // carried over.
    const struct {
        bool wrap;
        int from;
        TUDBtnType button;
        int expected;
    } cases[] = {
        {false, 20, btNext, 20}, {false, -10, btPrev, -10}, {true, 20, btNext, -10},
        {true, -10, btPrev, 20}, {false, 18, btNext, 20},   {true, 18, btNext, -10},
    };
    upDown->SetMin(-10);
    upDown->SetMax(20);
    upDown->SetIncrement(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " from " << c.from << " "
                                        << (c.button == btNext ? "next" : "prev"));
        upDown->SetWrap(c.wrap);
        upDown->SetPosition(c.from);
        upDown->Step(c.button);
        EXPECT_EQ(upDown->Position(), c.expected);
    }
}

TEST_F(UpDownTest, TheAssociateShowsThousandsAndANumberWrittenThereCounts)
{
    // Raised first, because 12345 lies outside the default range of 0 to 100.
    upDown->SetMax(100000);
    upDown->SetPosition(12345);
    upDown->SetAssociate(text);
    EXPECT_EQ(text->Caption(), "12,345");
    // Changing the format rewrites the caption at once, without a step.
    upDown->SetThousands(false);
    EXPECT_EQ(text->Caption(), "12345");
    upDown->SetThousands(true);
    // The rows run in order on one up-down, so each leaves its position to the next. "abc" gives
    // 99999 only because the row before it ended at 100000; moving rows changes the expected
    // values.
    const struct {
        const char* written;
        TUDBtnType button;
        int expected;
        const char* shown;
    } cases[] = {
        {"1,234", btNext, 1235, "1,235"},
        {" 41 ", btNext, 42, "42"},
        {"-7", btPrev, 0, "0"},                 // held at Min, where the step stops
        {"999999", btNext, 100000, "100,000"},  // held at Max
        {"abc", btPrev, 99999, "99,999"},       // no number: the step goes from Position
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        text->SetCaption(c.written);
        // The step first reads the number from the associate: "1,234" counts as 1234 despite its
        // separator, and next makes 1235. The result is then written back in the up-down's own
        // format.
        upDown->Step(c.button);
        EXPECT_EQ(upDown->Position(), c.expected);
        EXPECT_EQ(text->Caption(), c.shown);
    }
}

TEST_F(UpDownTest, HoldingAnArrowRepeatsIt)
{
    upDown->SetAssociate(text);
    ASSERT_TRUE(ShowActive());
    const TPoint arrow = ArrowPoint(upDown, btNext);
    SendMouse(form.get(), QEvent::MouseButtonPress, arrow, Qt::LeftButton, Qt::LeftButton);
    // The first step comes with the press, not the release.
    EXPECT_EQ(upDown->Position(), 1);
    // How many repeats come depends on time, so the test waits for at least 4 instead of an exact
    // number.
    EXPECT_TRUE(WaitUntil([this] { return upDown->Position() >= 4; }));
    SendMouse(form.get(), QEvent::MouseButtonRelease, arrow, Qt::LeftButton, Qt::NoButton);
    // However many steps were made, the text must match the last one.
    EXPECT_EQ(text->Caption(), std::to_string(upDown->Position()));
}

TEST_F(UpDownTest, UpAndDownInTheAssociateStepIt)
{
    auto* memo = new TMemo(form.get());
    memo->SetBounds(10, 60, 100, 40);
    memo->SetParent(form.get());
    upDown->SetAssociate(memo);
    ASSERT_TRUE(ShowActive());
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([memo] { return memo->Focused(); }));
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    // Up, Up, Down, Up gives 1, 2, 1, 2.
    EXPECT_EQ(upDown->Position(), 2);
    EXPECT_EQ(memo->Text(), "2") << "a memo shows the position as its text";
    // Four steps with two events each: keys in the associate raise OnChanging and OnClick as
    // clicks do.
    EXPECT_EQ(calls.size(), 8u);
    // Other keys still reach the associate.
    Type("x");
    EXPECT_EQ(memo->Text(), "2x");
    // With ArrowKeys off, Up in the memo no longer moves the position.
    upDown->SetArrowKeys(false);
    Key(Qt::Key_Up);
    EXPECT_EQ(upDown->Position(), 2);
    // Given another associate, the first one's keys are its own again.
    upDown->SetArrowKeys(true);
    // The focus stays in the memo, so the next Up tests the control that was let go, not the new
    // associate.
    upDown->SetAssociate(text);
    Key(Qt::Key_Up);
    EXPECT_EQ(upDown->Position(), 2);
}

// The usual pair: a number typed in an edit counts, and Up in the edit steps
// from it; the edit shows the new position.
TEST_F(UpDownTest, ANumberTypedInAnEditCountsAndUpStepsFromIt)
{
    auto* edit = new TEdit(form.get());
    edit->SetBounds(10, 60, 80, 23);
    edit->SetParent(form.get());
    upDown->SetMax(500);
    upDown->SetAssociate(edit);
    EXPECT_EQ(edit->Text(), "0");
    // The edit gives up 17 of its 80 pixels of width.
    EXPECT_EQ(edit->BoundsRect(), Bounds(10, 60, 63, 23));
    ASSERT_TRUE(ShowActive());
    edit->SetFocus();
    ASSERT_TRUE(WaitUntil([edit] { return edit->Focused(); }));
    // End and Backspace remove the "0" written by the up-down; otherwise the edit would read
    // "041".
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Type("41");
    ASSERT_EQ(edit->Text(), "41");
    Key(Qt::Key_Up);
    // Position was still 0 while the edit said 41, so 42 proves that the step starts from the
    // typed number; from Position it would give 1.
    EXPECT_EQ(upDown->Position(), 42);
    EXPECT_EQ(edit->Text(), "42");
    ClickAt(form.get(), ArrowPoint(upDown, btPrev));
    EXPECT_EQ(upDown->Position(), 41);
    EXPECT_EQ(edit->Text(), "41");
}

TEST_F(UpDownTest, WithTheFocusItsOwnKeysStepIt)
{
    // Off by default, so it is turned on before the up-down is given the focus.
    upDown->SetTabStop(true);
    upDown->SetMax(9);
    ASSERT_TRUE(ShowActive());
    upDown->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return upDown->Focused(); }));
    // Each row goes on from the one before, starting at 0. Right acts as Up and Left as Down; End
    // goes to Max, where a further Up stays at 9, and Home goes to Min.
    const struct {
        int key;
        int expected;
    } steps[] = {{Qt::Key_Up, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 1}, {Qt::Key_End, 9}, {Qt::Key_Up, 9},
                 {Qt::Key_Left, 8}, {Qt::Key_Home, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << s.key);
        Key(s.key);
        EXPECT_EQ(upDown->Position(), s.expected);
    }
}

TEST_F(UpDownTest, FreeingTheAssociateEndsTheAssociation)
{
    upDown->SetAssociate(text);
    ASSERT_TRUE(ShowActive());
    // The fixture's own pointer is dead after this. The up-down has to drop its pointer too, or
    // the step below would write into a freed control.
    delete text;
    EXPECT_EQ(upDown->Associate(), nullptr);
    upDown->Step(btNext);
    EXPECT_EQ(upDown->Position(), 1);
}

TEST_F(UpDownTest, TheFocusedUpDownShowsAFrameOnWholePixels)
{
    upDown->SetTabStop(true);
    upDown->SetBounds(150, 10, 30, 40);
    // Gives the focus somewhere else to go, so the up-down can be drawn without it.
    auto* other = new TTrackBar(form.get());
    other->SetBounds(10, 100, 100, 30);
    other->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    upDown->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return upDown->Focused(); }));
    QWidget* w = WidgetOf(upDown);
    // Grabbed twice, with and without the focus, so that the pixels that differ are the focus
    // frame alone.
    const QImage focused = w->grab().toImage();
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return !upDown->Focused(); }));
    const QImage plain = w->grab().toImage();
    ASSERT_EQ(focused.size(), plain.size());
    // Full alpha is forced here and on the pixels compared below, so only red, green and blue
    // decide.
    const QRgb ink = w->palette().color(QPalette::WindowText).rgb() | 0xff000000u;
    int changed = 0, blurred = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != plain.pixel(x, y)) {
                ++changed;
                // A changed pixel in any colour other than the ink is a blend, as happens when a
                // line falls between pixels.
                blurred += (focused.pixel(x, y) | 0xff000000u) != ink ? 1 : 0;
            }
    // For an image of 30 by 40 that is at least 35 pixels, about a quarter of a full outline.
    EXPECT_GE(changed, (focused.width() + focused.height()) / 2);
    EXPECT_EQ(blurred, 0);
}

// The arrows read on the buttons under a dark desktop palette, and are drawn
// in that colour: the darkest pixel of each arrow is far from its button.
TEST_F(UpDownTest, TheArrowsReadOnTheirButtonsUnderADarkDesktop)
{
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    upDown->SetBounds(150, 10, 34, 50);
    ASSERT_TRUE(ShowActive());
    QWidget* w = WidgetOf(upDown);
    const QPalette palette = w->palette();
    EXPECT_GE(ContrastRatio(palette.color(QPalette::ButtonText), palette.color(QPalette::Button)), 4.5);
    EXPECT_GE(ContrastRatio(palette.color(QPalette::WindowText), palette.color(QPalette::Button)), 4.5);
    const QImage image = w->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    for (TUDBtnType button : {btNext, btPrev}) {
        SCOPED_TRACE(button == btNext ? "upper arrow" : "lower arrow");
        const int top = static_cast<int>((button == btNext ? 0.0 : 0.5) * image.height());
        // The button's own colour is taken near the left edge, halfway down each half and beside
        // the arrow. In an image of 34 by 50 at ratio 1 that is (4, 12) and (4, 37).
        const QColor face = image.pixelColor(static_cast<int>(4 * ratio), top + static_cast<int>(image.height() / 4));
        // 1 is the contrast of a colour with itself, the lowest there is.
        double best = 1;
        // Only the middle columns are searched, 8 to 24 of 34, so the button's side borders can't
        // pass for an arrow.
        for (int y = top; y < top + image.height() / 2; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), face));
        EXPECT_GE(best, 4.5) << "no arrow pixel reads on the button";
    }
    // The palette belongs to the whole application; left dark, it would carry over into later
    // tests.
    QApplication::setPalette(saved);
}

TEST_F(UpDownTest, AssistiveTechnologyReadsASpinBoxWithItsValue)
{
    // The up-down has no caption here, and the hint is what is read out as its name.
    upDown->SetHint("Copies");
    upDown->SetMax(40);
    upDown->SetPosition(12);
    ASSERT_TRUE(ShowActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(upDown));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Copies");
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), "12");
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 12);
    EXPECT_EQ(value->maximumValue().toInt(), 40);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    // The interface works both ways: a value set through it must move the up-down's own position.
    value->setCurrentValue(30);
    EXPECT_EQ(upDown->Position(), 30);
}
