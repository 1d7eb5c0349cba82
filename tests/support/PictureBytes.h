#pragma once
// Pictures made in a test, as the bytes a layout stores: encoded by the
// toolkit where it can write the format, assembled here where it cannot (a
// 32-bit BMP with alpha, a GIF, an icon of several sizes), and wrapped as a
// layout's hexadecimal data.

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace picturebytes {

using Bytes = std::vector<unsigned char>;

inline void PutLE(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline std::uint32_t GetLE(const Bytes& in, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(in.at(at + static_cast<std::size_t>(i))) << (8 * i);
    return v;
}

// The image in a format the toolkit writes ("BMP", "PNG", "JPG", "ICO").
inline Bytes Encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality) || bytes.isEmpty())
        throw std::runtime_error(std::string("cannot write a ") + format);
    return Bytes(bytes.begin(), bytes.end());
}

// A 32-bit BMP with a plain 40-byte header (BI_RGB), the fourth byte of
// each pixel holding the image's alpha, rows bottom-up.
inline Bytes Bmp32(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const auto w = static_cast<std::uint32_t>(image.width());
    const auto h = static_cast<std::uint32_t>(image.height());
    Bytes out{'B', 'M'};
    PutLE(out, 54 + w * h * 4, 4);
    PutLE(out, 0, 4);
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, w, 4);
    PutLE(out, h, 4);
    PutLE(out, 1, 2);
    PutLE(out, 32, 2);
    for (int i = 0; i < 6; ++i)
        PutLE(out, 0, 4);
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            PutLE(out, image.pixel(x, y), 4); // B, G, R, A in memory order
    return out;
}

// A GIF89a of up to four colours (palette index per pixel), index 3
// transparent if transparent3 is set. Each pixel is its own LZW code after
// a clear code, so the code size never grows: simple and valid.
inline Bytes Gif(int width, int height, const std::vector<QRgb>& palette, const std::vector<int>& indexes,
                 bool transparent3)
{
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    PutLE(out, static_cast<std::uint32_t>(width), 2);
    PutLE(out, static_cast<std::uint32_t>(height), 2);
    out.insert(out.end(), {0x81, 0, 0}); // global table of 4 colours
    for (int i = 0; i < 4; ++i) {
        QRgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : 0;
        out.insert(out.end(), {static_cast<unsigned char>(qRed(c)), static_cast<unsigned char>(qGreen(c)),
                               static_cast<unsigned char>(qBlue(c))});
    }
    if (transparent3)
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, 3, 0});
    out.push_back(0x2C);
    PutLE(out, 0, 4);
    PutLE(out, static_cast<std::uint32_t>(width), 2);
    PutLE(out, static_cast<std::uint32_t>(height), 2);
    out.push_back(0);
    out.push_back(2); // minimum code size: 3-bit codes, clear = 4, end = 5
    Bytes packed;
    std::uint32_t bits = 0;
    int used = 0;
    auto code = [&](int c) {
        bits |= static_cast<std::uint32_t>(c) << used;
        used += 3;
        while (used >= 8) {
            packed.push_back(static_cast<unsigned char>(bits));
            bits >>= 8;
            used -= 8;
        }
    };
    for (int index : indexes) {
        code(4);
        code(index);
    }
    code(5);
    if (used > 0)
        packed.push_back(static_cast<unsigned char>(bits));
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                   packed.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

// One .ico holding every image, in order: each written by the toolkit as an
// icon of its own, then their directories joined.
inline Bytes Ico(const std::vector<QImage>& images)
{
    std::vector<Bytes> singles;
    for (const QImage& image : images)
        singles.push_back(Encode(image, "ICO"));
    Bytes out;
    PutLE(out, 0, 2);
    PutLE(out, 1, 2);
    PutLE(out, static_cast<std::uint32_t>(singles.size()), 2);
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(singles.size());
    Bytes data;
    for (const Bytes& one : singles) {
        if (GetLE(one, 4, 2) != 1)
            throw std::runtime_error("the toolkit wrote an icon of several images");
        std::uint32_t size = GetLE(one, 6 + 8, 4);
        std::uint32_t at = GetLE(one, 6 + 12, 4);
        out.insert(out.end(), one.begin() + 6, one.begin() + 6 + 12); // entry up to its offset
        PutLE(out, offset + static_cast<std::uint32_t>(data.size()), 4);
        data.insert(data.end(), one.begin() + at, one.begin() + at + size);
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// {hex} as a layout writes binary data, 32 bytes a line.
inline std::string HexBlock(const Bytes& data)
{
    std::string hex = "{";
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i % 32 == 0)
            hex += "\n      ";
        char two[3];
        std::snprintf(two, sizeof two, "%02X", data[i]);
        hex += two;
    }
    return hex + "}";
}

// The first bytes of a stream only, as a file cut short has them.
inline Bytes Cut(Bytes b, std::size_t keep)
{
    b.resize(keep);
    return b;
}

// Picture.Data: the class name, then the graphic's stream, with or without
// a 32-bit length before it.
inline Bytes PictureData(const std::string& className, const Bytes& stream, bool withLength)
{
    Bytes data;
    data.reserve(1 + className.size() + 4 + stream.size());
    data.push_back(static_cast<unsigned char>(className.size()));
    for (char c : className)
        data.push_back(static_cast<unsigned char>(c));
    if (withLength)
        PutLE(data, static_cast<std::uint32_t>(stream.size()), 4);
    data.insert(data.end(), stream.begin(), stream.end());
    return data;
}

} // namespace picturebytes
