// The layout the program ships must read cleanly, and the pictures it embeds
// must come out byte for byte as the artwork they were made from.

#include "FormText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The resources folder is found from this source's own path, two levels up from tests/reader. The
// form's layout is parsed into a tree of objects, without creating any controls. The test then
// walks that tree by name, unpacks the picture data of three images and compares it with the JPEG
// files beside the layout, and finally follows the menu down to one caption.
const std::filesystem::path kResources = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "resources";

// Binary mode keeps line-end bytes as they are, which the byte comparison of the pictures needs. A
// file that cannot be opened throws and so fails the test.
std::string ReadLayoutFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks at direct children only and ignores case. The result points into the parent's own list, so
// the tree must stay alive and unchanged while it is used; null means no such child.
const formtext::Object* Child(const formtext::Object& parent, std::string_view name)
{
    for (const formtext::Object& c : parent.children)
        if (SameText(c.name, name))
            return &c;
    return nullptr;
}

TEST(ShippedLayout, ReadsAndItsPicturesAreTheArtwork)
{
    formtext::Object form = formtext::Parse(ReadLayoutFile(kResources / "Unit1.dfm"));
    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.className, "TForm1");

    for (const char* name : {"Image1", "Image2", "Image3"}) {
        SCOPED_TRACE(name);
        const formtext::Object* image = Child(form, name);
        ASSERT_NE(image, nullptr);
        const formtext::Property* data = formtext::FindProperty(*image, "Picture.Data");
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->value.kind, formtext::Value::Kind::Binary);
        formtext::PictureData picture = formtext::SplitPictureData(data->value.bytes, data->value.pos);
        EXPECT_EQ(picture.className, "TJPEGImage");
        std::string jpeg = ReadLayoutFile(kResources / (std::string(name) + ".jpg"));
        EXPECT_EQ(formtext::JpegStream(picture.data, data->value.pos), std::vector<unsigned char>(jpeg.begin(), jpeg.end()));
    }

    // Child does not search deeper levels, so the menu is followed one step at a time, and a null
    // stops the test before it is used.
    const formtext::Object* menu = Child(form, "MainMenu1");
    ASSERT_NE(menu, nullptr);
    const formtext::Object* file = Child(*menu, "N3");
    ASSERT_NE(file, nullptr);
    const formtext::Object* exit = Child(*file, "N4");
    ASSERT_NE(exit, nullptr);
    const formtext::Property* caption = formtext::FindProperty(*exit, "Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->value.text, "離開");
}

} // namespace
