// Picture.Data is unpacked in two steps: the graphic's class name, then, for
// JPEG pictures, the length-prefixed JFIF stream. Damaged data must be refused
// with the property's position, never read past its end.

#include "FormText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Joins the pieces in the order given, so a case can write its length bytes, text and stream
// apart.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

const formtext::Position kAt{12, 20};
// Exactly 13 bytes, opening with FF D8. The length prefixes 12, 13 and 14 below are chosen around
// that size, so adding or dropping a byte here means changing them and the expected messages.
const Bytes kJfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0xFF, 0xD9};

TEST(PictureData, SplitsClassNameFromGraphicData)
{
    Bytes data = Concat({{10}, Text("TJPEGImage"), {13, 0, 0, 0}, kJfif});
    formtext::PictureData picture = formtext::SplitPictureData(data, kAt);
    EXPECT_EQ(picture.className, "TJPEGImage");
    // The split leaves the four length bytes in place; taking them off is the job of JpegStream.
    EXPECT_EQ(picture.data, Concat({{13, 0, 0, 0}, kJfif}));
    EXPECT_EQ(formtext::JpegStream(picture.data, kAt), kJfif);

    // A name that uses up the whole input is valid: the split leaves it to the next step to decide
    // whether empty data is acceptable.
    formtext::PictureData bare = formtext::SplitPictureData(Concat({{7}, Text("TBitmap")}), kAt);
    EXPECT_EQ(bare.className, "TBitmap");
    EXPECT_TRUE(bare.data.empty());
}

TEST(PictureData, LengthIsLittleEndianAndMayExceedOneByte)
{
    // 0x0102 is 258 bytes, written low byte first as 02 01 00 00. Reading only the first byte
    // would give 2 and leave 256 bytes over; reading high byte first would ask for far more than
    // is there.
    Bytes stream(0x0102, 0x00);
    stream[0] = 0xFF;
    stream[1] = 0xD8;
    Bytes data = Concat({{0x02, 0x01, 0x00, 0x00}, stream});
    EXPECT_EQ(formtext::JpegStream(data, kAt), stream);
}

struct BadData {
    const char* name;
    Bytes bytes;
    std::vector<std::string> words;
};

TEST(PictureData, DamagedClassNameIsRefused)
{
    // The first byte counts the name's bytes: 10 before the five letters of "TJPEG" gives "needs
    // 10 bytes, only 5 follow". The last case has a correct length, so only the check on the
    // characters can refuse it.
    const std::vector<BadData> cases = {
        {"Empty", {}, {"picture data is empty"}},
        {"NameLengthZero", {0, 1, 2}, {"class name length is 0"}},
        {"NameTruncated", Concat({{10}, Text("TJPEG")}), {"truncated", "needs 10 bytes, only 5 follow"}},
        {"LengthByteOnly", {255}, {"truncated", "needs 255 bytes, only 0 follow"}},
        {"NameNotIdentifier", Concat({{3}, {'1', 0, 'x'}}), {"class name"}},
    };
    for (const BadData& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            formtext::SplitPictureData(c.bytes, kAt);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            // rfind with start 0 can match only at the beginning, so this checks that the message
            // starts with the position.
            EXPECT_EQ(e.Message().rfind("Layout error at line 12, column 20: ", 0), 0u) << e.Message();
            for (const std::string& w : c.words)
                EXPECT_NE(e.Message().find(w), std::string::npos) << e.Message();
        }
    }
}

TEST(PictureData, DamagedJpegStreamIsRefused)
{
    // 4294967295 must stay unsigned and be compared with the bytes that remain: adding the 4
    // prefix bytes in 32 bits would wrap to 3 and seem to fit. EmptyStream and HalfMarker have
    // matching lengths, so they reach the marker check with fewer than the two bytes it looks at.
    const std::vector<BadData> cases = {
        {"NoLength", {}, {"truncated", "4-byte length", "found 0 bytes"}},
        {"ShortLength", {4, 0, 0}, {"truncated", "found 3 bytes"}},
        {"StreamTruncated", Concat({{14, 0, 0, 0}, kJfif}), {"truncated", "says 14 bytes, only 13 follow"}},
        {"HugeLength", Concat({{0xFF, 0xFF, 0xFF, 0xFF}, kJfif}), {"says 4294967295 bytes"}},
        {"BytesAfterStream", Concat({{12, 0, 0, 0}, kJfif}), {"1 byte after the 12-byte stream"}},
        {"NotJpeg", Concat({{4, 0, 0, 0}, {0x89, 'P', 'N', 'G'}}), {"does not start with FF D8"}},
        {"EmptyStream", {0, 0, 0, 0}, {"does not start with FF D8"}},
        {"HalfMarker", {1, 0, 0, 0, 0xFF}, {"does not start with FF D8"}},
    };
    for (const BadData& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            formtext::JpegStream(c.bytes, kAt);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message().rfind("Layout error at line 12, column 20: ", 0), 0u) << e.Message();
            for (const std::string& w : c.words)
                EXPECT_NE(e.Message().find(w), std::string::npos) << e.Message();
        }
    }
}

} // namespace
