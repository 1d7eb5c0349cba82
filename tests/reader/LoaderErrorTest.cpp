// A layout that cannot be applied is refused with one read error that names
// the line and column to fix and what was wrong there, and leaves nothing
// behind: no component, no filled field, no bound event on the form, and the
// form's own properties as they were. Values no component can take (absurd
// sizes and counts, pictures whose header claims a huge size) are such errors
// too, never an attempt at the allocation they ask for.

#include "ClassRegistry.h"
#include "PictureBytes.h"

#include <ComCtrls.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Grids.h>
#include <ImgList.h>
#include <Menus.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Form that the table cases read into. Its constructor does not read a layout, so the test can
// record the form's state first and then call ReadComponentFromText itself.
class TBadForm : public TForm {
public:
    // The fields start as null so that the test can tell a field the failed read left filled from
    // one it never touched or cleared again.
    TPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* N1 = nullptr;

    explicit TBadForm(TComponent* owner) : TForm(owner) {}
    // Takes just a TObject*, which is the shape OnActivate and OnResize accept.
    // HandlerOfAnotherShape binds the same method to OnClose and expects a refusal, so changing
    // this parameter list would change what several cases show.
    void FormActivate(TObject*) {}
    void Panel1Click(TObject*) {}

    // Tells the reader which class name the layout must carry and which fields and methods it may
    // refer to. Names are matched by kind as well: Panel1 is listed as a field, so
    // EventNamesAField can use it as an event's value and expect the complaint that no such method
    // is published.
    static const TPublished<TBadForm>& Published()
    {
        // A function-local static is built on the first call and lives until the program ends, so
        // the returned reference stays valid for every form that reads with it.
        static const TPublished<TBadForm> table("TBadForm", {
                                                                Field<&TBadForm::Panel1>("Panel1"),
                                                                Field<&TBadForm::Image1>("Image1"),
                                                                Field<&TBadForm::MainMenu1>("MainMenu1"),
                                                                Field<&TBadForm::N1>("N1"),
                                                                Method<&TBadForm::FormActivate>("FormActivate"),
                                                                Method<&TBadForm::Panel1Click>("Panel1Click"),
                                                            });
        return table;
    }
};

// One refused layout and the error it must give. The name becomes part of the test's name, so it
// may hold just letters, digits and underscores and must be unique within its table. Line and
// column count from 1. The words are pieces of the message that must all occur, in whatever order.
struct BadLayout {
    const char* name;
    std::string text;
    int line;
    int column;
    std::vector<std::string> words;
};

// The form binds an event and takes a caption first, so every case also
// shows that a failed read puts the form's own event back. The body starts
// on line 4.
std::string FormWith(const std::string& body)
{
    // The body must end with a line break, because the closing "end" is appended straight after
    // it. A form property is indented by two spaces, so its name is at column 3 and its value
    // follows the name and " = ": for "  Left = 'ten'" that is 3 + 4 + 3 = column 10.
    return "object Form1: TBadForm\n  OnActivate = FormActivate\n  Caption = 'Before'\n" + body + "end\n";
}

// Picture.Data: class name, then the graphic's own data, as hex.
const std::string kJpegHeader = "0A544A504547496D616765";

// Cases for structure, names, kinds of value, events, references and pictures. A wrong class, name
// or nesting is reported where the object or property starts, a wrong value where the value
// starts. Changing the indentation or adding a line to a layout therefore means recounting its
// expected position.
const std::vector<BadLayout>& BadLayouts()
{
    static const std::vector<BadLayout> cases = {
        // Classes and objects.
        {"UnknownClass", FormWith("  object Player1: TMediaPlayer\n  end\n"), 4, 3, {"unknown class 'TMediaPlayer'", "object 'Player1'"}},
        {"AbstractClass", FormWith("  object Control1: TControl\n  end\n"), 4, 3,
         {"class 'TControl' of object 'Control1'", "cannot be created"}},
        {"NotAComponentClass", FormWith("  object Font1: TFont\n  end\n"), 4, 3, {"class 'TFont'", "cannot be created"}},
        {"WrongFormClass", "object Form1: TOtherForm\nend\n", 1, 1,
         {"the layout is for class TOtherForm", "the form being built is a TBadForm"}},
        {"InlineForm", "inline Form1: TBadForm\nend\n", 1, 1, {"'inline' layouts are not supported"}},
        {"InheritedChildNoAncestorMade", FormWith("  inherited Panel1: TPanel\n  end\n"), 4, 3,
         {"inherited object Panel1 (TPanel) is not in the form", "no ancestor's layout made"}},
        {"InheritedFormOfAnotherClass", "inherited Form1: TOtherForm\nend\n", 1, 1,
         {"the layout is for class TOtherForm", "the form being built is a TBadForm"}},
        {"DuplicateName", FormWith("  object Panel1: TPanel\n  end\n  object panel1: TPanel\n  end\n"), 6, 3,
         {"duplicate component name 'panel1'", "already used at line 4"}},
        {"NameOfTheFormItself", FormWith("  object Form1: TPanel\n  end\n"), 4, 3,
         {"duplicate component name 'Form1'", "already has a component of that name"}},
        {"FieldOfAnotherClass", FormWith("  object Panel1: TImage\n  end\n"), 4, 3,
         {"'Panel1' is a TImage in the layout", "field 'Panel1' of TBadForm is declared as TPanel"}},

        // Nesting.
        {"ControlInAPicture", FormWith("  object Image1: TImage\n    object Panel1: TPanel\n    end\n  end\n"), 5, 5,
         {"control Panel1 (TPanel) cannot be placed in Image1 (TImage)", "only a windowed control"}},
        {"ControlInAMenu", FormWith("  object MainMenu1: TMainMenu\n    object Panel1: TPanel\n    end\n  end\n"), 5, 5,
         {"control Panel1 (TPanel) cannot be placed in MainMenu1 (TMainMenu)"}},
        {"MenuItemOnTheForm", FormWith("  object N1: TMenuItem\n  end\n"), 4, 3,
         {"menu item N1 (TMenuItem) is nested in Form1 (TBadForm)", "belongs in a menu or a menu item"}},
        {"MenuInAPanel", FormWith("  object Panel1: TPanel\n    object MainMenu1: TMainMenu\n    end\n  end\n"), 5, 5,
         {"MainMenu1 (TMainMenu) is not a control", "not in Panel1 (TPanel)"}},

        // Property names.
        {"UnknownProperty", FormWith("  object Panel1: TPanel\n    Colour = clRed\n  end\n"), 5, 5,
         {"unknown property 'Colour' of Panel1 (TPanel)"}},
        {"PropertyOfAnotherClass", FormWith("  object Image1: TImage\n    Caption = 'x'\n  end\n"), 5, 5,
         {"unknown property 'Caption' of Image1 (TImage)"}},
        {"UnknownSubProperty", FormWith("  Font.Heigth = -11\n"), 4, 3, {"unknown property 'Font.Heigth' of Form1 (TBadForm)"}},
        {"DotAfterAPlainProperty", FormWith("  Caption.Size = 3\n"), 4, 3,
         {"unknown property 'Caption.Size'", "'Caption' holds no object"}},
        {"ObjectGivenAValue", FormWith("  Font = 3\n"), 4, 3,
         {"property 'Font' of Form1 (TBadForm) is an object", "as 'Font.Charset'"}},
        {"VisibleOfTheForm", FormWith("  Visible = True\n"), 4, 3, {"unknown property 'Visible' of Form1 (TBadForm)"}},

        // Values of the wrong kind.
        {"IntegerGivenAString", FormWith("  Left = 'ten'\n"), 4, 10,
         {"property 'Left' of Form1 (TBadForm) expects an integer, found a string"}},
        {"IntegerGivenAFloat", FormWith("  Left = 1.5\n"), 4, 10, {"expects an integer, found a floating-point number"}},
        {"IntegerOutOfRange", FormWith("  Width = 4294967296\n"), 4, 11, {"property 'Width'", "cannot take 4294967296: out of range"}},
        {"StringGivenAnInteger", FormWith("  Caption = 12\n"), 4, 13, {"property 'Caption'", "expects a string, found an integer"}},
        {"BooleanMisspelt", FormWith("  OldCreateOrder = Yes\n"), 4, 20, {"expects True or False, found 'Yes'"}},
        {"BooleanGivenAnInteger", FormWith("  OldCreateOrder = 1\n"), 4, 20, {"expects True or False, found an integer"}},
        {"EnumUnknown", FormWith("  object Panel1: TPanel\n    BevelOuter = bvSideways\n  end\n"), 5, 18,
         {"property 'BevelOuter' of Panel1 (TPanel) has no value 'bvSideways'", "bvNone, bvLowered, bvRaised, bvSpace"}},
        {"EnumGivenAnInteger", FormWith("  object Panel1: TPanel\n    Align = 2\n  end\n"), 5, 13,
         {"expects one of alNone, alTop", "found an integer"}},
        {"ColourUnknown", FormWith("  Color = clSkyBlu\n"), 4, 11, {"has no colour 'clSkyBlu'"}},
        {"ColourGivenAString", FormWith("  Color = 'clRed'\n"), 4, 11, {"expects a colour name or a number, found a string"}},
        {"SetElementUnknown", FormWith("  Font.Style = [fsBold, fsFat]\n"), 4, 16,
         {"property 'Font.Style' of Form1 (TBadForm) has no element 'fsFat'", "fsBold, fsItalic"}},
        {"SetGivenAnIdentifier", FormWith("  Font.Style = fsBold\n"), 4, 16, {"expects a set of fsBold", "found an identifier"}},
        {"CharsetOutOfRange", FormWith("  Font.Charset = 300\n"), 4, 18, {"a character set is 0 to 255"}},
        {"CharsetUnknown", FormWith("  Font.Charset = KLINGON_CHARSET\n"), 4, 18, {"has no value 'KLINGON_CHARSET'"}},
        {"DesignSizeNotAPair", FormWith("  object Panel1: TPanel\n    DesignSize = (\n      50)\n  end\n"), 5, 18,
         {"property 'DesignSize' of Panel1 (TPanel) expects a list of two integers"}},
        {"DesignSizeOfStrings", FormWith("  object Panel1: TPanel\n    DesignSize = (\n      'a'\n      'b')\n  end\n"), 6, 7,
         {"expects an integer, found a string"}},

        // Events.
        {"EventNamesNoMethod", FormWith("  object Panel1: TPanel\n    OnClick = Panel1Clicked\n  end\n"), 5, 15,
         {"property 'OnClick' of Panel1 (TPanel)", "names method 'Panel1Clicked', which TBadForm does not publish"}},
        {"EventNamesAField", FormWith("  OnResize = Panel1\n"), 4, 14, {"names method 'Panel1', which TBadForm does not publish"}},
        {"EventGivenAString", FormWith("  OnResize = 'FormActivate'\n"), 4, 14,
         {"expects the name of a method of TBadForm, found a string"}},

        // Component references, resolved at the end.
        {"ReferenceUnresolved", FormWith("  Menu = MainMenu2\n  object MainMenu1: TMainMenu\n  end\n"), 4, 10,
         {"property 'Menu' of Form1 (TBadForm) names 'MainMenu2'", "no component of that name"}},
        {"ReferenceOfAnotherClass", FormWith("  Menu = Panel1\n  object Panel1: TPanel\n  end\n"), 4, 10,
         {"needs a TMainMenu, but 'Panel1' is a TPanel"}},
        {"ReferenceToTheFormItself", FormWith("  Menu = Form1\n"), 4, 10, {"needs a TMainMenu, but 'Form1' is a TBadForm"}},
        {"ReferenceIntoAnotherForm", FormWith("  Menu = Form2.MainMenu1\n"), 4, 10, {"'Form2.MainMenu1'", "another form"}},
        {"ReferenceGivenAString", FormWith("  Menu = 'MainMenu1'\n"), 4, 10, {"expects the name of a component, found a string"}},
        {"ReferenceFailsAfterAnotherWasSet",
         FormWith("  Menu = MainMenu1\n  Menu = MainMenu2\n  object MainMenu1: TMainMenu\n  end\n"), 5, 10,
         {"names 'MainMenu2'"}},

        // Pictures.
        {"CorruptJpeg",
         FormWith("  object Image1: TImage\n    Picture.Data = {\n      " + kJpegHeader + "06000000FFD800010203}\n  end\n"), 5,
         20, {"property 'Picture.Data' of Image1 (TImage) holds a corrupt picture"}},
        {"TruncatedJpeg", FormWith("  object Image1: TImage\n    Picture.Data = {" + kJpegHeader + "10000000FFD8}\n  end\n"), 5,
         20, {"JPEG data truncated"}},
        {"PictureOfAnUnknownClass",
         FormWith("  object Image1: TImage\n    Picture.Data = {09544D65746166696C6500}\n  end\n"), 5, 20,
         {"picture of class 'TMetafile'", "cannot be read"}},
        {"BitmapLengthWrong",
         FormWith("  object Image1: TImage\n    Picture.Data = {07544269746D61700900000000}\n  end\n"), 5, 20,
         {"TBitmap data truncated: its length says 9 bytes, only 1 follow"}},
        {"PictureGivenAString", FormWith("  object Image1: TImage\n    Picture.Data = 'x'\n  end\n"), 5, 20,
         {"expects binary data, found a string"}},

        {"ImageListBitmapCorrupt", FormWith("  object ImageList1: TImageList\n    Bitmap = {00010203}\n  end\n"), 5, 14,
         {"property 'Bitmap' of ImageList1 (TImageList) holds a corrupt picture"}},
        {"ImagesNamesAMenu",
         FormWith("  object ToolBar1: TToolBar\n    Images = MainMenu1\n  end\n  object MainMenu1: TMainMenu\n  end\n"), 5, 14,
         {"property 'Images' of ToolBar1 (TToolBar) needs a TImageList, but 'MainMenu1' is a TMainMenu"}},

        // String lists, sets and ranges of the standard controls.
        {"StringListWithANumber", FormWith("  object Memo1: TMemo\n    Lines.Strings = (\n      'a'\n      12)\n  end\n"), 7, 7,
         {"property 'Lines.Strings' of Memo1 (TMemo) expects a list of strings, found an integer in it"}},
        {"StringListGivenAString", FormWith("  object Memo1: TMemo\n    Lines.Strings = 'a'\n  end\n"), 5, 21,
         {"expects a list, found a string"}},
        {"GridOptionUnknown", FormWith("  object Grid1: TStringGrid\n    Options = [goFixedVertLine, goSideways]\n  end\n"), 5,
         15, {"property 'Options' of Grid1 (TStringGrid) has no element 'goSideways'"}},
        {"ScrollRangeRefused", FormWith("  object Bar1: TScrollBar\n    Min = 10\n    Max = 5\n  end\n"), 6, 11,
         {"property 'Max' of Bar1 (TScrollBar) could not be set: Scroll bar property out of range"}},
        {"FixedColsRefused", FormWith("  object Grid1: TStringGrid\n    ColCount = 2\n    FixedCols = 2\n  end\n"), 6, 17,
         {"property 'FixedCols' of Grid1 (TStringGrid) could not be set", "less than column count"}},

        // The parser's own errors come through unchanged.
        {"EndMissing", "object Form1: TBadForm\n  object Panel1: TPanel\n    Left = 1\n", 4, 1,
         {"missing 'end' for object 'Panel1'"}},
        {"BadHexDigit", FormWith("  object Image1: TImage\n    Picture.Data = {0A1G}\n  end\n"), 5, 24, {"bad hex digit 'G'"}},
    };
    return cases;
}

// ---- Values no component can take ------------------------------------------
// Each must end as the read error at the value, never as an attempt to
// allocate what it asks for.

std::string Hex(const std::vector<unsigned char>& bytes)
{
    // Gives two upper-case digits a byte with no separators, the form that the layouts here put
    // between braces.
    std::string hex;
    for (unsigned char b : bytes) {
        // Room for two digits and the terminating zero that snprintf writes.
        char two[3];
        // The zero padding matters: byte 10 must become "0A", since a lone "A" would shift every
        // digit pair after it.
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
    }
    return hex;
}

// Appends the lowest bytes of the value, least significant first. The count must be at most 4,
// because shifting a 32-bit value by 32 or more is undefined.
void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    // For example, 300 written as 4 bytes is 0x0000012C and gives 2C 01 00 00.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A real square picture of one colour, side x side, in the given format.
std::vector<unsigned char> Encoded(int side, const char* format)
{
    // The pictures are encoded here by Qt rather than stored as bytes, so that everything except
    // the size patched in later is a well-formed file.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    // The buffer writes into the byte array it is given by address, so the array must be declared
    // first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // QImage::save reports failure, such as a format with no writer installed, through its return
    // value alone. Without this check an empty picture would go into the table, and its case would
    // fail for a reason that has nothing to do with sizes.
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("cannot write a ") + format);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// A real 8 x 8 JPEG whose frame header then claims width x height.
std::vector<unsigned char> JpegClaiming(int width, int height)
{
    // The small real picture keeps the test cheap: the data decodes to 64 pixels at most, while
    // the header is what asks for a huge allocation.
    std::vector<unsigned char> jpeg = Encoded(8, "JPG");
    // The scan starts at 2 to pass over the two-byte start-of-image marker. The bound i + 8 < size
    // keeps the last byte patched below, at i + 8, inside the data.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) { // start of frame: length, precision, height, width
            // JPEG stores sizes in 16 bits with the high byte first, and height comes before
            // width. A claim of 65000 is 0xFDE8 and is written as FD E8; anything above 65535
            // would lose its upper bits.
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
    // Reached when the encoder wrote some other kind of frame, such as a progressive one, whose
    // marker is not FF C0. Throwing stops an unpatched picture, which would load without error,
    // from entering the table.
    throw std::runtime_error("no frame header in the JPEG");
}

// A real 4 x 4 BMP whose info header then claims width x height.
std::vector<unsigned char> BmpClaiming(int width, int height)
{
    // The size is patched without touching the pixel data, so the file still holds just 4 x 4
    // pixels.
    std::vector<unsigned char> bmp = Encoded(4, "BMP");
    // A BMP has a 14-byte file header, then an info header that opens with its own 4-byte size,
    // which puts the width at offset 18 and the height at 22. Both are 32-bit with the low byte
    // first: 20000 is 0x4E20 and is written as 20 4E 00 00.
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = static_cast<unsigned char>(width >> (8 * i));
        bmp[22 + i] = static_cast<unsigned char>(height >> (8 * i));
    }
    return bmp;
}

// Picture.Data for a graphic class: its name, then a length and the stream.
std::string InlinePictureData(const std::string& className, const std::vector<unsigned char>& stream)
{
    // The name is preceded by its length in a single byte, so it can have at most 255 characters.
    // "TBitmap" starts with 7.
    std::vector<unsigned char> data{static_cast<unsigned char>(className.size())};
    data.insert(data.end(), className.begin(), className.end());
    // The length given is the true one. A wrong length would be refused as truncated data, as in
    // BitmapLengthWrong, before the claimed picture size came into play.
    PutLittleEndian(data, static_cast<std::uint32_t>(stream.size()), 4);
    data.insert(data.end(), stream.begin(), stream.end());
    return "{" + Hex(data) + "}";
}

std::string Object(const std::string& header, const std::string& line)
{
    return FormWith("  object " + header + "\n    " + line + "\n  end\n");
}

// Same shape as the first table, but the values here have the right kind and are merely too large.
// The property setters refuse them, which is why many of the messages read "could not be set"
// followed by the limit.
const std::vector<BadLayout>& AbsurdCases()
{
    static const std::vector<BadLayout> cases = {
        // Grids keep every cell: at most 100000 columns or rows, 4000000 cells.
        {"GridColCountHuge", Object("Grid1: TStringGrid", "ColCount = 2147483647"), 5, 16,
         {"property 'ColCount' of Grid1 (TStringGrid) could not be set: Grid too large: 2147483647 columns "
          "(at most 100000)"}},
        {"GridRowCountHuge", Object("Grid1: TStringGrid", "RowCount = 2147483647"), 5, 16,
         {"property 'RowCount' of Grid1 (TStringGrid) could not be set: Grid too large: 2147483647 rows"}},
        {"GridColCountJustOver", Object("Grid1: TStringGrid", "ColCount = 100001"), 5, 16, {"100001 columns"}},
        {"GridTooManyCells", FormWith("  object Grid1: TStringGrid\n    ColCount = 100000\n    RowCount = 41\n  end\n"), 6,
         16, {"property 'RowCount'", "100000 columns by 41 rows make more than 4000000 cells"}},
        {"GridColWidthHuge", Object("Grid1: TStringGrid", "DefaultColWidth = 1000000"), 5, 23,
         {"property 'DefaultColWidth'", "Grid cell size too large: 1000000 pixels (at most 10000)"}},
        {"GridRowHeightHuge", Object("Grid1: TStringGrid", "DefaultRowHeight = 2147483647"), 5, 24,
         {"property 'DefaultRowHeight'", "Grid cell size too large"}},

        // Control bounds stay within a million pixels, so that sums of them stay in range.
        {"ControlWidthHuge", Object("Panel1: TPanel", "Width = 2147483647"), 5, 13,
         {"property 'Width' of Panel1 (TPanel) could not be set: Control width out of range: 2147483647 "
          "(at most 1000000)"}},
        {"ControlHeightJustOver", Object("Panel1: TPanel", "Height = 1000001"), 5, 14, {"Control height out of range"}},
        {"ControlLeftHugeNegative", Object("Panel1: TPanel", "Left = -2147483648"), 5, 12,
         {"Control left out of range: -2147483648 (at most 1000000 either way)"}},
        {"ControlTopHuge", Object("Image1: TImage", "Top = 1000001"), 5, 11, {"Control top out of range"}},
        {"FormClientWidthHuge", FormWith("  ClientWidth = 2147483647\n"), 4, 17,
         {"property 'ClientWidth' of Form1 (TBadForm) could not be set: Control client width out of range: 2147483647"}},
        {"FormHeightHuge", FormWith("  Height = 99999999\n"), 4, 12, {"Control height out of range"}},
        {"ToolBarButtonWidthHuge", Object("ToolBar1: TToolBar", "ButtonWidth = 2147483647"), 5, 19,
         {"property 'ButtonWidth' of ToolBar1 (TToolBar)", "Tool button size out of range"}},

        // Fonts: at most 4096 pixels either way.
        {"FontHeightMostNegative", FormWith("  Font.Height = -2147483648\n"), 4, 17,
         {"property 'Font.Height' of Form1 (TBadForm) could not be set: Font height out of range"}},
        {"FontSizeHuge", Object("Memo1: TMemo", "Font.Size = 2147483647"), 5, 17, {"Font size out of range"}},

        // Glyphs at most 1024 pixels a side.
        {"ImageListWidthHuge", Object("ImageList1: TImageList", "Width = 2147483647"), 5, 13,
         {"property 'Width' of ImageList1 (TImageList) could not be set: Image list width too large"}},
        {"ImageListHeightJustOver", Object("ImageList1: TImageList", "Height = 1025"), 5, 14,
         {"Image list height too large: 1025 pixels (at most 1024)"}},

        // Pictures: at most 16384 pixels a side and 2^26 in all, refused from the header.
        {"JpegHeaderHuge", Object("Image1: TImage", "Picture.Data = " + InlinePictureData("TJPEGImage", JpegClaiming(65000, 65000))),
         5, 20,
         {"property 'Picture.Data' of Image1 (TImage) could not be set: JPEG picture too large: 65000 x 65000 pixels "
          "(at most 16384 a side and 67108864 in all)"}},
        {"JpegHeaderOverThePixelCount",
         Object("Image1: TImage", "Picture.Data = " + InlinePictureData("TJPEGImage", JpegClaiming(9000, 9000))), 5, 20,
         {"JPEG picture too large: 9000 x 9000 pixels"}},
        {"BitmapHeaderHuge", Object("Image1: TImage", "Picture.Data = " + InlinePictureData("TBitmap", BmpClaiming(20000, 10000))),
         5, 20, {"could not be set: Picture too large: 20000 x 10000 pixels"}},
        {"BitmapHeaderOverThePixelCount",
         Object("Image1: TImage", "Picture.Data = " + InlinePictureData("TBitmap", BmpClaiming(16000, 16000))), 5, 20,
         {"Picture too large: 16000 x 16000 pixels"}},
        {"GlyphStripHeaderHuge", Object("ImageList1: TImageList", "Bitmap = {" + Hex(BmpClaiming(20000, 16)) + "}"), 5, 14,
         {"property 'Bitmap' of ImageList1 (TImageList) could not be set: Picture too large: 20000 x 16 pixels"}},
    };
    return cases;
}

// ---- The form's own properties ---------------------------------------------

QImage SmallIcon()
{
    // A valid icon, so that the Icon.Data line of FormPropertiesPutBack is accepted and the read
    // goes on to the error planned further down.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor(250, 10, 10));
    return image;
}

// Every property of the form itself a layout can set, then an error: the
// form must get all of them back.
const std::vector<BadLayout>& RootCases()
{
    static const std::vector<BadLayout> cases = {
        {"FormPropertiesPutBack",
         FormWith("  Left = 5\n  Top = 6\n  Width = 300\n  Height = 200\n  ClientWidth = 250\n  Color = clRed\n"
              "  Font.Height = -30\n  Font.Name = 'Other'\n  Font.Color = clBlue\n"
              "  Font.Charset = SYMBOL_CHARSET\n  Font.Style = [fsBold]\n  ParentFont = True\n  Enabled = False\n"
              "  DoubleBuffered = True\n  AutoScroll = True\n  PixelsPerInch = 120\n  TextHeight = 20\n"
              "  OldCreateOrder = True\n  Tag = 9\n  OnResize = FormActivate\n  Menu = MainMenu1\n"
              "  Icon.Data = {" + Hex(picturebytes::Ico({SmallIcon()})) + "}\n"
              "  ActiveControl = Panel1\n  AlphaBlend = True\n  AlphaBlendValue = 100\n  AutoSize = True\n"
              "  BorderIcons = [biHelp]\n  BorderStyle = bsDialog\n  Constraints.MinWidth = 320\n"
              "  Constraints.MaxHeight = 150\n  Cursor = crHourGlass\n  FormStyle = fsStayOnTop\n"
              "  KeyPreview = True\n  Position = poScreenCenter\n  WindowState = wsMaximized\n  Hint = 'h'\n"
              "  ShowHint = True\n  Padding.Left = 4\n  PopupMenu = PopupMenu1\n"
              "  object MainMenu1: TMainMenu\n  end\n  object PopupMenu1: TPopupMenu\n  end\n"
              "  object Panel1: TPanel\n    Width = 'wide'\n  end\n"),
         48, 13, {"property 'Width' of Panel1 (TPanel) expects an integer"}},
        {"HandlerOfAnotherShape", FormWith("  OnClose = FormActivate\n"), 4, 13,
         {"property 'OnClose' of Form1 (TBadForm) names method 'FormActivate' of TBadForm, whose parameters do not "
          "fit the event"}},
        {"AlphaBlendValueOver255", FormWith("  AlphaBlend = True\n  AlphaBlendValue = 256\n"), 5, 21,
         {"could not be set: AlphaBlendValue out of range: 256 (0 to 255)"}},
        {"NegativeConstraint", FormWith("  Constraints.MinWidth = -1\n"), 4, 26, {"Size limit out of range: -1"}},
        {"StaticTextBorderStyleOnAForm", FormWith("  BorderStyle = sbsSingle\n"), 4, 17,
         {"has no value 'sbsSingle'", "bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin"}},
        {"FormPropertiesPutBackAfterAnAbsurdValue",
         FormWith("  Width = 300\n  Font.Size = 20\n  object Grid1: TStringGrid\n    RowCount = 2147483647\n  end\n"), 7, 16,
         {"Grid too large"}},
    };
    return cases;
}

// The form as a layout can change it, for comparing before and after.
std::string FormState(TBadForm& form)
{
    // Binds a reference to the form's own font, so the values read are those in force at the
    // moment of the call.
    const TFont& f = *form.Font();
    // The comparison can see just what is written into this string, so a property added to
    // FormPropertiesPutBack belongs here as well, unless the test checks it separately as it does
    // Menu and OnActivate. Labels between the values show which one differs when two strings do
    // not match. Linked objects are recorded as present or absent, and the icon by its dimensions
    // and stream size.
    return "bounds " + std::to_string(form.Left()) + "," + std::to_string(form.Top()) + " " +
           std::to_string(form.Width()) + "x" + std::to_string(form.Height()) + " caption '" + form.Caption() +
           "' color " + std::to_string(form.Color()) + " parentColor " + std::to_string(form.ParentColor()) + " font '" +
           f.Name() + "' " + std::to_string(f.Height()) + " " + std::to_string(f.Color()) + " " +
           std::to_string(f.Charset()) + " " + std::to_string(f.Style()) + " parentFont " +
           std::to_string(form.ParentFont()) + " enabled " + std::to_string(form.Enabled()) + " doubleBuffered " +
           std::to_string(form.DoubleBuffered()) + " autoScroll " + std::to_string(form.AutoScroll()) + " ppi " +
           std::to_string(form.PixelsPerInch()) + " textHeight " + std::to_string(form.TextHeight()) +
           " oldCreateOrder " + std::to_string(form.OldCreateOrder()) + " tag " + std::to_string(form.Tag()) +
           " onResize " + std::to_string(form.OnResize.Assigned()) + " icon " + std::to_string(form.Icon()->Width()) +
           "x" + std::to_string(form.Icon()->Height()) + " " + std::to_string(form.Icon()->Stream().size()) +
           " hint '" + form.Hint() + "' " +
           std::to_string(form.ShowHint()) + " position " + std::to_string(form.Position()) + " border " +
           std::to_string(form.BorderStyle()) + " " + std::to_string(form.BorderIcons()) + " style " +
           std::to_string(form.FormStyle()) + " state " + std::to_string(form.WindowState()) + " alpha " +
           std::to_string(form.AlphaBlend()) + " " + std::to_string(form.AlphaBlendValue()) + " keyPreview " +
           std::to_string(form.KeyPreview()) + " autoSize " + std::to_string(form.AutoSize()) + " cursor " +
           std::to_string(form.Cursor()) + " constraints " + std::to_string(form.Constraints()->MinWidth()) + " " +
           std::to_string(form.Constraints()->MaxHeight()) + " padding " + std::to_string(form.Padding()->Left()) +
           " activeControl " + std::to_string(form.ActiveControl() != nullptr) + " popupMenu " +
           std::to_string(form.PopupMenu() != nullptr);
}

// Empty fixture that ties the one test below to the BadLayout parameter, so the three tables share
// the same checks.
class LoaderErrors : public ::testing::TestWithParam<BadLayout> {};

// Runs one case: record the state, read, check the error, then check the form. The later checks
// hold for any layout in the tables, so a new case needs no code here.
TEST_P(LoaderErrors, NamesThePlaceAndLeavesNothingBehind)
{
    const BadLayout& c = GetParam();
    // A new form for each case, so nothing a former case left could hide or cause a failure.
    TBadForm form(nullptr);
    // Must be taken before the read, since it is the reference for the last check.
    const std::string before = FormState(form);
    try {
        // The form is passed in already built, so it outlives the error and can be inspected
        // afterwards.
        ReadComponentFromText(c.text, &form, TBadForm::Published());
        // FAIL returns from the test at once, so a layout that was wrongly accepted gives one
        // failure with its text rather than a run of them from the checks below. An exception of a
        // type other than EReadError is not caught here and is reported by the test framework.
        FAIL() << "no error for:\n" << c.text;
    } catch (const EReadError& e) {
        const std::string& message = e.Message();
        std::string where =
            "Layout error at line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ";
        // With start position 0, rfind can match at the very beginning or not at all, so this
        // tests for a prefix. The colon and space at the end of the expected text keep column 1
        // from matching column 13.
        EXPECT_EQ(message.rfind(where, 0), 0u) << message;
        // EXPECT rather than ASSERT, so that one run lists all the missing words along with the
        // message.
        for (const std::string& w : c.words)
            EXPECT_NE(message.find(w), std::string::npos) << "'" << w << "' not in: " << message;
    }
    // Components made before the error must be gone too: in DuplicateName the first Panel1 was
    // already complete when the second was refused.
    EXPECT_EQ(form.ComponentCount(), 0);
    // Checked apart from the components because owning a component and being the parent of a
    // control are separate lists.
    EXPECT_EQ(form.ControlCount(), 0);
    // A field that kept its value would point to a component already freed.
    EXPECT_EQ(form.Panel1, nullptr);
    EXPECT_EQ(form.Image1, nullptr);
    EXPECT_EQ(form.MainMenu1, nullptr);
    EXPECT_EQ(form.N1, nullptr);
    // ReferenceFailsAfterAnotherWasSet depends on this: its first Menu line names a menu that
    // exists, and the second then fails.
    EXPECT_EQ(form.Menu(), nullptr);
    // The layouts made by FormWith bind OnActivate on their second line, so an event left bound
    // shows up here.
    EXPECT_FALSE(form.OnActivate.Assigned());
    // The layouts give the form a name, such as Form1, while a form built in code starts with
    // none.
    EXPECT_EQ(form.Name(), "");
    // A form left with either flag would go on behaving as if a layout were still being read into
    // it.
    EXPECT_EQ(form.ComponentState() & (csLoading | csReading), 0u);
    EXPECT_EQ(FormState(form), before);
}

// The lambda names each test after its case instead of its index, so a failure can be found in the
// table, and inserting a case does not rename the others.
INSTANTIATE_TEST_SUITE_P(Table, LoaderErrors, ::testing::ValuesIn(BadLayouts()),
                         [](const ::testing::TestParamInfo<BadLayout>& p) { return std::string(p.param.name); });
// Has its own prefix, so its case names need to be unique just within AbsurdCases.
INSTANTIATE_TEST_SUITE_P(AbsurdValues, LoaderErrors, ::testing::ValuesIn(AbsurdCases()),
                         [](const ::testing::TestParamInfo<BadLayout>& p) { return std::string(p.param.name); });
// These run through the same checks, but here the FormState comparison carries the most weight,
// because the layouts change the form itself before failing.
INSTANTIATE_TEST_SUITE_P(FormItself, LoaderErrors, ::testing::ValuesIn(RootCases()),
                         [](const ::testing::TestParamInfo<BadLayout>& p) { return std::string(p.param.name); });

// ---- A form whose constructor fails -----------------------------------------

int gDestroyHandlerRuns = 0;

// Reads its layout inside its own constructor. When that read throws, C++ destroys the members and
// the TForm base but does not run a TBrokenForm destructor, so the cleanup cannot rely on one.
class TBrokenForm : public TForm {
public:
    TPanel* Panel1 = nullptr;
    TMainMenu* MainMenu1 = nullptr;

    TBrokenForm(TComponent* owner, const std::string& layout) : TForm(owner)
    {
        // Passes this while the object is still under construction. The exception is deliberately
        // let out, because the test is about what happens when it leaves the constructor.
        ReadComponentFromText(layout, this, Published());
    }
    // Counts in a global because the form no longer exists when the test looks at the result.
    void FormDestroy(TObject*) { ++gDestroyHandlerRuns; }

    static const TPublished<TBrokenForm>& Published()
    {
        // Being static, the table does not depend on a finished form and can be used from the
        // constructor.
        static const TPublished<TBrokenForm> table("TBrokenForm", {
                                                                      Field<&TBrokenForm::Panel1>("Panel1"),
                                                                      Field<&TBrokenForm::MainMenu1>("MainMenu1"),
                                                                      Method<&TBrokenForm::FormDestroy>("FormDestroy"),
                                                                  });
        return table;
    }
};

// Checks that a form which fails to construct is taken back completely, and that its OnDestroy
// handler stays silent: by the time the base is destroyed, the TBrokenForm part that the handler
// belongs to has already ended.
TEST(LoaderConstructorFailure, TheFormAndEverythingReadAreFreedAndOnDestroyDoesNotRun)
{
    const std::string layout = R"(object Broken: TBrokenForm
  Menu = MainMenu1
  OnDestroy = FormDestroy
  object Panel1: TPanel
    object Inner: TPanel
    end
  end
  object MainMenu1: TMainMenu
    object N1: TMenuItem
      Caption = 'x'
    end
  end
  object Late: TPanel
    Width = 'wide'
  end
end)";
    // Gives the form an owner. If the failed form stayed on its list, the owner would be left
    // holding a pointer to freed memory.
    TComponent owner(nullptr);
    // The counter is global, so it is reset for the case where the test is run repeatedly in one
    // process.
    gDestroyHandlerRuns = 0;
    try {
        // When a constructor throws, the new expression releases the memory by itself and yields
        // no pointer, so there is nothing here to delete.
        new TBrokenForm(&owner, layout);
        FAIL() << "the form was built";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("line 14, column 13"), std::string::npos) << e.Message();
    }
    // The half-built form left its owner; the sanitizer build checks that
    // nothing leaked.
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(gDestroyHandlerRuns, 0);
}

// Fails at a later stage than the other forms: the layout is correct, and the error comes from the
// Loaded hook.
class TLoadedThrows : public TForm {
public:
    explicit TLoadedThrows(TComponent* owner) : TForm(owner) {}
    void Loaded() override
    {
        // The base call comes first, so the form's ordinary end-of-load work has been done when
        // the error is raised and has to be undone with the rest.
        TForm::Loaded();
        // Not an EReadError, so the test can tell whether the reader passes a foreign exception on
        // with its type kept.
        throw EInvalidOperation("not now");
    }
    static const TPublished<TLoadedThrows>& Published()
    {
        // Even with no entries the table is needed, as it carries the class name that the layout
        // is matched against. Component P then has no field to fill, which is allowed.
        static const TPublished<TLoadedThrows> table("TLoadedThrows", {});
        return table;
    }
};

TEST(LoaderConstructorFailure, AnErrorFromLoadedUndoesTheReadToo)
{
    TLoadedThrows form(nullptr);
    // Expects the type thrown in Loaded, not a layout error with a line and column, since no place
    // in the text is to blame.
    EXPECT_THROW(ReadComponentFromText("object F: TLoadedThrows\n  object P: TPanel\n  end\nend", &form,
                                       TLoadedThrows::Published()),
                 EInvalidOperation);
    // P had been created by the time Loaded ran, so a count of zero shows that it was removed
    // again.
    EXPECT_EQ(form.ComponentCount(), 0);
}

// ---- Values the class library clamps ---------------------------------------

class TClampForm : public TForm {
public:
    // Publishes nothing, so the components of the layout have to be looked up by name after the
    // read.
    explicit TClampForm(TComponent* owner) : TForm(owner) {}
    static const TPublished<TClampForm>& Published()
    {
        static const TPublished<TClampForm> table("TClampForm", {});
        return table;
    }
};

// The counterpart of AbsurdCases: sizes and counts that are too small are raised to the lowest
// usable value and the layout loads, whereas those that are too large are refused.
TEST(LoaderClampedValues, StillLoadAsStoredLayoutsExpect)
{
    TClampForm form(nullptr);
    // Several values are -2147483648, the lowest 32-bit integer. It has no positive counterpart in
    // 32 bits, so code that negated it or subtracted from it before clamping would overflow.
    ReadComponentFromText(R"(object F: TClampForm
  object Panel1: TPanel
    Left = -40
    Width = -5
    Height = -2147483648
  end
  object Grid1: TStringGrid
    ColCount = 0
    RowCount = -2147483648
    DefaultColWidth = -1
  end
  object ImageList1: TImageList
    Width = 0
    Height = -7
  end
  object ToolBar1: TToolBar
    ButtonWidth = -2147483648
  end
end)",
                          &form, TClampForm::Published());
    // The cast gives null both for a component that is missing and for one of another class, so a
    // single check covers the two.
    auto* panel = dynamic_cast<TPanel*>(form.FindComponent("Panel1"));
    auto* grid = dynamic_cast<TStringGrid*>(form.FindComponent("Grid1"));
    auto* list = dynamic_cast<TImageList*>(form.FindComponent("ImageList1"));
    auto* bar = dynamic_cast<TToolBar*>(form.FindComponent("ToolBar1"));
    // ASSERT ends the test here if one of them is null, before the pointers are used below.
    ASSERT_TRUE(panel && grid && list && bar);
    // A negative position is legitimate and is kept as it is, unlike the negative sizes that
    // follow.
    EXPECT_EQ(panel->Left(), -40);
    // Control sizes stop at 0, so -5 becomes 0.
    EXPECT_EQ(panel->Width(), 0);
    EXPECT_EQ(panel->Height(), 0);
    // A grid keeps at least one column and one row, so 0 becomes 1 and not 0, while the column
    // width below may be 0.
    EXPECT_EQ(grid->ColCount(), 1);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->DefaultColWidth(), 0);
    // An image list needs glyphs of at least one pixel a side, so both 0 and -7 become 1.
    EXPECT_EQ(list->Width(), 1);
    EXPECT_EQ(list->Height(), 1);
    EXPECT_EQ(bar->ButtonWidth(), 0);
}

} // namespace

// The class registry lists what a layout may set on the form; the loader keeps
// each of those to put back, and FormPropertiesPutBack sets them and checks
// that they come back. A property the registry gains for the form and that
// case does not set fails here, so it cannot go unchecked.
TEST(LoaderRootProperties, ThePutBackCaseSetsEveryPropertyTheRegistryGivesTheForm)
{
    // Left out of the case on purpose: the designer's notes, which change
    // nothing on the form, and what comes back the same way as one it sets
    // (ClientHeight as ClientWidth, every event as OnActivate and OnResize,
    // whatever its parameters).
    const std::set<std::string> leftOut = {
        "DesignSize",    "ExplicitLeft",   "ExplicitTop",      "ExplicitWidth",  "ExplicitHeight",
        "DesignTimePPI", "LCLVersion",     "BorderSpacing",    "AnchorSideLeft", "AnchorSideTop",
        "AnchorSideRight", "AnchorSideBottom", "ChildSizing",  "ClientHeight",   "OnClick",
        "OnDeactivate",  "OnShow",         "OnHide",           "OnCreate",       "OnDestroy",
        "OnClose",       "OnCloseQuery",   "OnKeyDown",        "OnKeyPress",     "OnKeyUp",
        "OnDblClick",    "OnMouseDown",    "OnMouseMove",      "OnMouseUp"};
    // Takes the first case by position. The reference stays valid because the table is a static
    // that is not changed after it is built.
    const std::string& text = RootCases().front().text;
    // Looks up TForm and not TBadForm, as the properties in question are those the registry lists
    // for forms in general.
    const formstream::ClassInfo* form = formstream::FindClass("TForm");
    // A null result would make the loop below run zero times, so the test stops here instead.
    ASSERT_NE(form, nullptr);
    int checked = 0;
    // Follows the parent links upwards, so properties registered for the ancestors of TForm are
    // checked along with its own.
    for (const formstream::ClassInfo* c = form; c; c = c->parent)
        for (const formstream::PropertyInfo& p : c->properties) {
            const std::string name = p.name;
            // Matches the full name, so leaving out ClientHeight does not leave out Height.
            if (leftOut.count(name))
                continue;
            ++checked;
            // The line break and exactly two spaces tie the match to a property of the form
            // itself. The panel's "Width" is indented by four and does not count, nor does the end
            // of "ClientWidth". A property that holds an object is set through its parts, so for
            // Font the text searched for ends in "Font." and one part is enough.
            const std::string set = "\n  " + name + (p.objectClass ? "." : " = ");
            EXPECT_NE(text.find(set), std::string::npos) << name << " is not set by FormPropertiesPutBack";
        }
    // Guards against passing with little or nothing checked, for instance if the parent links were
    // lost or the left-out list grew too long.
    EXPECT_GE(checked, 18);
}
