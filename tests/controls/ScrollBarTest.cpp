// TScrollBar: range and position rules, OnChange from code and from every
// kind of user input (keys, wheel, arrows, track, thumb drag), and the
// widget that carries it.

#include "StdCtrlsTesting.h"

#include <StdCtrls.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Drives a scroll bar control by direct calls and by simulated input, and compares its stored
// values with the Qt widget that carries it. Each test starts from the fixture's new bar, whose
// OnChange feeds a counter; the input tests first call ShowFocusedVertical, which puts the bar on
// a shown form with the focus and zeroes that counter. Points to click or drag are asked of the
// widget's own style, so they follow its real geometry. A control whose widget is not a QScrollBar
// gives null here, so tests create the widget before they use the result.
QScrollBar* BarWidget(const TScrollBar* bar) { return dynamic_cast<QScrollBar*>(WidgetOf(bar)); }

// Where a part of the scroll bar (thumb, arrow, track) lies in the widget.
QRect PartRect(QScrollBar* bar, QStyle::SubControl part)
{
    // QScrollBar keeps its initStyleOption protected, so the option is filled from the public
    // getters. Range, slider position and page step decide where the thumb lies and how long it
    // is; one left at its default would give a rectangle that does not match the bar on screen.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    // initFrom copies general widget state but not the orientation, and a style may read that from
    // this flag instead of from opt.orientation.
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// The same, on screen.
TPoint ScreenPointOf(QScrollBar* bar, QStyle::SubControl part, QPoint offset = QPoint())
{
    QPoint p = bar->mapToGlobal(PartRect(bar, part).center() + offset);
    return TPoint{p.x(), p.y()};
}

class ScrollBarTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The bar gets no parent here. Tests of the stored values work without one; those that
        // need the widget call SetParent themselves.
        bar = new TScrollBar(form.get());
        bar->OnChange = changes.Handler();
    }

    // A vertical bar as the demonstration window has them, on a shown form,
    // with the keyboard focus.
    void ShowFocusedVertical()
    {
        // The kind comes before the bounds because SetKind swaps width and height: in the other
        // order 25 x 257 would end up as 257 x 25.
        bar->SetKind(sbVertical);
        bar->SetBounds(20, 20, 25, 257);
        bar->SetParent(form.get());
        ASSERT_TRUE(ShowActive());
        bar->SetFocus();
        // Focus arrives through the event loop, so it is waited for; keys sent earlier could miss
        // the bar.
        ASSERT_TRUE(WaitUntil([this] { return bar->Focused(); }));
        changes.count = 0;
    }

    TScrollBar* bar = nullptr;
    // Tests set count back to 0 once their preparation is done, since SetPosition and SetParams
    // raise OnChange too whenever they move the position.
    EventCounter changes;
};

TEST_F(ScrollBarTest, DefaultsAreTheClassLibrarys)
{
    EXPECT_EQ(bar->Kind(), sbHorizontal);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->PageSize(), 0);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(bar->SmallChange(), 1);
    EXPECT_EQ(bar->LargeChange(), 1);
    EXPECT_EQ(bar->Width(), 121);
    EXPECT_EQ(bar->Height(), 17);
    EXPECT_TRUE(bar->TabStop());
}

TEST_F(ScrollBarTest, PositionIsClampedIntoTheRange)
{
    struct Case {
        int min, max, position, expected;
    };
    // Values inside, below and above the range. In the last row the whole range is negative, so 0
    // lies above it and is held to -10.
    const Case cases[] = {
        {0, 255, 128, 128}, {0, 255, -5, 0}, {0, 255, 300, 255}, {10, 20, 5, 10}, {10, 20, 25, 20}, {-50, -10, 0, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range [" << c.min << ", " << c.max << "] position " << c.position);
        // The arguments are position, Min, Max. Going back to -100..100 lets every row set Min
        // first and Max second without Min passing the Max still in force, whatever row ran
        // before.
        bar->SetParams(0, -100, 100);
        bar->SetMin(c.min);
        bar->SetMax(c.max);
        bar->SetPosition(c.position);
        EXPECT_EQ(bar->Position(), c.expected);
    }
}

TEST_F(ScrollBarTest, NarrowingTheRangeMovesThePositionAndRaisesOnChange)
{
    // The count runs on through the test: Max 30 pulls 50 down to 30 (1), the direct move to 5
    // adds one (2), and Min 12 pushes 5 up to 12 (3).
    bar->SetParams(50, 0, 100);
    changes.count = 0;
    bar->SetMax(30);
    EXPECT_EQ(bar->Position(), 30);
    EXPECT_EQ(changes.count, 1);
    bar->SetPosition(5);
    EXPECT_EQ(changes.count, 2);
    bar->SetMin(12);
    EXPECT_EQ(bar->Position(), 12);
    EXPECT_EQ(changes.count, 3);
}

TEST_F(ScrollBarTest, MinAboveMaxIsRefusedAndChangesNothing)
{
    bar->SetParams(20, 10, 50);
    changes.count = 0;
    EXPECT_THROW(bar->SetMin(60), EInvalidOperation);
    EXPECT_THROW(bar->SetMax(5), EInvalidOperation);
    EXPECT_THROW(bar->SetParams(0, 9, 8), EInvalidOperation);
    // EXPECT_THROW discards the exception, so the refused call is made once more to read its
    // message, which has to name both limits.
    try {
        bar->SetMin(60);
    } catch (const EInvalidOperation& e) {
        EXPECT_NE(e.Message().find("Max"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("Min"), std::string::npos) << e.Message();
    }
    // A setter that stored the limit before checking it would show here: Min 60 would also have
    // pushed the position off 20.
    EXPECT_EQ(bar->Min(), 10);
    EXPECT_EQ(bar->Max(), 50);
    EXPECT_EQ(bar->Position(), 20);
    EXPECT_EQ(changes.count, 0);
}

TEST_F(ScrollBarTest, OnChangeFollowsPositionChangesByCode)
{
    bar->SetPosition(10);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(changes.lastSender, bar);
    bar->SetPosition(10);
    EXPECT_EQ(changes.count, 1) << "the same position again is no change";
    bar->SetMax(200);
    EXPECT_EQ(changes.count, 1) << "a range that keeps the position is no change of it";
    // 1000 is held to the Max of 200, and the move from 10 to 200 counts once, not once for the
    // request and again for the clamping.
    bar->SetPosition(1000);
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(bar->Position(), 200);
}

TEST_F(ScrollBarTest, StepsBelowOneAreRefused)
{
    // Steps are refused with ERangeError, unlike the EInvalidOperation of a crossed range, and the
    // default of 1 stays in force.
    EXPECT_THROW(bar->SetSmallChange(0), ERangeError);
    EXPECT_THROW(bar->SetLargeChange(-3), ERangeError);
    EXPECT_EQ(bar->SmallChange(), 1);
    EXPECT_EQ(bar->LargeChange(), 1);
}

TEST_F(ScrollBarTest, ChangingTheKindTurnsTheBar)
{
    bar->SetKind(sbVertical);
    EXPECT_EQ(bar->Width(), 17);
    EXPECT_EQ(bar->Height(), 121);
    // Up to here only stored values turned. From now on a widget exists, so the next SetKind has
    // to turn it in place as well as swap the size back.
    bar->SetParent(form.get());
    bar->HandleNeeded();
    EXPECT_EQ(BarWidget(bar)->orientation(), Qt::Vertical);
    bar->SetKind(sbHorizontal);
    EXPECT_EQ(BarWidget(bar)->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar->Width(), 121);
}

TEST_F(ScrollBarTest, TheWidgetShowsTheStoredRange)
{
    // These values are set before the widget exists, so it must take them over when it is created;
    // PageSize and TabStop below change while it is live.
    bar->SetParams(128, 0, 255);
    bar->SetSmallChange(3);
    bar->SetLargeChange(16);
    bar->SetParent(form.get());
    bar->HandleNeeded();
    QScrollBar* w = BarWidget(bar);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->minimum(), 0);
    EXPECT_EQ(w->maximum(), 255);
    EXPECT_EQ(w->value(), 128);
    EXPECT_EQ(w->singleStep(), 3);
    EXPECT_TRUE(w->hasTracking()) << "the position follows the thumb while it is dragged";
    EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus) << "a tab stop takes the focus by Tab and by clicking";

    // The thumb covers a page, so the user reaches Max - PageSize + 1.
    bar->SetPageSize(56);
    // 255 - 56 + 1 = 200. The page step becomes the PageSize of 56 and no longer follows the
    // LargeChange of 16.
    EXPECT_EQ(w->maximum(), 200);
    EXPECT_EQ(w->pageStep(), 56);
    bar->SetTabStop(false);
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
}

TEST_F(ScrollBarTest, KeysMoveTheFocusedBarAsTheClassLibrarysDo)
{
    ShowFocusedVertical();
    bar->SetParams(30, 5, 60);
    bar->SetSmallChange(2);
    bar->SetLargeChange(10);
    struct Case {
        const char* name;
        int key;
        int from;
        int expected;
    };
    // Every row ends away from where it starts, so exactly one OnChange is due. Two rows overshoot
    // and are held: 55 + 10 = 65 becomes 60, and 6 - 2 = 4 becomes 5.
    const Case cases[] = {
        {"Down", Qt::Key_Down, 30, 32},     {"Up", Qt::Key_Up, 30, 28},         {"Right", Qt::Key_Right, 30, 32},
        {"Left", Qt::Key_Left, 30, 28},     {"PgDn", Qt::Key_PageDown, 30, 40}, {"PgUp", Qt::Key_PageUp, 30, 20},
        {"Home", Qt::Key_Home, 30, 5},      {"End", Qt::Key_End, 30, 60},       {"PgDn at the end", Qt::Key_PageDown, 55, 60},
        {"Up at the start", Qt::Key_Up, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetPosition(c.from);
        // Cleared after SetPosition, which raises OnChange itself when the previous row ended
        // elsewhere.
        changes.count = 0;
        Key(c.key);
        EXPECT_EQ(bar->Position(), c.expected);
        EXPECT_EQ(changes.count, 1);
        EXPECT_EQ(BarWidget(bar)->value(), c.expected);
    }
    // Nothing moves at the limit, so nothing is raised.
    bar->SetPosition(5);
    changes.count = 0;
    Key(Qt::Key_Home);
    Key(Qt::Key_Up);
    EXPECT_EQ(bar->Position(), 5);
    EXPECT_EQ(changes.count, 0);
}

TEST_F(ScrollBarTest, KeysGoThroughTheWindowProcedure)
{
    ShowFocusedVertical();
    bar->SetParams(100, 0, 255);
    MessageRecorder recorder(bar);
    // The recorder withholds this message from the bar, so the key is seen but has no effect.
    recorder.swallow = WM_KEYDOWN;
    Key(Qt::Key_Down);
    EXPECT_GE(recorder.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(bar->Position(), 100) << "a window procedure that swallows the key stops it";
    // With nothing withheld, the same key moves the bar by the default SmallChange of 1, which
    // shows that the recorder alone had stopped it.
    recorder.swallow = WM_NULL;
    Key(Qt::Key_Down);
    EXPECT_EQ(bar->Position(), 101);
}

TEST_F(ScrollBarTest, TheWheelMovesThePosition)
{
    ShowFocusedVertical();
    bar->SetParams(100, 0, 255);
    changes.count = 0;
    // 120 is the delta of one wheel notch. How far a notch scrolls depends on the desktop's wheel
    // setting, so only the direction and the single OnChange are checked.
    Wheel(bar, -120);
    EXPECT_GT(bar->Position(), 100) << "turning the wheel towards the user scrolls down";
    EXPECT_EQ(changes.count, 1);
    int down = bar->Position();
    Wheel(bar, 120);
    EXPECT_LT(bar->Position(), down);
    EXPECT_EQ(changes.count, 2);
}

TEST_F(ScrollBarTest, ArrowsAndTrackStepBySmallAndLargeChange)
{
    ShowFocusedVertical();
    bar->SetParams(100, 0, 255);
    bar->SetSmallChange(3);
    bar->SetLargeChange(20);
    QScrollBar* w = BarWidget(bar);
    struct Case {
        const char* name;
        QStyle::SubControl part;
        int expected;
    };
    // A click on the track moves one page towards the pointer, not to it: 100 + 20 = 120, although
    // the middle of the lower track stands for a much higher value.
    const Case cases[] = {
        {"down arrow", QStyle::SC_ScrollBarAddLine, 103},
        {"up arrow", QStyle::SC_ScrollBarSubLine, 97},
        {"track below the thumb", QStyle::SC_ScrollBarAddPage, 120},
        {"track above the thumb", QStyle::SC_ScrollBarSubPage, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetPosition(100);
        // The track parts end where the thumb begins, so the bar goes back to 100 and settles
        // before the click point is worked out.
        ProcessEvents();
        changes.count = 0;
        ClickAt(form.get(), ScreenPointOf(w, c.part));
        EXPECT_EQ(bar->Position(), c.expected);
        EXPECT_EQ(changes.count, 1);
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbRaisesOnChangeWhileDragging)
{
    ShowFocusedVertical();
    bar->SetParams(10, 0, 255);
    ProcessEvents();
    QScrollBar* w = BarWidget(bar);
    TPoint grab = ScreenPointOf(w, QStyle::SC_ScrollBarSlider);
    SendMouse(form.get(), QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    // A move event names no button of its own; the left button is only reported as held. Both
    // moves are measured from the point of the press, so the second goes 60 pixels further.
    SendMouse(form.get(), QEvent::MouseMove, TPoint{grab.X, grab.Y + 60}, Qt::NoButton, Qt::LeftButton);
    ProcessEvents();
    EXPECT_GT(bar->Position(), 10) << "the position follows the thumb before it is let go";
    EXPECT_GE(changes.count, 1);
    int during = bar->Position();
    SendMouse(form.get(), QEvent::MouseMove, TPoint{grab.X, grab.Y + 120}, Qt::NoButton, Qt::LeftButton);
    EXPECT_GT(bar->Position(), during);
    SendMouse(form.get(), QEvent::MouseButtonRelease, TPoint{grab.X, grab.Y + 120}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(bar->Position(), w->value());
}

TEST_F(ScrollBarTest, ClickingTheBarFocusesIt)
{
    // Placed to the right of the vertical bar, so that the two do not overlap. ShowFocusedVertical
    // then gives the focus to the first bar, and only the click can move it here.
    auto* other = new TScrollBar(form.get());
    other->SetBounds(100, 20, 121, 17);
    other->SetParent(form.get());
    ShowFocusedVertical();
    ASSERT_TRUE(bar->Focused());
    ClickAt(form.get(), ScreenPointOf(BarWidget(other), QStyle::SC_ScrollBarAddPage));
    EXPECT_TRUE(other->Focused());
}

// A keyboard user sees which bar the arrows, Home and End move: the focused
// bar marks its thumb, and nothing else of the bar changes.
TEST_F(ScrollBarTest, TheFocusedBarMarksItsThumb)
{
    auto* other = new TScrollBar(form.get());
    other->SetBounds(100, 20, 121, 17);
    other->SetParent(form.get());
    ShowFocusedVertical();
    QScrollBar* w = BarWidget(bar);
    const QImage focused = w->grab().toImage();
    // Handing the focus to a second bar in the same form keeps the window active, so the two
    // pictures differ by focus and not by window activation.
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return !bar->Focused(); }));
    const QImage plain = w->grab().toImage();
    ASSERT_EQ(focused.size(), plain.size());

    // Where the two differ: a mark around the thumb's middle, inside the thumb.
    const QRect thumb = PartRect(w, QStyle::SC_ScrollBarSlider);
    QRect changed;
    int inside = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (focused.pixel(x, y) != plain.pixel(x, y)) {
                // The union grows into the smallest rectangle around all differing pixels; joining
                // the initial null rectangle with the first pixel gives just that pixel.
                changed |= QRect(x, y, 1, 1);
                ++inside;
            }
    ASSERT_FALSE(changed.isEmpty()) << "the focused bar looks the same as the others";
    EXPECT_TRUE(thumb.contains(changed)) << "the focus changes the bar outside its thumb";
    EXPECT_TRUE(changed.contains(thumb.center())) << "the mark does not surround the thumb's middle";
    EXPECT_GE(changed.width(), thumb.width() / 2);
    EXPECT_GE(changed.height(), thumb.height() / 2);
    // The rectangle alone could be large with only two distant pixels changed, so the number of
    // changed pixels must reach at least its height.
    EXPECT_GE(inside, changed.height()) << "too few pixels mark the focus to be seen";
}

} // namespace
