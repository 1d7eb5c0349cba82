// TImageList: glyphs of one size, read from a PNG strip as a layout stores
// them, added from bitmaps, and changes reported to the lists' holders.

#include "ApplicationTesting.h"

#include <ImgList.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Built from the path the compiler was given for this source, then two directories up, so this
// file's depth in the tree matters: moving it one level breaks every test here that reads a
// picture.
const std::filesystem::path kResources = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "resources";

std::unique_ptr<TBitmap> LoadPicture(const std::string& file)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromData(ReadBytes(kResources / file));
    return bitmap;
}

// Every pixel of the glyph equals the source's pixel at the offset.
::testing::AssertionResult SamePixels(const TBitmap& glyph, const TBitmap& source, int offsetX)
{
    // The loops run over the glyph's size, not the source's, so a 16 wide glyph can be held
    // against a 48 wide strip. A glyph without pixels matches anything, so size has to be checked
    // separately.
    for (int y = 0; y < glyph.Height(); ++y)
        for (int x = 0; x < glyph.Width(); ++x)
            if (glyph.PixelARGB(x, y) != source.PixelARGB(x + offsetX, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                     << glyph.PixelARGB(x, y) << ", source has "
                                                     << source.PixelARGB(x + offsetX, y);
    return ::testing::AssertionSuccess();
}

// Counts notifications and keeps only the last sender. Handlers are bound to its address, so it
// has to stay in place while changes can still be reported to it.
struct ChangeCounter {
    int changes = 0;
    TObject* sender = nullptr;
    void Changed(TObject* Sender)
    {
        ++changes;
        sender = Sender;
    }
};

class ImageListTest : public ToolkitTest {
protected:
    TImageList list{nullptr};
};

TEST_F(ImageListTest, StartsEmptyAtSixteenBySixteen)
{
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);
    EXPECT_EQ(list.Count(), 0);
    TBitmap untouched;
    // Index 0 is already past the end of an empty list: the call reports false and leaves the
    // caller's bitmap as it was.
    EXPECT_FALSE(list.GetBitmap(0, untouched));
    EXPECT_TRUE(untouched.Empty());
}

TEST_F(ImageListTest, LoadStripCutsTheShippedStripIntoItsThreeGlyphs)
{
    list.LoadStrip(ReadBytes(kResources / "toolbar_glyphs.png"));
    // Fatal if it fails, since the loop below asks for glyphs 0 to 2.
    ASSERT_EQ(list.Count(), 3);

    auto strip = LoadPicture("toolbar_glyphs.png");
    ASSERT_EQ(strip->Width(), 48);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        TBitmap glyph;
        ASSERT_TRUE(list.GetBitmap(i, glyph));
        EXPECT_EQ(glyph.Width(), 16);
        EXPECT_EQ(glyph.Height(), 16);
        // Glyph i starts at column 16 * i, so the last one covers columns 32 to 47 of the 48.
        EXPECT_TRUE(SamePixels(glyph, *strip, 16 * i));
        EXPECT_TRUE(SamePixels(glyph, *LoadPicture("glyph" + std::to_string(i) + ".png"), 0));
    }
    // The glyphs differ from one another, so the cut is at the right place.
    TBitmap a, b;
    list.GetBitmap(0, a);
    list.GetBitmap(1, b);
    EXPECT_FALSE(SamePixels(a, b, 0));
}

TEST_F(ImageListTest, LoadStripReplacesWhatWasThereAndReportsOneChange)
{
    TBitmap one;
    one.SetSize(16, 16, clRed);
    // Added before the handler is bound, so this change is not counted. It also makes replacing (3
    // glyphs) distinguishable from appending (4).
    list.Add(one);
    ChangeCounter counter;
    list.OnChange = TNotifyEvent::Bind<&ChangeCounter::Changed>(&counter);

    list.LoadStrip(ReadBytes(kResources / "toolbar_glyphs.png"));

    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(counter.sender, &list);
}

TEST_F(ImageListTest, LoadStripOfSomethingElseThrowsAndKeepsTheList)
{
    list.LoadStrip(ReadBytes(kResources / "toolbar_glyphs.png"));
    // Nine bytes of plain text, which no picture decoder accepts. The count afterwards shows that
    // a failed load leaves the three earlier glyphs in the list.
    EXPECT_THROW(list.LoadStrip({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}), EInvalidGraphic);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ImageListTest, AddCutsAWideBitmapAndPadsASmallOne)
{
    TBitmap wide;
    // 40 columns make two whole images of 16 and leave 8 over.
    wide.SetSize(40, 16, clBlue);
    wide.SetPixel(16, 0, clLime); // first pixel of the second image
    wide.SetPixel(35, 0, clRed);  // in the leftover 8 columns: not an image
    // The result is the index of the first image added, not how many went in: two are added here
    // and it is 0, so the next Add returns 2.
    EXPECT_EQ(list.Add(wide), 0);
    ASSERT_EQ(list.Count(), 2);

    TBitmap second;
    ASSERT_TRUE(list.GetBitmap(1, second));
    EXPECT_EQ(second.PixelARGB(0, 0), 0xFF00FF00u);
    // Pixel 15,15 of the second image is column 31, row 15 of the wide bitmap, which still has the
    // blue fill.
    EXPECT_EQ(second.PixelARGB(15, 15), 0xFF0000FFu);

    TBitmap small;
    small.SetSize(10, 10, clYellow);
    EXPECT_EQ(list.Add(small), 2);
    ASSERT_EQ(list.Count(), 3);
    TBitmap third;
    ASSERT_TRUE(list.GetBitmap(2, third));
    EXPECT_EQ(third.Width(), 16);
    // 9,9 is the last pixel the 10 by 10 source covers and 10,10 the first beyond it. Shifting
    // right by 24 leaves just the alpha byte.
    EXPECT_EQ(third.PixelARGB(9, 9), 0xFFFFFF00u);
    EXPECT_EQ(third.PixelARGB(10, 10) >> 24, 0u) << "outside the source is transparent";
}

TEST_F(ImageListTest, DeleteClearAndANewSizeEmptyOrShrinkTheList)
{
    auto strip = LoadPicture("toolbar_glyphs.png");
    list.Add(*strip);
    ASSERT_EQ(list.Count(), 3);
    list.Delete(0);
    ASSERT_EQ(list.Count(), 2);
    TBitmap first;
    list.GetBitmap(0, first);
    EXPECT_TRUE(SamePixels(first, *strip, 16)) << "the second glyph moved up";
    // Two images remain, at 0 and 1, so 2 is the first index out of range.
    EXPECT_THROW(list.Delete(2), EInvalidOperation);

    ChangeCounter counter;
    list.OnChange = TNotifyEvent::Bind<&ChangeCounter::Changed>(&counter);
    list.SetWidth(16);
    EXPECT_EQ(counter.changes, 0) << "same width, nothing to do";
    list.SetWidth(24);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(counter.changes, 1);
    list.Add(*strip);
    EXPECT_EQ(list.Count(), 2) << "48 pixels hold two images 24 wide";
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // One change each for the new width, the Add and the Clear. The Add counts once although it
    // brought in two images.
    EXPECT_EQ(counter.changes, 3);
}

TEST_F(ImageListTest, ChangeLinksHearChangesUntilEitherSideGoes)
{
    ChangeCounter heard;
    TChangeLink link;
    link.OnChange = TNotifyEvent::Bind<&ChangeCounter::Changed>(&heard);
    TBitmap bitmap;
    bitmap.SetSize(16, 16);

    {
        // The inner scope frees this list while the link is still alive; further down the order is
        // reversed, with the link going first.
        TImageList other(nullptr);
        other.RegisterChanges(&link);
        EXPECT_EQ(link.Sender(), &other);
        other.Add(bitmap);
        EXPECT_EQ(heard.changes, 1);
        EXPECT_EQ(heard.sender, &other);
    }
    EXPECT_EQ(link.Sender(), nullptr) << "a freed list lets go of its links";

    list.RegisterChanges(&link);
    list.Add(bitmap);
    EXPECT_EQ(heard.changes, 2);
    list.UnRegisterChanges(&link);
    list.Add(bitmap);
    EXPECT_EQ(heard.changes, 2);

    {
        TChangeLink shortLived;
        list.RegisterChanges(&shortLived);
    }
    list.Add(bitmap); // must not reach the freed link
    // The three bitmaps added to this list: one heard by the link, one after it was unregistered,
    // one after the short-lived link was gone.
    EXPECT_EQ(list.Count(), 3);
}

} // namespace
