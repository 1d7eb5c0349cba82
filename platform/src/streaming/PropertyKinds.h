#pragma once
// The kinds of property a layout sets, for the class registry: how a layout
// value becomes the argument of a class's setter, and the properties whose
// values have a format of their own (pictures, string lists, glyph strips).
// A registry entry names the setter; the templates make the function that
// checks the value and calls it.

#include "ClassRegistry.h"

#include <Graphics.h>

#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace formstream {

using formtext::Value;

// ---- How a layout value becomes a setter's argument -------------------------
// Each throws the read error (through the reader) for a value of the wrong
// kind or out of range.

// Only the kind: "expects binary data, found a string" for any other.
void Expect(const Value& v, Value::Kind kind, Reader& r);
int ToInt(const Value& v, Reader& r, const PropertyInfo& p);
// True or False.
bool ToBool(const Value& v, Reader& r, const PropertyInfo& p);
std::string ToString(const Value& v, Reader& r, const PropertyInfo& p);
// An identifier of the property's idents.
long long ToEnum(const Value& v, Reader& r, const PropertyInfo& p);
// A set of the property's idents, as the OR of their values.
unsigned ToSet(const Value& v, Reader& r, const PropertyInfo& p);
// A colour name (clBtnFace) or a number.
TColor ToColor(const Value& v, Reader& r, const PropertyInfo& p);
// A character set name of the property's idents, or 0 to 255.
TFontCharset ToCharset(const Value& v, Reader& r, const PropertyInfo& p);

// ---- Properties made from a class's own members -----------------------------

template <class M>
struct MemberFunction;
template <class C, class R, class A>
struct MemberFunction<R (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};
template <class C, class R>
struct MemberFunction<R (C::*)() const> {
    using Class = C;
    using Result = R;
};

template <class M>
struct DataMember;
template <class C, class T>
struct DataMember<T C::*> {
    using Class = C;
};

// The loader hands every setter an object of the class the property was
// registered for (or a class derived from it).
template <class C>
C* As(TPersistent* object)
{
    return static_cast<C*>(object);
}

template <auto Set, auto Convert>
void SetConverted(TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p)
{
    using M = MemberFunction<decltype(Set)>;
    (As<typename M::Class>(object)->*Set)(static_cast<typename M::Arg>(Convert(v, r, p)));
}

template <auto Set, auto Convert>
PropertyInfo Prop(const char* name, std::span<const Ident> idents = {})
{
    PropertyInfo p;
    p.name = name;
    p.set = &SetConverted<Set, Convert>;
    p.idents = idents;
    return p;
}

template <auto Set>
PropertyInfo Int(const char* name)
{
    return Prop<Set, ToInt>(name);
}
template <auto Set>
PropertyInfo Bool(const char* name)
{
    return Prop<Set, ToBool>(name);
}
template <auto Set>
PropertyInfo String(const char* name)
{
    return Prop<Set, ToString>(name);
}
template <auto Set>
PropertyInfo Color(const char* name)
{
    return Prop<Set, ToColor>(name);
}
template <auto Set>
PropertyInfo Enum(const char* name, std::span<const Ident> idents)
{
    return Prop<Set, ToEnum>(name, idents);
}
template <auto Set>
PropertyInfo SetOf(const char* name, std::span<const Ident> idents)
{
    return Prop<Set, ToSet>(name, idents);
}

// A property whose value has a format of its own.
PropertyInfo Custom(const char* name, void (*set)(TPersistent*, const Value&, Reader&, const PropertyInfo&));

template <auto Slot>
void SetEvent(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    auto& event = As<typename DataMember<decltype(Slot)>::Class>(object)->*Slot;
    using E = std::remove_reference_t<decltype(event)>;
    static_assert(sizeof(E) == kEventSize && std::is_trivially_copyable_v<E>, "an event is a TMethod");
    r.BindEvent(object, EventSlot{&event, &typeid(E)}, v);
}

template <auto Slot>
PropertyInfo Event(const char* name)
{
    return Custom(name, &SetEvent<Slot>);
}

template <auto Set>
bool Refer(TPersistent* object, TComponent* component)
{
    using M = MemberFunction<decltype(Set)>;
    auto* target = dynamic_cast<typename M::Arg>(component);
    if (!target)
        return false;
    (As<typename M::Class>(object)->*Set)(target);
    return true;
}

void SetReference(TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p);

// A property naming another component of the form (`Menu = MainMenu1`).
template <auto Set>
PropertyInfo Reference(const char* name)
{
    using Target = std::remove_pointer_t<typename MemberFunction<decltype(Set)>::Arg>;
    static_assert(std::is_base_of_v<TComponent, Target>);
    PropertyInfo p = Custom(name, &SetReference);
    p.refer = &Refer<Set>;
    p.refType = &typeid(Target);
    return p;
}

template <auto Get>
TPersistent* GetObject(TPersistent* object)
{
    return (As<typename MemberFunction<decltype(Get)>::Class>(object)->*Get)();
}

// A property holding an object whose own properties the layout sets with
// dotted names (`Font.Height = -11`).
template <auto Get>
PropertyInfo Object(const char* name, const ClassInfo& objectClass)
{
    PropertyInfo p;
    p.name = name;
    p.get = &GetObject<Get>;
    p.objectClass = &objectClass;
    return p;
}

// Stream-only properties: the designer writes them for itself; the stand-in
// checks their values and keeps nothing.
template <auto Check>
void CheckOnly(TPersistent*, const Value& v, Reader& r, const PropertyInfo& p)
{
    (void)Check(v, r, p);
}

// DesignSize: a list of two integers.
int CheckPoint(const Value& v, Reader& r, const PropertyInfo& p);

template <auto Check>
PropertyInfo StreamOnly(const char* name)
{
    return Custom(name, &CheckOnly<Check>);
}

// A collection property: Get returns the collection, which has Clear() and
// Add() (returning the new item, of itemClass).
template <auto Get>
PropertyInfo CollectionOf(const char* name, const ClassInfo& itemClass)
{
    using Owner = typename MemberFunction<decltype(Get)>::Class;
    PropertyInfo p;
    p.name = name;
    p.itemClass = &itemClass;
    p.clearItems = [](TPersistent* object) { (As<Owner>(object)->*Get)()->Clear(); };
    p.addItem = [](TPersistent* object) -> TPersistent* { return (As<Owner>(object)->*Get)()->Add(); };
    return p;
}

// The designer's layout bookkeeping of another class library's files (.lfm):
// the property and everything written below it are accepted and ignored.
PropertyInfo DesignOnly(const char* name);

// ---- Values with their own format -------------------------------------------

// TStrings "Strings": a list of strings replaces the lines.
void SetStrings(TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p);
// TImageList "Bitmap": the image list's own stream ("IL"), or a PNG strip of
// Width x Height glyphs side by side.
void SetImageListBitmap(TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p);

} // namespace formstream
