// What the user sees: the composed window, with the overlay's picture blended
// over the white control at the overlay's alpha, exactly on the control.

#include "EngineFixture.h"

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace {

::testing::AssertionResult Near(const QImage& grab, QPoint at, QColor expected)
{
    // A point off the grab gets its own failure, because its pixel colour would be invalid and its
    // channels would compare as if they were black.
    if (!grab.rect().contains(at))
        return ::testing::AssertionFailure() << "(" << at.x() << ", " << at.y() << ") lies outside the window";
    QColor got = grab.pixelColor(at);
    if (std::abs(got.red() - expected.red()) <= Tolerance && std::abs(got.green() - expected.green()) <= Tolerance &&
        std::abs(got.blue() - expected.blue()) <= Tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << at.x() << ", " << at.y() << ") got rgb(" << got.red() << ", "
                                         << got.green() << ", " << got.blue() << "), expected rgb("
                                         << expected.red() << ", " << expected.green() << ", " << expected.blue()
                                         << ") within " << Tolerance;
}

class CompositionTest : public EngineTest {
protected:
    // The control's client area in the grab's coordinates.
    QRect ClientRectInWindow(const TWinControl* control) const
    {
        // ClientOrigin is in screen coordinates, so the window's own screen origin is subtracted
        // to index into the grab.
        QPoint origin = TopLevelWidgetOf(Form)->mapToGlobal(QPoint(0, 0));
        TPoint client = control->ClientOrigin();
        return QRect(client.X - origin.x(), client.Y - origin.y(), control->Width(), control->Height());
    }

    // Inside the rectangle: the blend, at the corners, the edges' middles and
    // the centre; one pixel outside each edge: the form, untouched.
    void ExpectBlendExactlyOn(const TWinControl* control, QColor picture, int alpha)
    {
        const QImage grab = GrabWindow(Form);
        ASSERT_FALSE(grab.isNull());
        // QRect's right() and bottom() are the last pixels inside. With a left of 60 and a width
        // of 140, right() is 199, so 59 and 200 are the first columns outside.
        const QRect r = ClientRectInWindow(control);
        // White stands for what lies under the overlay, so the control must be one from
        // AddControl. Red at alpha 127 gives (255, 128, 128).
        const QColor inside = Blended(picture, Qt::white, alpha);
        const QColor outside = ToQColorOf(Form->Color());
        const int cx = r.center().x(), cy = r.center().y();
        for (QPoint p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center(), QPoint(cx, r.top()),
                         QPoint(cx, r.bottom()), QPoint(r.left(), cy), QPoint(r.right(), cy)})
            EXPECT_TRUE(Near(grab, p, inside));
        // These points must show the bare form, so tests have to keep other controls at least a
        // pixel clear of this one.
        for (QPoint p : {QPoint(r.left() - 1, cy), QPoint(r.right() + 1, cy), QPoint(cx, r.top() - 1),
                         QPoint(cx, r.bottom() + 1), QPoint(r.left() - 1, r.top() - 1),
                         QPoint(r.right() + 1, r.bottom() + 1)})
            EXPECT_TRUE(Near(grab, p, outside));
    }

    static QColor ToQColorOf(TColor colour)
    {
        // A form's colour may be a system colour constant, which has to be resolved before its
        // channels can be read.
        TColor rgb = ColorToRGB(colour);
        return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    }
};

// The expected alpha is 255 less the level: level 200 gives 55.
struct BlendCase {
    int level;
    int alpha;
    TColor picture;
};

class CompositionLevelTest : public CompositionTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(CompositionLevelTest, PictureIsBlendedOverTheControlAtTheOverlaysAlpha)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(60, 70, 140, 100);
    const BlendCase& c = GetParam();
    // Level 5 is in none of the cases, so an update that did nothing would leave a wrong alpha.
    // The update passes no image, yet the blend is still expected to show this one.
    Attach(control, 5, AddImage(c.picture));
    // Through an update too: the alpha on screen is the last one set.
    Attach(control, c.level, nullptr);
    ASSERT_EQ(AlphaOf(Blend->Store->Items[0]->Overlay), c.alpha);

    ExpectBlendExactlyOn(control, ToQColorOf(c.picture), c.alpha);
}

// The end levels are covered too: 0 shows the picture alone, 255 leaves the control plain white.
INSTANTIATE_TEST_SUITE_P(Levels, CompositionLevelTest,
                         ::testing::Values(BlendCase{128, 127, RGB(255, 0, 0)}, BlendCase{0, 255, RGB(0, 0, 255)},
                                           BlendCase{200, 55, RGB(0, 128, 64)}, BlendCase{60, 195, RGB(20, 40, 90)},
                                           BlendCase{255, 0, RGB(255, 0, 255)}),
                         [](const ::testing::TestParamInfo<BlendCase>& p) {
                             // Test names take only letters, digits and underscores and must be
                             // unique, which holds while no two cases share both numbers.
                             return "Level" + std::to_string(p.param.level) + "GivesAlpha" + std::to_string(p.param.alpha);
                         });

TEST_F(CompositionTest, OverlayStaysOnTheControlWhenTheControlAndTheFormMove)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(60, 70, 140, 100);
    // The neighbour never moves within the form, so its checks show that work on one overlay
    // leaves the other alone.
    TPanel* neighbour = AddControl(260, 70, 100, 100);
    const QColor red(255, 0, 0), blue(0, 0, 255);
    Attach(control, 128, AddImage(RGB(255, 0, 0)));
    Attach(neighbour, 64, AddImage(RGB(0, 0, 255)));
    {
        SCOPED_TRACE("after attach");
        ExpectBlendExactlyOn(control, red, 127);
        ExpectBlendExactlyOn(neighbour, blue, 191);
    }

    // Moved and made smaller within the form: its next message re-places the overlay.
    control->SetBounds(30, 150, 110, 70);
    {
        SCOPED_TRACE("after the control moved and shrank");
        // An overlay left at the old place would still cover the pixel above the new top edge,
        // (84, 149) in the form, and fail the outside check.
        ExpectBlendExactlyOn(control, red, 127);
        ExpectBlendExactlyOn(neighbour, blue, 191);
    }

    // Taken before the move, as the wait below compares against it.
    const TPoint before = control->ClientOrigin();
    Form->SetBounds(Form->Left() + 53, Form->Top() + 21, Form->Width(), Form->Height());
    // The window system may apply the move later, so the grab has to wait until the control's
    // screen origin has followed.
    ASSERT_TRUE(WaitUntil([&] { return control->ClientOrigin().X == before.X + 53; }));
    ProcessEvents();
    {
        SCOPED_TRACE("after the form moved");
        ExpectBlendExactlyOn(control, red, 127);
        ExpectBlendExactlyOn(neighbour, blue, 191);
    }

    // Detached: the control shows plain white again.
    Detach(control);
    {
        SCOPED_TRACE("after detach");
        // At alpha 0 the blend is plain white whatever picture colour is passed.
        ExpectBlendExactlyOn(control, red, 0);
        ExpectBlendExactlyOn(neighbour, blue, 191);
    }
}

} // namespace
