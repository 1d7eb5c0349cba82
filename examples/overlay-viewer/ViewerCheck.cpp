// Runs the viewer's form without a person and checks what it shows through
// the form's own image of itself: the notes' picture blended over the memo at
// the alpha the scroll bar sets, the memo plain once the menu command has
// taken the picture away, and blended again once it has laid it again.
// Exits 0 when every check passes. Meant for QT_QPA_PLATFORM=offscreen.

#include <Forms.h>
#include <Graphics.h>
#include <SysUtils.h>
#include <Windows.h>

#include "ViewerForm.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr int Tolerance = 2;

struct Rgb {
    int r, g, b;
};

Rgb FromArgb(std::uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

Rgb FromColor(TColor colour)
{
    TColor rgb = ColorToRGB(colour);
    return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

// The window system's blend of a picture over a control at an alpha.
Rgb Blend(Rgb picture, Rgb control, int alpha)
{
    auto mix = [alpha](int p, int c) { return (alpha * p + (255 - alpha) * c) / 255; };
    return {mix(picture.r, control.r), mix(picture.g, control.g), mix(picture.b, control.b)};
}

bool Near(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) <= Tolerance && std::abs(a.g - b.g) <= Tolerance && std::abs(a.b - b.b) <= Tolerance;
}

int failures = 0;

// Points of the memo's client area below its text and away from its caret.
constexpr TPoint Probes[] = {{12, 90}, {60, 110}, {150, 130}, {200, 100}, {230, 150}};

// Checks the memo's pixels in the form's image. alpha < 0: the memo plain.
void CheckNotes(const char* what, int alpha)
{
    std::unique_ptr<TBitmap> image(ViewerForm->GetFormImage());
    const TPoint origin = ViewerForm->Notes->ClientOrigin();
    const TPoint form = ViewerForm->ClientOrigin();
    const Rgb control = FromColor(ViewerForm->Notes->Color());
    const TGraphic* picture = ViewerForm->NotesPicture->Picture()->Graphic();
    int bad = 0;
    for (TPoint p : Probes) {
        const int x = origin.X - form.X + p.X, y = origin.Y - form.Y + p.Y;
        const Rgb got = FromArgb(image->PixelARGB(x, y));
        const Rgb expected = alpha < 0 ? control : Blend(FromArgb(picture->PixelARGB(p.X, p.Y)), control, alpha);
        if (!Near(got, expected)) {
            ++bad;
            std::printf("overlay-viewer-check: %s: at (%d, %d) of the memo got rgb(%d, %d, %d), expected rgb(%d, %d, "
                        "%d) within %d\n",
                        what, p.X, p.Y, got.r, got.g, got.b, expected.r, expected.g, expected.b, Tolerance);
        }
    }
    std::printf("overlay-viewer-check: %s: %s\n", what, bad ? "FAILED" : "ok");
    failures += bad ? 1 : 0;
}

void Expect(bool condition, const char* what)
{
    std::printf("overlay-viewer-check: %s: %s\n", what, condition ? "ok" : "FAILED");
    failures += condition ? 0 : 1;
}

// Lets the program handle its events until the condition holds (at most 10 s).
template <class Condition>
bool PumpUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Application->ProcessMessages();
    return condition();
}

} // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->CreateForm(&ViewerForm);
        ViewerForm->Show();
        Expect(PumpUntil([] { return ViewerForm->NotesPictureShown(); }),
               "the pictures are laid when the window first becomes active");

        const int level = ViewerForm->Fade->Position();
        CheckNotes("at the layout's level", 255 - level);

        ViewerForm->Fade->SetPosition(200);
        CheckNotes("after the scroll bar moved to 200", 55);

        ViewerForm->NotesPictureItem->Click();
        Expect(!ViewerForm->NotesPictureShown(), "the menu command takes the picture away");
        CheckNotes("after the picture was taken away", -1);

        ViewerForm->NotesPictureItem->Click();
        CheckNotes("after the picture was laid again", 55);

        // Closing ends the program; the form's OnDestroy lets the engine go.
        ViewerForm->ExitItem->Click();
        Expect(!ViewerForm->Visible(), "File > Exit closes the window");
    } catch (const Exception& exception) {
        std::printf("overlay-viewer-check: %s\n", exception.what());
        return 1;
    }
    std::printf("overlay-viewer-check: %s\n", failures ? "FAILED" : "all checks passed");
    return failures ? 1 : 0;
}
