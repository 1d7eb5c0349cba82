/*
 * Turns parsed layout values into setter arguments and builds registry entries for properties that
 * need more than one conversion. The To... converters are plugged into the header's SetConverted
 * template, which casts their result to the setter's argument type. Each one checks the value's
 * kind before it reads the matching field, and reports a mismatch through Reader::Fail at the
 * value's position. The code relies on Fail not returning: nothing after a failed check guards
 * against the bad value.
 */
#include "PropertyKinds.h"

#include <ImgList.h>

#include <climits>
#include <cstdint>
#include <memory>

namespace formstream {

namespace {

using Kind = formtext::Value::Kind;

std::string Found(const Value& v) { return std::string(", found ") + formtext::KindName(v.kind); }

std::string IdentList(std::span<const Ident> idents)
{
    std::string list;
    for (const Ident& i : idents)
        list += (list.empty() ? "" : ", ") + std::string(i.name);
    return list;
}

// Ignores case, and the first match wins if a name is listed twice. The result points into the
// caller's table, or is null when the name is unknown, so callers must test it before use.
const Ident* FindIdent(std::span<const Ident> idents, std::string_view name)
{
    for (const Ident& i : idents)
        if (SameText(i.name, name))
            return &i;
    return nullptr;
}

} // namespace

void Expect(const Value& v, Kind kind, Reader& r)
{
    if (v.kind != kind)
        r.Fail(v.pos, std::string("expects ") + formtext::KindName(kind) + Found(v));
}

int ToInt(const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Kind::Integer, r);
    // Checked before the cast, which would otherwise change the number silently: 2147483648 is
    // refused, not turned into a negative int.
    if (v.integer < INT_MIN || v.integer > INT_MAX)
        r.Fail(v.pos, "cannot take " + std::to_string(v.integer) + ": out of range");
    return static_cast<int>(v.integer);
}

bool ToBool(const Value& v, Reader& r, const PropertyInfo&)
{
    if (v.kind == Kind::Identifier) {
        if (SameText(v.text, "True"))
            return true;
        if (SameText(v.text, "False"))
            return false;
        r.Fail(v.pos, "expects True or False, found '" + v.text + "'");
    }
    r.Fail(v.pos, "expects True or False" + Found(v));
}

std::string ToString(const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Kind::String, r);
    return v.text;
}

// The error lists the accepted names, so an entry registered without idents rejects every
// identifier.
long long ToEnum(const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind != Kind::Identifier)
        r.Fail(v.pos, "expects one of " + IdentList(p.idents) + Found(v));
    const Ident* i = FindIdent(p.idents, v.text);
    if (!i)
        r.Fail(v.pos, "has no value '" + v.text + "' (expected one of " + IdentList(p.idents) + ")");
    return i->value;
}

unsigned ToSet(const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind != Kind::Set)
        r.Fail(v.pos, "expects a set of " + IdentList(p.idents) + Found(v));
    // An empty set gives 0. The idents' values are masks, not bit positions: elements worth 1 and
    // 4 give 5, and a repeated element changes nothing.
    unsigned bits = 0;
    for (const std::string& element : v.set) {
        const Ident* i = FindIdent(p.idents, element);
        if (!i)
            r.Fail(v.pos, "has no element '" + element + "' (expected " + IdentList(p.idents) + ")");
        bits |= static_cast<unsigned>(i->value);
    }
    return bits;
}

TColor ToColor(const Value& v, Reader& r, const PropertyInfo&)
{
    if (v.kind == Kind::Identifier) {
        TColor color = 0;
        if (!IdentToColor(v.text, color))
            r.Fail(v.pos, "has no colour '" + v.text + "' (expected a colour name such as clBtnFace, or a number)");
        return color;
    }
    if (v.kind != Kind::Integer)
        r.Fail(v.pos, "expects a colour name or a number" + Found(v));
    // System colours are written as negative numbers or as $80000000 and up.
    if (v.integer < INT32_MIN || v.integer > static_cast<long long>(UINT32_MAX))
        r.Fail(v.pos, "cannot take " + std::to_string(v.integer) + ": out of range for a colour");
    // Going through 32 unsigned bits makes both spellings of a system colour equal: -2147483633
    // and 2147483663 are both $8000000F.
    return static_cast<TColor>(static_cast<std::uint32_t>(v.integer));
}

TFontCharset ToCharset(const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind == Kind::Integer) {
        if (v.integer < 0 || v.integer > 255)
            r.Fail(v.pos, "cannot take " + std::to_string(v.integer) + ": a character set is 0 to 255");
        return static_cast<TFontCharset>(v.integer);
    }
    // ToEnum would reject other kinds too, but its message would not say that a number is
    // accepted.
    if (v.kind != Kind::Identifier)
        r.Fail(v.pos, "expects a character set name such as DEFAULT_CHARSET, or a number" + Found(v));
    return static_cast<TFontCharset>(ToEnum(v, r, p));
}

PropertyInfo Custom(const char* name,
                    void (*set)(TPersistent*, const Value&, Reader&, const PropertyInfo&))
{
    PropertyInfo p;
    p.name = name;
    p.set = set;
    return p;
}

PropertyInfo DesignOnly(const char* name)
{
    PropertyInfo p;
    p.name = name;
    p.designOnly = true;
    return p;
}

// Sets nothing itself: the reader receives the name together with p, whose refer function checks
// the component's class and calls the setter.
void SetReference(TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind != Kind::Identifier)
        r.Fail(v.pos, "expects the name of a component" + Found(v));
    r.AddReference(object, v, p);
}

// A list of the wrong length gets no "found" part, since naming its kind would repeat what was
// expected. The result is a dummy that CheckOnly discards.
int CheckPoint(const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind != Kind::List || v.list.size() != 2)
        r.Fail(v.pos, "expects a list of two integers" + (v.kind == Kind::List ? std::string() : Found(v)));
    for (const Value& item : v.list)
        ToInt(item, r, p);
    return 0;
}

void SetStrings(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Kind::List, r);
    // All items are checked and collected before the object is touched, so a bad item leaves the
    // old lines in place.
    std::vector<std::string> lines;
    for (const Value& item : v.list) {
        if (item.kind != Kind::String)
            r.Fail(item.pos, "expects a list of strings, found " + std::string(formtext::KindName(item.kind)) +
                                 " in it");
        lines.push_back(item.text);
    }
    auto* strings = As<TStrings>(object);
    strings->BeginUpdate();
    strings->Clear();
    for (const std::string& line : lines)
        strings->Add(line);
    strings->EndUpdate();
}

// The image list's glyphs: the common controls' image list stream, or a PNG
// strip of Width x Height images side by side.
void SetImageListBitmap(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Kind::Binary, r);
    // magicAt tests the size before indexing, and the length bytes are read only once magicAt(4)
    // has proved there are at least 6. For example, 10 bytes starting 6, 0, 0, 0, "IL" match, as 6
    // is 10 - 4.
    const std::vector<unsigned char>& b = v.bytes;
    auto magicAt = [&](std::size_t at) { return b.size() >= at + 2 && b[at] == 'I' && b[at + 1] == 'L'; };
    // "IL", or a 32-bit length of the rest and then "IL".
    bool ilStream = magicAt(0) || (magicAt(4) && (b[0] | b[1] << 8 | b[2] << 16 | std::size_t{b[3]} << 24) == b.size() - 4);
    // Data without the mark is taken for a strip. Both loaders get the whole buffer, any length
    // prefix included.
    try {
        if (ilStream)
            As<TImageList>(object)->LoadFromStream(b);
        else
            As<TImageList>(object)->LoadStrip(b);
    } catch (const EInvalidGraphic& e) {
        r.Fail(v.pos, "holds a corrupt picture: " + e.Message());
    }
}

} // namespace formstream
