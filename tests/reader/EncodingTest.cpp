// Layouts saved in a legacy code page: their strings carry the code page's
// bytes, and the objects' Font.Charset (or the caller's code page) says which
// code page that is. The bytes here are the code pages' own: "中文" is D6 D0
// CE C4 in GBK, "Привет" is CF F0 E8 E2 E5 F2 in Windows-1251.

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Written as byte escapes so that the values do not depend on the encoding in which this source is
// saved or compiled.
const std::string kGbkChinese = "\xD6\xD0\xCE\xC4";                  // 中文
// A decoder that took bytes one at a time would see a stray $81 and then an '@'. The pair has to
// be read together.
const std::string kGbkTrailInAscii = "\x81\x40";                       // 丂: its second byte is '@'
const std::string kCp1251Hello = "\xCF\xF0\xE8\xE2\xE5\xF2";           // Привет
const std::string kChinese = "\xE4\xB8\xAD\xE6\x96\x87";               // 中文 in UTF-8
const std::string kHello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"; // Привет in UTF-8

// One row of the table: a layout, the code page the caller passes (empty for none) and the
// captions expected in UTF-8. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct EncodingCase {
    const char* name;
    std::string layout; // the form's body
    std::string codePage;
    std::string formCaption;  // expected
    // Left empty in rows without a panel; the test then checks that no text was expected of one.
    std::string panelCaption; // expected, of P
};

std::string EncodedLayout(const std::string& body) { return "object F: TForm\n" + body + "end\n"; }

// A panel as part of a form's body. Its object line takes one line, so the panel's own properties
// start on the line after it.
std::string Panel(const std::string& body) { return "  object P: TPanel\n" + body + "  end\n"; }

const std::vector<EncodingCase>& EncodingCases()
{
    // The rows set out an order of precedence. An object's own Font.Charset comes first, then the
    // one of its parent, and last the caller's code page. ParentFont = False cuts off the parent,
    // and DEFAULT_CHARSET names no code page, so both lead to the caller's. A charset may follow
    // the caption it governs, so a string cannot be decoded for good at the moment it is met. 204
    // is the number of RUSSIAN_CHARSET.
    static const std::vector<EncodingCase> cases = {
        {"ChildTakesTheFormsCharset",
         EncodedLayout("  Font.Charset = GB2312_CHARSET\n  Caption = '" + kGbkChinese + "'\n" +
                Panel("    Caption = '" + kGbkChinese + "!'\n")),
         "", kChinese, kChinese + "!"},
        {"CharsetAfterTheCaption",
         EncodedLayout("  Caption = 'x'\n" + Panel("    Caption = '" + kCp1251Hello + "'\n    Font.Charset = RUSSIAN_CHARSET\n"
                                                                               "    ParentFont = False\n")),
         "", "x", kHello},
        {"CharsetAsANumber", EncodedLayout("  Font.Charset = 204\n" + Panel("    Caption = '" + kCp1251Hello + "'\n")), "", "",
         kHello},
        {"OwnCharsetOverTheParents",
         EncodedLayout("  Font.Charset = GB2312_CHARSET\n" +
                Panel("    Caption = '" + kCp1251Hello + "'\n    Font.Charset = RUSSIAN_CHARSET\n")),
         "", "", kHello},
        {"OwnFontWithoutCharsetTakesTheCallersCodePage",
         EncodedLayout("  Font.Charset = GB2312_CHARSET\n" + Panel("    Caption = '" + kCp1251Hello + "'\n    ParentFont = False\n")),
         "CP1251", "", kHello},
        {"DefaultCharsetTakesTheCallersCodePage",
         EncodedLayout("  Font.Charset = DEFAULT_CHARSET\n  Caption = '" + kGbkChinese + "'\n"), "GBK", kChinese, ""},
        {"NoCharsetAnywhereTakesTheCallersCodePage", EncodedLayout("  Caption = '" + kGbkChinese + "'\n"), "CP936", kChinese, ""},
        {"TrailByteThatLooksLikeAscii",
         EncodedLayout("  Font.Charset = GB2312_CHARSET\n  Caption = '" + kGbkTrailInAscii + kGbkChinese + "'\n"), "",
         "\xE4\xB8\x82" + kChinese, ""},
        {"JoinedPiecesAndCodes",
         EncodedLayout("  Font.Charset = RUSSIAN_CHARSET\n  Caption = 'a' + '" + kCp1251Hello + "'#33 +\n    'It''s " +
                kCp1251Hello + "'\n"),
         "", "a" + kHello + "!It's " + kHello, ""},
        // #codes are Unicode whatever the code page: #233 is é, not CP1251's й.
        {"CodesAreUnicode", EncodedLayout("  Font.Charset = RUSSIAN_CHARSET\n  Caption = '" + kCp1251Hello + "'#233\n"), "",
         kHello + "\xC3\xA9", ""},
        // A file that is valid UTF-8 as a whole stays UTF-8, whatever it declares.
        {"Utf8FileStaysUtf8", EncodedLayout("  Font.Charset = GB2312_CHARSET\n  Caption = '" + kChinese + "'\n"), "CP1251",
         kChinese, ""},
        {"ByteOrderMarkMeansUtf8", "\xEF\xBB\xBF" + EncodedLayout("  Caption = '" + kChinese + "'\n"), "GBK", kChinese, ""},
    };
    return cases;
}

// Has no state of its own; it only gives the parameterised test its row type.
class Encodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encodings, StringsAreDecodedByTheCharsetTheyAreDeclaredIn)
{
    const EncodingCase& c = GetParam();
    TForm form(nullptr);
    TReadOptions options;
    options.CodePage = c.codePage;
    ReadFormLayout(c.layout, &form, options);
    EXPECT_EQ(form.Caption(), c.formCaption);
    // A panel that should be there but was not created fails in the else branch, because its row
    // expects a caption that is not empty.
    if (auto* panel = dynamic_cast<TPanel*>(form.FindComponent("P")))
        EXPECT_EQ(panel->Caption(), c.panelCaption);
    else
        EXPECT_EQ(c.panelCaption, "");
}

// Uses the row's name in place of the default index, so a failing row can be told from the test's
// name.
INSTANTIATE_TEST_SUITE_P(Table, Encodings, ::testing::ValuesIn(EncodingCases()),
                         [](const ::testing::TestParamInfo<EncodingCase>& p) { return std::string(p.param.name); });

TEST(LegacyEncodings, StringListsAndDeeperObjectsToo)
{
    TForm form(nullptr);
    // The charset stands on the form, two levels above the memo, and has to pass through the
    // panel. In Big5 the bytes A4 A4 are 中 and A4 E5 are 文, and the plain item next to them must
    // come through unchanged.
    ReadFormLayout("object F: TForm\n  Font.Charset = CHINESEBIG5_CHARSET\n  object P: TPanel\n"
                   "    object M: TMemo\n      Lines.Strings = (\n        '\xA4\xA4\xA4\xE5'\n        'plain')\n"
                   "    end\n  end\nend\n",
                   &form, {});
    auto* memo = dynamic_cast<TMemo*>(form.FindComponent("M"));
    ASSERT_NE(memo, nullptr);
    ASSERT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Strings(0), kChinese); // 中文 in Big5
    EXPECT_EQ(memo->Lines()->Strings(1), "plain");
}

TEST(LegacyEncodings, WhatCannotBeDecodedIsAnErrorAtTheByte)
{
    struct Bad {
        const char* name;
        std::string layout;
        std::string codePage;
        // Both count from 1 and point at the offending byte. In the first row the quote is at
        // column 13, 'a' and 'b' at 14 and 15, so $CF is at 16. In the GBK row two good characters
        // take four bytes, 14 to 17, which puts the lone $D6 at 18; it is a lead byte, and the
        // closing quote must not be taken as its second half.
        int line, column;
        const char* words;
    };
    // In a file that is not UTF-8 a column counts bytes.
    const std::vector<Bad> cases = {
        {"NoCharsetNoCodePage", EncodedLayout("  Caption = 'ab" + kCp1251Hello + "'\n"), "", 2, 16,
         "invalid UTF-8 in a string: byte $CF"},
        {"ByteTheCodePageLacks", EncodedLayout("  Font.Charset = RUSSIAN_CHARSET\n  Caption = 'ab\x98'\n"), "", 3, 16,
         "byte $98 in a string cannot be read as CP1251"},
        {"DoubleByteCutOffByTheQuote", EncodedLayout("  Caption = '" + kGbkChinese + "\xD6'\n"), "GBK", 2, 18,
         "byte $D6 in a string cannot be read as GBK"},
        {"DeclaredLaterInAChild",
         EncodedLayout("  Caption = 'ok'\n" + Panel("    Caption = '\xCF'\n")) , "", 4, 16, "invalid UTF-8 in a string"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, since the check after the read is that this form is still empty.
        TForm form(nullptr);
        TReadOptions options;
        options.CodePage = c.codePage;
        try {
            ReadFormLayout(c.layout, &form, options);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            // The whole prefix with line and column is compared, so a message with the right words
            // at a wrong place fails too.
            const std::string where = "Layout error at line " + std::to_string(c.line) + ", column " +
                                      std::to_string(c.column) + ": ";
            EXPECT_EQ(e.Message().rfind(where, 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(c.words), std::string::npos) << e.Message();
        }
        // Matters most for the last row, where the bad byte lies in a child: the panel must not
        // stay behind.
        EXPECT_EQ(form.ComponentCount(), 0);
    }
}

TEST(LegacyEncodings, AnUnknownCodePageIsRefusedBeforeReading)
{
    TForm form(nullptr);
    TReadOptions options;
    options.CodePage = "NO-SUCH-PAGE";
    try {
        // The layout is plain ASCII and needs no decoding, so the error can come only from the
        // name of the code page.
        ReadFormLayout(EncodedLayout("  Caption = 'x'\n"), &form, options);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("code page 'NO-SUCH-PAGE'"), std::string::npos) << e.Message();
    }
    // The caption 'x' was not applied, which shows that the refusal left the form untouched.
    EXPECT_EQ(form.Caption(), "");
}

TEST(LegacyEncodings, TolerantModeReplacesWhatItCannotDecodeAndSaysSo)
{
    TForm form(nullptr);
    std::vector<TReadNote> notes;
    TReadOptions options;
    options.Mode = rmTolerant;
    // Points at the local vector, which therefore has to live until the read has returned.
    options.Notes = &notes;
    ReadFormLayout(EncodedLayout("  Caption = 'caf\xE9'\n" +
                          Panel("    Font.Charset = RUSSIAN_CHARSET\n    Caption = '" + kCp1251Hello + "\x98'\n")),
                   &form, options);
    EXPECT_EQ(form.Caption(), "caf\xC3\xA9"); // no code page: Latin-1
    auto* panel = dynamic_cast<TPanel*>(form.FindComponent("P"));
    ASSERT_NE(panel, nullptr);
    // EF BF BD is U+FFFD in UTF-8. With a known charset only the byte that has no character is
    // replaced and the six before it are kept; with none, the form's caption was read as Latin-1,
    // in which $E9 is é.
    EXPECT_EQ(panel->Caption(), kHello + "\xEF\xBF\xBD");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Line, 2);
    // The quote is at column 13 and 'caf' takes 14 to 16, so $E9 is at 17. In the panel the quote
    // is at 15 and six Cyrillic bytes follow, so $98 is at 22.
    EXPECT_EQ(notes[0].Column, 17);
    EXPECT_NE(notes[0].Text.find("read as Latin-1"), std::string::npos) << notes[0].Text;
    EXPECT_EQ(notes[1].Line, 5);
    EXPECT_EQ(notes[1].Column, 22);
    EXPECT_NE(notes[1].Text.find("byte $98 cannot be read as CP1251: replaced by U+FFFD"), std::string::npos)
        << notes[1].Text;
}

} // namespace
