/*
 * Implements the class library's colours, fonts and pictures on top of Qt's image classes. Colours
 * pass through ColorToRGB, which looks system colours up in a fixed table, before Qt sees them.
 * The picture loaders decode through ReadPicture, which holds them to the size limits, and replace
 * the stored image only once decoding has succeeded; then they call Changed, which runs OnChange.
 * JPEG pictures and icons also keep their encoded bytes beside the pixels. TPicture owns a single
 * graphic and gets it either as a copy or by taking it over.
 */
#include "GraphicsPrivate.h"

#include <GIFImg.h>
#include <Jpeg.h>
#include <PngImage.h>

#include <QBuffer>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

struct NamedColor {
    const char* name;
    TColor color;
};

// IdentToColor searches this from the start, so the order carries no meaning, but a name that is
// not listed here is not recognised.
constexpr std::array kColorNames{
    NamedColor{"clBlack", clBlack}, NamedColor{"clMaroon", clMaroon}, NamedColor{"clGreen", clGreen},
    NamedColor{"clOlive", clOlive}, NamedColor{"clNavy", clNavy}, NamedColor{"clPurple", clPurple},
    NamedColor{"clTeal", clTeal}, NamedColor{"clGray", clGray}, NamedColor{"clSilver", clSilver},
    NamedColor{"clRed", clRed}, NamedColor{"clLime", clLime}, NamedColor{"clYellow", clYellow},
    NamedColor{"clBlue", clBlue}, NamedColor{"clFuchsia", clFuchsia}, NamedColor{"clAqua", clAqua},
    NamedColor{"clWhite", clWhite}, NamedColor{"clNone", clNone}, NamedColor{"clDefault", clDefault},
    NamedColor{"clScrollBar", clScrollBar}, NamedColor{"clBackground", clBackground},
    NamedColor{"clActiveCaption", clActiveCaption}, NamedColor{"clMenu", clMenu},
    NamedColor{"clWindow", clWindow}, NamedColor{"clWindowFrame", clWindowFrame},
    NamedColor{"clMenuText", clMenuText}, NamedColor{"clWindowText", clWindowText},
    NamedColor{"clCaptionText", clCaptionText}, NamedColor{"clHighlight", clHighlight},
    NamedColor{"clHighlightText", clHighlightText}, NamedColor{"clBtnFace", clBtnFace},
    NamedColor{"clBtnShadow", clBtnShadow}, NamedColor{"clGrayText", clGrayText},
    NamedColor{"clBtnText", clBtnText}, NamedColor{"clBtnHighlight", clBtnHighlight},
    NamedColor{"cl3DDkShadow", cl3DDkShadow}, NamedColor{"cl3DLight", cl3DLight},
    NamedColor{"clInfoText", clInfoText}, NamedColor{"clInfoBk", clInfoBk},
    NamedColor{"clMoneyGreen", clMoneyGreen}, NamedColor{"clSkyBlue", clSkyBlue},
    NamedColor{"clCream", clCream}, NamedColor{"clMedGray", clMedGray},
    NamedColor{"clLtGray", clLtGray}, NamedColor{"clDkGray", clDkGray},
    NamedColor{"clInactiveCaption", clInactiveCaption}, NamedColor{"clActiveBorder", clActiveBorder},
    NamedColor{"clInactiveBorder", clInactiveBorder}, NamedColor{"clAppWorkSpace", clAppWorkSpace},
    NamedColor{"clInactiveCaptionText", clInactiveCaptionText}, NamedColor{"clHotLight", clHotLight},
    NamedColor{"clGradientActiveCaption", clGradientActiveCaption},
    NamedColor{"clGradientInactiveCaption", clGradientInactiveCaption},
    NamedColor{"clMenuHighlight", clMenuHighlight}, NamedColor{"clMenuBar", clMenuBar},
};

// The classic desktop scheme: the same on every machine, so that pictures
// composed over controls can be computed exactly.
TColor SystemColor(int index)
{
    // Index 25 has no entry and gives black, as does everything above 30.
    switch (index) {
    case 0: return RGB(212, 208, 200);
    case 1: return RGB(58, 110, 165);
    case 2: return RGB(10, 36, 106);
    case 3: return RGB(128, 128, 128);
    case 4: return RGB(212, 208, 200);
    case 5: return clWhite;
    case 6: return clBlack;
    case 7: return clBlack;
    case 8: return clBlack;
    case 9: return clWhite;
    case 10: return RGB(212, 208, 200);
    case 11: return RGB(212, 208, 200);
    case 12: return RGB(128, 128, 128);
    case 13: return RGB(10, 36, 106);
    case 14: return clWhite;
    case 15: return RGB(212, 208, 200);
    case 16: return RGB(128, 128, 128);
    case 17: return RGB(128, 128, 128);
    case 18: return clBlack;
    case 19: return RGB(212, 208, 200);
    case 20: return clWhite;
    case 21: return RGB(64, 64, 64);
    case 22: return RGB(212, 208, 200);
    case 23: return clBlack;
    case 24: return RGB(255, 255, 225);
    case 26: return RGB(0, 0, 128);
    case 27: return RGB(166, 202, 240);
    case 28: return RGB(192, 192, 192);
    case 29: return RGB(10, 36, 106);
    case 30: return RGB(212, 208, 200);
    default: return clBlack;
    }
}

} // namespace

TColor ColorToRGB(TColor color)
{
    // Any bit in common with clSystemColor makes this a table colour, with the index in the low
    // byte. Other colours keep their low 24 bits, and whatever stands above them is dropped.
    if (color & clSystemColor)
        return SystemColor(color & 0xFF);
    return color & 0xFFFFFF;
}

// Leaves color untouched when the name is unknown, so a caller may preset a fallback. Upper and
// lower case are the same to SameText.
bool IdentToColor(const std::string& ident, TColor& color)
{
    for (const auto& entry : kColorNames)
        if (SameText(ident, entry.name)) {
            color = entry.color;
            return true;
        }
    return false;
}

QColor ToQColor(TColor color)
{
    // Split into channels because a TColor has red in its lowest byte, the reverse of Qt's packed
    // order: 0x0000FF is red here and blue there.
    TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

void SetPaletteColour(QWidget* widget, QPalette::ColorRole role, TColor colour)
{
    // Works on a copy, so the other roles stay as they are; the role is set for the active,
    // inactive and disabled states alike.
    QPalette palette = widget->palette();
    palette.setColor(role, ToQColor(colour));
    widget->setPalette(palette);
}

TFont::TFont() = default;

// Runs the handler at once, within the setter. The setters call this only when the value really
// differs, so a handler that sets the same value again does not loop.
void TFont::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TFont::SetName(const std::string& name)
{
    if (name != FName) {
        FName = name;
        Changed();
    }
}

void TFont::SetHeight(int height)
{
    if (height > MaxFontHeight || height < -MaxFontHeight)
        throw ERangeError("Font height out of range: " + std::to_string(height) + " (at most " +
                          std::to_string(MaxFontHeight) + " pixels either way)");
    if (height != FHeight) {
        FHeight = height;
        Changed();
    }
}

int TFont::Size() const
{
    // Points at a fixed 96 pixels an inch, with the sign turned: height -11 is 8.25 points and
    // gives 8, while a positive height gives a negative size.
    return static_cast<int>(std::lround(-FHeight * 72.0 / 96.0));
}

void TFont::SetSize(int points)
{
    // 8 points are 10.67 pixels, rounded to 11 and stored as height -11, which Size turns back
    // into 8. The limit is tested on the double, before the cast, so a huge size cannot overflow
    // the int.
    double pixels = std::round(points * 96.0 / 72.0);
    if (std::abs(pixels) > MaxFontHeight)
        throw ERangeError("Font size out of range: " + std::to_string(points) + " points (at most " +
                          std::to_string(MaxFontHeight * 72 / 96) + " either way)");
    SetHeight(-static_cast<int>(pixels));
}

void TFont::SetColor(TColor color)
{
    if (color != FColor) {
        FColor = color;
        Changed();
    }
}

void TFont::SetCharset(TFontCharset charset)
{
    if (charset != FCharset) {
        FCharset = charset;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles style)
{
    if (style != FStyle) {
        FStyle = style;
        Changed();
    }
}

void TFont::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TFont*>(source)) {
        if (other == this)
            return;
        // Copies the fields directly rather than through the setters, so OnChange runs once for
        // the whole font and no handler sees it half copied. The handler itself is not copied.
        FName = other->FName;
        FHeight = other->FHeight;
        FColor = other->FColor;
        FCharset = other->FCharset;
        FStyle = other->FStyle;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

// The data exists from construction on, so the accessors need no null test; until something is
// loaded the image is null, and its width and height are 0.
TGraphic::TGraphic() : FData(std::make_unique<TGraphicData>()) {}
TGraphic::~TGraphic() = default;

int TGraphic::Width() const { return FData->image.width(); }
int TGraphic::Height() const { return FData->image.height(); }
bool TGraphic::Empty() const { return FData->image.isNull(); }

std::uint32_t TGraphic::PixelARGB(int x, int y) const
{
    const QImage& image = FData->image;
    // Outside the picture the answer is 0, fully transparent. That differs from a black pixel of
    // an opaque picture, which reads 0xFF000000.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    return image.pixel(x, y);
}

void TGraphic::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TGraphic*>(source)) {
        if (other != this) {
            // Any kind of graphic may be the source, as only the pixels are taken. QImage shares
            // them until one side is written to, so this is cheap and later edits stay apart.
            // Classes that hold more than pixels override Assign.
            FData->image = other->FData->image;
            Changed();
        }
        return;
    }
    TPersistent::Assign(source);
}

void TGraphic::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TGraphic::CheckSize(long long width, long long height, const char* what)
{
    // The long long parameters keep the product from overflowing for any two int sides. Negative
    // sizes are not refused here; SetSize raises them to 0 first.
    if (width > MaxGraphicSide || height > MaxGraphicSide || width * height > MaxGraphicPixels)
        throw ERangeError(std::string(what) + " too large: " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels (at most " + std::to_string(MaxGraphicSide) + " a side and " +
                          std::to_string(MaxGraphicPixels) + " in all)");
}

// Starts a new picture in the fill colour; the old pixels are neither kept nor scaled. A size over
// the limit throws before the old picture is touched, and a width or height of 0 leaves the bitmap
// Empty.
void TBitmap::SetSize(int width, int height, TColor fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    CheckSize(width, height, "Bitmap");
    // Colours carry no alpha: a bitmap is opaque, which lets it hide what lies under it.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(fill));
    Data().image = std::move(image);
    Changed();
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    QImage& image = Data().image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    // Each pixel set runs OnChange, even if its colour stays the same, so a handler that redraws
    // is called once for every pixel of a loop.
    image.setPixelColor(x, y, ToQColor(color));
    Changed();
}

namespace {

// Reads a picture, refusing one whose header claims a size over the limits
// before any pixel memory is taken. format is empty to go by the content.
QImage ReadPicture(const std::uint8_t* data, std::size_t size, const char* format, const char* what, QString& error)
{
    // The bytes are not copied: data has to stay valid until the read is done, which holds because
    // nothing but the decoded image leaves this function.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The toolkit's own ceiling, in megabytes, kept at ours whatever its default.
    reader.setAllocationLimit(static_cast<int>(TGraphic::MaxGraphicPixels * 4 / (1024 * 1024)));
    // Some data gives no size before it is decoded; the size is then checked after the read
    // instead.
    if (QSize claimed = reader.size(); claimed.isValid())
        TGraphic::CheckSize(claimed.width(), claimed.height(), what);
    QImage image = reader.read();
    // Unreadable data comes back as a null image with the decoder's words in error, so that each
    // caller picks its own exception text. Only a size over the limits throws from here.
    if (image.isNull())
        error = reader.errorString();
    else
        TGraphic::CheckSize(image.width(), image.height(), what);
    return image;
}

QImage Decode(const std::vector<std::uint8_t>& bytes, const char* format, const char* what, const std::string& invalid)
{
    return DecodePicture(bytes.data(), bytes.size(), format, what, invalid);
}

} // namespace

QImage DecodePicture(const std::uint8_t* data, std::size_t size, const char* format, const char* what,
                     const std::string& invalid)
{
    QString error;
    QImage image = ReadPicture(data, size, format, what, error);
    if (image.isNull())
        throw EInvalidGraphic(invalid + (error.isEmpty() ? std::string() : ": " + error.toStdString()));
    // Palette and grey pictures become 32-bit too, so the rest of the code meets just these two
    // layouts.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void TBitmap::LoadFromData(const std::vector<std::uint8_t>& bytes)
{
    QString error;
    QImage image = ReadPicture(bytes.data(), bytes.size(), "", "Picture", error);
    if (image.isNull())
        throw EInvalidGraphic("Bitmap image is not valid");
    // SetPixel relies on this conversion, as QImage cannot set a free colour in a palette image.
    // The alpha channel of a loaded picture is kept, unlike in a bitmap made by SetSize.
    Data().image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Changed();
}

void TBitmap::SaveToFile(const std::string& fileName) const
{
    const QString path = QString::fromStdString(fileName);
    // The name alone decides the format: "Map.PNG" is written as png. An unknown or absent suffix
    // is refused before the file is opened, so no file is left behind.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        throw EInvalidGraphic("Cannot save a picture as '" + fileName + "': name it .png, .bmp or .jpg");
    QImageWriter writer(path, format);
    if (!writer.write(Data().image))
        throw EFCreateError("Cannot write " + fileName + ": " + writer.errorString().toStdString());
}

void TJPEGImage::LoadFromData(const std::vector<std::uint8_t>& jfif)
{
    QString error;
    QImage image = ReadPicture(jfif.data(), jfif.size(), "jpeg", "JPEG picture", error);
    if (image.isNull())
        throw EInvalidGraphic("JPEG error: " + error.toStdString());
    image = image.convertToFormat(QImage::Format_RGB32);
    // Both members are set only after the decoding worked, so bad data leaves the former picture
    // and its bytes together.
    FStream = jfif;
    Data().image = std::move(image);
    Changed();
}

void TPngImage::LoadFromData(const std::vector<std::uint8_t>& png)
{
    Data().image = Decode(png, "png", "PNG picture", "PNG image is not valid");
    Changed();
}

void TGIFImage::LoadFromData(const std::vector<std::uint8_t>& gif)
{
    // The reader stops after the first frame: the picture is that frame.
    Data().image = Decode(gif, "gif", "GIF picture", "GIF image is not valid");
    Changed();
}

void TIcon::LoadFromData(const std::vector<std::uint8_t>& ico)
{
    // The first image of the directory is the picture; the window icon
    // takes them all (WindowIconOf).
    QImage image = Decode(ico, "ico", "Icon", "Icon image is not valid");
    // Kept because only the first image is decoded here; WindowIconOf reads the other sizes from
    // these bytes later.
    FStream = ico;
    Data().image = std::move(image);
    Changed();
}

void TIcon::Assign(const TPersistent* source)
{
    // The bytes must match the pixels: if another kind of graphic left them in place, WindowIconOf
    // would still show the former icon. They are changed before TGraphic::Assign, so an OnChange
    // handler already sees the right ones.
    if (auto* other = dynamic_cast<const TIcon*>(source))
        FStream = other->FStream;
    else if (dynamic_cast<const TGraphic*>(source))
        FStream.clear();
    TGraphic::Assign(source);
}

QIcon WindowIconOf(const TIcon& icon)
{
    QIcon result;
    if (icon.Empty())
        return result;
    const std::vector<std::uint8_t>& stream = icon.Stream();
    if (!stream.empty()) {
        // A view of the icon's own bytes without a copy, good as long as the icon is not changed
        // during this call.
        QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char*>(stream.data()), static_cast<qsizetype>(stream.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        reader.setAllocationLimit(static_cast<int>(TGraphic::MaxGraphicPixels * 4 / (1024 * 1024)));
        // A directory may claim thousands of entries: take the first few
        // sizes, and no more pixels in all than one picture may have.
        constexpr int kMostSizes = 16;
        long long pixels = 0;
        for (int i = 0; i < std::min(reader.imageCount(), kMostSizes); ++i) {
            // The reader already stands at the first image, so only later ones need the jump; one
            // that cannot be reached ends the search.
            if (i > 0 && !reader.jumpToImage(i))
                break;
            QImage image = reader.read();
            // A damaged entry is passed over and the sizes after it still get their turn.
            if (image.isNull())
                continue;
            pixels += static_cast<long long>(image.width()) * image.height();
            // The sum runs over all images read so far: 256 x 256 and 48 x 48 make 67840. The
            // image that goes over the limit is left out, and those before it stay in the icon.
            if (pixels > TGraphic::MaxGraphicPixels)
                break;
            result.addPixmap(QPixmap::fromImage(image));
        }
    }
    // Reached with nothing added when the icon was assigned from another kind of graphic and has
    // no bytes, or when no entry could be read; the decoded picture then serves as the only size.
    if (result.isNull())
        result.addPixmap(QPixmap::fromImage(ImageOf(icon)));
    return result;
}

void TJPEGImage::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TJPEGImage*>(source))
        FStream = other->FStream;
    TGraphic::Assign(source);
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

namespace {

// Makes a graphic of the same kind, so that the copy can take over the encoded bytes as well as
// the pixels. A kind not listed here becomes a TBitmap with the pixels alone, so a new graphic
// class needs its own branch.
std::unique_ptr<TGraphic> CloneGraphic(const TGraphic& graphic)
{
    std::unique_ptr<TGraphic> copy;
    if (dynamic_cast<const TJPEGImage*>(&graphic))
        copy = std::make_unique<TJPEGImage>();
    else if (dynamic_cast<const TIcon*>(&graphic))
        copy = std::make_unique<TIcon>();
    else if (dynamic_cast<const TPngImage*>(&graphic))
        copy = std::make_unique<TPngImage>();
    else if (dynamic_cast<const TGIFImage*>(&graphic))
        copy = std::make_unique<TGIFImage>();
    else
        copy = std::make_unique<TBitmap>();
    // Assign is called on the new object, which has no OnChange yet, so no handler runs for the
    // copy itself.
    copy->Assign(&graphic);
    return copy;
}

} // namespace

void TPicture::SetGraphic(const TGraphic* graphic)
{
    // The caller keeps its graphic. The copy is finished before the old one is destroyed, so
    // passing this picture's own graphic works too. Null empties the picture.
    FGraphic = graphic ? CloneGraphic(*graphic) : nullptr;
    Changed();
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> graphic)
{
    // Takes the object itself without a copy, and the graphic held before is destroyed; null
    // empties the picture.
    FGraphic = std::move(graphic);
    Changed();
}

void TPicture::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TPicture*>(source)) {
        // Assigning a picture to itself does nothing and does not run OnChange.
        if (other != this)
            SetGraphic(other->Graphic());
        return;
    }
    if (auto* graphic = dynamic_cast<const TGraphic*>(source)) {
        SetGraphic(graphic);
        return;
    }
    TPersistent::Assign(source);
}
