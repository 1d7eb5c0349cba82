// A layout applied to a form class: components made, named, nested and owned
// by the form, every kind of value set, references resolved once the whole
// layout is read, events bound to the form's methods and Loaded called last.

#include <ComCtrls.h>
#include <Controls.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Grids.h>
#include <ImgList.h>
#include <Jpeg.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include "PictureBytes.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A 7 x 5 JPEG of one colour, made here so the expected size and colour are
// known without any file.
std::vector<unsigned char> SmallJpeg()
{
    // Unequal sides, so a reader that swaps width and height is caught.
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Throws because a fatal gtest assertion can only be used in a function that returns void.
    if (!image.save(&buffer, "JPG", 95))
        throw std::runtime_error("cannot write a JPEG");
    // Builds the vector from the range, turning each char into an unsigned char.
    return {bytes.begin(), bytes.end()};
}

// Picture.Data as the class library writes it: class name, then TJPEGImage's
// own data (a 32-bit length and the JFIF stream).
std::string PictureDataHex(const std::string& className, const std::vector<unsigned char>& stream)
{
    // The name is preceded by its length in one byte, so it can have at most 255 characters;
    // "TJPEGImage" gives 10. The braces make a vector holding that one value, where parentheses
    // would make a vector of that many zeros.
    std::vector<unsigned char> data{static_cast<unsigned char>(className.size())};
    data.insert(data.end(), className.begin(), className.end());
    auto n = static_cast<std::uint32_t>(stream.size());
    // Lowest byte first: a length of 0x0203 is written as 03 02 00 00.
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<unsigned char>(n >> (8 * i)));
    data.insert(data.end(), stream.begin(), stream.end());
    // HexBlock brings the braces of the binary value with it, so TestLayout writes none around the
    // result.
    return picturebytes::HexBlock(data);
}

// The form that TestLayout describes. N3 has no field here on purpose, to show that a component
// without one is still created. Handlers and Loaded only record what they saw; the tests compare
// the records afterwards.
class TTestForm : public TForm {
public:
    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TImage* Image1 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* N2 = nullptr;

    explicit TTestForm(TComponent* owner) : TForm(owner) {}

    void FormActivate(TObject* sender) { Calls.push_back({"FormActivate", sender}); }
    void PanelClick(TObject* sender) { Calls.push_back({"PanelClick", sender}); }
    void N2Click(TObject* sender) { Calls.push_back({"N2Click", sender}); }

    static const TPublished<TTestForm>& Published()
    {
        // Built once and shared by the fixture's reads. A handler named in the layout has to be
        // listed here to be bound, and the strings must follow the layout's names.
        static const TPublished<TTestForm> table("TTestForm", {
                                                                  Field<&TTestForm::Panel1>("Panel1"),
                                                                  Field<&TTestForm::Panel2>("Panel2"),
                                                                  Field<&TTestForm::Image1>("Image1"),
                                                                  Field<&TTestForm::MainMenu1>("MainMenu1"),
                                                                  Field<&TTestForm::N1>("N1"),
                                                                  Field<&TTestForm::N2>("N2"),
                                                                  Method<&TTestForm::FormActivate>("FormActivate"),
                                                                  Method<&TTestForm::PanelClick>("PanelClick"),
                                                                  Method<&TTestForm::N2Click>("N2Click"),
                                                              });
        return table;
    }

    // One handler call. The method name is kept beside the sender because Panel1 and Panel2 share
    // PanelClick, and only the sender tells them apart.
    struct Call {
        std::string method;
        TObject* sender;
        // Lets whole vectors of calls be compared in one EXPECT_EQ.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Calls;

    // What Loaded saw of the read.
    struct LoadedView {
        bool called = false;
        unsigned ownState = 0;
        // One entry for each owned component, in the order of Components.
        std::vector<unsigned> componentStates;
        TMainMenu* menu = nullptr;
    } AtLoaded;

    // Takes its snapshot before calling the base class, so the record shows the states as they are
    // on entry. Moving the base call up would record what TForm::Loaded leaves behind instead.
    void Loaded() override
    {
        AtLoaded.called = true;
        AtLoaded.ownState = ComponentState();
        for (int i = 0; i < ComponentCount(); ++i)
            AtLoaded.componentStates.push_back(Components(i)->ComponentState());
        AtLoaded.menu = Menu();
        TForm::Loaded();
    }
};

std::string TestLayout()
{
    // The text is joined from raw strings around the picture's hex block. Menu names MainMenu1
    // long before that object appears, and the two panel colours are written once in decimal and
    // once in hex, so both spellings are read.
    return R"(object TestForm: TTestForm
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  Caption = 'Test '#20316' form'
  Color = clBtnFace
  Font.Charset = CHINESEBIG5_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Arial'
  Font.Style = [fsBold, fsItalic]
  Menu = MainMenu1
  OldCreateOrder = True
  OnActivate = FormActivate
  PixelsPerInch = 120
  TextHeight = 15
  object Panel1: TPanel
    Left = 8
    Top = 16
    Width = 200
    Height = 150
    BevelOuter = bvNone
    BevelInner = bvLowered
    Caption = 'Outer'
    Color = 16744448
    TabOrder = 0
    OnClick = PanelClick
    object Panel2: TPanel
      Left = 4
      Top = 5
      Width = 60
      Height = 70
      Caption = 'Inner'
      Color = $000080FF
      Font.Color = clRed
      Font.Height = -20
      Font.Name = 'Courier'
      Font.Style = []
      ParentFont = False
      Enabled = False
      Visible = False
      TabOrder = 0
      OnClick = PanelClick
    end
  end
  object Image1: TImage
    Left = 220
    Top = 16
    Width = 100
    Height = 80
    Align = alRight
    Tag = 7
    Picture.Data = )" +
           PictureDataHex("TJPEGImage", SmallJpeg()) + R"(
  end
  object MainMenu1: TMainMenu
    Left = 8
    Top = 8
    object N1: TMenuItem
      Caption = '&File'
      object N2: TMenuItem
        Caption = 'E&xit'
        OnClick = N2Click
      end
      object N3: TMenuItem
        Caption = '-'
        Enabled = False
      end
    end
  end
end
)";
}

// Each test gets a form freshly read from the same layout, so a test may fire events or change the
// form without affecting the others.
class LoaderApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored in the member before the read starts, so TearDown still frees the form if the
        // read throws.
        form = new TTestForm(nullptr);
        ReadComponentFromText(TestLayout(), form, TTestForm::Published());
    }
    // The components go with the form, which owns them; deleting one here as well would free it
    // twice.
    void TearDown() override { delete form; }

    TTestForm* form = nullptr;
};

TEST_F(LoaderApply, TheFormTakesItsOwnProperties)
{
    // The name comes from the layout's first line, not from the class name.
    EXPECT_EQ(form->Name(), "TestForm");
    EXPECT_EQ(form->Left(), 10);
    EXPECT_EQ(form->Top(), 20);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 300);
    // #20316 is a character code, 0x4F5C, standing between two quoted pieces. The three parts join
    // into one string without losing the spaces inside the quotes.
    EXPECT_EQ(form->Caption(), "Test 作 form");
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(form->Font()->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(form->Font()->Color(), clWindowText);
    EXPECT_EQ(form->Font()->Height(), -13);
    EXPECT_EQ(form->Font()->Name(), "Arial");
    EXPECT_EQ(form->Font()->Style(), TFontStyles{fsBold | fsItalic});
    EXPECT_TRUE(form->OldCreateOrder());
    EXPECT_EQ(form->PixelsPerInch(), 120);
    EXPECT_EQ(form->TextHeight(), 15);
}

TEST_F(LoaderApply, ComponentsAreOwnedByTheFormAndPlacedWhereTheyAreNested)
{
    ASSERT_NE(form->Panel1, nullptr);
    ASSERT_NE(form->Panel2, nullptr);
    ASSERT_NE(form->Image1, nullptr);
    ASSERT_NE(form->MainMenu1, nullptr);
    ASSERT_NE(form->N1, nullptr);
    ASSERT_NE(form->N2, nullptr);

    // Stream order; N3 has no field but exists all the same.
    std::vector<std::string> names;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        // Holds for nested components too: Panel2 sits in Panel1 and N2 in N1, yet the form owns
        // both.
        EXPECT_EQ(form->Components(i)->Owner(), form);
        names.push_back(form->Components(i)->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Panel1", "Panel2", "Image1", "MainMenu1", "N1", "N2", "N3"}));

    EXPECT_EQ(form->Panel1->Parent(), form);
    EXPECT_EQ(form->Panel2->Parent(), form->Panel1);
    EXPECT_EQ(form->Image1->Parent(), form);
    // Panel1 and Image1. Panel2 counts for Panel1, and the main menu is a component but not a
    // control.
    EXPECT_EQ(form->ControlCount(), 2);
    EXPECT_EQ(form->Panel1->ControlCount(), 1);

    // The menu's own root item, which holds the top-level items. It is not among the names above,
    // because the layout does not declare it.
    TMenuItem* root = form->MainMenu1->Items();
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Items(0), form->N1);
    ASSERT_EQ(form->N1->Count(), 2);
    EXPECT_EQ(form->N1->Items(0), form->N2);
    // Found by name, as N3 has no field to reach it through.
    EXPECT_EQ(form->N1->Items(1), form->FindComponent("N3"));
    EXPECT_EQ(form->N2->Count(), 0);
}

TEST_F(LoaderApply, ValuesOfEveryKindReachTheirSetters)
{
    TPanel* outer = form->Panel1;
    // Bounds takes a left, a top, a width and a height, so the right edge expected here is 8 + 200
    // = 208 and the bottom is 16 + 150 = 166.
    EXPECT_EQ(outer->BoundsRect(), Bounds(8, 16, 200, 150));
    EXPECT_EQ(outer->BevelOuter(), bvNone);
    EXPECT_EQ(outer->BevelInner(), bvLowered);
    EXPECT_EQ(outer->Caption(), "Outer");
    // 16744448 in decimal is 0xFF8000. A TColor keeps blue in its high byte, so this is blue 255,
    // green 128, red 0.
    EXPECT_EQ(outer->Color(), TColor{0xFF8000});
    // Neither property is written for Panel1. Both keep their default although the panel nested in
    // it turns them off.
    EXPECT_TRUE(outer->Visible());
    EXPECT_TRUE(outer->Enabled());

    TPanel* inner = form->Panel2;
    EXPECT_EQ(inner->BoundsRect(), Bounds(4, 5, 60, 70));
    // The same three bytes as the outer panel's colour in reverse, so swapping red and blue would
    // show in either check.
    EXPECT_EQ(inner->Color(), TColor{0x0080FF});
    EXPECT_FALSE(inner->Enabled());
    EXPECT_FALSE(inner->Visible());

    EXPECT_EQ(form->Image1->Align(), alRight);
    EXPECT_EQ(form->Image1->Tag(), 7);

    TMenuItem* n3 = form->N1->Items(1);
    EXPECT_EQ(form->N1->Caption(), "&File");
    EXPECT_EQ(form->N2->Caption(), "E&xit");
    EXPECT_EQ(n3->Caption(), "-");
    EXPECT_FALSE(n3->Enabled());
    EXPECT_TRUE(form->N2->Enabled());
}

TEST_F(LoaderApply, DottedFontPropertiesAndParentFont)
{
    // Panel1 keeps ParentFont and so shows the form's font, read before it.
    const TFont* outer = form->Panel1->Font();
    // The layout never writes ParentFont for Panel1; true is the default.
    EXPECT_TRUE(form->Panel1->ParentFont());
    EXPECT_EQ(outer->Name(), "Arial");
    EXPECT_EQ(outer->Height(), -13);
    EXPECT_EQ(outer->Style(), TFontStyles{fsBold | fsItalic});

    // Panel2 has a font of its own; what it does not set it took from Panel1.
    const TFont* inner = form->Panel2->Font();
    EXPECT_FALSE(form->Panel2->ParentFont());
    EXPECT_EQ(inner->Name(), "Courier");
    EXPECT_EQ(inner->Height(), -20);
    EXPECT_EQ(inner->Color(), clRed);
    // An empty set is a value too: it clears the bold and italic that came down from the form.
    EXPECT_EQ(inner->Style(), TFontStyles{0});
    // Only the form sets a charset, so this one has come through Panel1.
    EXPECT_EQ(inner->Charset(), CHINESEBIG5_CHARSET);
}

TEST_F(LoaderApply, AReferenceToAComponentFurtherDownIsResolved)
{
    // When the Menu line is read the menu does not exist yet, so the name has to be kept and
    // looked up once the objects have been made.
    EXPECT_EQ(form->Menu(), form->MainMenu1);
}

TEST_F(LoaderApply, TheJpegPictureIsDecoded)
{
    TPicture* picture = form->Image1->Picture();
    // The class name at the front of the data decides which graphic class is made. The cast gives
    // null for another class or for no graphic at all.
    auto* jpeg = dynamic_cast<TJPEGImage*>(picture->Graphic());
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->Width(), 7);
    EXPECT_EQ(jpeg->Height(), 5);
    // The bytes are kept as they were, without the class name and length in front. The picture is
    // encoded a second time here, so the check relies on the encoder giving the same bytes for the
    // same image.
    EXPECT_EQ(jpeg->Stream(), SmallJpeg());
    // JPEG is lossy: near the colour it was made from.
    std::uint32_t argb = jpeg->PixelARGB(3, 2);
    // Red is in bits 16 to 23, green in 8 to 15 and blue in the lowest eight.
    EXPECT_NEAR(static_cast<int>((argb >> 16) & 0xFF), 200, 8);
    EXPECT_NEAR(static_cast<int>((argb >> 8) & 0xFF), 30, 8);
    EXPECT_NEAR(static_cast<int>(argb & 0xFF), 40, 8);
}

TEST_F(LoaderApply, EventsAreBoundToTheFormsMethodsAndFire)
{
    // Two events are equal when they have the same target and method, so this checks the binding
    // without firing it.
    EXPECT_EQ(form->OnActivate, TNotifyEvent::Bind<&TTestForm::FormActivate>(form));
    EXPECT_EQ(form->Panel1->OnClick, TNotifyEvent::Bind<&TTestForm::PanelClick>(form));
    EXPECT_EQ(form->Panel2->OnClick, TNotifyEvent::Bind<&TTestForm::PanelClick>(form));
    // An event the layout does not mention stays unassigned.
    EXPECT_FALSE(form->OnDestroy.Assigned());
    EXPECT_FALSE(form->Image1->OnClick.Assigned());

    form->OnActivate(form);
    form->Panel2->OnClick(form->Panel2);
    // Goes through the item's own Click, so it also shows that Click passes the item on as sender.
    form->N2->Click();
    form->N1->Items(1)->Click(); // disabled and unbound: nothing
    using Call = TTestForm::Call;
    // The exact list shows that nothing was fired during the read and that the disabled item added
    // nothing.
    EXPECT_EQ(form->Calls, (std::vector<Call>{{"FormActivate", form}, {"PanelClick", form->Panel2}, {"N2Click", form->N2}}));
}

TEST_F(LoaderApply, LoadedRunsAfterEverythingIsReadWhileComponentsAreStillLoading)
{
    ASSERT_TRUE(form->AtLoaded.called);
    // The form is first: references are resolved, its components are read
    // but wait for their own Loaded.
    EXPECT_EQ(form->AtLoaded.menu, form->MainMenu1);
    // Masks out the other state bits, then asks for loading without reading: the text has been
    // consumed, but the form has not finished loading.
    EXPECT_EQ(form->AtLoaded.ownState & (csLoading | csReading), unsigned{csLoading});
    // Seven, with N3 counted. The size is checked first, as a loop over an empty list would pass
    // unnoticed.
    ASSERT_EQ(form->AtLoaded.componentStates.size(), 7u);
    for (unsigned state : form->AtLoaded.componentStates)
        EXPECT_EQ(state & (csLoading | csReading), unsigned{csLoading});
    // Afterwards nothing is loading any more.
    EXPECT_EQ(form->ComponentState() & (csLoading | csReading), 0u);
    for (int i = 0; i < form->ComponentCount(); ++i)
        EXPECT_EQ(form->Components(i)->ComponentState() & (csLoading | csReading), 0u) << form->Components(i)->Name();
}

// ---- Smaller layouts for single rules ----------------------------------------

class TPlainForm : public TForm {
public:
    // Declared as the base class TControl so that one test can read a TImage into it. Components
    // without a field here are looked up with FindComponent.
    TControl* Image1 = nullptr;
    TPanel* Panel1 = nullptr;
    explicit TPlainForm(TComponent* owner) : TForm(owner) {}
    static const TPublished<TPlainForm>& Published()
    {
        static const TPublished<TPlainForm> table(
            "TPlainForm", {Field<&TPlainForm::Image1>("Image1"), Field<&TPlainForm::Panel1>("Panel1")});
        return table;
    }
};

// Two upper-case digits for each byte and no braces; the layout that uses it writes the braces
// itself. Empty input gives an empty string.
std::string Hex(const QByteArray& bytes)
{
    std::string hex;
    for (char c : bytes) {
        // Two digits and the terminating zero.
        char two[3];
        // The cast matters where char is signed: the byte 0x89, which begins a PNG, would
        // otherwise be widened to FFFFFF89 and cut to "FF".
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(c));
        hex += two;
    }
    return hex;
}

TEST(LoaderRules, AToolBarTakesItsButtonsAndAnImageListReadAfterIt)
{
    // Two 16 x 16 glyphs side by side, red then blue.
    QImage strip(32, 16, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            strip.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(strip.save(&buffer, "PNG"));

    TPlainForm form(nullptr);
    // Images refers to ImageList1 before that object is read, so this also covers a late reference
    // from a nested component rather than from the form.
    ReadComponentFromText(R"(object F: TPlainForm
  object ToolBar1: TToolBar
    Height = 40
    ButtonWidth = 33
    Images = ImageList1
    object ToolButton1: TToolButton
      Left = 33
      Top = 2
      Caption = 'Second'
      ImageIndex = 1
    end
  end
  object ImageList1: TImageList
    Left = 16
    Top = 8
    Height = 16
    Width = 16
    Bitmap = {)" + Hex(png) + R"(}
  end
end)",
                          &form, TPlainForm::Published());
    auto* bar = dynamic_cast<TToolBar*>(form.FindComponent("ToolBar1"));
    auto* button = dynamic_cast<TToolButton*>(form.FindComponent("ToolButton1"));
    auto* images = dynamic_cast<TImageList*>(form.FindComponent("ImageList1"));
    // FindComponent and the cast together give null for a missing component or one of the wrong
    // class. Stopping here keeps the lines below from using a null pointer.
    ASSERT_TRUE(bar && button && images);
    EXPECT_EQ(bar->Images(), images);
    EXPECT_EQ(bar->ButtonWidth(), 33);
    EXPECT_EQ(bar->Height(), 40);
    EXPECT_EQ(button->ToolBar(), bar);
    EXPECT_EQ(button->Caption(), "Second");
    EXPECT_EQ(button->ImageIndex(), 1);
    // The stored position is kept although the bar has no other button to its left.
    EXPECT_EQ(button->Left(), 33);
    // The count is not in the layout: a strip 32 pixels wide holds two images of Width 16.
    ASSERT_EQ(images->Count(), 2);
    TBitmap glyph;
    ASSERT_TRUE(images->GetBitmap(1, glyph));
    EXPECT_EQ(glyph.Width(), 16);
    // Opaque blue, so index 1 is the right half of the strip. The left half would give 0xFFFF0000.
    EXPECT_EQ(glyph.PixelARGB(5, 5), 0xFF0000FFu);
}

TEST(LoaderRules, ALabelNamesAControlReadAfterItAndHintsAreRead)
{
    TPlainForm form(nullptr);
    ReadComponentFromText(R"(object F: TPlainForm
  object StaticText1: TStaticText
    Caption = 'Notes'
    FocusControl = Memo1
  end
  object Memo1: TMemo
    Hint = 'Memo '#22294#29255
    ShowHint = True
  end
  object ScrollBar1: TScrollBar
    Hint = 'Level'
    ShowHint = False
  end
end)",
                          &form, TPlainForm::Published());
    auto* label = dynamic_cast<TStaticText*>(form.FindComponent("StaticText1"));
    auto* memo = dynamic_cast<TMemo*>(form.FindComponent("Memo1"));
    auto* bar = dynamic_cast<TScrollBar*>(form.FindComponent("ScrollBar1"));
    ASSERT_TRUE(label && memo && bar);
    EXPECT_EQ(label->FocusControl(), memo);
    // The two codes follow each other without quotes between them and give one character each.
    EXPECT_EQ(memo->Hint(), "Memo 圖片");
    EXPECT_TRUE(memo->ShowHint());
    EXPECT_EQ(bar->Hint(), "Level");
    EXPECT_FALSE(bar->ShowHint());
}

TEST(LoaderRules, StringListsSetsAndScrollRanges)
{
    TPlainForm form(nullptr);
    ReadComponentFromText(R"(object F: TPlainForm
  object Memo1: TMemo
    Lines.Strings = (
      'first'
      'sec'#246'nd')
    ScrollBars = ssVertical
    WordWrap = False
  end
  object Grid1: TStringGrid
    ColCount = 3
    FixedCols = 0
    Options = [goFixedVertLine, goEditing]
    FixedColor = clSilver
  end
  object Bar1: TScrollBar
    Width = 20
    Height = 100
    Kind = sbVertical
    Min = -10
    Max = 10
    Position = -3
  end
end)",
                          &form, TPlainForm::Published());
    auto* memo = dynamic_cast<TMemo*>(form.FindComponent("Memo1"));
    auto* grid = dynamic_cast<TStringGrid*>(form.FindComponent("Grid1"));
    auto* bar = dynamic_cast<TScrollBar*>(form.FindComponent("Bar1"));
    ASSERT_TRUE(memo && grid && bar);

    ASSERT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Strings(0), "first");
    // #246 is the letter ö in the middle of a word; the pieces around it must join into one line,
    // not three.
    EXPECT_EQ(memo->Lines()->Strings(1), "secönd");
    EXPECT_EQ(memo->ScrollBars(), ssVertical);
    EXPECT_FALSE(memo->WordWrap());

    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->FixedCols(), 0);
    // The set replaces the grid's options as a whole: equality fails if a default option is left
    // on.
    EXPECT_EQ(grid->Options(), TGridOptions{goFixedVertLine | goEditing});
    EXPECT_EQ(grid->FixedColor(), clSilver);

    // A kind set while loading leaves the stored size alone.
    EXPECT_EQ(bar->Kind(), sbVertical);
    EXPECT_EQ(bar->Width(), 20);
    EXPECT_EQ(bar->Height(), 100);
    EXPECT_EQ(bar->Min(), -10);
    EXPECT_EQ(bar->Max(), 10);
    // A position below zero is valid only once Min is -10, which is why the layout writes Min and
    // Max before Position.
    EXPECT_EQ(bar->Position(), -3);
}

TEST(LoaderRules, PropertiesApplyInStreamOrder)
{
    // ParentFont = True takes the parent's font back; a font property after
    // it makes the font the control's own again.
    TPlainForm form(nullptr);
    ReadComponentFromText(R"(object F: TPlainForm
  Font.Height = -13
  object Panel1: TPanel
    Font.Height = -20
    ParentFont = True
    Left = 1
    Left = 9
  end
  object Panel2: TPanel
    ParentFont = True
    Font.Height = -20
  end
end)",
                          &form, TPlainForm::Published());
    ASSERT_NE(form.Panel1, nullptr);
    // The panel's own -20 was set first and then given up for the form's -13.
    EXPECT_EQ(form.Panel1->Font()->Height(), -13);
    EXPECT_TRUE(form.Panel1->ParentFont());
    // Left is written twice, and the later value stands.
    EXPECT_EQ(form.Panel1->Left(), 9);
    auto* panel2 = dynamic_cast<TPanel*>(form.FindComponent("Panel2"));
    ASSERT_NE(panel2, nullptr);
    EXPECT_EQ(panel2->Font()->Height(), -20);
    // Setting the height after ParentFont = True switches ParentFont off again, without the layout
    // saying so.
    EXPECT_FALSE(panel2->ParentFont());
}

TEST(LoaderRules, AFieldOfABaseClassTakesADerivedComponent)
{
    TPlainForm form(nullptr);
    ReadComponentFromText("object F: TPlainForm\n  object Image1: TImage\n  end\nend", &form, TPlainForm::Published());
    ASSERT_NE(form.Image1, nullptr);
    // The object is made as the class the layout names, not as the field's declared type.
    EXPECT_NE(dynamic_cast<TImage*>(form.Image1), nullptr);
}

TEST(LoaderRules, ClientSizeSetsTheFormsOuterSizeAroundIt)
{
    TPlainForm form(nullptr);
    ReadComponentFromText("object F: TPlainForm\n  ClientWidth = 300\n  ClientHeight = 200\nend", &form,
                          TPlainForm::Published());
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 200);
    // Only compared as larger, because the thickness of the frame and caption is not fixed by the
    // layout.
    EXPECT_GT(form.Width(), 300);
    EXPECT_GT(form.Height(), 200);
}

TEST(LoaderRules, StreamOnlyPropertiesAreAcceptedAndChangeNothing)
{
    TPlainForm form(nullptr);
    // The Explicit values differ from the real ones on purpose: if they were applied, Left would
    // be 40 and Width 42.
    ReadComponentFromText(R"(object F: TPlainForm
  object Panel1: TPanel
    Left = 3
    Width = 50
    ExplicitLeft = 40
    ExplicitTop = 41
    ExplicitWidth = 42
    ExplicitHeight = 43
    DesignSize = (
      50
      20)
  end
end)",
                          &form, TPlainForm::Published());
    ASSERT_NE(form.Panel1, nullptr);
    EXPECT_EQ(form.Panel1->Left(), 3);
    EXPECT_EQ(form.Panel1->Width(), 50);
}

TEST(LoaderRules, ASecondFormOfOneOwnerGetsAFreeName)
{
    TComponent owner(nullptr);
    // Neither form is deleted here. The owner frees both when it leaves the scope.
    auto* first = new TPlainForm(&owner);
    auto* second = new TPlainForm(&owner);
    ReadComponentFromText("object Main: TPlainForm\nend", first, TPlainForm::Published());
    ReadComponentFromText("object Main: TPlainForm\nend", second, TPlainForm::Published());
    EXPECT_EQ(first->Name(), "Main");
    // Names must be unique within one owner, so the second read does not fail but gets a suffix.
    EXPECT_EQ(second->Name(), "Main_1");
}

TEST(LoaderRules, NamesOfClassesPropertiesMethodsAndReferencesIgnoreCase)
{
    class TCaseForm : public TForm {
    public:
        TPanel* Panel1 = nullptr;
        TMainMenu* MainMenu1 = nullptr;
        int clicks = 0;
        explicit TCaseForm(TComponent* owner) : TForm(owner) {}
        void Clicked(TObject*) { ++clicks; }
    };
    // Spelt with capitals while the layout below uses other cases for the class, fields, handler
    // and reference, so each lookup has to ignore case.
    static const TPublished<TCaseForm> table("TCaseForm", {Field<&TCaseForm::Panel1>("Panel1"),
                                                           Field<&TCaseForm::MainMenu1>("MainMenu1"),
                                                           Method<&TCaseForm::Clicked>("Clicked")});
    TCaseForm form(nullptr);
    ReadComponentFromText(R"(OBJECT f: tcaseform
  menu = mainmenu1
  object panel1: tpanel
    onclick = CLICKED
    bevelouter = BVNONE
    font.height = -9
  end
  object MAINMENU1: TMainMenu
  end
end)",
                          &form, table);
    ASSERT_NE(form.Panel1, nullptr);
    // The component takes the layout's spelling, not that of the field or the table.
    EXPECT_EQ(form.Panel1->Name(), "panel1");
    EXPECT_EQ(form.Panel1->BevelOuter(), bvNone);
    EXPECT_EQ(form.Panel1->Font()->Height(), -9);
    EXPECT_EQ(form.Menu(), form.MainMenu1);
    form.Panel1->OnClick(form.Panel1);
    EXPECT_EQ(form.clicks, 1);
}

TEST(PublishedTable, ANameListedTwiceIsRefused)
{
    struct TTwice : TForm {
        TPanel* Panel1 = nullptr;
        void Click(TObject*) {}
    };
    // The two entries differ in case and in kind, one field and one method, and still count as the
    // same name. Building the table is enough to be refused; no form is made and no layout is
    // read.
    EXPECT_THROW(TPublished<TTwice>("TTwice", {Field<&TTwice::Panel1>("Panel1"), Method<&TTwice::Click>("panel1")}),
                 EInvalidOperation);
}

} // namespace
