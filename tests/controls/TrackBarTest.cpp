// TTrackBar: the class library's keys, a click on the track and a drag of the
// thumb, the range rules, the ticks it draws, its focus frame and what
// assistive technology reads from it.

#include "StdCtrlsTesting.h"

#include <ComCtrls.h>

#include <QAccessible>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>
#include <string>
#include <vector>

namespace {

QSlider* SliderOf(const TTrackBar* bar) { return dynamic_cast<QSlider*>(WidgetOf(bar)); }

// Where a part of the slider lies in the widget.
QRect PartRect(QSlider* slider, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.subControls = QStyle::SC_All;
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    opt.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                             : !slider->invertedAppearance();
    opt.tickPosition = slider->tickPosition();
    opt.tickInterval = slider->tickInterval();
    if (slider->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return slider->style()->subControlRect(QStyle::CC_Slider, &opt, part, slider);
}

// The same, on screen.
TPoint ScreenPointOf(QSlider* slider, QStyle::SubControl part, QPoint offset = QPoint())
{
    const QPoint p = slider->mapToGlobal(PartRect(slider, part).center() + offset);
    return TPoint{p.x(), p.y()};
}

class TrackBarTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        bar = new TTrackBar(form.get());
        bar->SetName("TrackBar1");
        bar->SetBounds(20, 20, 300, 45);
        bar->OnChange = changes.Handler();
        bar->SetParent(form.get());
    }

    void ShowFocused()
    {
        ASSERT_TRUE(ShowActive());
        bar->SetFocus();
        ASSERT_TRUE(WaitUntil([this] { return bar->Focused(); }));
        changes.count = 0;
    }

    TTrackBar* bar = nullptr;
    EventCounter changes;
};

} // namespace

TEST_F(TrackBarTest, DefaultsAreTheClassLibrarys)
{
    TTrackBar fresh(nullptr);
    EXPECT_EQ(fresh.Min(), 0);
    EXPECT_EQ(fresh.Max(), 10);
    EXPECT_EQ(fresh.Position(), 0);
    EXPECT_EQ(fresh.Frequency(), 1);
    EXPECT_EQ(fresh.LineSize(), 1);
    EXPECT_EQ(fresh.PageSize(), 2);
    EXPECT_EQ(fresh.Orientation(), trHorizontal);
    EXPECT_EQ(fresh.TickStyle(), tsAuto);
    EXPECT_EQ(fresh.TickMarks(), tmBottomRight);
    EXPECT_EQ(fresh.Width(), 150);
    EXPECT_EQ(fresh.Height(), 45);
    EXPECT_TRUE(fresh.TabStop());
}

TEST_F(TrackBarTest, RangeRulesHoldThePositionAndRaiseOnChangeWhenItMoves)
{
    bar->SetMax(100);
    bar->SetPosition(60);
    EXPECT_EQ(changes.count, 1);
    bar->SetMax(40);
    EXPECT_EQ(bar->Position(), 40) << "a lower Max pulls the position down";
    EXPECT_EQ(changes.count, 2);
    bar->SetMin(70);
    EXPECT_EQ(bar->Max(), 70) << "a Min above Max raises Max";
    EXPECT_EQ(bar->Position(), 70);
    bar->SetMax(-5);
    EXPECT_EQ(bar->Min(), -5);
    EXPECT_EQ(bar->Position(), -5);
    changes.count = 0;
    bar->SetPosition(-5);
    bar->SetPosition(-100);
    EXPECT_EQ(changes.count, 0) << "a position that stays where it is raises nothing";
    // A widget made now shows what is stored.
    bar->HandleNeeded();
    ASSERT_NE(SliderOf(bar), nullptr);
    EXPECT_EQ(SliderOf(bar)->value(), -5);
    EXPECT_EQ(SliderOf(bar)->minimum(), -5);
}

TEST_F(TrackBarTest, KeysMoveItAsTheClassLibrarysDo)
{
    bar->SetMax(20);
    bar->SetLineSize(2);
    bar->SetPageSize(5);
    bar->SetPosition(5);
    ShowFocused();
    const struct {
        int key;
        int expected;
    } steps[] = {
        {Qt::Key_Right, 7}, {Qt::Key_Down, 9},      {Qt::Key_Left, 7}, {Qt::Key_Up, 5},
        {Qt::Key_PageDown, 10}, {Qt::Key_PageUp, 5}, {Qt::Key_End, 20}, {Qt::Key_Right, 20},
        {Qt::Key_Home, 0},  {Qt::Key_PageUp, 0},
    };
    int expectedChanges = 0, last = 5;
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << s.key << " from " << std::dec << last);
        Key(s.key);
        EXPECT_EQ(bar->Position(), s.expected);
        expectedChanges += s.expected != last ? 1 : 0;
        EXPECT_EQ(changes.count, expectedChanges);
        EXPECT_EQ(SliderOf(bar)->value(), s.expected);
        last = s.expected;
    }
}

TEST_F(TrackBarTest, AClickOnTheTrackMovesByPageSizeTowardsIt)
{
    bar->SetMax(20);
    bar->SetPageSize(3);
    bar->SetPosition(10);
    ASSERT_TRUE(ShowActive());
    QSlider* slider = SliderOf(bar);
    const TPoint handle = ScreenPointOf(slider, QStyle::SC_SliderHandle);
    ClickAt(form.get(), TPoint{handle.X + 60, handle.Y});
    EXPECT_EQ(bar->Position(), 13);
    ClickAt(form.get(), TPoint{handle.X - 60, handle.Y});
    ClickAt(form.get(), TPoint{handle.X - 60, handle.Y});
    EXPECT_EQ(bar->Position(), 7);
    EXPECT_EQ(changes.count, 4);
    // Anywhere off the thumb counts, not only the narrow groove.
    const TPoint top = bar->ClientToScreen(TPoint{bar->Width() - 10, 3});
    ClickAt(form.get(), top);
    EXPECT_EQ(bar->Position(), 10);
    EXPECT_TRUE(bar->Focused()) << "clicking a tab stop focuses it";
}

TEST_F(TrackBarTest, AVerticalBarHasMinAtTheTopAndTurnsItsSize)
{
    bar->SetOrientation(trVertical);
    EXPECT_EQ(bar->Width(), 45);
    EXPECT_EQ(bar->Height(), 300);
    bar->SetMax(20);
    bar->SetPageSize(4);
    ASSERT_TRUE(ShowActive());
    QSlider* slider = SliderOf(bar);
    const TPoint handle = ScreenPointOf(slider, QStyle::SC_SliderHandle);
    const TPoint top = ScreenCentreOf(bar);
    EXPECT_LT(handle.Y, top.Y) << "at Min the thumb is in the upper half";
    // Below the thumb is towards Max.
    ClickAt(form.get(), TPoint{handle.X, handle.Y + 100});
    EXPECT_EQ(bar->Position(), 4);
    // Down moves towards Max on a vertical bar too.
    Key(Qt::Key_Down);
    EXPECT_EQ(bar->Position(), 5);
}

TEST_F(TrackBarTest, DraggingTheThumbMovesItAndRaisesOnChangeOnTheWay)
{
    bar->SetMax(10);
    ASSERT_TRUE(ShowActive());
    QSlider* slider = SliderOf(bar);
    const TPoint from = ScreenPointOf(slider, QStyle::SC_SliderHandle);
    const TPoint end = ScreenPointOf(slider, QStyle::SC_SliderGroove, QPoint(150, 0));
    SendMouse(form.get(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const TPoint middle{(from.X + end.X) / 2, from.Y};
    SendMouse(form.get(), QEvent::MouseMove, middle, Qt::NoButton, Qt::LeftButton);
    ProcessEvents();
    const int halfway = bar->Position();
    EXPECT_GT(halfway, 2);
    EXPECT_LT(halfway, 8);
    EXPECT_GE(changes.count, 1) << "the position follows the thumb while it is dragged";
    SendMouse(form.get(), QEvent::MouseMove, TPoint{end.X + 40, end.Y}, Qt::NoButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, TPoint{end.X + 40, end.Y}, Qt::LeftButton, Qt::NoButton);
    ProcessEvents();
    EXPECT_EQ(bar->Position(), 10);
}

namespace {

// How many separate marks of ink (pixels far from the face) lie along the
// row of the grab with the most of them, within the rows [top, bottom).
int MostMarksInARow(const QImage& image, int top, int bottom, const QColor& face)
{
    int most = 0;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
        int marks = 0;
        bool inMark = false;
        // Inside the focus frame.
        const int inset = qCeil(2 * image.devicePixelRatio());
        for (int x = inset; x < image.width() - inset; ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool ink = std::abs(c.red() - face.red()) + std::abs(c.green() - face.green()) +
                                 std::abs(c.blue() - face.blue()) > 90;
            if (ink && !inMark)
                ++marks;
            inMark = ink;
        }
        most = std::max(most, marks);
    }
    return most;
}

} // namespace

// Ticks every Frequency positions on the side TickMarks names, only the two
// ends for a manual scale, none for tsNone.
TEST_F(TrackBarTest, TicksAreDrawnWhereTheStyleAndMarksSay)
{
    bar->SetMax(10);
    bar->SetFrequency(2);
    ASSERT_TRUE(ShowActive());
    QSlider* slider = SliderOf(bar);
    const QColor face = slider->palette().color(QPalette::Window);
    const struct {
        const char* name;
        TTickStyle style;
        TTickMark marks;
        int above, below;
    } cases[] = {
        {"auto below", tsAuto, tmBottomRight, 0, 6}, {"auto above", tsAuto, tmTopLeft, 6, 0},
        {"auto both", tsAuto, tmBoth, 6, 6},         {"manual", tsManual, tmBottomRight, 0, 2},
        {"none", tsNone, tmBoth, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->SetTickStyle(c.style);
        bar->SetTickMarks(c.marks);
        ProcessEvents();
        const QImage image = slider->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QRect thumb = PartRect(slider, QStyle::SC_SliderHandle);
        // The bands above and below the thumb, inside the focus frame, in device pixels.
        EXPECT_EQ(MostMarksInARow(image, qCeil(2 * ratio), qFloor(thumb.top() * ratio), face), c.above);
        EXPECT_EQ(MostMarksInARow(image, qCeil((thumb.bottom() + 1) * ratio), qFloor((slider->height() - 2) * ratio), face),
                  c.below);
    }
}

TEST_F(TrackBarTest, TheFocusedBarShowsAFrame)
{
    auto* other = new TTrackBar(form.get());
    other->SetBounds(20, 100, 300, 45);
    other->SetParent(form.get());
    // The thumb, which the style draws its own way with the focus, away from the edges.
    bar->SetPosition(5);
    ShowFocused();
    QWidget* w = WidgetOf(bar);
    const QImage focused = w->grab().toImage();
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return !bar->Focused(); }));
    const QImage plain = w->grab().toImage();
    ASSERT_EQ(focused.size(), plain.size());
    // In device pixels: the frame lies within one unit of the edge, and is
    // drawn on whole device pixels in the text colour (nothing blurred).
    const int band = static_cast<int>(std::ceil(focused.devicePixelRatio())) + 1;
    const QRgb ink = w->palette().color(QPalette::WindowText).rgb();
    const QColor face = w->palette().color(QPalette::Window);
    int edge = 0, inside = 0, blurred = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) == plain.pixel(x, y))
                continue;
            const bool atEdge = x < band || y < band || x >= focused.width() - band || y >= focused.height() - band;
            ++(atEdge ? edge : inside);
            // (The style draws the end ticks in another colour with the focus.)
            const bool onFace = plain.pixelColor(x, y) == face;
            blurred += atEdge && onFace && (focused.pixel(x, y) | 0xff000000u) != (ink | 0xff000000u) ? 1 : 0;
        }
    // Dotted: every other pixel of the edge, some of them the colour already there.
    EXPECT_GE(edge, (focused.width() + focused.height()) / 2) << "the frame runs round the bar's edge";
    EXPECT_LT(inside, edge) << "the focus shows at the edge, not inside";
    EXPECT_EQ(blurred, 0) << "the frame is drawn between device pixels";
}

TEST_F(TrackBarTest, AssistiveTechnologyReadsASliderWithItsValueAndName)
{
    bar->SetHint("Volume");
    bar->SetMax(50);
    bar->SetPosition(20);
    ASSERT_TRUE(ShowActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(bar));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Slider);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Volume");
    EXPECT_TRUE(iface->state().focusable);
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 20);
    EXPECT_EQ(value->maximumValue().toInt(), 50);
    // Set through assistive technology, the position changes as by the user.
    value->setCurrentValue(35);
    EXPECT_EQ(bar->Position(), 35);
    EXPECT_EQ(changes.count, 2);
}

// Ticks every position of a range wider than the bar: at most one every other
// pixel (a tick for each position would take as long as the range is wide).
TEST_F(TrackBarTest, AWideRangeDrawsAtMostATickEveryOtherPixel)
{
    bar->SetMin(-2147483647 - 1);
    bar->SetMax(2147483647);
    bar->SetFrequency(1);
    ASSERT_TRUE(ShowActive());
    QSlider* slider = SliderOf(bar);
    const QImage image = slider->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect thumb = PartRect(slider, QStyle::SC_SliderHandle);
    const int marks = MostMarksInARow(image, qCeil((thumb.bottom() + 1) * ratio), qFloor((slider->height() - 2) * ratio),
                                      slider->palette().color(QPalette::Window));
    EXPECT_GT(marks, 20);
    EXPECT_LE(marks, slider->width() / 2 + 1);
}
