// The reader turns a well-formed layout into the tree the form loader applies.

#include "FormText.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using formtext::Object;
using formtext::Parse;
using formtext::Property;
using formtext::Value;
using Kind = formtext::Value::Kind;

namespace {

// Returns a reference into the Object, so the Object must outlive the result. A missing name
// throws, because the ASSERT macros need a void function; the exception ends the calling test and
// names the property and the object.
const Value& Prop(const Object& o, std::string_view name)
{
    const Property* p = formtext::FindProperty(o, name);
    if (!p)
        throw std::runtime_error("no property " + std::string(name) + " in " + o.name);
    return p->value;
}

std::vector<std::string> Strings(const Value& list)
{
    std::vector<std::string> out;
    for (const Value& v : list.list) {
        EXPECT_EQ(v.kind, Kind::String);
        out.push_back(v.text);
    }
    return out;
}

// Every value kind the format has, written the way the form designer writes them.
const char* const kParsedLayout = R"(object Form1: TForm1
  Left = 118
  Top = -12
  Color = $00FF00
  AllBits = $FFFFFFFF
  Scale = 1.5
  Ratio = -2.5E-3
  Caption = 'Form1- [LVex]'
  Hint = 'It''s ' +
    'joined'#13#10'next'
  Font.Height = -11
  Font.Name = '新細明體'
  Font.Style = []
  Anchors = [akLeft, akTop]
  OnActivate = FormActivate
  Menu = MainMenu1
  Ref = Form1.Foo
  Title = #21487#25033#29992' UI'
  Wide = #$4E2D#$6587
  Face = #55357#56832
  Mixed = (1 -2 'x' abc (3) [a] {F F0 a})
  Columns = <
    item
      Caption = 'One'
      Width = 10
    end
    ITEM
    end>
  Empty = <>
  object Memo1: TMemo
    Lines.Strings = (
      'Memo1'
      '第二行'
      '')
    ScrollBars = ssBoth
    object Inner: TPanel
    end
  end
  inherited Image1: TImage
    Picture.Data = {
      0A544A504547496D616765
      0400 0000
      FFD8ffd9}
  end
  INLINE Frame1: TFrame1
  End
end
)";

TEST(FormTextParse, RepresentativeLayoutGivesTheExpectedTree)
{
    Object form = Parse(kParsedLayout);

    EXPECT_EQ(form.keyword, "object");
    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.className, "TForm1");
    EXPECT_EQ(form.pos.line, 1);
    EXPECT_EQ(form.pos.column, 1);

    EXPECT_EQ(Prop(form, "Left").kind, Kind::Integer);
    EXPECT_EQ(Prop(form, "Left").integer, 118);
    EXPECT_EQ(Prop(form, "Top").integer, -12);
    EXPECT_EQ(Prop(form, "Color").integer, 0x00FF00);
    EXPECT_EQ(Prop(form, "AllBits").integer, 0xFFFFFFFFLL);
    EXPECT_EQ(Prop(form, "Scale").kind, Kind::Float);
    EXPECT_DOUBLE_EQ(Prop(form, "Scale").real, 1.5);
    EXPECT_DOUBLE_EQ(Prop(form, "Ratio").real, -0.0025);

    EXPECT_EQ(Prop(form, "Caption").kind, Kind::String);
    EXPECT_EQ(Prop(form, "Caption").text, "Form1- [LVex]");
    // A doubled quote gives one quote, + carries the string on to the next line, and #13#10
    // between quoted parts adds CR and LF.
    EXPECT_EQ(Prop(form, "Hint").text, "It's joined\r\nnext");
    EXPECT_EQ(Prop(form, "Font.Height").integer, -11);
    EXPECT_EQ(Prop(form, "Font.Name").text, "新細明體");
    EXPECT_EQ(Prop(form, "Font.Style").kind, Kind::Set);
    EXPECT_TRUE(Prop(form, "Font.Style").set.empty());
    EXPECT_EQ(Prop(form, "Anchors").set, (std::vector<std::string>{"akLeft", "akTop"}));

    EXPECT_EQ(Prop(form, "OnActivate").kind, Kind::Identifier);
    EXPECT_EQ(Prop(form, "OnActivate").text, "FormActivate");
    EXPECT_EQ(Prop(form, "Menu").text, "MainMenu1");
    EXPECT_EQ(Prop(form, "Ref").kind, Kind::Identifier);
    EXPECT_EQ(Prop(form, "Ref").text, "Form1.Foo");

    // Character codes are code points; a UTF-16 surrogate pair becomes one character.
    EXPECT_EQ(Prop(form, "Title").text, "可應用 UI");
    EXPECT_EQ(Prop(form, "Wide").text, "中文");
    // 55357 is $D83D and 56832 is $DE00. The pair gives $10000 + $3D * $400 + $200 = $1F600, which
    // takes four bytes in UTF-8.
    EXPECT_EQ(Prop(form, "Face").text, "\xF0\x9F\x98\x80");

    const Value& mixed = Prop(form, "Mixed");
    ASSERT_EQ(mixed.kind, Kind::List);
    // A fatal check, since the indexing below would run past the end of a shorter list. Blanks
    // alone separate the entries: 1, -2, 'x', abc, (3), [a] and the byte block.
    ASSERT_EQ(mixed.list.size(), 7u);
    EXPECT_EQ(mixed.list[0].integer, 1);
    EXPECT_EQ(mixed.list[1].integer, -2);
    EXPECT_EQ(mixed.list[2].text, "x");
    EXPECT_EQ(mixed.list[3].kind, Kind::Identifier);
    ASSERT_EQ(mixed.list[4].kind, Kind::List);
    EXPECT_EQ(mixed.list[4].list.at(0).integer, 3);
    EXPECT_EQ(mixed.list[5].set, std::vector<std::string>{"a"});
    // A digit pair may be split by blanks; case does not matter.
    EXPECT_EQ(mixed.list[6].bytes, (std::vector<unsigned char>{0xFF, 0x0A}));

    const Value& columns = Prop(form, "Columns");
    ASSERT_EQ(columns.kind, Kind::Collection);
    ASSERT_EQ(columns.items.size(), 2u);
    ASSERT_EQ(columns.items[0].properties.size(), 2u);
    EXPECT_EQ(columns.items[0].properties[0].name, "Caption");
    EXPECT_EQ(columns.items[0].properties[0].value.text, "One");
    EXPECT_EQ(columns.items[0].properties[1].value.integer, 10);
    EXPECT_TRUE(columns.items[1].properties.empty());
    EXPECT_EQ(columns.items[1].pos.line, 27);
    EXPECT_EQ(Prop(form, "Empty").kind, Kind::Collection);
    EXPECT_TRUE(Prop(form, "Empty").items.empty());

    ASSERT_EQ(form.children.size(), 3u);
    const Object& memo = form.children[0];
    EXPECT_EQ(memo.name, "Memo1");
    EXPECT_EQ(memo.className, "TMemo");
    EXPECT_EQ(memo.pos.line, 30);
    EXPECT_EQ(memo.pos.column, 3);
    // The closing empty string must survive as a third entry, or a memo would lose its blank last
    // line.
    EXPECT_EQ(Strings(Prop(memo, "Lines.Strings")), (std::vector<std::string>{"Memo1", "第二行", ""}));
    EXPECT_EQ(Prop(memo, "ScrollBars").text, "ssBoth");
    ASSERT_EQ(memo.children.size(), 1u);
    EXPECT_EQ(memo.children[0].name, "Inner");
    EXPECT_TRUE(memo.children[0].properties.empty());

    const Object& image = form.children[1];
    EXPECT_EQ(image.keyword, "inherited");
    const Value& data = Prop(image, "Picture.Data");
    ASSERT_EQ(data.kind, Kind::Binary);
    EXPECT_EQ(data.pos.line, 40);
    EXPECT_EQ(data.pos.column, 20);
    // The block is taken apart in two steps: SplitPictureData separates the class name from the
    // data, then JpegStream turns that data into the image bytes, here the last four of the block.
    formtext::PictureData picture = formtext::SplitPictureData(data.bytes, data.pos);
    EXPECT_EQ(picture.className, "TJPEGImage");
    EXPECT_EQ(formtext::JpegStream(picture.data, data.pos), (std::vector<unsigned char>{0xFF, 0xD8, 0xFF, 0xD9}));

    // The keyword keeps the case it was written in, so code that tells object, inherited and
    // inline apart must ignore case.
    EXPECT_EQ(form.children[2].keyword, "INLINE");
    EXPECT_EQ(form.children[2].className, "TFrame1");
}

TEST(FormTextParse, PositionsCountCharactersAndLines)
{
    Object form = Parse("object A: TA\r\n  Caption = '中文'\r\n  Left = 5\r\n  object B: TB end end");
    const Property* caption = formtext::FindProperty(form, "caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->pos.line, 2);
    EXPECT_EQ(caption->pos.column, 3);
    EXPECT_EQ(caption->value.pos.column, 13);
    const Property* left = formtext::FindProperty(form, "LEFT");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->pos.line, 3);
    EXPECT_EQ(left->value.pos.column, 10);
    ASSERT_EQ(form.children.size(), 1u);
    EXPECT_EQ(form.children[0].pos.line, 4);
    EXPECT_EQ(form.children[0].pos.column, 3);
    EXPECT_EQ(formtext::LineAndColumn(left->pos), "line 3, column 3");
}

TEST(FormTextParse, ByteOrderMarkAndTrailingBlanksAreAllowed)
{
    // The three bytes of the mark take up no column, so the root object still starts at column 1.
    Object form = Parse("\xEF\xBB\xBFOBJECT Form1: TForm1\n\tLeft = 1\nEND\n\n  \r\n");
    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.pos.column, 1);
    EXPECT_EQ(Prop(form, "Left").integer, 1);
}

TEST(FormTextParse, KeepsRepeatedPropertiesAndEmptyContainers)
{
    Object form = Parse("object A: TA\n  Tag = 1\n  Tag = 2\n  L = ()\n  B = {}\n  S = ''\nend");
    // Both Tag entries stay, in source order, so whoever applies the tree decides what a repeat
    // means.
    ASSERT_EQ(form.properties.size(), 5u);
    EXPECT_EQ(form.properties[0].value.integer, 1);
    EXPECT_EQ(form.properties[1].value.integer, 2);
    EXPECT_EQ(Prop(form, "L").kind, Kind::List);
    EXPECT_TRUE(Prop(form, "L").list.empty());
    EXPECT_EQ(Prop(form, "B").kind, Kind::Binary);
    EXPECT_TRUE(Prop(form, "B").bytes.empty());
    EXPECT_EQ(Prop(form, "S").kind, Kind::String);
    EXPECT_EQ(Prop(form, "S").text, "");
}

TEST(FormTextParse, IntegerAndCharacterCodeLimits)
{
    // The minimum's magnitude is one above the maximum, so reading its digits as a signed number
    // and negating afterwards would overflow.
    Object form = Parse("object A: TA\n"
                        "  Min = -9223372036854775808\n"
                        "  Max = 9223372036854775807\n"
                        "  Bits = $FFFFFFFFFFFFFFFF\n"
                        "  NegHex = -$10\n"
                        "  Last = #1114111#$10FFFF\n"
                        "  Nul = 'a'#0'b'\n"
                        "end");
    EXPECT_EQ(Prop(form, "Min").integer, std::numeric_limits<long long>::min());
    EXPECT_EQ(Prop(form, "Max").integer, std::numeric_limits<long long>::max());
    // Sixteen hex digits are taken as a 64-bit pattern, which gives -1, while the eight digits of
    // AllBits in the first test stay positive at 4294967295.
    EXPECT_EQ(Prop(form, "Bits").integer, -1);
    EXPECT_EQ(Prop(form, "NegHex").integer, -16);
    // 1114111 and $10FFFF are the same code point, the highest in Unicode, so the same four bytes
    // come out twice.
    EXPECT_EQ(Prop(form, "Last").text, "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF");
    // Without the length 3 the expected string would end at the zero character and hold just the
    // a.
    EXPECT_EQ(Prop(form, "Nul").text, std::string("a\0b", 3));
}

// Builds one chain of objects, each inside the one before: Nested(2) opens O0 and O1, then closes
// both. Zero levels give an empty text.
std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "object O" + std::to_string(i) + ": TPanel\n";
    for (int i = 0; i < levels; ++i)
        text += "end\n";
    return text;
}

TEST(FormTextParse, NestingUpToTheLimitIsAccepted)
{
    Object form = Parse(Nested(256));
    int depth = 1;
    // Follows the first child down to the object that has none. The count starts at 1 for the
    // root, so 256 levels take 255 steps.
    for (const Object* o = &form; !o->children.empty(); o = &o->children[0])
        ++depth;
    EXPECT_EQ(depth, 256);
}

} // namespace
