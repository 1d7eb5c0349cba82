#include "PixelBlend.h"

// Built for the processor's widest vectors too where the compiler can choose
// between builds at load time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define LVEX_PIXEL_LOOP [[gnu::target_clones("avx2", "default")]]
#else
#define LVEX_PIXEL_LOOP
#endif

// Written for the vectoriser: the same arithmetic on every byte, in 16 bits.
// With t = a * over + (255 - a) * under + 128, (t + (t >> 8)) >> 8 is t / 255
// rounded to the nearest for every t the sum can reach.
LVEX_PIXEL_LOOP void LerpBytes(std::uint8_t* dst, const std::uint8_t* under, const std::uint8_t* over, std::size_t count,
               std::uint8_t alpha)
{
    const std::uint16_t a = alpha;
    const std::uint16_t rest = 255 - alpha;
    for (std::size_t i = 0; i < count; ++i) {
        const auto t = static_cast<std::uint16_t>(a * over[i] + rest * under[i] + 128);
        const auto u = static_cast<std::uint16_t>(t + (t >> 8));
        dst[i] = static_cast<std::uint8_t>(u >> 8);
    }
}
