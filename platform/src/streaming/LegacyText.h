#pragma once
// Strings of a layout saved in a legacy code page (GBK, Windows-1251, ...):
// the parser keeps their bytes as written (Value::raw) and the loader decodes
// them here once it knows the object's character set, which the layout may
// declare after the strings it governs (Font.Charset after Caption).

#include "FormText.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace formtext {

// The code page a font character set stands for, as iconv names it
// (RUSSIAN_CHARSET, 204: "CP1251"); empty for DEFAULT_CHARSET, SYMBOL_CHARSET
// and values no code page belongs to.
std::string CodePageOfCharset(int charset);
// A character set by its name (RUSSIAN_CHARSET) or number ("204"); -1 if neither.
int CharsetByName(std::string_view name);
// Whether iconv knows the code page.
bool IsKnownCodePage(const std::string& codePage);

// Turns the raw runs of strings into UTF-8, object by object. One per read:
// it keeps its converters.
class LegacyDecoder {
public:
    struct Note {
        Position pos;
        std::string text;
    };

    // tolerant: a string no code page is named for is read as Latin-1, and a
    // byte the code page does not have becomes U+FFFD; each is noted.
    // Otherwise both are read errors at the byte.
    LegacyDecoder(bool tolerant, std::vector<Note>* notes) : FTolerant(tolerant), FNotes(notes) {}
    ~LegacyDecoder();
    LegacyDecoder(const LegacyDecoder&) = delete;
    LegacyDecoder& operator=(const LegacyDecoder&) = delete;

    // Decodes the strings of the object's own properties (lists and
    // collection items included, not its children) from codePage; empty:
    // none is known.
    void DecodeObject(Object& object, const std::string& codePage);

private:
    void DecodeValue(Value& value, const std::string& codePage);
    std::string DecodeRun(const RawRun& run, const std::string& codePage);
    void AddNote(Position pos, std::string text);

    bool FTolerant;
    std::vector<Note>* FNotes;
    std::map<std::string, void*> FConverters; // iconv_t by code page
};

} // namespace formtext
