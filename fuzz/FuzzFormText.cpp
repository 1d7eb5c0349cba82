// libFuzzer target for the layout reader.
//
// Any input must end in a tree or an EReadError; anything else (a crash, a
// sanitizer report, another exception, a hang) is a finding. Two oracles go
// further than "did not crash":
//  - an error names a line and column inside the text, in valid UTF-8;
//  - a parsed tree, written back out in the same format, parses to the same tree.

#include "FormText.h"
#include "LegacyText.h"
#include "FuzzOracles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using formtext::Object;
using formtext::Property;
using formtext::Value;

using fuzzoracle::CheckError;
using fuzzoracle::Finding;
using fuzzoracle::ValidUtf8;

// Printable ASCII goes in quoted runs ('' for a quote), everything else as
// #codes, characters past U+FFFF as surrogate pairs: all spellings the reader
// must join back into the same text.
void WriteString(std::string& out, std::string_view s)
{
    bool quoted = false;
    auto close = [&]() {
        if (quoted)
            out += "'";
        quoted = false;
    };
    if (s.empty())
        out += "''";
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x20 && cp < 0x7F) {
            if (!quoted)
                out += "'";
            quoted = true;
            out += cp == '\'' ? "''" : std::string(1, static_cast<char>(cp));
            continue;
        }
        close();
        if (cp >= 0x10000) {
            cp -= 0x10000;
            char hex[16];
            std::snprintf(hex, sizeof hex, "#$%X", 0xDC00 + (cp & 0x3FF));
            out += "#" + std::to_string(0xD800 + (cp >> 10)) + hex;
        } else {
            out += "#" + std::to_string(cp);
        }
    }
    close();
}

void WriteValue(std::string& out, const Value& v);

void WriteProperties(std::string& out, const std::vector<Property>& props)
{
    for (const Property& p : props) {
        out += p.name + " = ";
        WriteValue(out, p.value);
        out += "\n";
    }
}

void WriteValue(std::string& out, const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Integer: out += std::to_string(v.integer); break;
    case Value::Kind::Float: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v.real);
        std::string s = buf;
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        out += s;
        break;
    }
    case Value::Kind::Identifier: out += v.text; break;
    case Value::Kind::String: WriteString(out, v.text); break;
    case Value::Kind::Set:
        out += "[";
        for (std::size_t i = 0; i < v.set.size(); ++i)
            out += (i ? ", " : "") + v.set[i];
        out += "]";
        break;
    case Value::Kind::List:
        out += "(";
        for (const Value& item : v.list) {
            out += "\n";
            WriteValue(out, item);
        }
        out += ")";
        break;
    case Value::Kind::Binary: {
        out += "{";
        char hex[3];
        for (std::size_t i = 0; i < v.bytes.size(); ++i) {
            if (i % 32 == 0)
                out += "\n  ";
            std::snprintf(hex, sizeof hex, "%02X", v.bytes[i]);
            out += hex;
        }
        out += "}";
        break;
    }
    case Value::Kind::Collection:
        out += "<";
        for (const formtext::CollectionItem& item : v.items) {
            out += "\nitem\n";
            WriteProperties(out, item.properties);
            out += "end";
        }
        out += ">";
        break;
    }
}

void WriteObject(std::string& out, const Object& o)
{
    out += o.keyword + " " + o.name + ": " + o.className;
    if (o.index >= 0)
        out += " [" + std::to_string(o.index) + "]";
    out += "\n";
    WriteProperties(out, o.properties);
    for (const Object& child : o.children)
        WriteObject(out, child);
    out += "end\n";
}

bool Same(const Value& a, const Value& b);

bool Same(const std::vector<Property>& a, const std::vector<Property>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || !Same(a[i].value, b[i].value))
            return false;
    return true;
}

bool Same(const Value& a, const Value& b)
{
    if (a.kind != b.kind || a.integer != b.integer || a.text != b.text || a.set != b.set || a.bytes != b.bytes ||
        a.list.size() != b.list.size() || a.items.size() != b.items.size())
        return false;
    if (std::memcmp(&a.real, &b.real, sizeof a.real) != 0)
        return false;
    for (std::size_t i = 0; i < a.list.size(); ++i)
        if (!Same(a.list[i], b.list[i]))
            return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!Same(a.items[i].properties, b.items[i].properties))
            return false;
    return true;
}

bool Same(const Object& a, const Object& b)
{
    if (a.keyword != b.keyword || a.name != b.name || a.className != b.className || a.index != b.index ||
        !Same(a.properties, b.properties) || a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!Same(a.children[i], b.children[i]))
            return false;
    return true;
}

void CheckStrings(const Value& v)
{
    if (v.kind == Value::Kind::String && !ValidUtf8(v.text))
        Finding("string value is not valid UTF-8", v.text);
    for (const Value& item : v.list)
        CheckStrings(item);
    for (const formtext::CollectionItem& item : v.items)
        for (const Property& p : item.properties)
            CheckStrings(p.value);
    if (v.kind == Value::Kind::Binary) {
        // The picture helpers take any bytes; they must refuse, not overrun.
        try {
            formtext::PictureData picture = formtext::SplitPictureData(v.bytes, v.pos);
            (void)formtext::JpegStream(picture.data, v.pos);
        } catch (const EReadError&) {
        }
    }
}

void CheckTree(const Object& o)
{
    for (const Property& p : o.properties)
        CheckStrings(p.value);
    for (const Object& child : o.children)
        CheckTree(child);
}

// A text read as written in a legacy code page: every string, once decoded
// (tolerantly, so that nothing is refused), is valid UTF-8, and every note
// lies inside the text.
void CheckLegacy(std::string_view text, Object& o, formtext::LegacyDecoder& decoder, const char* codePage)
{
    decoder.DecodeObject(o, codePage);
    for (const Property& p : o.properties)
        CheckStrings(p.value);
    for (Object& child : o.children)
        CheckLegacy(text, child, decoder, codePage);
}

void CheckLegacyRead(std::string_view text)
{
    Object tree;
    try {
        tree = formtext::Parse(text, true);
    } catch (const EReadError& e) {
        CheckError(text, e.Message());
        return;
    }
    // A double-byte code page and a single-byte one, by the first byte.
    const char* codePage = !text.empty() && (text[0] & 1) ? "GBK" : "";
    std::vector<formtext::LegacyDecoder::Note> notes;
    formtext::LegacyDecoder decoder(true, &notes);
    CheckLegacy(text, tree, decoder, codePage);
    for (const formtext::LegacyDecoder::Note& n : notes)
        CheckError(text, formtext::MakeError(n.pos, n.text).Message());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Object tree;
    try {
        tree = formtext::Parse(text);
    } catch (const EReadError& e) {
        CheckError(text, e.Message());
        CheckLegacyRead(text);
        return 0;
    }
    CheckTree(tree);

    std::string written;
    WriteObject(written, tree);
    try {
        Object again = formtext::Parse(written);
        if (!Same(tree, again))
            Finding("written tree reads back differently", written);
    } catch (const EReadError& e) {
        Finding("written tree does not read back", e.Message() + "\n" + written);
    }
    return 0;
}
