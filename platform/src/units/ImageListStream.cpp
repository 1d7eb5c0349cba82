/*
 * Finds the parts of an image list stream and checks that they fit each other, without decoding a
 * pixel. Parse reads the fixed header, then has MeasureBmp work out where the image bitmap ends,
 * because the mask, if there is one, begins right there. The spans in the result point into the
 * caller's bytes, so those bytes must outlive the Stream. DeclareAlpha is a separate step for the
 * decoding side, which measures one of the spans again and hands over the layout.
 */
#include "ImageListStream.h"

#include <Graphics.h>
#include <ImgList.h>

#include <string>

namespace imagelist {

namespace {

// Little-endian, with no bounds check: the caller must already know that at + 1 lies inside d. The
// bytes 34 12 give 0x1234.
std::uint32_t U16(std::span<const std::uint8_t> d, std::size_t at)
{
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8;
}

std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at)
{
    return U16(d, at) | U16(d, at + 2) << 16;
}

// Low byte first, so that U16 reads the value back; bits above the lowest sixteen are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::string Bytes(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// The text passed in carries on the sentence begun here, as in "truncated: ...". It does not
// return, so code after a failed check needs no else.
[[noreturn]] void Invalid(const std::string& what) { throw EInvalidGraphic("Image list stream " + what); }

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
constexpr std::size_t kFileHeader = 14;

} // namespace

// Each form tests the size before it touches a byte. In the longer form the length must match as
// well: 100 bytes in all need a prefix of 96.
bool IsStream(std::span<const std::uint8_t> data)
{
    if (data.size() >= 2 && data[0] == 'I' && data[1] == 'L')
        return true;
    return data.size() >= 6 && U32(data, 0) == data.size() - 4 && data[4] == 'I' && data[5] == 'L';
}

BmpLayout MeasureBmp(std::span<const std::uint8_t> d, const char* what)
{
    const std::string name = what;
    // Eighteen bytes reach the end of the info header's size field, enough for the reads at 10 and
    // 14 below. Each branch checks the rest once that size is known.
    if (d.size() < kFileHeader + 4)
        Invalid("truncated: the " + name + " needs at least " + Bytes(kFileHeader + 4) + " of headers, " +
                std::to_string(d.size()) + " follow");
    if (d[0] != 'B' || d[1] != 'M')
        Invalid("damaged: the " + name + " does not start with \"BM\"");
    BmpLayout b;
    b.infoSize = U32(d, kFileHeader);
    std::uint32_t offBits = U32(d, 10);
    // 64 bits wide, so that negating even the lowest 32-bit height cannot overflow.
    long long width = 0, height = 0;
    std::uint32_t planes = 0, colours = 0;
    std::size_t colourSize = 4;
    if (b.infoSize == 12) {
        // The oldest header: 16-bit sizes, three bytes a colour.
        if (d.size() < kFileHeader + 12)
            Invalid("truncated: the " + name + "'s header needs " + Bytes(kFileHeader + 12) + ", " +
                    std::to_string(d.size()) + " follow");
        // This header has no fields for compression or a colour count, so both stay 0: plain
        // pixels and, up to 8 bits, a full colour table.
        width = U16(d, 18);
        height = U16(d, 20);
        planes = U16(d, 22);
        b.bitCount = static_cast<int>(U16(d, 24));
        colourSize = 3;
    } else if (b.infoSize == 40 || b.infoSize == 52 || b.infoSize == 56 || b.infoSize == 108 || b.infoSize == 124) {
        // The five sizes share their first 40 bytes, so one set of offsets serves them all. Even
        // the shortest makes 54 bytes certain, and the last field read, the colour count, ends at
        // 50.
        if (d.size() < kFileHeader + b.infoSize)
            Invalid("truncated: the " + name + "'s header needs " + Bytes(kFileHeader + b.infoSize) + ", " +
                    std::to_string(d.size()) + " follow");
        width = static_cast<std::int32_t>(U32(d, 18));
        height = static_cast<std::int32_t>(U32(d, 22));
        planes = U16(d, 26);
        b.bitCount = static_cast<int>(U16(d, 28));
        b.compression = U32(d, 30);
        colours = U32(d, 46);
    } else {
        Invalid("damaged: the " + name + "'s header has an unknown size (" + std::to_string(b.infoSize) + ")");
    }
    // A negative height means rows stored from the top down. The sign moves to topDown, so the
    // sums below work with a positive height, and DeclareAlpha puts it back.
    if (height < 0) {
        b.topDown = true;
        height = -height;
    }
    if (planes != 1)
        Invalid("damaged: the " + name + " has " + std::to_string(planes) + " planes (expected 1)");
    const int bits = b.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Invalid("damaged: the " + name + " has " + std::to_string(bits) + " bits a pixel");
    bool rle = b.compression == BI_RLE8 || b.compression == BI_RLE4;
    // Run-length coding goes only with its own depth, 8 or 4 bits, and colour masks only with 16
    // or 32. The size sums below then have just two cases, run-length or fixed rows.
    if (!(b.compression == BI_RGB || (b.compression == BI_RLE8 && bits == 8) || (b.compression == BI_RLE4 && bits == 4) ||
          (b.compression == BI_BITFIELDS && (bits == 16 || bits == 32))))
        Invalid("damaged: the " + name + " has compression " + std::to_string(b.compression) + " at " +
                std::to_string(bits) + " bits a pixel");
    if (width <= 0 || height <= 0)
        Invalid("damaged: the " + name + " is " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    TGraphic::CheckSize(width, height, "Image list bitmap");
    b.width = static_cast<int>(width);
    b.height = static_cast<int>(height);

    if (bits <= 8) {
        std::uint32_t most = 1u << bits;
        if (colours > most)
            Invalid("damaged: the " + name + " claims " + std::to_string(colours) + " colours at " +
                    std::to_string(bits) + " bits a pixel");
        if (colours == 0)
            colours = most;
    } else if (colours > 256) {
        // A table a true-colour bitmap may carry for display on palettes.
        Invalid("damaged: the " + name + " claims " + std::to_string(colours) + " colours");
    }
    // An 8-bit bitmap with a 40-byte header and no colour count has 14 + 40 + 256 * 4 = 1078 bytes
    // here. Its pixels may start later than that, but not earlier.
    std::size_t headers = kFileHeader + b.infoSize + colours * colourSize;
    if (b.compression == BI_BITFIELDS && b.infoSize == 40)
        headers += 12; // the three colour masks follow a plain header
    if (offBits < headers)
        Invalid("damaged: the " + name + "'s pixels are said to start at " + std::to_string(offBits) +
                ", inside its " + Bytes(headers) + " of headers and colours");
    b.pixelOffset = offBits;

    std::size_t pixels = 0;
    if (rle) {
        // The length of run-length data does not follow from width and height, so the header has
        // to state it.
        pixels = U32(d, 34);
        if (pixels == 0)
            Invalid("damaged: the compressed " + name + " does not say its size");
    } else {
        // Rows are padded to four bytes; the sizes are checked above, so this fits.
        std::size_t stride = ((static_cast<std::size_t>(b.width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
        // Five pixels at 24 bits are 15 bytes and make a stride of 16, so ten such rows take 160
        // bytes.
        pixels = stride * static_cast<std::size_t>(b.height);
    }
    // The first test keeps the subtraction from going below zero, and subtracting instead of
    // adding keeps a large offset from wrapping around.
    if (pixels > d.size() || b.pixelOffset > d.size() - pixels)
        Invalid("truncated: the " + name + " needs " + Bytes(b.pixelOffset) + " of headers and " + Bytes(pixels) +
                " of pixels, " + std::to_string(d.size()) + " follow");
    // Counted from the stated pixel offset, so a gap between the colours and the pixels is
    // included.
    b.size = b.pixelOffset + pixels;
    return b;
}

Stream Parse(std::span<const std::uint8_t> data)
{
    if (!IsStream(data))
        Invalid("damaged: it does not start with \"IL\"");
    if (data[0] != 'I')
        data = data.subspan(4); // after a 32-bit length of the rest
    if (data.size() < kHeaderSize)
        Invalid("truncated: the header needs " + Bytes(kHeaderSize) + ", " + std::to_string(data.size()) + " follow");
    Stream s;
    s.version = static_cast<int>(U16(data, 2));
    s.count = static_cast<int>(U16(data, 4));
    s.capacity = static_cast<int>(U16(data, 6));
    s.grow = static_cast<int>(U16(data, 8));
    s.width = static_cast<int>(U16(data, 10));
    s.height = static_cast<int>(U16(data, 12));
    s.background = U32(data, 14);
    s.flags = U16(data, 18);
    // Read as signed, so 0xFFFF becomes -1. The last index ends at byte 28, the header size
    // checked above.
    for (int i = 0; i < 4; ++i)
        s.overlays[i] = static_cast<std::int16_t>(U16(data, 20 + 2 * static_cast<std::size_t>(i)));
    // Must come before the divisions by these sizes further down.
    if (s.width == 0 || s.height == 0)
        Invalid("damaged: its images are " + std::to_string(s.width) + " x " + std::to_string(s.height) + " pixels");
    if (s.width > TImageList::MaxImageSize || s.height > TImageList::MaxImageSize)
        throw ERangeError("Image list stream's images too large: " + std::to_string(s.width) + " x " +
                          std::to_string(s.height) + " pixels (at most " + std::to_string(TImageList::MaxImageSize) +
                          " a side)");

    std::span<const std::uint8_t> rest = data.subspan(kHeaderSize);
    // MeasureBmp throws unless the whole bitmap is there, so the cuts below stay within rest.
    BmpLayout image = MeasureBmp(rest, "image bitmap");
    s.image = rest.first(image.size);
    rest = rest.subspan(image.size);
    // The images lie in rows as wide as the bitmap; each row holds the same number.
    if (image.width < s.width || image.height < s.height)
        Invalid("damaged: its " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                "-pixel bitmap cannot hold one " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                " image");
    // At least 1 after the check above. Ten 16 x 16 images in a bitmap 64 wide lie 4 to a row and
    // need (10 + 3) / 4 = 3 rows, 48 pixels. A bitmap 32 high holds 8 and is refused.
    long long perRow = image.width / s.width;
    long long rows = (s.count + perRow - 1) / perRow;
    if (rows * s.height > image.height)
        Invalid("damaged: its header counts " + std::to_string(s.count) + " images, but its " +
                std::to_string(image.width) + " x " + std::to_string(image.height) + "-pixel bitmap holds " +
                std::to_string(perRow * (image.height / s.height)));
    // Equal sizes let LoadFromStream find a mask pixel at the same coordinates as its image pixel.
    if (s.flags & ILC_MASK) {
        BmpLayout mask = MeasureBmp(rest, "mask bitmap");
        if (mask.width != image.width || mask.height != image.height)
            Invalid("damaged: its mask is " + std::to_string(mask.width) + " x " + std::to_string(mask.height) +
                    " pixels, its images " + std::to_string(image.width) + " x " + std::to_string(image.height));
        s.mask = rest.first(mask.size);
    }
    return s;
}

// The layout must be MeasureBmp's for these same bytes, with 32 bits a pixel and no compression,
// because the new header states its own depth and masks whatever the layout says. The pixel bytes
// are copied unchanged; the old headers, a colour table and bytes after the pixels are dropped.
std::vector<std::uint8_t> DeclareAlpha(std::span<const std::uint8_t> bmp, const BmpLayout& layout)
{
    constexpr std::uint32_t kV4 = 108;
    std::span<const std::uint8_t> pixels = bmp.subspan(layout.pixelOffset, layout.size - layout.pixelOffset);
    std::vector<std::uint8_t> out;
    out.reserve(kFileHeader + kV4 + pixels.size());
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(kFileHeader + kV4 + pixels.size()));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(kFileHeader + kV4));
    Put32(out, kV4);
    Put32(out, static_cast<std::uint32_t>(layout.width));
    // Without the sign a top-down bitmap would come out upside down.
    Put32(out, static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height));
    Put16(out, 1);
    Put16(out, 32);
    // The masks below count only with this compression; as BI_RGB the fourth byte would stay
    // unused.
    Put32(out, BI_BITFIELDS);
    Put32(out, static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0); // pixels per metre, both ways
    Put32(out, 0);
    Put32(out, 0); // colours used and important
    Put32(out, 0);
    Put32(out, 0x00FF0000); // red, green, blue and alpha masks
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x73524742); // 'sRGB'
    // 74 bytes are written by now. The 48 zeros added here bring the pixels to offset 122, the
    // start given in the file header.
    out.resize(kFileHeader + kV4, 0); // end points and gamma, unused with sRGB
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace imagelist
