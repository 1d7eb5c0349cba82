/*
 * Turns the text of a form layout into a tree of objects, properties and values, and unpacks the
 * picture bytes such a tree can carry. Parse decides how string bytes are to be read, then a
 * recursive-descent Parser pulls tokens one at a time from a Lexer that tracks line and column.
 * Errors raised here go through Fail and MakeError as an EReadError whose message starts with the
 * position; SplitError takes such a message apart again. SplitPictureData and JpegStream work
 * afterwards on bytes already parsed, the first one's data being suitable input for the second.
 */
#include "FormText.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace formtext {

namespace {

// Deep enough for any real layout; shallow enough that recursion stays far
// from the stack limit, even under sanitizers.
constexpr int kMaxDepth = 256;
// Counted in bytes, not characters. Clip, Printable and Lexer::ExpectEnd share it, so changing it
// alters how much offending text they all show.
constexpr std::size_t kClip = 40;

// These tests take an int because Lexer::Peek returns -1 at the end of the text; -1 matches none
// of them, so scanning loops stop there without a separate end check.
bool IsIdentStart(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(int c) { return IsIdentStart(c) || IsDigit(c); }
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A table: pictures in a layout are long runs of hex digits.
constexpr std::array<signed char, 256> HexValues = [] {
    std::array<signed char, 256> values{};
    // Zero is the value of a real digit, so the entries that are not digits need a different
    // marker.
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values[static_cast<std::size_t>('0' + i)] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        values[static_cast<std::size_t>('A' + i)] = static_cast<signed char>(10 + i);
        values[static_cast<std::size_t>('a' + i)] = static_cast<signed char>(10 + i);
    }
    return values;
}();

// The range check comes before the lookup because Peek may hand in -1, which must count as "not a
// digit" and not as an index.
int HexValue(int c) { return c >= 0 && c < 256 ? HexValues[static_cast<std::size_t>(c)] : -1; }

// Keeps messages readable when the offending text is huge.
std::string Clip(std::string_view s)
{
    if (s.size() <= kClip)
        return std::string(s);
    // The text is longer than kClip here, so s[cut] exists: it is the first byte that would be
    // dropped.
    std::size_t cut = kClip;
    // If the first dropped byte is a continuation byte (10xxxxxx), the character began earlier, so
    // the cut moves back to its lead byte. With a three-byte character at bytes 39 to 41, cut goes
    // from 40 to 39 and the whole character is left out.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut; // do not split a UTF-8 sequence
    return std::string(s.substr(0, cut)) + "...";
}


// A string's control characters written as #codes, so a message stays on one line.
std::string Printable(std::string_view s)
{
    std::string out;
    // One byte more than kClip is kept on purpose: a longer text then still exceeds the limit when
    // Quote clips the result, so it gets its "...". Stopping here also avoids copying a huge
    // string for one message.
    for (char c : s.substr(0, kClip + 1)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            out += "#" + std::to_string(static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 if there is none.
std::size_t Utf8Length(std::string_view s, std::size_t i)
{
    // Bytes past the end read as 0, which is no continuation byte, so a sequence cut off by the
    // end of the text yields 0. The caller must pass an i inside the text, since an i at the end
    // would look like a one-byte character.
    auto at = [&](std::size_t k) -> unsigned { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    unsigned c = at(0);
    auto cont = [&](std::size_t k) { return (at(k) & 0xC0) == 0x80; };
    if (c < 0x80)
        return 1;
    // Lead bytes C0 and C1 are left out because they could only encode values below 0x80 in an
    // overlong form. They fall through to the final return of 0, as do stray continuation bytes
    // and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned c1 = at(1);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F)) // overlong, surrogate
            return 0;
        return cont(1) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned c1 = at(1);
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F)) // overlong, past U+10FFFF
            return 0;
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; ReadString checks both before
// calling. For example 0x20AC takes the three-byte branch and gives E2 82 AC: the top 4 bits, then
// two groups of 6.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Being noreturn, it lets callers go on after a failed check without a return or an else.
[[noreturn]] void Fail(Position pos, std::string_view what) { throw MakeError(pos, what); }

std::string Bytes(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// One lexical unit; type tells which of the other fields carry meaning. A default token is the end
// of the text, which is what Next returns when nothing is left.
struct Token {
    enum class Type { End, Identifier, Integer, Float, String, Binary, Symbol };
    Type type = Type::End;
    Position pos;
    std::string text; // identifier or number as written; a string's UTF-8 value
    char symbol = 0;
    long long integer = 0;
    double real = 0;
    std::vector<unsigned char> bytes;
    std::vector<RawRun> raw; // String: runs in a legacy code page
};

// A cursor over the text that hands out one token per Next call. The read methods rely on Next
// having looked at the first character, and they leave the cursor just behind the token.
class Lexer {
public:
    // legacy: the text is in a legacy code page (see Parse).
    Lexer(std::string_view text, bool legacy) : FText(text), FLegacy(legacy)
    {
        // The byte order mark is skipped by setting the index directly, so the first visible
        // character still counts as column 1.
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FIndex = 3;
    }

    Token Next()
    {
        // Blanks go first so that tok.pos points at the token itself, which is where error
        // messages should lead.
        SkipBlanks();
        Token tok;
        tok.pos = Here();
        if (AtEnd())
            return tok;
        int c = Peek();
        if (IsIdentStart(c))
            ReadIdentifier(tok);
        else if (IsDigit(c) || c == '-' || c == '$')
            ReadNumber(tok);
        else if (c == '\'' || c == '#')
            ReadString(tok);
        else if (c == '{')
            ReadBinary(tok);
        else if (std::string_view("=:[](),<>+").find(static_cast<char>(c)) != std::string_view::npos) {
            // Symbols return early and so skip the check for glued neighbours: in "[a,b]" or
            // "Left=-5" the next token may follow at once.
            tok.type = Token::Type::Symbol;
            tok.symbol = static_cast<char>(c);
            Advance();
            return tok;
        } else
            Fail(tok.pos, "unexpected " + Unexpected(FIndex));
        // A word glued to the next one ("12abc", "'a'b", "Foo'x'") is a typo, not two values.
        int n = Peek();
        if (IsIdentChar(n) || n == '$' || n == '\'' || n == '#' || n == '.' || n == '{')
            Fail(Here(), "unexpected " + Unexpected(FIndex) + " directly after " + What(tok));
        return tok;
    }

    // After the final 'end' only blanks may follow.
    void ExpectEnd(std::string_view objectName)
    {
        // Works on the raw text behind the last token, so it must be called while the parser's
        // current token is still the final 'end'. Had the next token been fetched already, the
        // cursor would stand behind the very text to be reported.
        SkipBlanks();
        if (!AtEnd()) {
            // Collects a run of visible ASCII, at most kClip bytes, to quote the whole word. When
            // the first character is something else, n stays 0 and CharText describes that one
            // character.
            std::size_t n = 0;
            while (FIndex + n < FText.size() && n < kClip && FText[FIndex + n] > ' ' && FText[FIndex + n] < 0x7F)
                ++n;
            std::string found = n ? Quote(FText.substr(FIndex, n)) : CharText(FIndex);
            Fail(Here(), "unexpected text after the final 'end' of object " + Quote(objectName) + ": " + found);
        }
    }

    static std::string What(const Token& tok)
    {
        switch (tok.type) {
        case Token::Type::End: return "end of text";
        case Token::Type::Identifier:
        case Token::Type::Integer:
        case Token::Type::Float: return Quote(tok.text);
        // Printable comes before Quote: a string token can hold line breaks from codes such as
        // #13#10, which would split the message over lines.
        case Token::Type::String: return "the string " + Quote(Printable(tok.text));
        case Token::Type::Binary: return "binary data";
        case Token::Type::Symbol: return std::string("'") + tok.symbol + "'";
        }
        return "?";
    }

private:
    bool AtEnd() const { return FIndex >= FText.size(); }
    // Goes through unsigned char so that byte FF becomes 255 and cannot be mistaken for the -1
    // that marks the end.
    int Peek(std::size_t ahead = 0) const
    {
        return FIndex + ahead < FText.size() ? static_cast<unsigned char>(FText[FIndex + ahead]) : -1;
    }
    Position Here() const { return {FLine, FColumn}; }

    // Must not be called at the end of the text, as it reads a byte without checking. Moving the
    // cursor through here is what keeps line and column right; ReadHexPairs is the exception and
    // adjusts the column itself.
    void Advance()
    {
        unsigned char c = static_cast<unsigned char>(FText[FIndex++]);
        // The index has moved on already, so Peek sees the byte after c. In a CR LF pair the CR
        // changes nothing and the LF starts the new line, so the pair counts once; a lone CR ends
        // a line by itself.
        if (c == '\n' || (c == '\r' && Peek() != '\n')) {
            ++FLine;
            FColumn = 1;
        } else if (c != '\r' && (FLegacy || (c & 0xC0) != 0x80)) {
            ++FColumn; // UTF-8 continuation bytes belong to the character before
        }
    }

    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(Peek()))
            Advance();
    }

    // "character 'x'", "control character #1", "byte $FF (not UTF-8)"
    std::string Unexpected(std::size_t i) const
    {
        std::string s = CharText(i);
        // CharText puts quotes around characters that can be shown, so a leading quote tells that
        // the word "character" is still needed; its other answers already say what they are.
        return s[0] == '\'' ? "character " + s : s;
    }

    // How a person sees the character at index i in a message.
    std::string CharText(std::size_t i) const
    {
        if (i >= FText.size())
            return "end of text";
        unsigned char c = static_cast<unsigned char>(FText[i]);
        if (c < 0x20 || c == 0x7F)
            return "control character #" + std::to_string(c);
        if (c < 0x80)
            return std::string("'") + static_cast<char>(c) + "'";
        // A whole multi-byte character is shown when the bytes form one. Otherwise the byte is
        // given in hex, so the message itself stays valid UTF-8.
        if (std::size_t n = Utf8Length(FText, i))
            return "'" + std::string(FText.substr(i, n)) + "'";
        static const char hex[] = "0123456789ABCDEF";
        return std::string("byte $") + hex[c >> 4] + hex[c & 15] + " (not UTF-8)";
    }

    void ReadIdentifier(Token& tok)
    {
        // A dotted name such as "Font.Name" becomes one token, dots included. Each part must start
        // with a letter or underscore, so "Font." and "Font.1" fail here. Where a dotted name is
        // not allowed, the parser rejects it through IsPlain.
        tok.type = Token::Type::Identifier;
        std::size_t start = FIndex;
        for (;;) {
            while (IsIdentChar(Peek()))
                Advance();
            if (Peek() != '.')
                break;
            Advance();
            if (!IsIdentStart(Peek()))
                Fail(Here(), "expected an identifier after '.' in " + Quote(FText.substr(start, FIndex - start)) +
                                 ", found " + CharText(FIndex));
        }
        tok.text = FText.substr(start, FIndex - start);
    }

    void ReadNumber(Token& tok)
    {
        std::size_t start = FIndex;
        // Covers decimal and hex alike: "-$10" is accepted and gives -16.
        bool negative = Peek() == '-';
        if (negative)
            Advance();
        if (Peek() == '$') {
            Advance();
            std::size_t digits = FIndex;
            while (HexValue(Peek()) >= 0)
                Advance();
            if (FIndex == digits)
                Fail(Here(), "expected hex digits after '$', found " + CharText(FIndex));
            tok.text = FText.substr(start, FIndex - start);
            unsigned long long value = 0;
            // The range starts behind the '$', because from_chars accepts no prefix. It parses as
            // unsigned, so all 64 bits can be used: $FFFFFFFFFFFFFFFF is accepted and ends up as
            // -1 in the signed field.
            auto [end, ec] = std::from_chars(FText.data() + digits, FText.data() + FIndex, value, 16);
            if (ec != std::errc())
                Fail(tok.pos, "integer " + Quote(tok.text) + " out of range (more than 64 bits)");
            // Hex keeps its bit pattern: $FFFFFFFF is a colour, not a sign.
            tok.type = Token::Type::Integer;
            // The negation is done in unsigned arithmetic, where wrapping is defined; negating a
            // signed value could overflow.
            tok.integer = static_cast<long long>(negative ? 0ull - value : value);
            return;
        }
        // Next starts a number at a digit, '-' or '$', and '$' is dealt with above, so this can
        // fail only after a minus sign.
        if (!IsDigit(Peek()))
            Fail(tok.pos, "expected a number after '-', found " + CharText(FIndex));
        while (IsDigit(Peek()))
            Advance();
        bool isFloat = false;
        if (Peek() == '.') {
            Advance();
            if (!IsDigit(Peek()))
                Fail(Here(), "expected a digit after the decimal point in " +
                                 Quote(FText.substr(start, FIndex - start)) + ", found " + CharText(FIndex));
            while (IsDigit(Peek()))
                Advance();
            isFloat = true;
        }
        // An exponent makes the number a float even without a decimal point: "1e3" is a Float,
        // "1000" an Integer.
        if (Peek() == 'e' || Peek() == 'E') {
            Advance();
            if (Peek() == '+' || Peek() == '-')
                Advance();
            if (!IsDigit(Peek()))
                Fail(Here(), "expected the digits of the exponent in " + Quote(FText.substr(start, FIndex - start)) +
                                 ", found " + CharText(FIndex));
            while (IsDigit(Peek()))
                Advance();
            isFloat = true;
        }
        tok.text = FText.substr(start, FIndex - start);
        // from_chars ignores the locale, so the decimal point is '.' everywhere. The minus sign is
        // part of the range, which lets -9223372036854775808 through while 9223372036854775808 is
        // out of range.
        const char* first = FText.data() + start;
        const char* last = FText.data() + FIndex;
        std::errc ec;
        if (isFloat) {
            tok.type = Token::Type::Float;
            ec = std::from_chars(first, last, tok.real).ec;
        } else {
            tok.type = Token::Type::Integer;
            ec = std::from_chars(first, last, tok.integer).ec;
        }
        if (ec != std::errc())
            Fail(tok.pos, "number " + Quote(tok.text) + " out of range");
    }

    // Reads the digits of a #code; saturates so that a long run of digits
    // still reports "out of range" instead of wrapping.
    std::uint32_t ReadCharCode()
    {
        int base = 10;
        if (Peek() == '$') {
            base = 16;
            Advance();
        }
        std::size_t digits = FIndex;
        std::uint32_t code = 0;
        for (;;) {
            // The base picks the digit test, so a decimal code ends before a letter: in "#65A" the
            // code is 65, and Next then reports the 'A' as glued to the string.
            int d = base == 16 ? HexValue(Peek()) : (IsDigit(Peek()) ? Peek() - '0' : -1);
            if (d < 0)
                break;
            // Once code exceeds 0x10FFFF it is frozen while the remaining digits are still
            // consumed. The largest step before that is 0x10FFFF * 16 + 15, which fits in 32 bits.
            code = code > 0x10FFFF ? code : code * base + static_cast<std::uint32_t>(d);
            Advance();
        }
        if (FIndex == digits)
            Fail(Here(), std::string("expected ") + (base == 16 ? "hex digits" : "a character code") + " after '" +
                             (base == 16 ? "#$" : "#") + "', found " + CharText(FIndex));
        return code;
    }

    // Quoted pieces and #codes joined without separator: 'ab'#13#10'cd'.
    void ReadString(Token& tok)
    {
        tok.type = Token::Type::String;
        std::string& out = tok.text;
        // Zero can mean "nothing waiting" because a first half is at least 0xD800. Its position
        // and spelling are kept so that an error can point back at it after the cursor has moved
        // on.
        std::uint32_t high = 0; // first half of a surrogate pair, waiting for its second
        Position highPos;
        std::string highText;
        auto unpaired = [&]() {
            Fail(highPos, "character code " + Quote(highText) + " is the first half of a surrogate pair, "
                          "but no second half follows");
        };
        for (;;) {
            if (Peek() == '\'') {
                // The two halves must be adjacent codes. Any quoted piece between them, even an
                // empty one, breaks the pair.
                if (high)
                    unpaired();
                Position open = Here();
                Advance();
                // A piece with legacy bytes is kept whole, as written: a
                // trailing byte of a double-byte character may look like ASCII.
                const std::size_t pieceStart = FIndex;
                // Marks where this piece begins in the decoded text. It serves both to take the
                // piece back out and as the place where its raw bytes belong.
                const std::size_t outStart = out.size();
                const Position piecePos = Here();
                bool legacyBytes = false;
                for (;;) {
                    int c = Peek();
                    // A string piece may not cross a line end, so a forgotten quote is reported at
                    // its opening instead of swallowing the lines below.
                    if (c < 0 || c == '\n' || c == '\r')
                        Fail(open, "unterminated string: the closing quote is missing on line " +
                                       std::to_string(open.line));
                    if (c == '\'') {
                        // The quote's index is saved before moving on, since the next character
                        // decides its meaning: another quote makes it one literal quote, anything
                        // else makes it the end of the piece.
                        const std::size_t close = FIndex;
                        Advance();
                        if (Peek() != '\'') {
                            if (legacyBytes) {
                                // The ASCII characters of this piece were already appended, so
                                // they are removed and the piece lives in raw alone. With 'ab'#13
                                // before it, text holds 3 bytes and the run gets offset 3. Doubled
                                // quotes in the run stay doubled, because it is copied from the
                                // source as written.
                                out.resize(outStart);
                                tok.raw.push_back({outStart, std::string(FText.substr(pieceStart, close - pieceStart)),
                                                   piecePos});
                            }
                            break;
                        }
                        out += '\'';
                        Advance();
                    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
                        Fail(Here(), "control character #" + std::to_string(c) +
                                         " inside a string; write it as #" + std::to_string(c) + " outside the quotes");
                    } else if (FLegacy && c >= 0x80) {
                        // Nothing is appended for such a byte; the flag makes the closing quote
                        // store the whole piece from the source.
                        legacyBytes = true;
                        Advance();
                    } else {
                        std::size_t n = Utf8Length(FText, FIndex);
                        if (n == 0)
                            Fail(Here(), "invalid UTF-8 in a string: " + CharText(FIndex));
                        out.append(FText.substr(FIndex, n));
                        // Stepping byte by byte lets Advance count the column once per character.
                        for (std::size_t k = 0; k < n; ++k)
                            Advance();
                    }
                }
            } else if (Peek() == '#') {
                Position codePos = Here();
                std::size_t start = FIndex;
                Advance();
                std::uint32_t code = ReadCharCode();
                std::string written(FText.substr(start, FIndex - start));
                if (code > 0x10FFFF)
                    Fail(codePos, "character code " + Clip(written) + " out of range (the largest is #1114111)");
                bool isHigh = code >= 0xD800 && code <= 0xDBFF;
                bool isLow = code >= 0xDC00 && code <= 0xDFFF;
                // A pair becomes one character: #55357#56832 is D83D DE00, giving 0x10000 + (0x3D
                // << 10) + 0x200 = 0x1F600. Neither half may reach AppendUtf8 alone, since an
                // encoded surrogate is not valid UTF-8.
                if (high) {
                    if (!isLow)
                        unpaired();
                    AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00));
                    high = 0;
                } else if (isHigh) {
                    high = code;
                    highPos = codePos;
                    highText = written;
                } else if (isLow) {
                    Fail(codePos, "character code " + Clip(written) +
                                      " is the second half of a surrogate pair, but no first half comes before it");
                } else {
                    AppendUtf8(out, code);
                }
            } else {
                break;
            }
        }
        // Catches a first half that is the last thing in the string, where no later piece would
        // have noticed it.
        if (high)
            unpaired();
    }

    void ReadBinary(Token& tok)
    {
        tok.type = Token::Type::Binary;
        Position open = Here();
        Advance();
        // Pictures make most of a layout: room for all the bytes up to the
        // closing brace at once, and whole pairs of digits read in one go.
        const std::size_t close = FText.find('}', FIndex);
        // An upper estimate of two digits per byte; blanks between digits only make it larger.
        // Without a closing brace the rest of the text is used, and the loop below reports the
        // error.
        tok.bytes.reserve(((close == std::string_view::npos ? FText.size() : close) - FIndex) / 2);
        int pending = -1;
        std::size_t digits = 0;
        for (;;) {
            // The fast path may run only when no half byte is waiting, otherwise it would pair the
            // digits one off. A pair can be split by a blank: for "A", line break, "B", the fast
            // path stops at once, A waits in pending, and B completes the byte AB.
            if (pending < 0)
                digits += ReadHexPairs(tok.bytes);
            if (AtEnd())
                Fail(Here(), "unexpected end of text: missing '}' for the binary data opened at " + LineAndColumn(open));
            int c = Peek();
            if (c == '}') {
                Advance();
                break;
            }
            if (IsBlank(c)) {
                Advance();
                continue;
            }
            int v = HexValue(c);
            if (v < 0)
                Fail(Here(), "bad hex digit " + CharText(FIndex) + " in binary data");
            ++digits;
            if (pending < 0) {
                pending = v;
            } else {
                tok.bytes.push_back(static_cast<unsigned char>(pending * 16 + v));
                pending = -1;
            }
            Advance();
        }
        // Checked after the closing brace, when the digit count is final. The error points at the
        // opening brace, because the place of the missing digit cannot be known.
        if (pending >= 0)
            Fail(open, "odd number of hex digits (" + std::to_string(digits) + ") in binary data");
    }

    // Hex digits are single-byte characters on one line: a run of pairs only
    // moves the column. Returns the number of digits read.
    std::size_t ReadHexPairs(std::vector<unsigned char>& bytes)
    {
        const std::size_t start = FIndex;
        // Needs two characters in hand; a single last digit, a blank or the brace is left to
        // ReadBinary. Since Advance is bypassed for speed, the column is moved at the end by the
        // number of digits read.
        while (FIndex + 1 < FText.size()) {
            const int high = HexValue(static_cast<unsigned char>(FText[FIndex]));
            const int low = HexValue(static_cast<unsigned char>(FText[FIndex + 1]));
            if (high < 0 || low < 0)
                break;
            bytes.push_back(static_cast<unsigned char>(high * 16 + low));
            FIndex += 2;
        }
        FColumn += static_cast<int>(FIndex - start);
        return FIndex - start;
    }

    // A view, not a copy: the caller's text must outlive the lexer.
    std::string_view FText;
    bool FLegacy = false;
    std::size_t FIndex = 0;
    int FLine = 1;
    int FColumn = 1;
};

bool IsObjectKeyword(std::string_view s)
{
    return SameText(s, "object") || SameText(s, "inherited") || SameText(s, "inline");
}

// Words that cannot be a value: a value missing at a line end must not
// swallow the next line's 'end'.
bool IsReserved(std::string_view s) { return IsObjectKeyword(s) || SameText(s, "end"); }

// True for a name without dots, as required of object names, class names and set members; property
// names and identifier values may have them.
bool IsPlain(const Token& tok)
{
    return tok.type == Token::Type::Identifier && tok.text.find('.') == std::string::npos;
}

// Works with one token of lookahead in FTok. Each parse method starts with FTok on its first token
// and leaves it on the first token behind its construct. The outermost object is the exception: it
// stays on its 'end'.
class Parser {
public:
    Parser(std::string_view text, bool legacy) : FLexer(text, legacy) { Advance(); }

    Object ParseLayout()
    {
        if (FTok.type != Token::Type::Identifier || !IsObjectKeyword(FTok.text))
            Unexpected("'object', 'inherited' or 'inline' to start the layout");
        return ParseObject(1);
    }

private:
    // Overwrites the current token, so whatever is needed from it must be copied or moved out
    // before this call.
    void Advance() { FTok = FLexer.Next(); }
    bool IsSymbol(char c) const { return FTok.type == Token::Type::Symbol && FTok.symbol == c; }

    [[noreturn]] void Unexpected(std::string_view expected)
    {
        if (FTok.type == Token::Type::End)
            Fail(FTok.pos, "unexpected end of text, expected " + std::string(expected));
        Fail(FTok.pos, "expected " + std::string(expected) + ", found " + Lexer::What(FTok));
    }

    void CheckDepth(int depth)
    {
        // Objects, values and collection items pass through here with a growing depth, so the
        // input cannot drive the recursion deeper than kMaxDepth.
        if (depth > kMaxDepth)
            Fail(FTok.pos, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    }

    static std::string Opened(std::string_view what, Position pos) { return std::string(what) + " opened at " + LineAndColumn(pos); }

    Object ParseObject(int depth)
    {
        CheckDepth(depth);
        Object obj;
        obj.keyword = FTok.text;
        obj.pos = FTok.pos;
        Advance();
        // A child may be unnamed: "object : TLabel" or "object TLabel". The
        // form itself always has a name.
        const bool child = depth > 1;
        if (child && IsSymbol(':')) {
            Advance();
        } else {
            // Reserved words are refused as names, so in "object end" the 'end' is reported as a
            // missing name.
            if (!IsPlain(FTok) || IsReserved(FTok.text))
                Unexpected("an object name after " + Quote(obj.keyword));
            obj.name = FTok.text;
            Advance();
            // With one token of lookahead, a child's first word can be classified only now: if no
            // ':' follows, it was the class, so "object TLabel" gets className "TLabel" and an
            // empty name.
            if (child && !IsSymbol(':')) {
                obj.className = std::move(obj.name);
                obj.name.clear();
            } else {
                if (!IsSymbol(':'))
                    Unexpected("':' after object name " + Quote(obj.name) + " (an object is written 'Name: Class')");
                Advance();
            }
        }
        // className is still empty when a ':' was read, with or without a name before it; the
        // short form has filled it already.
        if (obj.className.empty()) {
            if (!IsPlain(FTok) || IsReserved(FTok.text))
                Unexpected("a class name after " + Quote(obj.name + ":"));
            obj.className = FTok.text;
            Advance();
        }
        // The child-order index of an inherited form: "object Image1: TImage [2]".
        if (IsSymbol('[')) {
            obj.indexPos = FTok.pos;
            Advance();
            // The upper bound is checked before the cast below, since the token holds 64 bits and
            // the index is an int.
            if (FTok.type != Token::Type::Integer || FTok.integer < 0 || FTok.integer > INT_MAX)
                Unexpected("a child index (0 or more) after '['");
            obj.index = static_cast<int>(FTok.integer);
            Advance();
            if (!IsSymbol(']'))
                Unexpected("']' after the child index of " + Quote(obj.name.empty() ? obj.className : obj.name));
            Advance();
        }

        for (;;) {
            if (FTok.type == Token::Type::End)
                Fail(FTok.pos, "unexpected end of text: missing 'end' for object " + Quote(obj.name) +
                                   " opened at line " + std::to_string(obj.pos.line));
            if (FTok.type != Token::Type::Identifier)
                Unexpected("a property name, 'object' or 'end' in object " + Quote(obj.name));
            // ParseObject consumes the child's own 'end', so an 'end' seen by this loop belongs to
            // this object.
            if (IsObjectKeyword(FTok.text)) {
                obj.children.push_back(ParseObject(depth + 1));
            } else if (SameText(FTok.text, "end")) {
                break;
            } else if (!obj.children.empty()) {
                Fail(FTok.pos, "property " + Quote(FTok.text) + " comes after the child objects of " +
                                   Quote(obj.name) + "; properties must come before them");
            } else {
                obj.properties.push_back(ParseProperty(depth + 1));
            }
        }
        // For the outermost object no further token is fetched: what follows might not form a
        // valid token, and the lexer's complaint would hide the clearer message about text after
        // the final 'end'.
        if (depth == 1)
            FLexer.ExpectEnd(obj.name);
        else
            Advance();
        return obj;
    }

    Property ParseProperty(int depth)
    {
        Property prop;
        prop.name = FTok.text;
        prop.pos = FTok.pos;
        Advance();
        if (!IsSymbol('='))
            Unexpected("'=' after property name " + Quote(prop.name));
        Advance();
        // The depth is passed on unchanged, so a property and its value count as one level. For
        // the form at depth 1, a property value is at 2 and an element of a list there at 3.
        prop.value = ParseValue(depth, "a value for property " + Quote(prop.name));
        return prop;
    }

    // The caller supplies in expected what it was waiting for, so a bad token is reported in terms
    // of the surrounding property or list.
    Value ParseValue(int depth, std::string_view expected)
    {
        CheckDepth(depth);
        Value v;
        v.pos = FTok.pos;
        switch (FTok.type) {
        case Token::Type::Integer:
            v.kind = Value::Kind::Integer;
            v.integer = FTok.integer;
            Advance();
            return v;
        case Token::Type::Float:
            v.kind = Value::Kind::Float;
            v.real = FTok.real;
            Advance();
            return v;
        case Token::Type::Identifier:
            // In "Caption =" followed by 'end' on the next line, the word is refused here and the
            // message names the property that lacks its value.
            if (IsReserved(FTok.text))
                Unexpected(expected);
            v.kind = Value::Kind::Identifier;
            // Moving out of the token is fine because the Advance right after replaces it.
            v.text = std::move(FTok.text);
            Advance();
            return v;
        case Token::Type::String:
            v.kind = Value::Kind::String;
            v.text = std::move(FTok.text);
            v.raw = std::move(FTok.raw);
            Advance();
            // 'first ' + 'second': long strings are split over lines.
            while (IsSymbol('+')) {
                Advance();
                if (FTok.type != Token::Type::String)
                    Unexpected("a string after '+'");
                for (RawRun& run : FTok.raw) {
                    // A run's offset counts from the start of its own token, so it is shifted by
                    // the text gathered so far: behind "abc", a run at 2 moves to 5. This must
                    // happen before the token's text is appended, or the shift would include it.
                    run.at += v.text.size();
                    v.raw.push_back(std::move(run));
                }
                v.text += FTok.text;
                Advance();
            }
            return v;
        case Token::Type::Binary:
            v.kind = Value::Kind::Binary;
            v.bytes = std::move(FTok.bytes);
            Advance();
            return v;
        case Token::Type::Symbol:
            if (FTok.symbol == '[') {
                ParseSet(v);
                return v;
            }
            if (FTok.symbol == '(') {
                ParseList(v, depth);
                return v;
            }
            if (FTok.symbol == '<') {
                ParseCollection(v, depth);
                return v;
            }
            break;
        case Token::Type::End:
            break;
        }
        // Reached for the end of the text and for symbols that cannot open a value, such as ')' or
        // '='.
        Unexpected(expected);
    }

    void ParseSet(Value& v)
    {
        v.kind = Value::Kind::Set;
        Advance();
        if (IsSymbol(']')) {
            Advance();
            return;
        }
        // After a comma another identifier is required, so "[a,]" is an error while "[]" was
        // accepted above. Members keep their order, and duplicates are not filtered.
        for (;;) {
            if (!IsPlain(FTok) || IsReserved(FTok.text))
                Unexpected("an identifier in the " + Opened("set", v.pos));
            v.set.push_back(FTok.text);
            Advance();
            if (IsSymbol(']'))
                break;
            if (!IsSymbol(','))
                Unexpected("',' or ']' in the " + Opened("set", v.pos));
            Advance();
        }
        Advance();
    }

    void ParseList(Value& v, int depth)
    {
        v.kind = Value::Kind::List;
        Advance();
        const std::string expected = "a value or ')' in the " + Opened("list", v.pos);
        // Values follow each other without separators, so a comma is reported as an unexpected
        // token. The end of the text is tested first to name the unclosed list instead of a
        // missing value.
        while (!IsSymbol(')')) {
            if (FTok.type == Token::Type::End)
                Fail(FTok.pos, "unexpected end of text: missing ')' for the " + Opened("list", v.pos));
            v.list.push_back(ParseValue(depth + 1, expected));
        }
        Advance();
    }

    void ParseCollection(Value& v, int depth)
    {
        v.kind = Value::Kind::Collection;
        Advance();
        for (;;) {
            if (IsSymbol('>'))
                break;
            if (FTok.type == Token::Type::End)
                Fail(FTok.pos, "unexpected end of text: missing '>' for the " + Opened("collection", v.pos));
            if (FTok.type != Token::Type::Identifier || !SameText(FTok.text, "item"))
                Unexpected("'item' or '>' in the " + Opened("collection", v.pos));
            // An item is one level below its collection and its properties are one below that,
            // hence depth + 2 in the call further down.
            CheckDepth(depth + 1);
            CollectionItem item;
            item.pos = FTok.pos;
            Advance();
            for (;;) {
                if (FTok.type == Token::Type::End)
                    Fail(FTok.pos, "unexpected end of text: missing 'end' for the " +
                                       Opened("collection item", item.pos));
                // Items hold properties only. Testing for object keywords before 'end' stops a
                // nested object from being read as a property name.
                if (FTok.type != Token::Type::Identifier || IsObjectKeyword(FTok.text))
                    Unexpected("a property name or 'end' in the " + Opened("collection item", item.pos));
                if (SameText(FTok.text, "end"))
                    break;
                item.properties.push_back(ParseProperty(depth + 2));
            }
            // Steps over the item's 'end', so the outer loop sees the next 'item' or the closing
            // '>'.
            Advance();
            v.items.push_back(std::move(item));
        }
        Advance();
    }

    Lexer FLexer;
    Token FTok;
};

} // namespace

// Clips as well as quotes, so names and literals of any length can be put into messages.
std::string Quote(std::string_view s) { return "'" + Clip(s) + "'"; }

std::string LineAndColumn(Position pos)
{
    return "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column);
}

EReadError MakeError(Position pos, std::string_view what)
{
    // SplitError scans for exactly this wording, so the prefix and its format string must be
    // changed together.
    return EReadError(pos.line, pos.column, std::string(what),
                      "Layout error at " + LineAndColumn(pos) + ": " + std::string(what));
}

ErrorParts SplitError(const EReadError& error)
{
    const std::string& m = error.Message();
    int line = 0, column = 0, used = 0;
    if (std::sscanf(m.c_str(), "Layout error at line %d, column %d: %n", &line, &column, &used) == 2 && used > 0)
        return {{line, column}, m.substr(static_cast<std::size_t>(used))};
    return {{0, 0}, m};
}

const Property* FindProperty(const Object& object, std::string_view name)
{
    // Searches this object's own properties, not those of its children; with duplicates the first
    // one wins. The pointer refers into the object's vector, so it becomes invalid when the object
    // goes away or its properties are reallocated.
    for (const Property& p : object.properties)
        if (SameText(p.name, name))
            return &p;
    return nullptr;
}

const char* KindName(Value::Kind kind)
{
    switch (kind) {
    case Value::Kind::Integer: return "an integer";
    case Value::Kind::Float: return "a floating-point number";
    case Value::Kind::Identifier: return "an identifier";
    case Value::Kind::String: return "a string";
    case Value::Kind::Set: return "a set";
    case Value::Kind::List: return "a list";
    case Value::Kind::Binary: return "binary data";
    case Value::Kind::Collection: return "a collection";
    }
    return "a value";
}

// An empty text counts as UTF-8. Pure ASCII is stepped over without calling Utf8Length, as it
// makes up much of a layout.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = Utf8Length(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

Object Parse(std::string_view text, bool legacyStrings)
{
    // Lines and columns are ints; no layout comes anywhere near this.
    if (text.size() > static_cast<std::size_t>(INT_MAX / 2))
        Fail({1, 1}, "layout text too large (" + std::to_string(text.size()) + " bytes)");
    // Legacy reading needs all three: the caller allows it, no byte order mark claims UTF-8, and
    // the text really fails as UTF-8. A file that happens to be valid UTF-8 is thus read as such
    // even with legacyStrings set. The full scan comes last, so it is skipped when an earlier test
    // settles the matter.
    const bool legacy = legacyStrings && text.substr(0, 3) != "\xEF\xBB\xBF" && !IsUtf8(text);
    Parser parser(text, legacy);
    return parser.ParseLayout();
}

// Expects one length byte, that many bytes of class name, then the graphic's own data. For 04 54
// 41 62 63 FF the name is "TAbc" and the data is the single byte FF.
PictureData SplitPictureData(const std::vector<unsigned char>& bytes, Position pos)
{
    if (bytes.empty())
        Fail(pos, "picture data is empty; expected the length of a class name");
    std::size_t n = bytes[0];
    if (n == 0)
        Fail(pos, "picture data names no graphic class (its class name length is 0)");
    // One is subtracted from the size, which is at least 1 here, for the length byte itself.
    if (bytes.size() - 1 < n)
        Fail(pos, "picture data truncated: the class name needs " + Bytes(n) + ", only " +
                      std::to_string(bytes.size() - 1) + " follow");
    PictureData result;
    result.className.assign(bytes.begin() + 1, bytes.begin() + 1 + static_cast<std::ptrdiff_t>(n));
    // Reading the first character is valid because n is at least 1. The name must look like an
    // identifier, so data without a class name in front is rejected instead of yielding a garbled
    // name.
    bool ok = IsIdentStart(static_cast<unsigned char>(result.className[0]));
    for (char c : result.className)
        ok = ok && IsIdentChar(static_cast<unsigned char>(c));
    if (!ok)
        Fail(pos, "picture data does not start with a graphic class name");
    // May be empty when nothing follows the name; that is no error here, but JpegStream would
    // refuse it.
    result.data.assign(bytes.begin() + 1 + static_cast<std::ptrdiff_t>(n), bytes.end());
    return result;
}

std::vector<unsigned char> JpegStream(const std::vector<unsigned char>& graphicData, Position pos)
{
    if (graphicData.size() < 4)
        Fail(pos, "JPEG data truncated: expected a 4-byte length, found " + Bytes(graphicData.size()));
    // The length is stored lowest byte first: 10 27 00 00 is 0x2710, or 10000. The casts keep the
    // shift by 24 in unsigned arithmetic, where an int could overflow.
    std::uint32_t length = static_cast<std::uint32_t>(graphicData[0]) | static_cast<std::uint32_t>(graphicData[1]) << 8 |
                           static_cast<std::uint32_t>(graphicData[2]) << 16 |
                           static_cast<std::uint32_t>(graphicData[3]) << 24;
    std::size_t available = graphicData.size() - 4;
    if (length > available)
        Fail(pos, "JPEG data truncated: its length says " + Bytes(length) + ", only " +
                      std::to_string(available) + " follow");
    // Bytes past the announced stream mean the length is wrong; a decoder
    // would ignore them and hide the damage.
    if (length < available)
        Fail(pos, "JPEG data has " + Bytes(available - length) + " after the " +
                      std::to_string(length) + "-byte stream its length announces");
    // Length and available are equal by now, so length >= 2 guarantees that bytes 4 and 5 exist;
    // that test has to stay first.
    if (length < 2 || graphicData[4] != 0xFF || graphicData[5] != 0xD8)
        Fail(pos, "JPEG data does not start with FF D8 (the start-of-image marker)");
    // Returns a copy without the 4-byte length, starting at FF D8.
    return {graphicData.begin() + 4, graphicData.end()};
}

} // namespace formtext
