// Values no component can take (grid dimensions, control bounds, font
// heights, glyph, bitmap and picture sizes) are refused by the setter with an
// exception that names the value and the limit, before anything is
// allocated, and the object stays exactly as it was. The values the class
// library has always clamped quietly stay clamped.

#include "TestSupport.h"

#include <ComCtrls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Graphics.h>
#include <Grids.h>
#include <ImgList.h>
#include <Jpeg.h>

#include <QBuffer>
#include <QImage>

#include <climits>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// A failed save, for instance with no writer for the format, throws std::runtime_error. The
// handler for Exception in the table test does not catch that, so a picture that could not be made
// never passes for a refusal by the setter.
std::vector<std::uint8_t> Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error("cannot encode a picture");
    // The iterators do not convert to a byte, so the braces pick the constructor that copies a
    // range. Each char becomes unsigned on the way, which lets JpegClaiming compare a marker byte
    // with 0xFF.
    return {bytes.begin(), bytes.end()};
}

QImage Filled(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised; the fill makes every encoded picture the same from
    // run to run.
    image.fill(QColor(30, 60, 90));
    return image;
}

// A real JPEG whose frame header then claims width x height.
std::vector<std::uint8_t> JpegClaiming(int width, int height)
{
    std::vector<std::uint8_t> jpeg = Encode(Filled(8, 8), "JPG");
    // Starts behind the two-byte start marker and takes the first FF C0, the baseline frame
    // header. The bound i + 8 keeps the last byte written below inside the data.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // After the marker come two length bytes and one precision byte, then height before
            // width, high byte first. 65000 is 0xFDE8 and is stored as FD E8. The fields hold 16
            // bits, so a claim above 65535 would lose its upper bits.
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    // A progressive JPEG has FF C2 in place of FF C0 and would end up here.
    throw std::runtime_error("no frame header in the JPEG");
}

// A real BMP whose info header then claims width x height.
std::vector<std::uint8_t> BmpClaiming(int width, int height)
{
    std::vector<std::uint8_t> bmp = Encode(Filled(4, 4), "BMP");
    // Width is at offset 18 and height at 22, each four bytes with the low byte first: 20000 is
    // 0x4E20 and is stored as 20 4E 00 00. The pixel data stays that of the 4 x 4 picture, so only
    // the header makes the claim.
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = static_cast<std::uint8_t>(width >> (8 * i));
        bmp[22 + i] = static_cast<std::uint8_t>(height >> (8 * i));
    }
    return bmp;
}

// One of each object that has a limit, in a known state.
struct Objects {
    // Has to stay the first member: the initialisers below pass its address as the owner. The
    // controls and the image list are freed by that owner, which is why nothing here deletes them.
    TForm form{nullptr};
    TStringGrid* grid = new TStringGrid(&form);
    TPanel* panel = new TPanel(&form);
    TToolBar* bar = new TToolBar(&form);
    TImageList* list = new TImageList(&form);
    TBitmap bitmap;
    TJPEGImage jpeg;

    Objects()
    {
        grid->SetParent(&form);
        panel->SetParent(&form);
        bar->SetParent(&form);
        (void)form.Handle();
        grid->SetColCount(3);
        grid->SetRowCount(4);
        // This is the last column and the last row of the 3 by 4 grid, so the counts must be set
        // first. A refused change that had still cut off a column or a row would lose this text.
        grid->SetCells(2, 3, "kept");
        panel->SetBounds(5, 6, 70, 80);
        bitmap.SetSize(3, 2, clRed);
        // The bitmap is 3 x 2 and this picture 7 x 5, so width and height differ in both and a
        // mix-up shows in State.
        jpeg.LoadFromData(Encode(Filled(7, 5), "JPG"));
        TBitmap glyphs;
        glyphs.SetSize(32, 16);
        list->Add(glyphs);
    }

    // Everything the cases below could change.
    std::string State() const
    {
        // The trailing space keeps neighbouring numbers apart; without it 1 and 23 would read the
        // same as 12 and 3.
        auto n = [](long long v) { return std::to_string(v) + " "; };
        const TFont& font = *form.Font();
        // The pixel and the JPEG stream size reveal content that was replaced by a picture of
        // equal dimensions. A new case that touches some other property needs that property added
        // here, or its change goes unnoticed.
        return "grid " + n(grid->ColCount()) + n(grid->RowCount()) + grid->Cells(2, 3) + " " +
               n(grid->DefaultColWidth()) + n(grid->DefaultRowHeight()) + "panel " + n(panel->Left()) +
               n(panel->Top()) + n(panel->Width()) + n(panel->Height()) + "form " + n(form.Width()) +
               n(form.Height()) + "bar " + n(bar->ButtonWidth()) + n(bar->ButtonHeight()) + "font " +
               n(font.Height()) + "list " + n(list->Width()) + n(list->Height()) + n(list->Count()) + "bitmap " +
               n(bitmap.Width()) + n(bitmap.Height()) + n(bitmap.PixelARGB(0, 0)) + "jpeg " + n(jpeg.Width()) +
               n(jpeg.Height()) + n(static_cast<long long>(jpeg.Stream().size()));
    }
};

struct Refusal {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    std::function<void(Objects&)> act;
    // The exact class expected; an exception derived from it does not count.
    const std::type_info* type;
    // Only has to occur somewhere in the message, so a case may give just the start of it.
    std::string words;
    // Run before the state is taken, if set.
    std::function<void(Objects&)> prepare = {};
};

const std::vector<Refusal>& Refusals()
{
    // Built on the first call and kept, so the references handed out stay valid. Some cases break
    // just one of two limits: 16384 x 4097 is 67125248 pixels, over 67108864 although neither side
    // exceeds 16384, and 16000 x 16000 is 256000000. With three columns, 1333334 rows make 4000002
    // cells, yet the message must name the row count.
    static const std::vector<Refusal> cases = {
        {"GridColCountHuge", [](Objects& o) { o.grid->SetColCount(INT_MAX); }, &typeid(EInvalidGridOperation),
         "Grid too large: 2147483647 columns (at most 100000)"},
        {"GridRowCountJustOver", [](Objects& o) { o.grid->SetRowCount(TStringGrid::MaxGridCount + 1); },
         &typeid(EInvalidGridOperation), "Grid too large: 100001 rows"},
        {"GridTooManyCells", [](Objects& o) { o.grid->SetRowCount(1333334); }, &typeid(EInvalidGridOperation),
         "Grid too large: 1333334 rows"},
        // 41 columns of 100000 rows: over the total, though each count is allowed.
        {"GridCellsOverTheTotal", [](Objects& o) { o.grid->SetColCount(41); }, &typeid(EInvalidGridOperation),
         "41 columns by 100000 rows make more than 4000000 cells", [](Objects& o) { o.grid->SetRowCount(100000); }},
        {"GridColWidthJustOver", [](Objects& o) { o.grid->SetDefaultColWidth(10001); }, &typeid(EInvalidGridOperation),
         "Grid cell size too large: 10001 pixels (at most 10000)"},
        {"GridRowHeightHuge", [](Objects& o) { o.grid->SetDefaultRowHeight(INT_MAX); }, &typeid(EInvalidGridOperation),
         "Grid cell size too large"},
        {"ControlWidthHuge", [](Objects& o) { o.panel->SetWidth(INT_MAX); }, &typeid(ERangeError),
         "Control width out of range: 2147483647 (at most 1000000)"},
        {"ControlLeftMostNegative", [](Objects& o) { o.panel->SetLeft(INT_MIN); }, &typeid(ERangeError),
         "Control left out of range: -2147483648 (at most 1000000 either way)"},
        {"ControlBoundsHeightJustOver", [](Objects& o) { o.panel->SetBounds(0, 0, 10, 1000001); }, &typeid(ERangeError),
         "Control height out of range"},
        {"FormClientWidthHuge", [](Objects& o) { o.form.SetClientWidth(INT_MAX); }, &typeid(ERangeError),
         "Control client width out of range: 2147483647 (at most 1000000)"},
        {"ToolButtonHeightHuge", [](Objects& o) { o.bar->SetButtonHeight(INT_MAX); }, &typeid(ERangeError),
         "Tool button size out of range"},
        {"FontHeightMostNegative", [](Objects& o) { o.form.Font()->SetHeight(INT_MIN); }, &typeid(ERangeError),
         "Font height out of range: -2147483648 (at most 4096 pixels either way)"},
        {"FontSizeHuge", [](Objects& o) { o.form.Font()->SetSize(INT_MAX); }, &typeid(ERangeError),
         "Font size out of range"},
        {"GlyphWidthJustOver", [](Objects& o) { o.list->SetWidth(1025); }, &typeid(ERangeError),
         "Image list width too large: 1025 pixels (at most 1024)"},
        {"GlyphHeightHuge", [](Objects& o) { o.list->SetHeight(INT_MAX); }, &typeid(ERangeError),
         "Image list height too large"},
        {"BitmapSideJustOver", [](Objects& o) { o.bitmap.SetSize(16385, 1); }, &typeid(ERangeError),
         "Bitmap too large: 16385 x 1 pixels (at most 16384 a side and 67108864 in all)"},
        {"BitmapOverThePixelCount", [](Objects& o) { o.bitmap.SetSize(16384, 4097); }, &typeid(ERangeError),
         "Bitmap too large: 16384 x 4097"},
        {"BitmapHuge", [](Objects& o) { o.bitmap.SetSize(INT_MAX, INT_MAX); }, &typeid(ERangeError), "Bitmap too large"},
        {"BitmapHeaderHuge", [](Objects& o) { o.bitmap.LoadFromData(BmpClaiming(20000, 10000)); },
         &typeid(ERangeError), "Picture too large: 20000 x 10000 pixels"},
        {"BitmapHeaderOverThePixelCount", [](Objects& o) { o.bitmap.LoadFromData(BmpClaiming(16000, 16000)); },
         &typeid(ERangeError), "Picture too large: 16000 x 16000 pixels"},
        {"JpegHeaderHuge", [](Objects& o) { o.jpeg.LoadFromData(JpegClaiming(65000, 65000)); }, &typeid(ERangeError),
         "JPEG picture too large: 65000 x 65000 pixels"},
        {"JpegHeaderOverThePixelCount", [](Objects& o) { o.jpeg.LoadFromData(JpegClaiming(16384, 4097)); },
         &typeid(ERangeError), "JPEG picture too large: 16384 x 4097"},
        {"GlyphStripHeaderHuge", [](Objects& o) { o.list->LoadStrip(BmpClaiming(20000, 16)); }, &typeid(ERangeError),
         "Picture too large: 20000 x 16"},
    };
    return cases;
}

class ValueLimits : public ToolkitTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ValueLimits, AreRefusedAndLeaveTheObjectAsItWas)
{
    const Refusal& c = GetParam();
    Objects o;
    // Calling an empty std::function throws, and most cases leave this one out.
    if (c.prepare)
        c.prepare(o);
    // Taken after prepare, so that the 100000 rows of GridCellsOverTheTotal belong to the state
    // that must survive.
    const std::string before = o.State();
    try {
        c.act(o);
        // FAIL returns from the test at once, so an accepted value is reported without the state
        // comparison at the end.
        FAIL() << "accepted";
    } catch (const Exception& e) {
        // Catching by reference keeps the thrown object's own type, which typeid then reads and
        // compares exactly.
        EXPECT_EQ(typeid(e), *c.type) << typeid(e).name() << ": " << e.Message();
        EXPECT_NE(e.Message().find(c.words), std::string::npos) << "'" << c.words << "' not in: " << e.Message();
    }
    EXPECT_EQ(o.State(), before);
}

// The lambda replaces the running index with the case's name, so a failure shows as
// GridColCountHuge and not as a number.
INSTANTIATE_TEST_SUITE_P(Table, ValueLimits, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

class ValueLimitsKept : public ToolkitTest {};

TEST_F(ValueLimitsKept, TheLimitsThemselvesAreAccepted)
{
    Objects o;
    // With the four rows from Objects this makes 400000 cells, well inside the total, so only the
    // column limit is tried.
    o.grid->SetColCount(TStringGrid::MaxGridCount);
    EXPECT_EQ(o.grid->ColCount(), 100000);
    EXPECT_EQ(o.grid->Cells(2, 3), "kept");
    // Must come before the rows go up: 100000 columns by 100000 rows would break the limit on the
    // total.
    o.grid->SetColCount(3);
    o.grid->SetRowCount(TStringGrid::MaxGridCount);
    o.grid->SetColCount(40); // 100000 rows by 40 columns: the whole 4000000 cells
    // One factor is widened first, so the product is worked out in 64 bits even if a count is
    // wrong.
    EXPECT_EQ(o.grid->ColCount() * static_cast<long long>(o.grid->RowCount()), TStringGrid::MaxGridCells);
    o.grid->SetDefaultColWidth(TStringGrid::MaxGridCellSize);
    EXPECT_EQ(o.grid->DefaultColWidth(), 10000);

    o.panel->SetBounds(-TControl::MaxControlExtent, TControl::MaxControlExtent, TControl::MaxControlExtent, 1);
    EXPECT_EQ(o.panel->Left(), -1000000);
    EXPECT_EQ(o.panel->Width(), 1000000);
    o.form.Font()->SetHeight(-TFont::MaxFontHeight);
    EXPECT_EQ(o.form.Font()->Height(), -4096);
    o.list->SetWidth(TImageList::MaxImageSize);
    EXPECT_EQ(o.list->Width(), 1024);
    // Two rows make 32768 pixels, far below the total, so this tries the side limit alone.
    o.bitmap.SetSize(TGraphic::MaxGraphicSide, 2);
    EXPECT_EQ(o.bitmap.Width(), 16384);
}

// The lowest value differs by property: grid counts and the image list height stop at 1, cell,
// control and button sizes at 0. No exception may leave these setters.
TEST_F(ValueLimitsKept, ValuesClampedBeforeStayClamped)
{
    Objects o;
    o.grid->SetColCount(0);
    o.grid->SetRowCount(INT_MIN);
    EXPECT_EQ(o.grid->ColCount(), 1);
    EXPECT_EQ(o.grid->RowCount(), 1);
    o.grid->SetDefaultColWidth(-5);
    EXPECT_EQ(o.grid->DefaultColWidth(), 0);
    // Only the sizes are clamped. A negative position is a legal value, so Left has to come back
    // as -3.
    o.panel->SetBounds(-3, -4, -10, INT_MIN);
    EXPECT_EQ(o.panel->Width(), 0);
    EXPECT_EQ(o.panel->Height(), 0);
    EXPECT_EQ(o.panel->Left(), -3);
    o.bar->SetButtonWidth(INT_MIN);
    EXPECT_EQ(o.bar->ButtonWidth(), 0);
    o.list->SetHeight(INT_MIN);
    EXPECT_EQ(o.list->Height(), 1);
    o.bitmap.SetSize(-1, 5); // no width: an empty bitmap
    EXPECT_EQ(o.bitmap.Width(), 0);
    EXPECT_TRUE(o.bitmap.Empty());
}

} // namespace
