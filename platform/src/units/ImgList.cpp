#include "GraphicsPrivate.h"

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
    Destroying();
    for (TChangeLink* link : FLinks)
        link->FSender = nullptr;
    FLinks.clear();
}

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
    int pieces = std::max(1, source.width() / FWidth);
    std::vector<std::unique_ptr<TBitmap>> glyphs;
    glyphs.reserve(static_cast<size_t>(pieces));
    for (int i = 0; i < pieces; ++i) {
        // A source smaller than the cell leaves the rest transparent.
        QImage cell(FWidth, FHeight, QImage::Format_ARGB32);
        cell.fill(Qt::transparent);
        if (!source.isNull()) {
            QPainter p(&cell);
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
    FImages = Cut(strip);
    // One change for the whole strip.
    Change();
}

void TImageList::RegisterChanges(TChangeLink* link)
{
    if (!link || link->FSender == this)
        return;
    if (link->FSender)
        link->FSender->UnRegisterChanges(link);
    link->FSender = this;
    FLinks.push_back(link);
}

void TImageList::UnRegisterChanges(TChangeLink* link)
{
    auto it = std::find(FLinks.begin(), FLinks.end(), link);
    if (it == FLinks.end())
        return;
    FLinks.erase(it);
    link->FSender = nullptr;
}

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
