// A malformed layout is reported once, at the place a person has to fix,
// in words that say what was expected or found.

#include "FormText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A text that must be refused, the place its message must name and pieces of wording that must
// each appear in it. Checking pieces leaves the rest of the sentence free to change.
struct BadText {
    const char* name;
    std::string text;
    int line;
    int column;
    std::vector<std::string> words;
};

std::string Form(const std::string& body) { return "object Form1: TForm1\n" + body + "\nend\n"; }

// Each object opens on its own line and has its own end, so depth is the only thing wrong with the
// text, and the object at depth n is on line n.
std::string NestedObjects(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "object O" + std::to_string(i) + ": TPanel\n";
    for (int i = 0; i < levels; ++i)
        text += "end\n";
    return text;
}

const std::vector<BadText>& BadTexts()
{
    static const std::vector<BadText> cases = {
        {"EqualsMissing", Form("  Left\n  Top = 1"), 3, 3, {"expected '=' after property name 'Left'", "found 'Top'"}},
        {"EndMissing", "object Form1: TForm1\n  object Memo1: TMemo\n    Left = 1\n", 4, 1,
         {"unexpected end of text", "missing 'end' for object 'Memo1' opened at line 2"}},
        {"BadHexDigit", Form("  Data = {0A1G}"), 2, 14, {"bad hex digit 'G' in binary data"}},
        {"OddHexDigits", Form("  Data = {0A1\n   }"), 2, 10, {"odd number of hex digits", "(3)"}},
        {"BinaryNotClosed", "object A: TA\n  Data = {00\n", 3, 1, {"missing '}'", "line 2, column 10"}},
        {"UnterminatedString", Form("  Caption = 'abc\n  Left = 1"), 2, 13, {"unterminated string"}},
        {"CodeOutOfRange", Form("  Caption = 'a'#1114112"), 2, 16, {"character code #1114112 out of range"}},
        {"HexCodeOutOfRange", Form("  Caption = #$110000"), 2, 13, {"character code #$110000 out of range"}},
        {"HugeCodeOutOfRange", Form("  Caption = #99999999999999999999999"), 2, 13, {"out of range"}},
        {"CodeWithoutDigits", Form("  Caption = #x"), 2, 14, {"expected a character code after '#'", "'x'"}},
        {"FirstHalfOfPairAlone", Form("  Caption = #55357'x'"), 2, 13, {"#55357", "first half of a surrogate pair"}},
        {"SecondHalfOfPairAlone", Form("  Caption = 'x'#56832"), 2, 16, {"#56832", "second half of a surrogate pair"}},
        {"InvalidUtf8InString", Form("  Caption = 'a\xFF'"), 2, 15, {"invalid UTF-8", "byte $FF"}},
        {"ControlCharacterInString", Form("  Caption = 'a\x01'"), 2, 15, {"control character #1", "write it as #1"}},
        {"ValueMissingAtEnd", "object A: TA\n  Left =", 2, 9,
         {"unexpected end of text", "a value for property 'Left'"}},
        {"ValueMissingBeforeEnd", "object A: TA\n  Left =\nend", 3, 1, {"a value for property 'Left'", "found 'end'"}},
        {"EmptyText", "", 1, 1, {"unexpected end of text", "'object'"}},
        {"OnlyBlanks", "\xEF\xBB\xBF \n\n", 3, 1, {"unexpected end of text"}},
        {"NoObjectKeyword", "Left = 1", 1, 1, {"expected 'object', 'inherited' or 'inline'", "found 'Left'"}},
        {"TextAfterFinalEnd", "object A: TA\nend\nobject B: TB\nend\n", 3, 1, {"after the final 'end' of object 'A'", "'object'"}},
        {"Comment", Form("  // the left edge\n  Left = 1"), 2, 3, {"unexpected character '/'"}},
        {"ObjectWithoutName", "object TForm1\n  Left = 1\nend", 2, 3,
         {"expected ':' after object name 'TForm1'", "found 'Left'"}},
        {"ClassNameNotIdentifier", "object A: 12\nend", 1, 11, {"a class name after 'A:'", "found '12'"}},
        {"DottedObjectName", "object A.B: TA\nend", 1, 8, {"an object name after 'object'", "'A.B'"}},
        {"PropertyAfterChildren", Form("  object B: TB\n  end\n  Left = 1"), 4, 3,
         {"property 'Left' comes after the child objects of 'Form1'"}},
        {"SymbolWherePropertyExpected", Form("  = 1"), 2, 3, {"a property name, 'object' or 'end'", "found '='"}},
        {"SetWithoutComma", Form("  Style = [a b]"), 2, 14, {"expected ',' or ']'", "found 'b'"}},
        {"SetTrailingComma", Form("  Style = [a,]"), 2, 14, {"an identifier in the set", "found ']'"}},
        {"SetNotClosed", "object A: TA\n  Style = [a", 2, 13, {"unexpected end of text", "',' or ']'"}},
        {"ListNotClosed", "object A: TA\n  Lines.Strings = (\n    'a'\n", 4, 1,
         {"missing ')' for the list opened at line 2, column 19"}},
        {"ListBadItem", Form("  Lines = ('a' = )"), 2, 16, {"a value or ')' in the list", "found '='"}},
        {"PlusWithoutString", Form("  Caption = 'a' +\n  Left = 1"), 3, 3, {"expected a string after '+'", "'Left'"}},
        {"WordGluedToNumber", Form("  Left = 12px"), 2, 12, {"unexpected character 'p' directly after '12'"}},
        {"WordGluedToString", Form("  Caption = '中文'x"), 2, 17, {"'x' directly after the string '中文'"}},
        {"ControlCodesShownAsCodes", Form("  Caption = 'a'#13#10x"), 2, 22, {"directly after the string 'a#13#10'"}},
        {"IntegerTooLarge", Form("  Left = 9223372036854775808"), 2, 10, {"'9223372036854775808' out of range"}},
        {"HexTooLarge", Form("  Color = $1FFFFFFFFFFFFFFFF"), 2, 11, {"out of range"}},
        {"HexWithoutDigits", Form("  Color = $G"), 2, 12, {"expected hex digits after '$'", "'G'"}},
        {"MinusAlone", Form("  Left = -x"), 2, 10, {"expected a number after '-'"}},
        {"FloatWithoutFraction", Form("  Scale = 1."), 2, 13, {"expected a digit after the decimal point"}},
        {"FloatWithoutExponent", Form("  Scale = 1e+"), 2, 14, {"digits of the exponent"}},
        {"FloatTooLarge", Form("  Scale = 1e999"), 2, 11, {"'1e999' out of range"}},
        {"DanglingDot", Form("  Font. = 1"), 2, 8, {"expected an identifier after '.'", "'Font.'"}},
        {"CollectionItemNotEnded", Form("  Items = <\n    item\n      A = 1\n  >"), 5, 3,
         {"a property name or 'end' in the collection item opened at line 3, column 5", "found '>'"}},
        {"CollectionJunk", Form("  Items = < foo >"), 2, 13, {"'item' or '>' in the collection", "found 'foo'"}},
        {"CollectionNotClosed", "object A: TA\n  Items = <\n", 3, 1, {"missing '>' for the collection"}},
        {"NonAsciiOutsideString", Form("  Caption = 中"), 2, 13, {"unexpected character '中'"}},
        {"InvalidUtf8OutsideString", Form("  Left = 1 \xC0\x80"), 2, 12, {"unexpected byte $C0 (not UTF-8)"}},
        {"ControlCharacterOutsideString", Form("  Left = 1\x01"), 2, 11, {"unexpected control character #1"}},
        {"NulIsNotTheEnd", std::string("object A: TA\n\0end", 17), 2, 1, {"unexpected control character #0"}},
        {"BomAndCrLf", "\xEF\xBB\xBFobject A: TA\r\n  Left = ;\r\nend", 2, 10, {"unexpected character ';'"}},
        {"LoneCrIsALineBreak", "object A: TA\r  Left = ;\rend", 2, 10, {"unexpected character ';'"}},
        {"ObjectsTooDeep", NestedObjects(300), 257, 1, {"nesting deeper than 256 levels"}},
        {"ListsTooDeep", Form("  L = " + std::string(300, '(')), 2, 262, {"nesting deeper than 256 levels"}},
    };
    return cases;
}

TEST(FormTextErrors, EachMalformedLayoutNamesPlaceAndCause)
{
    for (const BadText& c : BadTexts()) {
        SCOPED_TRACE(c.name);
        // Declared outside the try block so that the checks can follow the catch, apart from the
        // handling of a text that was accepted.
        std::string message;
        try {
            formtext::Parse(c.text);
            ADD_FAILURE() << "accepted";
            // Without an error there is no message to compare, so the row ends here with one
            // failure instead of several that follow from it.
            continue;
        } catch (const EReadError& e) {
            message = e.Message();
        }
        // Ends with the colon and the blank, so a column is compared in full: 1 cannot pass for
        // 13.
        std::string where = "Layout error at line " + std::to_string(c.line) + ", column " +
                            std::to_string(c.column) + ": ";
        // Cutting the message to the length of the expected prefix makes a failure show the two
        // positions side by side.
        EXPECT_EQ(message.substr(0, where.size()), where) << message;
        for (const std::string& word : c.words)
            EXPECT_NE(message.find(word), std::string::npos) << "missing \"" << word << "\" in: " << message;
    }
}

// Every proper prefix of a good layout is a broken one: each must fail
// cleanly (never crash, never accept), and at a place inside the text.
TEST(FormTextErrors, EveryTruncationIsRejected)
{
    // Uses most of the syntax once: a byte order mark, a doubled quote, character codes, joined
    // strings, a set, a list, binary data, a collection and a child object. It must stop right at
    // the last 'end': with a line break after it, the longest prefix would be a complete layout
    // and would rightly be accepted.
    const std::string good = "\xEF\xBB\xBFobject Form1: TForm1\n"
                             "  Caption = 'It''s'#13#10'中' +\n    'x'\n"
                             "  Font.Style = [fsBold, fsItalic]\n"
                             "  Lines.Strings = (\n    'a'\n    #$4E2D)\n"
                             "  Data = {0A0B\n    0C}\n"
                             "  Items = <\n    item\n      Width = -1.5\n    end>\n"
                             "  object B: TB\n    Tag = $10\n  end\n"
                             "end";
    // Fatal, because if the whole text were refused, the refusals in the loop would say nothing
    // about the cuts.
    ASSERT_NO_THROW(formtext::Parse(good));
    // Runs from the empty text to one byte short of the whole. It cuts by bytes, so some prefixes
    // end inside the byte order mark or inside the three bytes of 中.
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        // The view copies nothing, and the rest of the good text lies directly behind the cut. The
        // parser therefore has to go by the view's length: reading on past it would find the
        // missing part and accept the layout.
        EXPECT_THROW(formtext::Parse(std::string_view(good).substr(0, n)), EReadError);
    }
}

} // namespace
