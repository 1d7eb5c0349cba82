// TProgressBar: StepIt and StepBy, the range rules, how much of the bar is
// filled and from which end, the state's colour, the marquee, and what
// assistive technology reads from it.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <ComCtrls.h>

#include <QAccessible>

#include <cmath>

namespace {

// Checks a progress bar's values through its properties and its drawing through pixels grabbed
// from its widget. The fixture puts one 200 by 20 bar on the form. Drawing tests show the form,
// change a property, process events so that the repaint happens, and then measure the share of the
// bar in the fill colour. That colour is read from the widget's palette at each measurement, so
// the same measure works in any state.
class ProgressBarTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        bar = new TProgressBar(form.get());
        bar->SetName("ProgressBar1");
        bar->SetBounds(20, 20, 200, 20);
        bar->SetParent(form.get());
    }

    // The share of the bar's length, from its start, drawn in the fill
    // colour, along the middle line of the bar.
    double FilledShare()
    {
        QWidget* w = WidgetOf(bar);
        const QImage image = w->grab().toImage();
        const QColor fill = w->palette().color(QPalette::Active, QPalette::Highlight);
        const bool vertical = bar->Orientation() == pbVertical;
        const int length = vertical ? image.height() : image.width();
        int filled = 0;
        // Walks the middle line, from the left or, for a vertical bar, from the bottom row up.
        for (int i = 0; i < length; ++i) {
            const QColor c = vertical ? image.pixelColor(image.width() / 2, image.height() - 1 - i)
                                      : image.pixelColor(i, image.height() / 2);
            // The three channel differences are added up, which lets slight shading pass: 10, 20
            // and 25 make 55 and count as filled, while 20 each make 60 and do not.
            filled += std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                                  std::abs(c.blue() - fill.blue()) < 60
                          ? 1
                          : 0;
        }
        // Divided by the grabbed image's own length, so the share does not depend on the device
        // pixel ratio.
        return static_cast<double>(filled) / length;
    }

    TProgressBar* bar = nullptr;
};

} // namespace

TEST_F(ProgressBarTest, DefaultsAreTheClassLibrarys)
{
    // A bar of its own, with no owner or parent, so the fixture's settings play no part.
    TProgressBar fresh(nullptr);
    EXPECT_EQ(fresh.Min(), 0);
    EXPECT_EQ(fresh.Max(), 100);
    EXPECT_EQ(fresh.Position(), 0);
    EXPECT_EQ(fresh.Step(), 10);
    EXPECT_EQ(fresh.Orientation(), pbHorizontal);
    EXPECT_EQ(fresh.Style(), pbstNormal);
    EXPECT_EQ(fresh.State(), pbsNormal);
    EXPECT_FALSE(fresh.Smooth());
    EXPECT_FALSE(fresh.TabStop());
}

// A step that leaves the range comes back in at the other end, shifted by the range's length. From
// 95 by 10 gives 105, less 100 is 5; in [20, 50], 48 + 7 = 55, less 30 is 25; 5 - 10 = -5 becomes
// 95. Landing exactly on Max stays there, 260 loses the length twice to give 60, and an empty
// range keeps its only value.
TEST_F(ProgressBarTest, StepItStartsAgainFromMinPastMax)
{
    const struct {
        int min, max, step, from, expected;
    } cases[] = {
        {0, 100, 10, 50, 60},  {0, 100, 10, 95, 5},   {0, 100, 10, 90, 100}, {0, 100, 10, 100, 10},
        {20, 50, 7, 48, 25},   {0, 100, -10, 5, 95},  {0, 100, 250, 10, 60}, {5, 5, 3, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "] step " << c.step << " from " << c.from);
        // The position comes first here, while the table lists the range first.
        bar->SetParams(c.from, c.min, c.max);
        bar->SetStep(c.step);
        bar->StepIt();
        EXPECT_EQ(bar->Position(), c.expected);
    }
}

TEST_F(ProgressBarTest, StepByAndPositionStayInTheRange)
{
    bar->SetPosition(90);
    // StepBy stops at the ends where StepIt goes round: 115 is held to 100, and -30 to 0.
    bar->StepBy(25);
    EXPECT_EQ(bar->Position(), 100);
    bar->StepBy(-130);
    EXPECT_EQ(bar->Position(), 0);
    bar->SetPosition(-4);
    EXPECT_EQ(bar->Position(), 0);
    bar->SetPosition(40);
    // Lowering Max below the position pulls the position down with it, from 40 to 30.
    bar->SetMax(30);
    EXPECT_EQ(bar->Position(), 30);
    // A Min above Max is refused with an exception, and both Min and the position stay as they
    // were.
    EXPECT_THROW(bar->SetMin(31), EInvalidOperation);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Position(), 30);
}

TEST_F(ProgressBarTest, TheBarIsFilledFromItsStartInProportion)
{
    ASSERT_TRUE(ShowActive());
    const struct {
        TProgressBarOrientation orientation;
        int min, max, position;
    } cases[] = {
        {pbHorizontal, 0, 100, 50}, {pbHorizontal, 0, 100, 25}, {pbHorizontal, 100, 300, 250},
        {pbVertical, 0, 100, 25},   {pbVertical, 0, 10, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.orientation == pbVertical ? "vertical " : "horizontal ") << c.position
                                        << " in [" << c.min << ", " << c.max << "]");
        bar->SetOrientation(c.orientation);
        bar->SetParams(c.position, c.min, c.max);
        ProcessEvents();
        // The share is counted from Min, not from zero: 250 in [100, 300] is 150 / 200 = 0.75. No
        // row has an empty range, so the divisor is never zero.
        const double expected = static_cast<double>(c.position - c.min) / (c.max - c.min);
        // The frame takes a few pixels at each end.
        EXPECT_NEAR(FilledShare(), expected, 0.05);
    }
    bar->SetOrientation(pbHorizontal);
    EXPECT_EQ(bar->Width(), 200) << "the orientation turns the bar's size";
    bar->SetPosition(bar->Min());
    ProcessEvents();
    EXPECT_LT(FilledShare(), 0.02);
}

TEST_F(ProgressBarTest, TheStateColoursTheFill)
{
    bar->SetPosition(60);
    ASSERT_TRUE(ShowActive());
    QWidget* w = WidgetOf(bar);
    // Kept to check at the end that returning to the normal state brings back exactly this colour.
    const QColor normal = w->palette().color(QPalette::Highlight);
    bar->SetState(pbsError);
    ProcessEvents();
    const QColor error = w->palette().color(QPalette::Highlight);
    EXPECT_GT(error.red(), 2 * error.green()) << "an error shows red";
    // The state changes only the colour, so the filled length must still match position 60.
    EXPECT_NEAR(FilledShare(), 0.6, 0.05);
    bar->SetState(pbsPaused);
    ProcessEvents();
    const QColor paused = w->palette().color(QPalette::Highlight);
    EXPECT_GT(paused.green(), 2 * paused.blue()) << "paused shows yellow";
    EXPECT_NEAR(FilledShare(), 0.6, 0.05);
    bar->SetState(pbsNormal);
    EXPECT_EQ(w->palette().color(QPalette::Highlight), normal);
}

TEST_F(ProgressBarTest, AMarqueeRunsWhateverThePosition)
{
    bar->SetPosition(70);
    bar->SetStyle(pbstMarquee);
    ASSERT_TRUE(ShowActive());
    QWidget* w = WidgetOf(bar);
    const QImage first = w->grab().toImage();
    // Grabs again until a picture differs from the first; the position is not touched meanwhile,
    // so only the animation can change it.
    EXPECT_TRUE(WaitUntil([&] { return w->grab().toImage() != first; })) << "the block does not move";
    EXPECT_EQ(bar->Position(), 70);
    bar->SetStyle(pbstNormal);
    ProcessEvents();
    // The position set before the marquee is drawn again once the style is back to normal.
    EXPECT_NEAR(FilledShare(), 0.7, 0.05);
}

TEST_F(ProgressBarTest, UnderADarkDesktopTheEmptyPartIsTheFace)
{
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    // At position 0 nothing is filled, so the pixel in the middle belongs to the empty part.
    bar->SetPosition(0);
    ASSERT_TRUE(ShowActive());
    QWidget* w = WidgetOf(bar);
    const QImage image = w->grab().toImage();
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    // Resolves the system colour to real channel values, which the comparison below needs.
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_LT(std::abs(middle.red() - GetRValue(face)) + std::abs(middle.green() - GetGValue(face)) +
                  std::abs(middle.blue() - GetBValue(face)),
              40)
        << middle.name().toStdString();
    QApplication::setPalette(saved);
}

TEST_F(ProgressBarTest, AssistiveTechnologyReadsAProgressBarWithItsValue)
{
    bar->SetHint("Copying");
    bar->SetPosition(45);
    ASSERT_TRUE(ShowActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(bar));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
    // The bar has no caption set, so its hint serves as the accessible name.
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Copying");
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 45);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    // Agrees with the default of no tab stop: the bar is read but takes no focus.
    EXPECT_FALSE(iface->state().focusable);
}
