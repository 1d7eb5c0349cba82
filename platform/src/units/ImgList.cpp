/*
 * Keeps a list of equally sized images and tells its owner and the registered links when they
 * change. Images come in as strips, which Cut divides into cells, or from a stream, whose bitmaps
 * are decoded here after imagelist::Parse has checked them. New images are built completely before
 * they replace or join the old ones, so a failed load leaves the list as it was. A link and its
 * list point at each other, and whichever goes first clears the other's pointer.
 */
#include "GraphicsPrivate.h"
#include "ImageListStream.h"

#include <ImgList.h>

#include <QPainter>

#include <algorithm>

TChangeLink::~TChangeLink()
{
    if (FSender)
        FSender->UnRegisterChanges(this);
}

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

TImageList::~TImageList()
{
    // Has to come first: Change returns early once the component is marked as being destroyed.
    Destroying();
    // The links are not owned and may outlive the list. With FSender cleared, their destructors do
    // not call into a freed list.
    for (TChangeLink* link : FLinks)
        link->FSender = nullptr;
    FLinks.clear();
}

// Only the upper limit throws; zero and negative sizes become 1, which also keeps Cut from
// dividing by zero.
int TImageList::CheckSize(int value, const char* what)
{
    if (value > MaxImageSize)
        throw ERangeError(std::string("Image list ") + what + " too large: " + std::to_string(value) +
                          " pixels (at most " + std::to_string(MaxImageSize) + ")");
    return std::max(value, 1);
}

void TImageList::SetWidth(int value)
{
    value = CheckSize(value, "width");
    if (value == FWidth)
        return;
    // The images held so far were cut to the old width, so they go. Setting the same width again
    // keeps them.
    FWidth = value;
    FImages.clear();
    Change();
}

void TImageList::SetHeight(int value)
{
    value = CheckSize(value, "height");
    if (value == FHeight)
        return;
    FHeight = value;
    FImages.clear();
    Change();
}

std::vector<std::unique_ptr<TBitmap>> TImageList::Cut(const TBitmap& image) const
{
    const QImage& source = ImageOf(image);
    // Columns left over at the right are dropped: a source 50 wide gives three cells of 16. An
    // empty or narrower source still gives one cell.
    int pieces = std::max(1, source.width() / FWidth);
    std::vector<std::unique_ptr<TBitmap>> glyphs;
    glyphs.reserve(static_cast<size_t>(pieces));
    for (int i = 0; i < pieces; ++i) {
        // A source smaller than the cell leaves the rest transparent.
        QImage cell(FWidth, FHeight, QImage::Format_ARGB32);
        cell.fill(Qt::transparent);
        if (!source.isNull()) {
            QPainter p(&cell);
            // Copies the source's alpha as it is instead of blending.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(0, 0), source, QRect(i * FWidth, 0, FWidth, FHeight));
        }
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->Data().image = std::move(cell);
        glyphs.push_back(std::move(bitmap));
    }
    return glyphs;
}

int TImageList::Add(const TBitmap& image)
{
    int first = Count();
    std::vector<std::unique_ptr<TBitmap>> glyphs = Cut(image);
    // With the cutting done and the room reserved, the loop cannot fail halfway and leave part of
    // a strip in the list.
    FImages.reserve(FImages.size() + glyphs.size());
    for (auto& glyph : glyphs)
        FImages.push_back(std::move(glyph));
    Change();
    return first;
}

bool TImageList::GetBitmap(int index, TBitmap& image) const
{
    const TBitmap* glyph = Image(index);
    if (!glyph)
        return false;
    image.Assign(glyph);
    return true;
}

// The pointer is borrowed and lasts until its image is removed or replaced. Add does not disturb
// it, since only the owning pointers move.
const TBitmap* TImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FImages[static_cast<size_t>(index)].get();
}

void TImageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EInvalidOperation("Image list index out of bounds (" + std::to_string(index) + ")");
    // Later images move down by one, so indexes kept elsewhere may now mean another image.
    FImages.erase(FImages.begin() + index);
    Change();
}

void TImageList::Clear()
{
    if (FImages.empty())
        return;
    FImages.clear();
    Change();
}

void TImageList::LoadStrip(const std::vector<std::uint8_t>& png)
{
    TBitmap strip;
    strip.LoadFromData(png);
    // Replaces the images, where Add appends, and cuts with the current width and height.
    FImages = Cut(strip);
    // One change for the whole strip.
    Change();
}

namespace {

// A bitmap of the stream, decoded. A 32-bit one is read with its fourth byte
// as alpha; if that byte is zero throughout, the bitmap has no alpha.
QImage DecodeStreamBitmap(std::span<const std::uint8_t> bmp, const char* what)
{
    imagelist::BmpLayout layout = imagelist::MeasureBmp(bmp, what);
    const std::string invalid = std::string("Image list stream's ") + what + " is not valid";
    // Other bitmaps, including 32-bit ones that bring their own colour masks, go to the reader as
    // they are.
    if (layout.bitCount == 32 && layout.compression == 0) {
        std::vector<std::uint8_t> declared = imagelist::DeclareAlpha(bmp, layout);
        QImage image = DecodePicture(declared.data(), declared.size(), "bmp", "Image list bitmap", invalid);
        bool anyAlpha = false;
        for (int y = 0; y < image.height() && !anyAlpha; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width() && !anyAlpha; ++x)
                anyAlpha = qAlpha(line[x]) != 0;
        }
        // Kept as alpha, a byte that is zero throughout would make the whole image invisible.
        // Dropping the channel also lets LoadFromStream see that the mask is needed.
        return anyAlpha ? image : image.convertToFormat(QImage::Format_RGB32);
    }
    return DecodePicture(bmp.data(), bmp.size(), "bmp", "Image list bitmap", invalid);
}

} // namespace

void TImageList::LoadFromStream(const std::vector<std::uint8_t>& stream)
{
    // Throws before anything in the list has changed. The parts point into stream, which stays
    // alive for the whole call.
    imagelist::Stream parts = imagelist::Parse(stream);
    std::vector<std::unique_ptr<TBitmap>> images;
    if (parts.count > 0) {
        QImage colour = DecodeStreamBitmap(parts.image, "image bitmap");
        QImage mask;
        // The bitmap's own alpha wins over the mask. This must be asked before the conversion
        // below, which gives every bitmap an alpha channel.
        bool useMask = !parts.mask.empty() && !colour.hasAlphaChannel();
        if (useMask)
            mask = DecodeStreamBitmap(parts.mask, "mask bitmap");
        colour = colour.convertToFormat(QImage::Format_ARGB32);
        const int perRow = colour.width() / parts.width;
        images.reserve(static_cast<std::size_t>(parts.count));
        for (int i = 0; i < parts.count; ++i) {
            // With 4 images to a row and cells of 16 x 16, image 5 is at column 1, row 1, so left
            // and top are both 16.
            const int left = (i % perRow) * parts.width;
            const int top = (i / perRow) * parts.height;
            QImage cell = colour.copy(left, top, parts.width, parts.height);
            if (useMask)
                // Set (white) mask pixels are the transparent ones.
                for (int y = 0; y < cell.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
                    // The mask covers the whole bitmap, so it is read at left + x and top + y,
                    // while line counts from the cell's own edge. The colour stays and only the
                    // alpha goes to 0.
                    for (int x = 0; x < cell.width(); ++x)
                        if (qGray(mask.pixel(left + x, top + y)) >= 128)
                            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 0);
                }
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->Data().image = std::move(cell);
            images.push_back(std::move(bitmap));
        }
    }
    // Set directly, because SetWidth and SetHeight would clear the images and report changes with
    // the list half loaded.
    FWidth = parts.width;
    FHeight = parts.height;
    FImages = std::move(images);
    Change();
}

// A link belongs to one list at a time and stands in FLinks once: registering it again does
// nothing, and registering it elsewhere takes it from its old list first.
void TImageList::RegisterChanges(TChangeLink* link)
{
    if (!link || link->FSender == this)
        return;
    if (link->FSender)
        link->FSender->UnRegisterChanges(link);
    link->FSender = this;
    FLinks.push_back(link);
}

// A link not registered here is left alone, so its tie to another list survives.
void TImageList::UnRegisterChanges(TChangeLink* link)
{
    auto it = std::find(FLinks.begin(), FLinks.end(), link);
    if (it == FLinks.end())
        return;
    FLinks.erase(it);
    link->FSender = nullptr;
}

// Calls the list's own handler first, then the links in the order they registered. The walk uses a
// copy, and each link is looked up in FLinks before it is touched, so one that a handler has just
// freed is skipped. A link added during the walk waits for the next change.
void TImageList::Change()
{
    if (ComponentState() & csDestroying)
        return;
    if (OnChange)
        OnChange(this);
    // A handler may unregister links while we walk them.
    for (TChangeLink* link : std::vector<TChangeLink*>(FLinks))
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end() && link->OnChange)
            link->OnChange(this);
}
