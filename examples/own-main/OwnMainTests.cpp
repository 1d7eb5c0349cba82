// SPDX-License-Identifier: MIT
// Tests of a form built in code, in a program with its own main: the class
// library starts without LVex::main, the engine lays its overlay, and a
// mistake ends in the class library's Exception.

#include <lvexalpha/lvexalpha_version.h>

#include <ExtCtrls.h>
#include <Forms.h>
#include <Graphics.h>
#include <StdCtrls.h>
#include <SysUtils.h>

#include <lvexalpha.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

// A form made in code: a white memo, and a red picture to lay over it.
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* Owner) : TForm(Owner)
    {
        SetBounds(100, 100, 320, 240);
        Memo = new TMemo(this);
        Memo->SetParent(this);
        Memo->SetBounds(20, 20, 200, 150);
        Memo->SetColor(clWhite);
        Picture = new TImage(this);
        Picture->SetParent(this);
        TBitmap red;
        red.SetSize(200, 150, clRed);
        Picture->Picture()->SetGraphic(&red);
        Blend = new LAlphaBlend(this);
        // Events bound in code, as a layout would bind them by name.
        OnDestroy = TNotifyEvent::Bind<&TTestForm::FormDestroy>(this);
    }
    // Runs while the form's controls still exist.
    void FormDestroy(TObject*)
    {
        delete Blend;
        Blend = nullptr;
    }

    TMemo* Memo;
    TImage* Picture;
    LAlphaBlend* Blend;
};

// Lets the class library handle its events until the condition holds (at most 10 s).
template <class Condition>
bool PumpUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

int Red(std::uint32_t argb) { return int((argb >> 16) & 0xFF); }
int Green(std::uint32_t argb) { return int((argb >> 8) & 0xFF); }

TEST(OwnMain, VersionHeaderMatchesThePackage)
{
    EXPECT_EQ(std::to_string(LVEXALPHA_VERSION_MAJOR) + "." + std::to_string(LVEXALPHA_VERSION_MINOR) + "." +
                  std::to_string(LVEXALPHA_VERSION_PATCH),
              EXPECTED_VERSION);
    EXPECT_STREQ(LVEXALPHA_VERSION_STRING, EXPECTED_VERSION);
}

TEST(OwnMain, OverlayBlendsThePictureOverTheMemo)
{
    auto form = std::make_unique<TTestForm>(nullptr);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Visible(); }));
    // Level 55 is alpha 200: each channel is (200 * picture + 55 * memo) / 255.
    form->Blend->AlphaBlendControl(form->Memo, 55, form->Picture, false);
    ASSERT_TRUE(PumpUntil([&] {
        std::unique_ptr<TBitmap> image(form->GetFormImage());
        const TPoint at = {form->Memo->ClientOrigin().X - form->ClientOrigin().X + 150,
                           form->Memo->ClientOrigin().Y - form->ClientOrigin().Y + 120};
        const std::uint32_t pixel = image->PixelARGB(at.X, at.Y);
        return std::abs(Red(pixel) - 255) <= 2 && std::abs(Green(pixel) - 55) <= 2;
    })) << "the memo does not show the picture blended at alpha 200";
}

TEST(OwnMain, AFirstAttachWithoutAPictureRaisesException)
{
    auto form = std::make_unique<TTestForm>(nullptr);
    EXPECT_THROW(form->Blend->AlphaBlendControl(form->Memo, 0, nullptr, false), Exception);
}

} // namespace

// The program's own main: GoogleTest's, plus the class library's application
// object, made here as LVex::main would make it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Application = new TApplication(nullptr);
    Application->Initialize();
    const int result = RUN_ALL_TESTS();
    delete Application;
    Application = nullptr;
    return result;
}
