#pragma once
// The image list stream the common controls write (ImageList_Write), as a
// layout stores a TImageList's Bitmap: a 28-byte header, then the images as
// one BMP file, then their mask as another when the header's flags ask for
// one. Plain C++ that only finds and checks the parts; the BMP files are
// decoded by the toolkit's own reader. The input may be hostile: every field
// is checked before it is used, and nothing is read past the end.
//
//   offset  size  field
//        0     2  magic "IL"
//        2     2  version (0x0101)
//        4     2  number of images
//        6     2  number of images the list has room for
//        8     2  growth step
//       10     2  image width (cx)
//       12     2  image height (cy)
//       14     4  background colour (0x00BBGGRR, or 0xFFFFFFFF for none)
//       18     2  flags (ILC_MASK = 1: a mask follows the images)
//       20     8  four overlay image indexes (-1 for none)
//       28        the images: a BMP file, images in rows, left to right,
//                 top to bottom, as many a row as the bitmap is wide (4)
//                 the mask: a monochrome BMP file of the same size, set
//                 (white) where the image is transparent

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace imagelist {

constexpr unsigned ILC_MASK = 0x0001;
constexpr std::size_t kHeaderSize = 28;

struct Stream {
    int version = 0;
    int count = 0;
    int capacity = 0;
    int grow = 0;
    int width = 0;
    int height = 0;
    std::uint32_t background = 0;
    unsigned flags = 0;
    int overlays[4] = {-1, -1, -1, -1};
    // The BMP files, within the data given to Parse.
    std::span<const std::uint8_t> image;
    std::span<const std::uint8_t> mask; // empty without ILC_MASK
};

// What a BMP file's headers say about it.
struct BmpLayout {
    std::size_t size = 0; // of the whole file: headers, colours and pixels
    int width = 0;
    int height = 0; // positive whichever way the rows run
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::size_t infoSize = 0;
    std::size_t pixelOffset = 0;
};

// True if the data starts with "IL", or with a 32-bit length of the rest
// and then "IL".
bool IsStream(std::span<const std::uint8_t> data);

// Splits a stream into its header and bitmaps. Throws EInvalidGraphic naming
// the field at fault for a stream that is truncated or whose header does not
// fit its bitmaps, ERangeError for sizes over the limits of TImageList and
// TGraphic. Bytes after the last bitmap are left alone.
Stream Parse(std::span<const std::uint8_t> data);

// Reads the headers of the BMP file at the start of data and works out its
// size from them (the file header's own size field is not trusted: the
// common controls write it short). what names the bitmap in messages.
BmpLayout MeasureBmp(std::span<const std::uint8_t> data, const char* what);

// A 32-bit BMP's pixels carry a fourth byte that a plain BMP header leaves
// unused; the common controls keep the images' alpha there. Returns the same
// file with a header that declares that byte alpha, for the toolkit's reader.
std::vector<std::uint8_t> DeclareAlpha(std::span<const std::uint8_t> bmp, const BmpLayout& layout);

} // namespace imagelist
