/*
 * Turns the raw byte runs of a layout's strings into UTF-8 with iconv and splices them into the
 * text of their values. DecodeObject passes each property to DecodeValue, which recurses through
 * lists and collection items and hands each run to DecodeRun. A charset name or number becomes a
 * code page through one table, and an empty code page means that none is declared. Opened
 * converters are shared by all runs of a decoder, so each run starts by resetting its converter.
 * Unreadable bytes throw, or in tolerant mode are replaced and noted.
 */
#include "LegacyText.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace formtext {

namespace {

struct Charset {
    const char* name;
    int value;
    const char* codePage; // as iconv names it; null: none
};

// The font character sets and the Windows code page each stands for.
constexpr Charset kCharsets[] = {
    {"ANSI_CHARSET", 0, "CP1252"},         {"DEFAULT_CHARSET", 1, nullptr},     {"SYMBOL_CHARSET", 2, nullptr},
    {"MAC_CHARSET", 77, "MACINTOSH"},      {"SHIFTJIS_CHARSET", 128, "CP932"},  {"HANGEUL_CHARSET", 129, "CP949"},
    {"JOHAB_CHARSET", 130, "JOHAB"},       {"GB2312_CHARSET", 134, "CP936"},    {"CHINESEBIG5_CHARSET", 136, "CP950"},
    {"GREEK_CHARSET", 161, "CP1253"},      {"TURKISH_CHARSET", 162, "CP1254"},  {"VIETNAMESE_CHARSET", 163, "CP1258"},
    {"HEBREW_CHARSET", 177, "CP1255"},     {"ARABIC_CHARSET", 178, "CP1256"},   {"BALTIC_CHARSET", 186, "CP1257"},
    {"RUSSIAN_CHARSET", 204, "CP1251"},    {"THAI_CHARSET", 222, "CP874"},      {"EASTEUROPE_CHARSET", 238, "CP1250"},
    {"OEM_CHARSET", 255, "CP437"},
};

// What iconv_open returns when it cannot convert.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

// The parameter is unsigned so that both table indexes stay within 0 to 15: byte 0xE9 gives "$E9".
std::string HexByte(unsigned char c)
{
    static const char hex[] = "0123456789ABCDEF";
    return std::string("$") + hex[c >> 4] + hex[c & 15];
}

// The doubled quotes of the source, once decoded (a quote is ASCII in every
// code page here, and never part of a double-byte character).
std::string Unquote(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == '\'' && i + 1 < s.size() && s[i + 1] == '\'')
            ++i;
    }
    return out;
}

} // namespace

// The result is empty for a number not in the table and also for charsets 1 and 2, which are
// listed without a code page.
std::string CodePageOfCharset(int charset)
{
    for (const Charset& c : kCharsets)
        if (c.value == charset)
            return c.codePage ? c.codePage : "";
    return "";
}

// Takes a table name in any letter case or a decimal number from 0 to 255, which need not be in
// the table: "204" gives 204, "256" and "" give -1.
int CharsetByName(std::string_view name)
{
    for (const Charset& c : kCharsets)
        if (SameText(c.name, name))
            return c.value;
    int value = 0;
    // At most three digits, so the sum below cannot overflow an int.
    if (name.empty() || name.size() > 3)
        return -1;
    for (char ch : name) {
        if (ch < '0' || ch > '9')
            return -1;
        value = value * 10 + (ch - '0');
    }
    return value <= 255 ? value : -1;
}

bool IsKnownCodePage(const std::string& codePage)
{
    iconv_t cd = iconv_open("UTF-8", codePage.c_str());
    if (cd == kNoConverter)
        return false;
    iconv_close(cd);
    return true;
}

LegacyDecoder::~LegacyDecoder()
{
    // A failed open is cached too, and that marker must not reach iconv_close.
    for (auto& [name, cd] : FConverters)
        if (static_cast<iconv_t>(cd) != kNoConverter)
            iconv_close(static_cast<iconv_t>(cd));
}

void LegacyDecoder::AddNote(Position pos, std::string text)
{
    if (FNotes)
        FNotes->push_back({pos, std::move(text)});
}

// Covers this object's own properties but not its children, so the caller can choose a code page
// for each object.
void LegacyDecoder::DecodeObject(Object& object, const std::string& codePage)
{
    for (Property& p : object.properties)
        DecodeValue(p.value, codePage);
}

void LegacyDecoder::DecodeValue(Value& value, const std::string& codePage)
{
    for (Value& item : value.list)
        DecodeValue(item, codePage);
    for (CollectionItem& item : value.items)
        for (Property& p : item.properties)
            DecodeValue(p.value, codePage);
    // Last run first: the earlier runs' places in the text stay where they are.
    for (auto it = value.raw.rbegin(); it != value.raw.rend(); ++it)
        value.text.insert(it->at, DecodeRun(*it, codePage));
    // With the runs gone, a second call cannot insert the same text twice.
    value.raw.clear();
}

std::string LegacyDecoder::DecodeRun(const RawRun& run, const std::string& codePage)
{
    auto at = [&](std::size_t offset) { return Position{run.pos.line, run.pos.column + static_cast<int>(offset)}; };
    std::string page = codePage;
    if (page.empty()) {
        std::size_t first = 0;
        while (first < run.source.size() && static_cast<unsigned char>(run.source[first]) < 0x80)
            ++first;
        if (!FTolerant)
            throw MakeError(at(first), "invalid UTF-8 in a string: byte " +
                                           HexByte(static_cast<unsigned char>(run.source[first])) +
                                           " (the layout is not UTF-8, and neither a Font.Charset nor the reader's "
                                           "code page says which code page its strings are in)");
        AddNote(at(first), "string not in UTF-8 and no character set declared for it: read as Latin-1");
        page = "ISO-8859-1";
    }

    // Failed opens are stored as well, so an unknown page is not looked up again for later runs.
    auto found = FConverters.find(page);
    if (found == FConverters.end())
        found = FConverters.emplace(page, static_cast<void*>(iconv_open("UTF-8", page.c_str()))).first;
    iconv_t cd = static_cast<iconv_t>(found->second);
    if (cd == kNoConverter)
        throw MakeError(run.pos, "code page " + Quote(page) + " is not known to the system's converter");
    // Returns the converter to its initial state, as an earlier run may have ended in an error
    // partway through a character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    std::string out;
    out.reserve(run.source.size() * 2);
    char* in = const_cast<char*>(run.source.data());
    std::size_t inLeft = run.source.size();
    bool replaced = false;
    // iconv advances in and inLeft itself. A full buffer (E2BIG) just means another round, so a
    // run of any length passes through the 256 bytes.
    while (inLeft > 0) {
        char buffer[256];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a character cut off at the closing quote.
        const std::size_t offset = run.source.size() - inLeft;
        if (!FTolerant)
            throw MakeError(at(offset), "byte " + HexByte(static_cast<unsigned char>(*in)) + " in a string cannot be read as " +
                                            page + " (the code page its character set names)");
        // Only the first bad byte of a run is noted, though each one is replaced.
        if (!replaced)
            AddNote(at(offset), "byte " + HexByte(static_cast<unsigned char>(*in)) + " cannot be read as " + page +
                                 ": replaced by U+FFFD");
        replaced = true;
        out += "\xEF\xBF\xBD";
        // Skips a single byte, so that decoding resumes at the next one even if the bad byte
        // looked like the start of a longer character.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return Unquote(out);
}

} // namespace formtext
