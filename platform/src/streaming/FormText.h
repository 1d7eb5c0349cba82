#pragma once
// Reader for the class library's text form format: turns a layout resource
// into a plain tree of objects, properties and values. Applying the tree to
// components is the form loader's job; nothing here knows any component.

#include <Classes.h>

#include <string>
#include <string_view>
#include <vector>

namespace formtext {

// 1-based. Columns count characters, not bytes, so they match an editor.
struct Position {
    int line = 0;
    int column = 0;
};

struct Property;

// Bytes of a quoted string in a file that is not UTF-8, kept as written until
// the object's character set says how to read them (see LegacyText.h).
struct RawRun {
    std::size_t at = 0;  // where in Value::text the decoded run goes
    std::string source;  // the bytes between the quotes, '' still doubled
    Position pos;        // of the first byte; in such a file a column is a byte
};

// One `item ... end` of a collection value.
struct CollectionItem {
    Position pos;
    std::vector<Property> properties;
};

struct Value {
    enum class Kind { Integer, Float, Identifier, String, Set, List, Binary, Collection };

    Kind kind = Kind::Integer;
    Position pos;
    long long integer = 0;             // Integer ($hex keeps its bit pattern)
    double real = 0;                   // Float
    std::string text;                  // Identifier as written (may be dotted), or String as UTF-8
    std::vector<RawRun> raw;           // String: runs still in the file's code page, in order
    std::vector<std::string> set;      // Set elements as written, in order
    std::vector<Value> list;           // List items
    std::vector<unsigned char> bytes;  // Binary
    std::vector<CollectionItem> items; // Collection
};

struct Property {
    std::string name; // as written, may be dotted: "Font.Height"
    Position pos;
    Value value;
};

struct Object {
    std::string keyword;   // "object", "inherited" or "inline", as written
    std::string name;      // empty for an unnamed child ("object TLabel", "object : TLabel")
    std::string className;
    Position pos;          // of the keyword
    int index = -1;        // the child-order index ("object Image1: TImage [2]"), -1 if none
    Position indexPos;
    std::vector<Property> properties;
    std::vector<Object> children;
};

// Parses a whole layout: exactly one top-level object. A UTF-8 byte order
// mark is allowed. Throws EReadError naming the line and column.
// With legacyStrings, a text that has no byte order mark and is not valid
// UTF-8 as a whole is taken as written in a legacy code page: its strings
// keep their bytes in Value::raw, and columns count bytes. Without it (or for
// a UTF-8 text), a string that is not UTF-8 is an error.
Object Parse(std::string_view text, bool legacyStrings = false);

// Whether the whole text is valid UTF-8 (a byte order mark counts as UTF-8).
bool IsUtf8(std::string_view text);

// "Picture.Data": a one-byte length, the graphic's class name, then the
// graphic's own data. Throws EReadError if truncated.
struct PictureData {
    std::string className;
    std::vector<unsigned char> data;
};
PictureData SplitPictureData(const std::vector<unsigned char>& bytes, Position pos);

// TJPEGImage's own data: a 32-bit little-endian length, then exactly that many
// bytes of JFIF stream. Throws EReadError if the length does not match the
// data or the stream does not start with FF D8.
std::vector<unsigned char> JpegStream(const std::vector<unsigned char>& graphicData, Position pos);

// "line 3, column 7"
std::string LineAndColumn(Position pos);

// 'text' in quotes for a message, cut short (with "...") when it is long.
std::string Quote(std::string_view s);

// The error every reader failure throws: "Layout error at line 3, column 7: <what>".
// Also for the form loader, so its messages read the same.
EReadError MakeError(Position pos, std::string_view what);
// The place and the cause of an error MakeError made; a message of another
// form gives line 0 and the whole message.
struct ErrorParts {
    Position pos;
    std::string what;
};
ErrorParts SplitError(const EReadError& error);

// The object's first property with this name (case-insensitive), or nullptr.
const Property* FindProperty(const Object& object, std::string_view name);

// "an integer", "a string", ... for messages such as "expected a string, found an integer".
const char* KindName(Value::Kind kind);

} // namespace formtext
