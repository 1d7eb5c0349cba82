#include "PixelBlend.h"

#include <cstring>

// Built for the processor's wider vectors too where the compiler can choose
// between builds when the program is loaded.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define LVEX_PIXEL_LOOP [[gnu::target_clones("avx2", "default")]]
#else
#define LVEX_PIXEL_LOOP
#endif

namespace {

// t / 255 rounded to the nearest, for t = a * over + (255 - a) * under + 128:
// (t * 257) >> 16 is exact over that whole range.
constexpr std::uint16_t DivideBy255(std::uint16_t t)
{
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(t) * 257u) >> 16);
}

} // namespace

// Written for the vectoriser: the bytes are taken two at a time as 16-bit
// words, each byte kept in its own half, so that the same few operations on
// 16-bit lanes do every byte and nothing has to be shuffled. Each byte stays
// in its own place whatever the byte order.
LVEX_PIXEL_LOOP void LerpBytes(std::uint8_t* dst, const std::uint8_t* under, const std::uint8_t* over,
                               std::size_t count, std::uint8_t alpha)
{
    const std::uint16_t a = alpha;
    const std::uint16_t rest = 255 - alpha;
    const std::size_t words = count / 2;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint16_t o = 0;
        std::uint16_t u = 0;
        std::memcpy(&o, over + 2 * i, 2);
        std::memcpy(&u, under + 2 * i, 2);
        const auto low = static_cast<std::uint16_t>((o & 0xff) * a + (u & 0xff) * rest + 128);
        const auto high = static_cast<std::uint16_t>((o >> 8) * a + (u >> 8) * rest + 128);
        const auto w = static_cast<std::uint16_t>(DivideBy255(low) | (DivideBy255(high) << 8));
        std::memcpy(dst + 2 * i, &w, 2);
    }
    if (count % 2 != 0) {
        const std::size_t i = count - 1;
        dst[i] = static_cast<std::uint8_t>(DivideBy255(static_cast<std::uint16_t>(a * over[i] + rest * under[i] + 128)));
    }
}
