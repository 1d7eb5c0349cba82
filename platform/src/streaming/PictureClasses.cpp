#include "PictureClasses.h"
#include "PropertyKinds.h"

#include <GIFImg.h>
#include <Graphics.h>
#include <Jpeg.h>
#include <PngImage.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace formstream {

namespace {

using Bytes = std::vector<unsigned char>;

// How a graphic class writes its own data after the class name. The class
// library's bitmaps and JPEG pictures put a 32-bit little-endian length
// first; its PNG, GIF and icon classes write the stream bare. Another class
// library writes its PNG picture with the length: the classes marked Either
// take both.
enum class Framing { Length, Either };

struct Format {
    const char* name; // for messages: "PNG"
    std::string_view signature;
};

constexpr Format kBmp{"BMP", std::string_view("BM", 2)};
constexpr Format kPng{"PNG", std::string_view("\x89PNG\r\n\x1A\n", 8)};
constexpr Format kIco{"icon", std::string_view("\0\0\1\0", 4)};
constexpr Format kGif{"GIF", std::string_view("GIF8", 4)};

bool StartsWith(const Bytes& data, std::size_t at, const Format& f)
{
    if (data.size() < at || data.size() - at < f.signature.size())
        return false;
    for (std::size_t i = 0; i < f.signature.size(); ++i)
        if (data[at + i] != static_cast<unsigned char>(f.signature[i]))
            return false;
    return true;
}

std::string Hex(std::string_view signature)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (char c : signature) {
        auto b = static_cast<unsigned char>(c);
        s += (s.empty() ? "" : " ") + std::string{digits[b >> 4], digits[b & 15]};
    }
    return s;
}

std::string Count(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

std::uint32_t Le32(const Bytes& data)
{
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

// The stream inside a class's data: after a 32-bit length that must match
// what follows exactly, or (Either) bare. It must start with one of the
// formats' signatures. what names the data in messages ("TPngImage data").
Bytes Stream(const Bytes& data, Framing framing, std::initializer_list<Format> formats, const std::string& what,
             const Value& v, Reader& r)
{
    auto startsAt = [&](std::size_t at) {
        for (const Format& f : formats)
            if (StartsWith(data, at, f))
                return true;
        return false;
    };
    auto expected = [&] {
        std::string list;
        for (const Format& f : formats)
            list += (list.empty() ? "" : " or ") + std::string(f.name) + " (" + Hex(f.signature) + ")";
        return list;
    };
    if (framing == Framing::Either) {
        bool lengthFits = data.size() >= 4 && Le32(data) == data.size() - 4;
        if (startsAt(0) && !(lengthFits && startsAt(4)))
            return data;
        if (!startsAt(4))
            r.Fail(v.pos, "holds " + what + " that does not start as " + expected() +
                              " does, bare or after a 4-byte length");
    }
    if (data.size() < 4)
        r.Fail(v.pos, "holds " + what + " truncated: expected a 4-byte length, found " + Count(data.size()));
    std::size_t length = Le32(data);
    std::size_t available = data.size() - 4;
    if (length > available)
        r.Fail(v.pos, "holds " + what + " truncated: its length says " + Count(length) + ", only " +
                          std::to_string(available) + " follow");
    // Bytes past the announced stream mean the length is wrong; a decoder
    // would ignore them and hide the damage.
    if (length < available)
        r.Fail(v.pos, "holds " + what + " with " + Count(available - length) + " after the " +
                          std::to_string(length) + "-byte stream its length announces");
    if (!startsAt(4))
        r.Fail(v.pos, "holds " + what + " that does not start as " + expected() + " does");
    return {data.begin() + 4, data.end()};
}

template <class G>
std::unique_ptr<TGraphic> Load(const Bytes& stream)
{
    auto graphic = std::make_unique<G>();
    graphic->LoadFromData(stream);
    return graphic;
}

struct GraphicClass {
    const char* name;
    std::unique_ptr<TGraphic> (*read)(const Bytes& data, const std::string& what, const Value& v, Reader& r);
};

template <class G, Framing framing, const Format&... formats>
std::unique_ptr<TGraphic> Read(const Bytes& data, const std::string& what, const Value& v, Reader& r)
{
    return Load<G>(Stream(data, framing, {formats...}, what, v, r));
}

// A bitmap of length 0 is an empty one, as the class library writes a
// picture whose bitmap was cleared.
std::unique_ptr<TGraphic> ReadBitmap(const Bytes& data, const std::string& what, const Value& v, Reader& r)
{
    if (data.size() == 4 && Le32(data) == 0)
        return std::make_unique<TBitmap>();
    return Read<TBitmap, Framing::Length, kBmp, kPng>(data, what, v, r);
}

std::unique_ptr<TGraphic> ReadJpeg(const Bytes& data, const std::string&, const Value& v, Reader&)
{
    return Load<TJPEGImage>(formtext::JpegStream(data, v.pos));
}

// Names compare without regard to case, as the class library's do.
const std::array kClasses{
    // A bitmap's stream is a BMP file; a PNG file is taken too, as this
    // library's earlier layouts stored one there.
    GraphicClass{"TBitmap", &ReadBitmap},
    GraphicClass{"TJPEGImage", &ReadJpeg},
    GraphicClass{"TPngImage", &Read<TPngImage, Framing::Either, kPng>},
    GraphicClass{"TPNGObject", &Read<TPngImage, Framing::Either, kPng>},
    GraphicClass{"TPortableNetworkGraphic", &Read<TPngImage, Framing::Either, kPng>},
    GraphicClass{"TIcon", &Read<TIcon, Framing::Either, kIco>},
    GraphicClass{"TGIFImage", &Read<TGIFImage, Framing::Either, kGif>},
};

std::string ClassList()
{
    std::string list;
    for (const GraphicClass& c : kClasses)
        list += (list.empty() ? "" : ", ") + std::string(c.name);
    return list;
}

} // namespace

void SetPictureData(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Value::Kind::Binary, r);
    formtext::PictureData picture = formtext::SplitPictureData(v.bytes, v.pos);
    const GraphicClass* cls = nullptr;
    for (const GraphicClass& c : kClasses)
        if (SameText(c.name, picture.className))
            cls = &c;
    if (!cls)
        r.Fail(v.pos, "holds a picture of class '" + picture.className + "', which cannot be read (expected one of " +
                          ClassList() + ")");
    std::unique_ptr<TGraphic> graphic;
    try {
        graphic = cls->read(picture.data, picture.className + " data", v, r);
    } catch (const EInvalidGraphic& e) {
        r.Fail(v.pos, "holds a corrupt picture: " + e.Message());
    }
    As<TPicture>(object)->TakeGraphic(std::move(graphic));
}

void SetIconData(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Value::Kind::Binary, r);
    // Decoded into a new icon first: a failure leaves the form's icon alone.
    TIcon icon;
    try {
        icon.LoadFromData(Stream(v.bytes, Framing::Either, {kIco}, "icon data", v, r));
    } catch (const EInvalidGraphic& e) {
        r.Fail(v.pos, "holds a corrupt icon: " + e.Message());
    }
    As<TIcon>(object)->Assign(&icon);
}

void SetBitmapData(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Value::Kind::Binary, r);
    // Decoded into a new bitmap first: a failure leaves the glyph alone.
    std::unique_ptr<TGraphic> bitmap;
    try {
        bitmap = ReadBitmap(v.bytes, "bitmap data", v, r);
    } catch (const EInvalidGraphic& e) {
        r.Fail(v.pos, "holds a corrupt bitmap: " + e.Message());
    }
    As<TBitmap>(object)->Assign(bitmap.get());
}

} // namespace formstream
