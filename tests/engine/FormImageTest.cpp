// A form's image of itself (TForm::GetFormImage), the way a program without
// the toolkit reads what it shows: the client area with the overlays composed
// into it, pixel for pixel what the window shows.

#include "EngineFixture.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The channels are ints, not bytes, so the differences in Near can go negative and the products in
// Blended can exceed 255.
struct Channels {
    int r, g, b;
};

// PixelARGB keeps red in bits 16 to 23, while a TColor keeps it in the lowest byte, so each layout
// has its own overload. The alpha byte is dropped.
Channels RgbOf(std::uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }
Channels RgbOf(TColor colour)
{
    // System colours are only indexes until ColorToRGB resolves them, so the channels can't be
    // read from the argument directly.
    TColor rgb = ColorToRGB(colour);
    return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

// The picture's weight is alpha, from 0 to 255, and the colour below gets the rest. Red over white
// at 127 gives (255, 128, 128). The division truncates.
Channels Blended(Channels picture, Channels below, int alpha)
{
    auto mix = [alpha](int p, int b) { return (alpha * p + (255 - alpha) * b) / 255; };
    return {mix(picture.r, below.r), mix(picture.g, below.g), mix(picture.b, below.b)};
}

::testing::AssertionResult Near(Channels got, Channels expected, int tolerance = 2)
{
    // The tolerance is inclusive and applies to each channel separately; the default of 2 absorbs
    // rounding in the blend.
    if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
        std::abs(got.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got rgb(" << got.r << ", " << got.g << ", " << got.b << "), expected rgb("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

class FormImageTest : public EngineTest {
protected:
    // The caller owns the bitmap. Each call takes a new image, so call it again after a change.
    std::unique_ptr<TBitmap> Image() { return std::unique_ptr<TBitmap>(Form->GetFormImage()); }

    // A point of the control's client area in the form image's coordinates.
    TPoint InImage(const TWinControl* control, int x, int y) const
    {
        // Both origins are screen positions, so their difference is the control's offset within
        // the form's client area, however deeply it is nested.
        return {control->ClientOrigin().X - Form->ClientOrigin().X + x,
                control->ClientOrigin().Y - Form->ClientOrigin().Y + y};
    }
};

TEST_F(FormImageTest, IsTheClientAreaWithTheOverlaysComposedAsTheWindowShowsThem)
{
    ShowForm();
    MakeEngine();
    TPanel* left = AddControl(20, 30, 120, 90);
    TPanel* right = AddControl(200, 30, 120, 90);
    Attach(left, 128, AddImage(RGB(255, 0, 0)));
    Attach(right, 200, AddImage(RGB(0, 64, 255)));

    std::unique_ptr<TBitmap> image = Image();
    ASSERT_FALSE(image->Empty());
    EXPECT_EQ(image->Width(), Form->ClientWidth());
    EXPECT_EQ(image->Height(), Form->ClientHeight());

    const QImage grab = GrabWindow(Form);
    ASSERT_FALSE(grab.isNull());
    struct Probe {
        TPanel* control;
        Channels expected;
    };
    // Attach takes a transparency, so the picture's weight is 255 minus it: 128 gives 127, and 200
    // gives 55.
    const Probe probes[] = {{left, Blended({255, 0, 0}, {255, 255, 255}, 127)},
                            {right, Blended({0, 64, 255}, {255, 255, 255}, 55)}};
    for (const Probe& probe : probes) {
        // The first pixel, the centre and the last pixel of a 120 by 90 control, so an overlay
        // that is shifted or too small shows up.
        for (TPoint at : {TPoint{0, 0}, TPoint{60, 45}, TPoint{119, 89}}) {
            SCOPED_TRACE(probe.control->Name() + " at (" + std::to_string(at.X) + ", " + std::to_string(at.Y) + ")");
            TPoint p = InImage(probe.control, at.X, at.Y);
            Channels got = RgbOf(image->PixelARGB(p.X, p.Y));
            EXPECT_TRUE(Near(got, probe.expected));
            // The same pixel as the window system holds it.
            QColor shown = PixelAt(grab, Form, {probe.control->ClientOrigin().X + at.X,
                                                probe.control->ClientOrigin().Y + at.Y});
            // Tolerance 0: the computed blend may be off by rounding, but the image and the window
            // must match exactly.
            EXPECT_TRUE(Near(got, {shown.red(), shown.green(), shown.blue()}, 0));
        }
    }
    // Between the controls: the form itself.
    TPoint between = InImage(left, 150, 45);
    // The point is at x 170 in the form, in the gap between the left control's end at 140 and the
    // right one's start at 200.
    EXPECT_TRUE(Near(RgbOf(image->PixelARGB(between.X, between.Y)), RgbOf(Form->Color())));
}

TEST_F(FormImageTest, FollowsAnAlphaChangeAndADetachWithoutWaitingForPaints)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(40, 40, 100, 80);
    Attach(control, 0, AddImage(RGB(0, 0, 255)));
    const TPoint centre = InImage(control, 50, 40);
    EXPECT_TRUE(Near(RgbOf(Image()->PixelARGB(centre.X, centre.Y)), {0, 0, 255}));

    // With no image given, the attached picture stays and only the alpha changes. The weight
    // becomes 63, so blue over white gives (192, 192, 255).
    Attach(control, 192, nullptr);
    EXPECT_TRUE(Near(RgbOf(Image()->PixelARGB(centre.X, centre.Y)), Blended({0, 0, 255}, {255, 255, 255}, 63)));

    Detach(control);
    EXPECT_TRUE(Near(RgbOf(Image()->PixelARGB(centre.X, centre.Y)), {255, 255, 255}));
}

// A window procedure that swallows the paints of a picture covering its whole
// overlay leaves nothing painted there: the window and the form's image both
// show the control through the overlay, and neither keeps an old picture.
TEST_F(FormImageTest, AgreesWithTheWindowWhenAPictureSwallowsItsPaints)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(40, 40, 100, 80);
    TImage* picture = AddImage(RGB(0, 0, 255));
    Attach(control, 0, picture);

    struct Swallower {
        TWndMethod saved;
        void Proc(TMessage& message)
        {
            if (message.Msg != WM_PAINT)
                saved(message);
        }
    } swallower{picture->WindowProc()};
    // The procedure is bound to a local, so it must be taken off the picture before this test
    // returns.
    picture->SetWindowProc(TWndMethod::Bind<&Swallower::Proc>(&swallower));
    picture->Invalidate();
    Attach(control, 100, nullptr);

    const QImage grab = GrabWindow(Form);
    std::unique_ptr<TBitmap> image = Image();
    for (TPoint at : {TPoint{1, 1}, TPoint{50, 40}, TPoint{98, 78}}) {
        SCOPED_TRACE("at (" + std::to_string(at.X) + ", " + std::to_string(at.Y) + ")");
        const TPoint p = InImage(control, at.X, at.Y);
        const Channels inImage = RgbOf(image->PixelARGB(p.X, p.Y));
        const QColor shown = PixelAt(grab, Form, {control->ClientOrigin().X + at.X, control->ClientOrigin().Y + at.Y});
        EXPECT_TRUE(Near(inImage, {shown.red(), shown.green(), shown.blue()}, 1)) << "the window and the form's image differ";
        // White is the bare control. A blue picture left at alpha 100 would give (100, 100, 255)
        // instead.
        EXPECT_TRUE(Near(inImage, {255, 255, 255})) << "the old picture is still shown";
    }
    // The checks above are EXPECTs because a failed ASSERT would return before this line.
    picture->SetWindowProc(swallower.saved);
}

TEST_F(FormImageTest, IsEmptyForAFormWithoutAWindow)
{
    TForm form(nullptr);
    std::unique_ptr<TBitmap> image(form.GetFormImage());
    ASSERT_NE(image, nullptr);
    // Checked after the call, so it also shows that asking for the image created no window.
    ASSERT_FALSE(form.HandleAllocated());
    EXPECT_TRUE(image->Empty());
}

} // namespace
