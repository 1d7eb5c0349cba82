// The scroll box: children beyond its client area make its bars show, and
// the bars, the wheel and code scroll them into view, on screen as in the
// children's client origins; its frame and its range.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>
#include <Forms.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Checks a box holding more than it can show, through its own properties, its children's
// positions, the Qt scroll area beneath it and grabbed pixels. Two flat panels fix the content:
// red in the top-left corner, and blue reaching 300 + 50 = 350 across and 400 + 40 = 440 down,
// which are the ranges expected later. Each test shows the form first, then scrolls by code,
// wheel, arrow or thumb. The furthest position is the range less the client size, so the tests
// compute it from the live client size, which varies with the thickness of the bars.
class ScrollBoxTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        box = new TScrollBox(form.get());
        box->SetName("ScrollBox1");
        box->SetParent(form.get());
        box->SetBounds(20, 20, 200, 150);
        near = Child(0, 0, 100, 50, clRed);
        far = Child(300, 400, 50, 40, clBlue);
    }

    // The form is passed to the constructor, but the box is the parent, so the bounds count from
    // the box's client area. Without a bevel the panel is one flat colour up to its edge, which
    // the pixel checks rely on.
    TPanel* Child(int left, int top, int width, int height, TColor colour)
    {
        auto* panel = new TPanel(form.get());
        panel->SetParent(box);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(colour);
        panel->SetBounds(left, top, width, height);
        return panel;
    }

    QScrollArea* Area() const { return dynamic_cast<QScrollArea*>(WidgetOf(box)); }

    TScrollBox* box = nullptr;
    TPanel* near = nullptr;
    TPanel* far = nullptr;
};

} // namespace

TEST_F(ScrollBoxTest, ChildrenBeyondTheClientAreaMakeTheBarsShow)
{
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(box->HorzScrollBar()->Range(), 350);
    EXPECT_EQ(box->VertScrollBar()->Range(), 440);
    EXPECT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
    // The client area lies inside the 2-px edge and beside the bars.
    EXPECT_EQ(box->ClientWidth(), 200 - 4 - Area()->verticalScrollBar()->width());
    EXPECT_EQ(box->ClientHeight(), 150 - 4 - Area()->horizontalScrollBar()->height());

    // With the far child gone, nothing reaches past the client area.
    far->SetVisible(false);
    ProcessEvents();
    EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(box->ClientWidth(), 196);
    box->SetBorderStyle(bsNone);
    ProcessEvents();
    EXPECT_EQ(box->ClientWidth(), 200);
    EXPECT_EQ(box->ClientHeight(), 150);
    // bsSizeable is a border style for forms, and the box refuses it.
    EXPECT_THROW(box->SetBorderStyle(bsSizeable), ERangeError);
}

TEST_F(ScrollBoxTest, ScrollingBringsAFarChildIntoView)
{
    ASSERT_TRUE(ShowActive());
    // Kept from before the scrolling, since the box's own origin must not move with its content;
    // the last check compares against it.
    const TPoint boxOrigin = box->ClientOrigin();
    const TPoint before = far->ClientOrigin();
    EXPECT_EQ(before.X, boxOrigin.X + 300);
    EXPECT_EQ(before.Y, boxOrigin.Y + 400);

    // To the end both ways: the far child's bottom-right corner meets the client area's.
    box->HorzScrollBar()->SetPosition(100000);
    box->VertScrollBar()->SetPosition(100000);
    EXPECT_EQ(box->HorzScrollBar()->Position(), 350 - box->ClientWidth()) << "held to the range";
    EXPECT_EQ(box->VertScrollBar()->Position(), 440 - box->ClientHeight());
    ProcessEvents();
    const TPoint after = far->ClientOrigin();
    EXPECT_EQ(after.X + far->Width(), boxOrigin.X + box->ClientWidth());
    EXPECT_EQ(after.Y + far->Height(), boxOrigin.Y + box->ClientHeight());
    EXPECT_EQ(far->Left(), 300 - box->HorzScrollBar()->Position()) << "a child lies where it is shown";
    EXPECT_EQ(far->Top(), 400 - box->VertScrollBar()->Position());
    EXPECT_EQ(box->HorzScrollBar()->Range(), 350) << "the range stays what the content reaches";

    // And on screen: blue there, the box's face where the near child was.
    const QImage grab = GrabWindow(form.get());
    EXPECT_EQ(PixelAt(grab, form.get(), TPoint{after.X + 10, after.Y + 10}), Rgb(clBlue));
    // The near child has moved out beyond the top-left corner and the far one sits at the bottom
    // right, so nothing covers this point.
    EXPECT_EQ(PixelAt(grab, form.get(), TPoint{boxOrigin.X + 10, boxOrigin.Y + 10}), Rgb(box->Color()));

    // Back to the start: the near child shows again.
    box->HorzScrollBar()->SetPosition(0);
    box->VertScrollBar()->SetPosition(0);
    const QImage back = GrabWindow(form.get());
    EXPECT_EQ(PixelAt(back, form.get(), TPoint{boxOrigin.X + 10, boxOrigin.Y + 10}), Rgb(clRed));
    EXPECT_EQ(near->Left(), 0);
    EXPECT_EQ(far->Left(), 300);
    EXPECT_EQ(box->ClientOrigin().X, boxOrigin.X) << "the box's client area stays where it is";
}

TEST_F(ScrollBoxTest, TheWheelAndTheBarsArrowScrollIt)
{
    ASSERT_TRUE(ShowActive());
    Wheel(box, -120);
    // The length of a wheel step is left open; what counts is that the near child moved up by
    // exactly the position reported.
    const int wheeled = box->VertScrollBar()->Position();
    EXPECT_GT(wheeled, 0);
    EXPECT_EQ(near->ClientOrigin().Y, box->ClientOrigin().Y - wheeled);

    // A click on the horizontal bar's right arrow scrolls by Increment.
    box->HorzScrollBar()->SetIncrement(13);
    QScrollBar* bar = Area()->horizontalScrollBar();
    // Four pixels in from the right end, at half height, lands on the arrow and not on the track,
    // where a click would scroll by a page.
    const QPoint arrow = bar->mapToGlobal(QPoint(bar->width() - 4, bar->height() / 2));
    ClickAt(form.get(), TPoint{arrow.x(), arrow.y()});
    EXPECT_EQ(box->HorzScrollBar()->Position(), 13);
    EXPECT_EQ(near->ClientOrigin().X, box->ClientOrigin().X - 13);
}

TEST_F(ScrollBoxTest, ARangeSetByCodeTurnsAutoScrollOff)
{
    ASSERT_TRUE(ShowActive());
    // The content reaches only 440, so a range still at 1000 shows that it is no longer worked out
    // from the children.
    box->VertScrollBar()->SetRange(1000);
    EXPECT_FALSE(box->AutoScroll());
    EXPECT_EQ(box->VertScrollBar()->Range(), 1000);
    box->VertScrollBar()->SetPosition(5000);
    EXPECT_EQ(box->VertScrollBar()->Position(), 1000 - box->ClientHeight());
    // The range still exceeds the client area, so the bar would be wanted; Visible set to false
    // overrides that.
    box->VertScrollBar()->SetVisible(false);
    ProcessEvents();
    EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
}

TEST_F(ScrollBoxTest, ScrollInViewShowsAChildWhole)
{
    ASSERT_TRUE(ShowActive());
    box->ScrollInView(far);
    ProcessEvents();
    const TPoint origin = far->ClientOrigin();
    const TPoint client = box->ClientOrigin();
    // All four edges are checked because the far child starts outside in both directions. This can
    // hold only because 50 x 40 is smaller than the client area.
    EXPECT_GE(origin.X, client.X);
    EXPECT_GE(origin.Y, client.Y);
    EXPECT_LE(origin.X + far->Width(), client.X + box->ClientWidth());
    EXPECT_LE(origin.Y + far->Height(), client.Y + box->ClientHeight());
}

TEST_F(ScrollBoxTest, ItIsNamedAndItsFaceReadsUnderADarkDesktop)
{
    const QPalette saved = QApplication::palette();
    // The palette belongs to the whole application, so the old one is kept and put back at the end
    // for the tests that follow.
    QApplication::setPalette(DarkDesktopPalette());
    box->SetHint("Pictures");
    ASSERT_TRUE(ShowActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(box));
    ASSERT_NE(iface, nullptr);
    // The accessible name is the hint, not the component name ScrollBox1 given in SetUp.
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Pictures");
    // The face is the box's colour, on screen too, and text on it reads.
    const QPalette palette = WidgetOf(box)->palette();
    EXPECT_EQ(palette.color(QPalette::Window), Rgb(box->Color()));
    // 4.5 to 1 is the least contrast that WCAG level AA accepts for text of normal size.
    EXPECT_GE(ContrastRatio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)), 4.5);
    box->VertScrollBar()->SetPosition(60);
    const QImage grab = GrabWindow(form.get());
    const TPoint origin = box->ClientOrigin();
    // At position 60 this point shows content at (150, 70), right of and below the near child and
    // far from the other, so only the box's face can be there.
    EXPECT_EQ(PixelAt(grab, form.get(), TPoint{origin.X + 150, origin.Y + 10}), Rgb(box->Color()));
    QApplication::setPalette(saved);
}

TEST_F(ScrollBoxTest, TrackingSaysWhetherTheContentFollowsTheThumbWhileItIsDragged)
{
    ASSERT_TRUE(ShowActive());
    QScrollBar* bar = Area()->verticalScrollBar();
    // Worked out anew for each drag, because the thumb's place depends on the current position and
    // range.
    const auto thumbCentre = [bar] {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        const QPoint p = bar->mapToGlobal(thumb.center());
        return TPoint{p.x(), p.y()};
    };
    for (bool tracking : {false, true}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        // Both rounds start from 0, so a position still at 0 during the drag means that the
        // content did not follow the thumb.
        box->VertScrollBar()->SetPosition(0);
        box->VertScrollBar()->SetTracking(tracking);
        const int nearTop = near->Top();
        const TPoint from = thumbCentre();
        const TPoint to{from.X, from.Y + 30};
        SendMouse(form.get(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(form.get(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        ProcessEvents();
        // Read while the button is still down. The release happens at the same point as the last
        // move, so with tracking on it adds nothing and both readings agree; with tracking off the
        // whole distance is applied on release.
        const int whileDragging = box->VertScrollBar()->Position();
        SendMouse(form.get(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        ProcessEvents();
        const int after = box->VertScrollBar()->Position();
        EXPECT_GT(after, 0);
        EXPECT_EQ(whileDragging, tracking ? after : 0);
        EXPECT_EQ(near->Top(), nearTop - after) << "the children moved by the position";
    }
}

TEST_F(ScrollBoxTest, ScrollingLeavesTheBarsReachAsTheContentSays)
{
    ASSERT_TRUE(ShowActive());
    QScrollBar* h = Area()->horizontalScrollBar();
    QScrollBar* v = Area()->verticalScrollBar();
    const int horzEnd = 350 - box->ClientWidth(), vertEnd = 440 - box->ClientHeight();
    ASSERT_EQ(h->maximum(), horzEnd);
    ASSERT_EQ(v->maximum(), vertEnd);
    // Part way, to the end and back: the content reaches as far each time.
    for (int position : {40, 100000, 0, 25}) {
        SCOPED_TRACE(position);
        box->HorzScrollBar()->SetPosition(position);
        box->VertScrollBar()->SetPosition(position);
        ProcessEvents();
        // Scrolling shifts the children, so a range taken from their shifted places would shrink:
        // at position 40 the far child ends at 260 + 50 = 310. The scrolled distance has to be
        // added back to keep 350.
        EXPECT_EQ(h->maximum(), horzEnd);
        EXPECT_EQ(v->maximum(), vertEnd);
        EXPECT_EQ(box->HorzScrollBar()->Range(), 350);
        EXPECT_EQ(far->Left(), 300 - box->HorzScrollBar()->Position());
    }
}
