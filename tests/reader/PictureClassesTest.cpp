// Every picture class a layout's Picture.Data is written with, read as real
// files store it: a small picture drawn here, encoded by the toolkit (or
// assembled where it cannot write the format), framed as its class frames
// it, read through the loader and checked pixel by pixel against what was
// drawn. Damaged or unknown pictures are read errors at the value.

#include "PictureBytes.h"

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Graphics.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace picturebytes;

// Unlike a form that loads itself, this one does nothing in its constructor. Each test passes its
// own layout text and the Published() table to the reader, which fills Image1 by name.
class TPictureForm : public TForm {
public:
    TImage* Image1 = nullptr;
    explicit TPictureForm(TComponent* owner) : TForm(owner) {}
    static const TPublished<TPictureForm>& Published()
    {
        static const TPublished<TPictureForm> table("TPictureForm", {Field<&TPictureForm::Image1>("Image1")});
        return table;
    }
};

// The value must stay on the third line, after four spaces, the 12 characters of Picture.Data and
// the 3 of the equals sign with its blanks. That puts it at column 4 + 12 + 3 + 1 = 20, the
// position the error tests expect in the message.
std::string PictureLayout(const Bytes& pictureData)
{
    return "object Form1: TPictureForm\n  object Image1: TImage\n    Picture.Data = " + HexBlock(pictureData) +
           "\n  end\nend\n";
}

// 32 x 32 in four 16 x 16 quadrants, so that a JPEG's blocks each hold one
// colour. A quadrant's colour is checked at a point well inside it.
constexpr int kSide = 32;
struct Probe {
    int x, y;
};
// Listed in the order of the colour arrays: top left, top right, bottom left, bottom right. Probe
// q therefore belongs to colours[q].
constexpr Probe kProbes[] = {{4, 4}, {27, 4}, {4, 27}, {27, 27}};

QImage Quadrants(const QRgb colours[4], QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image.setPixel(x, y, colours[(y >= kSide / 2) * 2 + (x >= kSide / 2)]);
    return image.convertToFormat(format);
}

const QRgb kOpaque[4] = {qRgb(200, 30, 40), qRgb(20, 180, 60), qRgb(30, 40, 210), qRgb(250, 250, 250)};
// The last quadrant transparent, for the formats that keep alpha.
const QRgb kWithHole[4] = {qRgb(200, 30, 40), qRgb(20, 180, 60), qRgb(30, 40, 210), qRgba(0, 0, 0, 0)};
const QRgb kBlackWhite[4] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)};

// An indexed image of the quadrants with a colour table of n entries (the
// toolkit writes 4 bits a pixel up to 16 colours, 8 above).
QImage Indexed(const QRgb colours[4], int n)
{
    // The four colours come first and greys fill the rest, so n = 40 adds (4, 4, 4) up to (39, 39,
    // 39). None of the greys equals a quadrant's colour, so each pixel still finds its exact
    // entry.
    QList<QRgb> table(colours, colours + 4);
    for (int i = 4; i < n; ++i)
        table.push_back(qRgb(i, i, i));
    return Quadrants(colours).convertToFormat(QImage::Format_Indexed8, table);
}

// Byte 28 is the low byte of the bit count in a BMP header: 14 bytes of file header and 14 into
// the info header. at() throws if the data is shorter than that.
Bytes BitsPerPixel(const Bytes& bmp) { return {bmp.at(28)}; }

// One row of the table. The picture is a function, so the bytes are encoded when the test calls
// it, and an encoder that throws fails that one case instead of the building of the table.
struct PictureCase {
    const char* name;
    std::string className;  // as the layout spells it
    std::string expected;   // the class of the graphic read
    std::function<Bytes()> picture;
    bool withLength;
    const QRgb* colours;
    int tolerance;          // per channel; JPEG is lossy
};

std::vector<PictureCase> PictureCases()
{
    // Returns a function that captures the image by value, as it is called long after this one has
    // returned. The check on the depth keeps a case honest: if the toolkit chose another depth
    // than the case is named for, the case fails instead of testing the wrong format.
    auto bmp = [](QImage image, int bits) {
        return [image, bits] {
            Bytes b = Encode(image, "BMP");
            if (BitsPerPixel(b) != Bytes{static_cast<unsigned char>(bits)})
                throw std::runtime_error("the toolkit wrote " + std::to_string(b.at(28)) + " bits a pixel, not " +
                                         std::to_string(bits));
            return b;
        };
    };
    auto png = [](const QRgb* c) { return [c] { return Encode(Quadrants(c), "PNG"); }; };
    auto jpeg = [] { return Encode(Quadrants(kOpaque, QImage::Format_RGB32), "JPG", 95); };
    auto ico = [] { return Ico({Quadrants(kWithHole)}); };
    auto gif = [] {
        std::vector<int> indexes;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                indexes.push_back((y >= kSide / 2) * 2 + (x >= kSide / 2));
        // The fourth palette entry is an opaque dark grey, while the case expects a transparent
        // fourth quadrant. The case can pass only if the reader honours the transparency and does
        // not show the palette's colour.
        return Gif(kSide, kSide, {kWithHole[0], kWithHole[1], kWithHole[2], qRgb(9, 9, 9)}, indexes, true);
    };
    return {
        {"Bitmap1Bit", "TBitmap", "TBitmap", bmp(Quadrants(kBlackWhite, QImage::Format_Mono), 1), true, kBlackWhite, 0},
        {"Bitmap4Bit", "TBitmap", "TBitmap", bmp(Indexed(kOpaque, 4), 4), true, kOpaque, 0},
        {"Bitmap8Bit", "TBitmap", "TBitmap", bmp(Indexed(kOpaque, 40), 8), true, kOpaque, 0},
        {"Bitmap24Bit", "TBitmap", "TBitmap", bmp(Quadrants(kOpaque, QImage::Format_RGB32), 24), true, kOpaque, 0},
        // A plain 32-bit bitmap's fourth byte is not alpha: the picture is opaque.
        {"Bitmap32Bit", "TBitmap", "TBitmap", [] { return Bmp32(Quadrants(kOpaque)); }, true, kOpaque, 0},
        {"PngInABitmap", "TBitmap", "TBitmap", png(kOpaque), true, kOpaque, 0},
        {"PngImage", "TPngImage", "TPngImage", png(kWithHole), false, kWithHole, 0},
        {"PngImageAnyCase", "TPNGIMAGE", "TPngImage", png(kWithHole), false, kWithHole, 0},
        {"PngImageWithLength", "TPngImage", "TPngImage", png(kWithHole), true, kWithHole, 0},
        {"PngObject", "TPNGObject", "TPngImage", png(kWithHole), false, kWithHole, 0},
        {"PortableNetworkGraphic", "TPortableNetworkGraphic", "TPngImage", png(kWithHole), true, kWithHole, 0},
        {"PortableNetworkGraphicBare", "TPortableNetworkGraphic", "TPngImage", png(kWithHole), false, kWithHole, 0},
        {"Icon", "TIcon", "TIcon", ico, false, kWithHole, 0},
        {"IconWithLength", "TIcon", "TIcon", ico, true, kWithHole, 0},
        {"Jpeg", "TJPEGImage", "TJPEGImage", jpeg, true, kOpaque, 2},
        {"JpegOtherCase", "TJpegImage", "TJPEGImage", jpeg, true, kOpaque, 2},
        {"Gif", "TGIFImage", "TGIFImage", gif, false, kWithHole, 0},
        {"GifWithLength", "TGifImage", "TGIFImage", gif, true, kWithHole, 0},
    };
}

::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance)
{
    // A transparent pixel's colour does not matter.
    if (qAlpha(expected) == 0 && qAlpha(actual) == 0)
        return ::testing::AssertionSuccess();
    // The largest difference over the four channels decides, alpha among them. With a tolerance of
    // 2, a red of 202 passes for 200 and 203 does not; an opaque pixel read as transparent is off
    // by 255 and fails everywhere.
    int worst = std::max({std::abs(qRed(actual) - qRed(expected)), std::abs(qGreen(actual) - qGreen(expected)),
                          std::abs(qBlue(actual) - qBlue(expected)), std::abs(qAlpha(actual) - qAlpha(expected))});
    if (worst <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected << std::dec
                                         << " within " << tolerance;
}

class PictureClasses : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureClasses, ReadAsDrawn)
{
    const PictureCase& c = GetParam();
    TPictureForm form(nullptr);
    // The encoded picture is framed with its class name, and with a length if the case asks for
    // one, then written as hex into the layout and read back by the loader.
    ReadComponentFromText(PictureLayout(PictureData(c.className, c.picture(), c.withLength)), &form,
                          TPictureForm::Published());
    ASSERT_NE(form.Image1, nullptr);
    const TGraphic* graphic = form.Image1->Picture()->Graphic();
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->ClassName(), c.expected);
    // The size has to be right before pixels are read, because the probes reach up to 27 in both
    // directions.
    ASSERT_EQ(graphic->Width(), kSide);
    ASSERT_EQ(graphic->Height(), kSide);
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE("quadrant " + std::to_string(q));
        EXPECT_TRUE(Near(graphic->PixelARGB(kProbes[q].x, kProbes[q].y), c.colours[q], c.tolerance));
    }
    // A copy of the picture keeps the graphic's class and pixels.
    TPicture copy;
    copy.Assign(form.Image1->Picture());
    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_EQ(copy.Graphic()->ClassName(), c.expected);
    // Compared with the graphic that was read and not with the drawn colour, so it holds exactly
    // for JPEG too. The fourth probe lies in the quadrant that is transparent in the cases with
    // alpha.
    EXPECT_EQ(copy.Graphic()->PixelARGB(kProbes[3].x, kProbes[3].y), graphic->PixelARGB(kProbes[3].x, kProbes[3].y));
}

// The case's name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Table, PictureClasses, ::testing::ValuesIn(PictureCases()),
                         [](const ::testing::TestParamInfo<PictureCase>& p) { return std::string(p.param.name); });

// A bitmap whose length is 0 is an empty picture, as a cleared one is written.
TEST(PictureClassesEmpty, ABitmapOfLengthZeroIsEmpty)
{
    TPictureForm form(nullptr);
    ReadComponentFromText(PictureLayout(PictureData("TBitmap", {}, true)), &form, TPictureForm::Published());
    ASSERT_NE(form.Image1, nullptr);
    // A length of 0 still yields a graphic object of the named class. It is the object that is
    // empty, not the pointer that is null.
    const TGraphic* graphic = form.Image1->Picture()->Graphic();
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->ClassName(), "TBitmap");
    EXPECT_TRUE(graphic->Empty());
}

// ---- Pictures that cannot be read ---------------------------------------------

struct BadPicture {
    const char* name;
    std::function<Bytes()> data;
    // Each of these must occur somewhere in the message, in any order.
    std::vector<std::string> words;
};

std::vector<BadPicture> BadPictures()
{
    const Bytes pngFile = Encode(Quadrants(kOpaque), "PNG");
    const Bytes icoFile = Ico({Quadrants(kOpaque)});
    const Bytes bmpFile = Encode(Quadrants(kOpaque, QImage::Format_RGB32), "BMP");
    const Bytes jpegFile = Encode(Quadrants(kOpaque, QImage::Format_RGB32), "JPG");
    // In BitmapTruncated the first 8 bytes are the name's length byte and the 7 letters of
    // TBitmap. Of the 100 bytes kept after them, 4 are the picture's length, which leaves the 96
    // that the message reports.
    return {
        {"UnknownClass", [=] { return PictureData("TMetafile", {1, 2, 3}, false); },
         {"picture of class 'TMetafile', which cannot be read",
          "expected one of TBitmap, TJPEGImage, TPngImage, TPNGObject, TPortableNetworkGraphic, TIcon, TGIFImage"}},
        {"JpegInABitmap", [=] { return PictureData("TBitmap", jpegFile, true); },
         {"TBitmap data that does not start as BMP (42 4D) or PNG (89 50 4E 47 0D 0A 1A 0A) does"}},
        {"BitmapWithoutLength", [=] { return PictureData("TBitmap", bmpFile, false); }, {"TBitmap data", "length says"}},
        {"BitmapLengthShort", [=] { return PictureData("TBitmap", Cut(bmpFile, 3), false); },
         {"TBitmap data truncated: expected a 4-byte length, found 3 bytes"}},
        {"BitmapTruncated", [=] { return Cut(PictureData("TBitmap", bmpFile, true), 8 + 100); },
         {"TBitmap data truncated: its length says " + std::to_string(bmpFile.size()) + " bytes, only 96 follow"}},
        {"BitmapBodyDamaged",
         [=] {
             // A copy, since a value captured by a plain lambda is const. The signature at the
             // start stays intact, so the data gets past the check of its first bytes and fails
             // only when it is decoded.
             Bytes b = bmpFile;
             b[28] = 7; // bits a pixel
             return PictureData("TBitmap", b, true);
         },
         {"holds a corrupt picture"}},
        {"PngNotPng", [=] { return PictureData("TPngImage", jpegFile, false); },
         {"TPngImage data that does not start as PNG (89 50 4E 47 0D 0A 1A 0A) does, bare or after a 4-byte length"}},
        {"PngLengthLies",
         [=] {
             Bytes b = PictureData("TPortableNetworkGraphic", pngFile, true);
             // Flipping the lowest bit makes the stated length one more or one less than the
             // number of bytes that follow.
             b[24] ^= 0x01; // the length's low byte, after the name's length byte and its 23 characters
             return b;
         },
         {"TPortableNetworkGraphic data"}},
        {"PngTruncated", [=] { return PictureData("TPngImage", Cut(pngFile, pngFile.size() / 2), false); },
         {"holds a corrupt picture: PNG image is not valid"}},
        {"IconNotIcon", [=] { return PictureData("TIcon", pngFile, false); },
         {"TIcon data that does not start as icon (00 00 01 00) does"}},
        {"IconTruncated", [=] { return PictureData("TIcon", Cut(icoFile, 30), false); },
         {"holds a corrupt picture: Icon image is not valid"}},
        {"GifNotGif", [=] { return PictureData("TGIFImage", pngFile, false); }, {"does not start as GIF (47 49 46 38)"}},
        {"GifTruncated",
         [=] { return PictureData("TGIFImage", Bytes{'G', 'I', 'F', '8', '9', 'a', 4, 0}, false); },
         {"holds a corrupt picture: GIF image is not valid"}},
    };
}

class PictureErrors : public ::testing::TestWithParam<BadPicture> {};

TEST_P(PictureErrors, AreReadErrorsAtTheValue)
{
    const BadPicture& c = GetParam();
    TPictureForm form(nullptr);
    try {
        ReadComponentFromText(PictureLayout(c.data()), &form, TPictureForm::Published());
        FAIL() << "accepted";
    } catch (const EReadError& e) {
        const std::string& message = e.Message();
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the place and the property.
        EXPECT_EQ(message.rfind("Layout error at line 3, column 20: property 'Picture.Data' of Image1 (TImage) ", 0),
                  0u)
            << message;
        for (const std::string& w : c.words)
            EXPECT_NE(message.find(w), std::string::npos) << "'" << w << "' not in: " << message;
    }
    // The line that names Image1 comes before the bad value, so these check that a failed read
    // leaves neither a filled field nor a half-read component on the form.
    EXPECT_EQ(form.Image1, nullptr);
    EXPECT_EQ(form.ComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PictureErrors, ::testing::ValuesIn(BadPictures()),
                         [](const ::testing::TestParamInfo<BadPicture>& p) { return std::string(p.param.name); });

} // namespace
