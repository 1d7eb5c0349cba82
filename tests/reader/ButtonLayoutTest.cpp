// The buttons read from a layout as the class library's designer writes them:
// TButton's Default, Cancel, ModalResult and WordWrap; TBitBtn's Kind (its caption kept
// where the layout writes one), Glyph.Data (a bitmap's own data: a 32-bit
// length and the BMP stream), Layout, Margin, NumGlyphs and Spacing; and
// TSpeedButton's group, Down, Flat and glyph (the designer writes a group's
// AllowAllUp on each of its buttons). Faulty values are read errors.

#include "PictureBytes.h"

#include <Buttons.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace {

// Reads layout text into a small form and checks the resulting buttons through their getters. The
// published table ties names in the layout to the form's pointers and to its click handler;
// buttons without a pointer are looked up with FindComponent. Glyphs are built in memory as a
// two-colour strip, so single pixels can be checked after the read. A second test feeds in bodies
// with one fault each and expects an error that names the line, with no component left on the
// form.
class TButtonsForm : public TForm {
public:
    // The pointers start as null, so a non-null value after the read shows that the reader filled
    // them in.
    TButton* Button1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    int clicks = 0;
    explicit TButtonsForm(TComponent* owner) : TForm(owner) {}
    void Button1Click(TObject*) { ++clicks; }
    // Describes the form to the reader. The strings must match the names used in the layout; the
    // table is built on the first call and shared afterwards.
    static const TPublished<TButtonsForm>& Published()
    {
        static const TPublished<TButtonsForm> table("TButtonsForm", {
                                                                         Field<&TButtonsForm::Button1>("Button1"),
                                                                         Field<&TButtonsForm::BitBtn1>("BitBtn1"),
                                                                         Field<&TButtonsForm::SpeedButton1>("SpeedButton1"),
                                                                         Method<&TButtonsForm::Button1Click>("Button1Click"),
                                                                     });
        return table;
    }
};

// A 12 x 6 strip of two glyphs, red then blue, as Glyph.Data holds it.
std::string GlyphData()
{
    QImage strip(12, 6, QImage::Format_RGB32);
    strip.fill(Qt::red);
    // Columns 0 to 5 stay red and 6 to 11 turn blue, giving two glyphs of 6 x 6.
    for (int y = 0; y < 6; ++y)
        for (int x = 6; x < 12; ++x)
            strip.setPixel(x, y, qRgb(0, 0, 255));
    const picturebytes::Bytes bmp = picturebytes::Encode(strip, "BMP");
    picturebytes::Bytes data;
    // The length is little-endian and counts the BMP stream alone, not its own four bytes.
    picturebytes::PutLE(data, static_cast<std::uint32_t>(bmp.size()), 4);
    data.insert(data.end(), bmp.begin(), bmp.end());
    return picturebytes::HexBlock(data);
}

std::string ButtonsLayout(const std::string& body) { return "object F: TButtonsForm\n" + body + "end\n"; }

} // namespace

TEST(ButtonLayout, EveryPublishedPropertyReachesItsButton)
{
    TButtonsForm form(nullptr);
    // Button2, BitBtn2, BitBtn3 and SpeedButton2 have no published field and must be created all
    // the same. BitBtn1 has its Caption before its Kind, so applying the kind must not overwrite a
    // caption already read.
    ReadComponentFromText(ButtonsLayout(R"(  object Button1: TButton
    Left = 8
    Top = 8
    Width = 80
    Height = 26
    Caption = '&Save'
    Cursor = crHandPoint
    Default = True
    ModalResult = 6
    TabOrder = 1
    OnClick = Button1Click
  end
  object Button2: TButton
    Caption = 'Quit'
    Cancel = True
    WordWrap = True
    ModalResult = 2
    TabOrder = 0
  end
  object BitBtn1: TBitBtn
    Caption = 'Go on'
    Kind = bkOK
  end
  object BitBtn2: TBitBtn
    Kind = bkNo
  end
  object BitBtn3: TBitBtn
    Caption = 'Strip'
    Glyph.Data = )" + GlyphData() + R"(
    Layout = blGlyphTop
    Margin = 2
    NumGlyphs = 2
    Spacing = 6
  end
  object SpeedButton1: TSpeedButton
    AllowAllUp = True
    GroupIndex = 1
    Down = True
    Anchors = [akRight, akBottom]
    Caption = '&B'
    Flat = True
    Glyph.Data = )" + GlyphData() + R"(
    NumGlyphs = 2
  end
  object SpeedButton2: TSpeedButton
    AllowAllUp = True
    GroupIndex = 1
    Down = True
  end
)"),
                          &form, TButtonsForm::Published());

    ASSERT_NE(form.Button1, nullptr);
    EXPECT_EQ(form.Button1->Caption(), "&Save");
    EXPECT_TRUE(form.Button1->Default());
    EXPECT_FALSE(form.Button1->Cancel());
    // The layout writes the number 6, which is mrYes.
    EXPECT_EQ(form.Button1->ModalResult(), mrYes);
    EXPECT_EQ(form.Button1->Width(), 80);
    EXPECT_EQ(form.Button1->TabOrder(), 1);
    // What every control takes reaches the buttons too.
    EXPECT_EQ(form.Button1->Cursor(), crHandPoint);
    // One click does two things: it runs the bound handler and hands the button's ModalResult on
    // to the form.
    form.Button1->Click();
    EXPECT_EQ(form.clicks, 1);
    EXPECT_EQ(form.ModalResult(), mrYes);
    auto* button2 = dynamic_cast<TButton*>(form.FindComponent("Button2"));
    ASSERT_NE(button2, nullptr);
    EXPECT_TRUE(button2->Cancel());
    EXPECT_TRUE(button2->WordWrap());
    EXPECT_FALSE(form.Button1->WordWrap());
    // Button1 is read first but asks for place 1, and Button2 follows with place 0; both orders
    // must hold once the read is over.
    EXPECT_EQ(button2->TabOrder(), 0);

    // The layout's own caption stays; a kind without one brings its own.
    ASSERT_NE(form.BitBtn1, nullptr);
    EXPECT_EQ(form.BitBtn1->Kind(), bkOK);
    EXPECT_EQ(form.BitBtn1->Caption(), "Go on");
    // The layout writes neither Default nor ModalResult for this button; both come from bkOK.
    EXPECT_TRUE(form.BitBtn1->Default());
    EXPECT_EQ(form.BitBtn1->ModalResult(), mrOk);
    auto* bitBtn2 = dynamic_cast<TBitBtn*>(form.FindComponent("BitBtn2"));
    ASSERT_NE(bitBtn2, nullptr);
    EXPECT_EQ(bitBtn2->Caption(), "&No");
    EXPECT_TRUE(bitBtn2->Cancel());
    EXPECT_EQ(bitBtn2->ModalResult(), mrNo);
    auto* bitBtn3 = dynamic_cast<TBitBtn*>(form.FindComponent("BitBtn3"));
    ASSERT_NE(bitBtn3, nullptr);
    // The glyph keeps the full strip, 12 wide; NumGlyphs tells how it is divided and does not cut
    // it.
    EXPECT_EQ(bitBtn3->Glyph()->Width(), 12);
    EXPECT_EQ(bitBtn3->Glyph()->Height(), 6);
    EXPECT_EQ(bitBtn3->Glyph()->PixelARGB(1, 1), 0xFFFF0000u);
    // Column 7 lies in the second glyph, hence blue; the top byte FF means opaque.
    EXPECT_EQ(bitBtn3->Glyph()->PixelARGB(7, 1), 0xFF0000FFu);
    EXPECT_EQ(bitBtn3->Layout(), blGlyphTop);
    EXPECT_EQ(bitBtn3->Margin(), 2);
    EXPECT_EQ(bitBtn3->NumGlyphs(), 2);
    EXPECT_EQ(bitBtn3->Spacing(), 6);

    // The second button of the group read down raised the first.
    ASSERT_NE(form.SpeedButton1, nullptr);
    auto* speed2 = dynamic_cast<TSpeedButton*>(form.FindComponent("SpeedButton2"));
    ASSERT_NE(speed2, nullptr);
    // Both buttons are written with Down = True in group 1, and a group holds one pressed button
    // at most, so the later one wins.
    EXPECT_TRUE(speed2->Down());
    EXPECT_FALSE(form.SpeedButton1->Down());
    EXPECT_TRUE(form.SpeedButton1->AllowAllUp());
    EXPECT_TRUE(form.SpeedButton1->Flat());
    EXPECT_EQ(form.SpeedButton1->GroupIndex(), 1);
    EXPECT_EQ(form.SpeedButton1->Glyph()->Width(), 12);
    EXPECT_EQ(form.SpeedButton1->NumGlyphs(), 2);
    EXPECT_EQ(form.SpeedButton1->Caption(), "&B");
    EXPECT_EQ(form.SpeedButton1->Anchors(), static_cast<TAnchors>(akRight | akBottom));
}

TEST(ButtonLayout, FaultyValuesAreReadErrorsNamingThePlace)
{
    // Each body has its fault in the first property. The glyph that is no bitmap announces 4 bytes
    // and has 4, but they are not a BMP stream; the one cut short announces 255 and has 2.
    const struct {
        const char* name;
        std::string body;
        std::string words;
    } cases[] = {
        {"an unknown kind", "  object BitBtn1: TBitBtn\n    Kind = bkMaybe\n  end\n", "has no value 'bkMaybe'"},
        {"too many glyphs", "  object BitBtn1: TBitBtn\n    NumGlyphs = 5\n  end\n", "NumGlyphs"},
        {"a glyph that is no bitmap", "  object BitBtn1: TBitBtn\n    Glyph.Data = {0400000001020304}\n  end\n",
         "Glyph.Data"},
        {"a glyph cut short", "  object SpeedButton1: TSpeedButton\n    Glyph.Data = {FF000000424D}\n  end\n", "truncated"},
        {"a colour on a button", "  object Button1: TButton\n    Color = clRed\n  end\n", "unknown property 'Color'"},
        {"a tab order on a speed button", "  object SpeedButton1: TSpeedButton\n    TabOrder = 1\n  end\n",
         "unknown property 'TabOrder'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so nothing left by one read can affect the next.
        TButtonsForm form(nullptr);
        try {
            ReadComponentFromText(ButtonsLayout(c.body), &form, TButtonsForm::Published());
            // Records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << "read without an error";
        } catch (const EReadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("line 3"), std::string::npos) << message;
            EXPECT_NE(message.find(c.words), std::string::npos) << message;
        }
        // The button was already begun when its property failed; it must not stay behind as a
        // component of the form.
        EXPECT_EQ(form.ComponentCount(), 0);
    }
}
