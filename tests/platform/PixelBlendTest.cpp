// The byte-wise blend that composes layered windows: exact to the nearest
// level for every alpha and every pair of bytes, at any length and alignment,
// in place or not.

#include "PixelBlend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::uint8_t Expected(int under, int over, int alpha)
{
    // (alpha * over + (255 - alpha) * under) / 255, rounded half up.
    return static_cast<std::uint8_t>((2 * (alpha * over + (255 - alpha) * under) + 255) / 510);
}

TEST(PixelBlend, EveryAlphaAndEveryPairOfBytesRoundsToTheNearestLevel)
{
    std::vector<std::uint8_t> under(65536), over(65536), dst(65536);
    for (int i = 0; i < 65536; ++i) {
        under[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i & 0xff);
        over[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i >> 8);
    }
    for (int alpha = 0; alpha < 256; ++alpha) {
        LerpBytes(dst.data(), under.data(), over.data(), dst.size(), static_cast<std::uint8_t>(alpha));
        for (int i = 0; i < 65536; ++i) {
            if (dst[static_cast<size_t>(i)] != Expected(i & 0xff, i >> 8, alpha)) {
                FAIL() << "alpha " << alpha << ", under " << (i & 0xff) << ", over " << (i >> 8) << ": got "
                       << int(dst[static_cast<size_t>(i)]) << ", expected " << int(Expected(i & 0xff, i >> 8, alpha));
            }
        }
    }
}

// Short and odd lengths take the loop's tails; the bytes around stay as they were.
TEST(PixelBlend, AnyLengthAndAlignmentInPlaceOrNotTouchesOnlyItsBytes)
{
    enum class Into { Apart, Under, Over };
    for (Into into : {Into::Apart, Into::Under, Into::Over}) {
        for (size_t start = 0; start < 4; ++start) {
            for (size_t count = 0; count <= 70; ++count) {
                std::vector<std::uint8_t> under(80), over(80), apart(80, 0x5a);
                for (size_t i = 0; i < 80; ++i) {
                    under[i] = static_cast<std::uint8_t>(i * 37 + 11);
                    over[i] = static_cast<std::uint8_t>(i * 101 + 3);
                }
                const std::vector<std::uint8_t> u0 = under, o0 = over;
                std::vector<std::uint8_t>& dst = into == Into::Under ? under : into == Into::Over ? over : apart;
                const std::vector<std::uint8_t> before = dst;
                LerpBytes(dst.data() + start, under.data() + start, over.data() + start, count, 77);
                for (size_t i = 0; i < 80; ++i) {
                    const bool inside = i >= start && i < start + count;
                    const std::uint8_t want = inside ? Expected(u0[i], o0[i], 77) : before[i];
                    ASSERT_EQ(dst[i], want) << "into " << int(into) << ", start " << start << ", count " << count
                                            << ", byte " << i;
                }
            }
        }
    }
}

} // namespace
