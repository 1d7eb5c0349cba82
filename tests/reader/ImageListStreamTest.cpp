// TImageList's Bitmap in the image list stream the common controls write:
// built here from the published layout (a 28-byte header, the images as a
// BMP four to a row, a monochrome mask BMP), read through the loader and
// checked image by image. A stream that is truncated or whose header does not
// fit its bitmaps is a read error at the value, never a read past its end.

#include "PictureBytes.h"

#include <FormStream.h>
#include <Forms.h>
#include <ImgList.h>

#include <gtest/gtest.h>

#include <QColor>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace picturebytes;

class TListForm : public TForm {
public:
    TImageList* ImageList1 = nullptr;
    explicit TListForm(TComponent* owner) : TForm(owner) {}
    static const TPublished<TListForm>& Published()
    {
        static const TPublished<TListForm> table("TListForm", {Field<&TListForm::ImageList1>("ImageList1")});
        return table;
    }
};

// The layout declares 8 x 8 glyphs; the stream's own size wins.
std::string ImageListLayout(const Bytes& bitmap)
{
    return "object Form1: TListForm\n  object ImageList1: TImageList\n    Height = 8\n    Width = 8\n"
           "    Bitmap = " +
           HexBlock(bitmap) + "\n  end\nend\n";
}

constexpr int kCx = 16, kCy = 16, kPerRow = 4;

// Image i: one colour, with its first i + 1 columns and its bottom row
// masked out (transparent).
QRgb ColourOf(int i) { return qRgb(40 * i + 20, 200 - 30 * i, (i * 77) % 256); }
bool Masked(int i, int x, int y) { return x <= i || y == kCy - 1; }

struct Built {
    QImage colour;
    QImage mask;
};

Built Draw(int count, int capacity)
{
    int rows = (capacity + kPerRow - 1) / kPerRow;
    Built b{QImage(kCx * kPerRow, kCy * rows, QImage::Format_ARGB32), QImage(kCx * kPerRow, kCy * rows, QImage::Format_Mono)};
    b.colour.fill(qRgb(0, 0, 0));
    b.mask.setColor(0, qRgb(0, 0, 0));
    b.mask.setColor(1, qRgb(255, 255, 255));
    b.mask.fill(0);
    for (int i = 0; i < count; ++i)
        for (int y = 0; y < kCy; ++y)
            for (int x = 0; x < kCx; ++x) {
                int px = (i % kPerRow) * kCx + x, py = (i / kPerRow) * kCy + y;
                b.colour.setPixel(px, py, ColourOf(i));
                b.mask.setPixel(px, py, Masked(i, x, y) ? 1 : 0);
            }
    return b;
}

Bytes Header(int count, int capacity, int cx, int cy, unsigned flags)
{
    Bytes h{'I', 'L'};
    PutLE(h, 0x0101, 2);
    PutLE(h, static_cast<std::uint32_t>(count), 2);
    PutLE(h, static_cast<std::uint32_t>(capacity), 2);
    PutLE(h, 4, 2);
    PutLE(h, static_cast<std::uint32_t>(cx), 2);
    PutLE(h, static_cast<std::uint32_t>(cy), 2);
    PutLE(h, 0xFFFFFFFF, 4); // no background colour
    PutLE(h, flags, 2);
    for (int i = 0; i < 4; ++i)
        PutLE(h, 0xFFFF, 2);
    return h;
}

// The common controls write the file header's size short (the headers only).
Bytes ShortFileSize(Bytes bmp)
{
    bmp[2] = 54;
    bmp[3] = bmp[4] = bmp[5] = 0;
    return bmp;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A masked stream with a 24-bit image bitmap, as ImageList_Write lays it out.
Bytes MaskedStream(int count, int capacity)
{
    Built b = Draw(count, capacity);
    return Join({Header(count, capacity, kCx, kCy, 0x00FF | 0x1000 /* ILC_COLORDDB | ILC_MASK and more */),
                 ShortFileSize(Encode(b.colour.convertToFormat(QImage::Format_RGB32), "BMP")),
                 ShortFileSize(Encode(b.mask, "BMP"))});
}

void ExpectImages(const TImageList& list, int count, bool masked)
{
    ASSERT_EQ(list.Count(), count);
    EXPECT_EQ(list.Width(), kCx);
    EXPECT_EQ(list.Height(), kCy);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const TBitmap* image = list.Image(i);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Width(), kCx);
        ASSERT_EQ(image->Height(), kCy);
        int wrong = 0;
        for (int y = 0; y < kCy; ++y)
            for (int x = 0; x < kCx; ++x) {
                QRgb p = image->PixelARGB(x, y);
                bool clear = masked && Masked(i, x, y);
                bool ok = clear ? qAlpha(p) == 0 : p == (ColourOf(i) | 0xFF000000u);
                if (!ok && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is 0x" << std::hex << p << (clear ? ", not transparent" : "");
            }
        EXPECT_EQ(wrong, 0);
    }
}

std::unique_ptr<TListForm> Load(const Bytes& bitmap)
{
    auto form = std::make_unique<TListForm>(nullptr);
    ReadComponentFromText(ImageListLayout(bitmap), form.get(), TListForm::Published());
    if (!form->ImageList1)
        throw std::runtime_error("no image list");
    return form;
}

TEST(ImageListStream, MaskedImagesInRowsOfFourComeBackWithTheirTransparency)
{
    // Two, four (one full row) and five (into a second row) images, in
    // bitmaps with room for more, as the list grows by four.
    for (auto [count, capacity] : {std::pair{2, 4}, std::pair{4, 8}, std::pair{5, 8}}) {
        SCOPED_TRACE(std::to_string(count) + " images");
        auto form = Load(MaskedStream(count, capacity));
        ExpectImages(*form->ImageList1, count, true);
    }
}

TEST(ImageListStream, ALengthBeforeTheStreamIsTaken)
{
    Bytes stream = MaskedStream(3, 4);
    Bytes prefixed;
    PutLE(prefixed, static_cast<std::uint32_t>(stream.size()), 4);
    prefixed.insert(prefixed.end(), stream.begin(), stream.end());
    ExpectImages(*Load(prefixed)->ImageList1, 3, true);
}

TEST(ImageListStream, WithoutAMaskTheImagesAreOpaque)
{
    Built b = Draw(3, 4);
    auto form = Load(Join({Header(3, 4, kCx, kCy, 0x0018), Encode(b.colour.convertToFormat(QImage::Format_RGB32), "BMP")}));
    ExpectImages(*form->ImageList1, 3, false);
}

// A 32-bit image bitmap keeps alpha in its fourth byte: where any pixel has
// some, that is the images' alpha and the mask is not needed; where none
// has, the mask gives it.
TEST(ImageListStream, ThirtyTwoBitImagesKeepTheirAlphaElseTakeTheMask)
{
    Built b = Draw(2, 4);
    QImage withAlpha = b.colour;
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < kCy; ++y)
            for (int x = 0; x < kCx; ++x)
                if (Masked(i, x, y))
                    withAlpha.setPixel(i * kCx + x, y, qRgba(0, 0, 0, 0));
    // A half-transparent pixel that no mask could give.
    withAlpha.setPixel(kCx - 1, 0, qRgba(10, 20, 30, 128));
    QImage noAlpha = b.colour;
    for (int y = 0; y < noAlpha.height(); ++y)
        for (int x = 0; x < noAlpha.width(); ++x)
            noAlpha.setPixel(x, y, noAlpha.pixel(x, y) & 0x00FFFFFF);
    // The mask says nothing is transparent: the alpha must come from the bitmap.
    QImage emptyMask = b.mask;
    emptyMask.fill(0);

    auto kept = Load(Join({Header(2, 4, kCx, kCy, 0x0021), Bmp32(withAlpha), Encode(emptyMask, "BMP")}));
    const TBitmap* first = kept->ImageList1->Image(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qAlpha(first->PixelARGB(0, 5)), 0);
    EXPECT_EQ(first->PixelARGB(5, 5), ColourOf(0) | 0xFF000000u);
    EXPECT_EQ(qAlpha(first->PixelARGB(kCx - 1, 0)), 128);

    // Here the bitmap's fourth byte is zero throughout, as a plain 32-bit DIB writes it.
    auto masked = Load(Join({Header(2, 4, kCx, kCy, 0x0021), Bmp32(noAlpha), Encode(b.mask, "BMP")}));
    ExpectImages(*masked->ImageList1, 2, true);
}

TEST(ImageListStream, APngStripStillLoads)
{
    QImage strip(2 * 8, 8, QImage::Format_ARGB32);
    strip.fill(qRgb(1, 2, 3));
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            strip.setPixel(x, y, qRgba(200, 100, 50, 255));
    auto form = Load(Encode(strip, "PNG"));
    ASSERT_EQ(form->ImageList1->Count(), 2);
    EXPECT_EQ(form->ImageList1->Width(), 8);
    EXPECT_EQ(form->ImageList1->Image(1)->PixelARGB(3, 3), qRgba(200, 100, 50, 255));
}

// ---- Streams that cannot be read ------------------------------------------------

struct BadStream {
    const char* name;
    std::function<Bytes()> stream;
    std::vector<std::string> words;
};

Bytes With(Bytes b, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<unsigned char>(value >> (8 * i));
    return b;
}

std::vector<BadStream> BadStreams()
{
    const Bytes good = MaskedStream(3, 4);
    const std::size_t imageAt = 28;
    const std::size_t imageSize = good.size() - 28 - Encode(Draw(3, 4).mask, "BMP").size();
    const std::size_t maskAt = imageAt + imageSize;
    return {
        {"HeaderTruncated", [=] { return Cut(good, 20); }, {"Image list stream truncated: the header needs 28 bytes, 20 follow"}},
        {"MagicOnly", [] { return Bytes{'I', 'L'}; }, {"the header needs 28 bytes, 2 follow"}},
        {"NoImageBitmap", [=] { return Cut(good, 28); }, {"the image bitmap needs at least 18 bytes of headers, 0 follow"}},
        {"ImageBitmapTruncated", [=] { return Cut(good, maskAt - 10); },
         {"truncated: the image bitmap needs 54 bytes of headers and " + std::to_string(imageSize - 54) + " bytes of pixels"}},
        {"MaskMissing", [=] { return Cut(good, maskAt); }, {"the mask bitmap needs at least 18 bytes"}},
        {"MaskTruncated", [=] { return Cut(good, good.size() - 1); }, {"truncated: the mask bitmap needs"}},
        {"ImageNotABitmap", [=] { return With(good, imageAt, 'X', 1); }, {"damaged: the image bitmap does not start with \"BM\""}},
        {"CountOverTheBitmap", [=] { return With(good, 4, 5, 2); },
         {"damaged: its header counts 5 images, but its 64 x 16-pixel bitmap holds 4"}},
        {"CountHuge", [=] { return With(good, 4, 0xFFFF, 2); }, {"counts 65535 images"}},
        {"WidthZero", [=] { return With(good, 10, 0, 2); }, {"damaged: its images are 0 x 16 pixels"}},
        {"ImagesWiderThanTheBitmap", [=] { return With(good, 10, 65, 2); },
         {"64 x 16-pixel bitmap cannot hold one 65 x 16 image"}},
        {"ImagesOverTheLimit", [=] { return With(good, 12, 5000, 2); },
         {"could not be set: Image list stream's images too large: 16 x 5000 pixels (at most 1024 a side)"}},
        {"BitmapHeaderSizeUnknown", [=] { return With(good, imageAt + 14, 41, 4); }, {"header has an unknown size (41)"}},
        {"BitmapBitsOdd", [=] { return With(good, imageAt + 28, 7, 2); }, {"the image bitmap has 7 bits a pixel"}},
        {"BitmapPlanes", [=] { return With(good, imageAt + 26, 3, 2); }, {"has 3 planes"}},
        {"BitmapCompressionUnknown", [=] { return With(good, imageAt + 30, 9, 4); }, {"has compression 9 at 24 bits a pixel"}},
        {"BitmapHuge", [=] { return With(good, imageAt + 18, 100000, 4); },
         {"could not be set: Image list bitmap too large: 100000 x 16 pixels"}},
        {"BitmapHeightHugeNegative", [=] { return With(good, imageAt + 22, 0x80000000u, 4); }, {"Image list bitmap too large"}},
        {"BitmapWidthNegative", [=] { return With(good, imageAt + 18, 0xFFFFFFF0u, 4); }, {"the image bitmap is -16 x 16 pixels"}},
        {"PixelsInsideTheHeader", [=] { return With(good, imageAt + 10, 20, 4); }, {"pixels are said to start at 20"}},
        {"PixelsPastTheEnd", [=] { return With(good, imageAt + 10, 0xFFFFFFF0u, 4); }, {"truncated: the image bitmap needs 4294967280 bytes"}},
        {"MaskColoursOverItsBits", [=] { return With(good, maskAt + 46, 300, 4); }, {"the mask bitmap claims 300 colours at 1 bits a pixel"}},
        {"MaskOfAnotherSize", [=] { return With(good, maskAt + 18, 32, 4); }, {"damaged: its mask is 32 x 16 pixels, its images 64 x 16"}},
        {"CompressionAtAnotherDepth", [=] { return With(good, imageAt + 30, 1, 4); }, {"has compression 1 at 24 bits a pixel"}},
    };
}

class ImageListStreamErrors : public ::testing::TestWithParam<BadStream> {};

TEST_P(ImageListStreamErrors, AreReadErrorsAtTheValue)
{
    const BadStream& c = GetParam();
    TListForm form(nullptr);
    try {
        ReadComponentFromText(ImageListLayout(c.stream()), &form, TListForm::Published());
        FAIL() << "accepted";
    } catch (const EReadError& e) {
        const std::string& message = e.Message();
        EXPECT_EQ(message.rfind("Layout error at line 5, column 14: property 'Bitmap' of ImageList1 (TImageList) ", 0), 0u)
            << message;
        for (const std::string& w : c.words)
            EXPECT_NE(message.find(w), std::string::npos) << "'" << w << "' not in: " << message;
    }
    EXPECT_EQ(form.ImageList1, nullptr);
    EXPECT_EQ(form.ComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageListStreamErrors, ::testing::ValuesIn(BadStreams()),
                         [](const ::testing::TestParamInfo<BadStream>& p) { return std::string(p.param.name); });

} // namespace
