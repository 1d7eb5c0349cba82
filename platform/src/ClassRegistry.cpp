/*
 * Describes, as data, the classes a form layout may name and how each property's parsed value
 * reaches an object. Templates turn a member function or event slot into a plain function pointer
 * stored in a PropertyInfo; converters check the value and report errors at its position through
 * the reader. The registry is built once on first use, bases before the classes that point to
 * them. Lookups by name, object or type then search it, and property lookups climb the parent
 * links.
 */
#include "ClassRegistry.h"

#include <ComCtrls.h>
#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Graphics.h>
#include <ImgList.h>
#include <Jpeg.h>
#include <Menus.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>

namespace formstream {

namespace {

using formtext::Value;
using Kind = formtext::Value::Kind;

// ---- How a layout value becomes a setter's argument -------------------------

std::string Found(const Value& v) { return std::string(", found ") + formtext::KindName(v.kind); }

// Callers read the matching field of the value right after this, so they rely on Fail not
// returning. The same holds for the other converters: ToEnum, for one, dereferences its result
// straight after the check.
void Expect(const Value& v, Kind kind, Reader& r)
{
    if (v.kind != kind)
        r.Fail(v.pos, std::string("expects ") + formtext::KindName(kind) + Found(v));
}

int ToInt(const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Kind::Integer, r);
    // The layout's integer is wider than int, so the range is checked before the cast: 2147483648
    // is refused here instead of wrapping to a negative number.
    if (v.integer < INT_MIN || v.integer > INT_MAX)
        r.Fail(v.pos, "cannot take " + std::to_string(v.integer) + ": out of range");
    return static_cast<int>(v.integer);
}

bool ToBool(const Value& v, Reader& r, const PropertyInfo&)
{
    if (v.kind == Kind::Identifier) {
        if (formtext::SameText(v.text, "True"))
            return true;
        if (formtext::SameText(v.text, "False"))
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

std::string IdentList(std::span<const Ident> idents)
{
    std::string list;
    for (const Ident& i : idents)
        list += (list.empty() ? "" : ", ") + std::string(i.name);
    return list;
}

const Ident* FindIdent(std::span<const Ident> idents, std::string_view name)
{
    for (const Ident& i : idents)
        if (formtext::SameText(i.name, name))
            return &i;
    return nullptr;
}

// Returns the number wide and untyped; SetConverted casts it to the enumeration the setter takes.
// The names accepted are just those in the property's own table, which the error message lists
// too.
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
    unsigned bits = 0;
    for (const std::string& element : v.set) {
        const Ident* i = FindIdent(p.idents, element);
        if (!i)
            r.Fail(v.pos, "has no element '" + element + "' (expected " + IdentList(p.idents) + ")");
        // The values are ORed as they stand, with no shift by position, so a table used for a set
        // has to hold bit masks. An empty set gives 0, and naming an element twice changes
        // nothing.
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
    // Going through 32 unsigned bits makes both spellings of a colour meet: -16777201 and
    // 4278190095 each become $FF00000F. The range check above therefore runs from the lowest
    // signed to the highest unsigned 32-bit value.
    return static_cast<TColor>(static_cast<std::uint32_t>(v.integer));
}

constexpr Ident kCharsets[] = {
    {"ANSI_CHARSET", 0},         {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},   {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},   {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},    {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},     {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},       {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// A number from 0 to 255 is taken even if the table has no name for it, so 5 passes. A name goes
// through ToEnum, which needs the character set table to be given when the property is registered.
TFontCharset ToCharset(const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind == Kind::Integer) {
        if (v.integer < 0 || v.integer > 255)
            r.Fail(v.pos, "cannot take " + std::to_string(v.integer) + ": a character set is 0 to 255");
        return static_cast<TFontCharset>(v.integer);
    }
    if (v.kind != Kind::Identifier)
        r.Fail(v.pos, "expects a character set name such as DEFAULT_CHARSET, or a number" + Found(v));
    return static_cast<TFontCharset>(ToEnum(v, r, p));
}

// ---- Setters made from a class's own member functions -----------------------

template <class M>
struct MemberFunction;
// Takes a setter's type apart. Arg loses const and reference, so a setter taking a const
// std::string& gives std::string as the type to convert to. Class is the class that declares the
// member, which may be a base of the one written in the registration, and that is the type the
// object is cast to.
template <class C, class R, class A>
struct MemberFunction<R (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};
// The same for a getter: const and without arguments. GetObject uses it to find the class to cast
// to.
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

// One instance exists for each pair of setter and converter, which lets both be fixed at compile
// time behind a common function pointer. The conversion runs before the setter is entered, so a
// value that fails leaves the property as it was.
template <auto Set, auto Convert>
void SetConverted(TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p)
{
    using M = MemberFunction<decltype(Set)>;
    (As<typename M::Class>(object)->*Set)(static_cast<typename M::Arg>(Convert(v, r, p)));
}

// The identifier table is kept as a span, not copied, so it must outlive the registry. The tables
// passed here are constants at namespace scope.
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

PropertyInfo Custom(const char* name,
                    void (*set)(TPersistent*, const Value&, Reader&, const PropertyInfo&))
{
    PropertyInfo p;
    p.name = name;
    p.set = set;
    return p;
}

// Passes the event slot itself to the reader, which does the binding; nothing is converted here.
template <auto Slot>
void SetEvent(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    r.BindEvent(object, As<typename DataMember<decltype(Slot)>::Class>(object)->*Slot, v);
}

template <auto Slot>
PropertyInfo Event(const char* name)
{
    return Custom(name, &SetEvent<Slot>);
}

// Second half of a reference property. The cast checks the component's real type: one of the wrong
// class, or null, returns false and the setter isn't called, which leaves the reporting to the
// caller.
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

// The component's setter isn't called here. The name is handed to the reader along with p, whose
// refer function can make the assignment once there is a component to pass. This way a layout can
// name a component that comes later in it.
void SetReference(TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind != Kind::Identifier)
        r.Fail(v.pos, "expects the name of a component" + Found(v));
    r.AddReference(object, v, p);
}

// A property naming another component of the form (`Menu = MainMenu1`).
template <auto Set>
PropertyInfo Reference(const char* name)
{
    using Target = std::remove_pointer_t<typename MemberFunction<decltype(Set)>::Arg>;
    // Refer starts from a TComponent pointer, so a setter that takes some other kind of object is
    // stopped at compile time.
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
    // Fills get and objectClass in place of set: the owner's getter supplies the object, and
    // objectClass says which properties it has. The class is kept by address, so it must be an
    // entry that stays in the registry.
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

// Accepts a list of exactly two integers, each within the range of int. The 0 is returned only to
// give this the shape of a converter; CheckOnly drops it. A list of the wrong length gets no
// "found" part in the message, since its kind was right.
int CheckPoint(const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind != Kind::List || v.list.size() != 2)
        r.Fail(v.pos, "expects a list of two integers" + (v.kind == Kind::List ? std::string() : Found(v)));
    for (const Value& item : v.list)
        ToInt(item, r, p);
    return 0;
}

template <auto Check>
PropertyInfo StreamOnly(const char* name)
{
    return Custom(name, &CheckOnly<Check>);
}

// ---- Values with their own format -------------------------------------------

void SetStrings(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Kind::List, r);
    // The lines are collected first, so an item of the wrong kind fails before the target is
    // cleared and its old strings survive.
    std::vector<std::string> lines;
    for (const Value& item : v.list) {
        if (item.kind != Kind::String)
            r.Fail(item.pos, "expects a list of strings, found " + std::string(formtext::KindName(item.kind)) +
                                 " in it");
        lines.push_back(item.text);
    }
    auto* strings = As<TStrings>(object);
    // The clearing and the adding are bracketed as a single update of the list.
    strings->BeginUpdate();
    strings->Clear();
    for (const std::string& line : lines)
        strings->Add(line);
    strings->EndUpdate();
}

// A 32-bit little-endian length, then exactly that many bytes.
std::vector<std::uint8_t> LengthPrefixed(const std::vector<unsigned char>& data, const Value& v, Reader& r)
{
    // Guards the four reads below as well as the subtraction of 4, which would wrap around on a
    // shorter vector.
    if (data.size() < 4)
        r.Fail(v.pos, "holds truncated bitmap data: expected a 4-byte length");
    // Each byte is widened before its shift, as a top byte of 128 or more shifted by 24 as an int
    // would run into the sign bit. Bytes 3, 0, 0, 0 give length 3, which needs a vector of exactly
    // 7 bytes; both missing and surplus bytes are refused.
    std::size_t length = data[0] | std::size_t{data[1]} << 8 | std::size_t{data[2]} << 16 | std::size_t{data[3]} << 24;
    if (length != data.size() - 4)
        r.Fail(v.pos, "holds bitmap data whose length says " + std::to_string(length) + " bytes, but " +
                          std::to_string(data.size() - 4) + " follow");
    return {data.begin() + 4, data.end()};
}

void SetPictureData(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Kind::Binary, r);
    formtext::PictureData picture = formtext::SplitPictureData(v.bytes, v.pos);
    std::unique_ptr<TGraphic> graphic;
    // The class name stored in front of the data picks the decoder. Only the bitmap has its length
    // prefix removed here; the JPEG bytes are cut out by JpegStream. A decoding error is caught
    // and reported again with the value's position in the layout.
    try {
        if (formtext::SameText(picture.className, "TJPEGImage")) {
            auto jpeg = std::make_unique<TJPEGImage>();
            jpeg->LoadFromData(formtext::JpegStream(picture.data, v.pos));
            graphic = std::move(jpeg);
        } else if (formtext::SameText(picture.className, "TBitmap")) {
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->LoadFromData(LengthPrefixed(picture.data, v, r));
            graphic = std::move(bitmap);
        } else {
            r.Fail(v.pos, "holds a picture of class '" + picture.className +
                              "', which cannot be read (expected TJPEGImage or TBitmap)");
        }
    } catch (const EInvalidGraphic& e) {
        r.Fail(v.pos, "holds a corrupt picture: " + e.Message());
    }
    // Reached only once decoding has succeeded, so a corrupt picture leaves the old one in place.
    // Ownership of the graphic moves to the picture.
    As<TPicture>(object)->TakeGraphic(std::move(graphic));
}

// The image list's glyphs: a PNG strip of Width x Height images side by side.
void SetImageListBitmap(TPersistent* object, const Value& v, Reader& r, const PropertyInfo&)
{
    Expect(v, Kind::Binary, r);
    try {
        As<TImageList>(object)->LoadStrip(v.bytes);
    } catch (const EInvalidGraphic& e) {
        r.Fail(v.pos, "holds a corrupt picture: " + e.Message());
    }
}

// ---- Identifiers of the platform's enumerations and sets --------------------

constexpr Ident kAligns[] = {{"alNone", alNone},     {"alTop", alTop},     {"alBottom", alBottom},
                             {"alLeft", alLeft},     {"alRight", alRight}, {"alClient", alClient}};
constexpr Ident kBevelCuts[] = {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
constexpr Ident kFontStyles[] = {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                                 {"fsStrikeOut", fsStrikeOut}};

// ---- The registry ------------------------------------------------------------

template <class C>
bool IsInstance(const TPersistent* object)
{
    // True for objects of derived classes too, so one object matches its own entry and those of
    // its bases. Of has to choose between them.
    return dynamic_cast<const C*>(object) != nullptr;
}

// The new component is returned as a raw pointer, with the owner given to its constructor.
template <class C>
TComponent* Create(TComponent* owner)
{
    return new C(owner);
}

class Registry {
public:
    static const Registry& Instance()
    {
        // Built on the first call and const from then on, so the entries and names that lookups
        // return stay valid until the program shuts down.
        static const Registry registry;
        return registry;
    }

    // Also finds classes registered through Abstract, for which no create function is set. A
    // caller that wants to build an object has to check for that.
    const ClassInfo* Find(std::string_view name) const
    {
        for (const ClassInfo& c : FClasses)
            if (formtext::SameText(c.name, name))
                return &c;
        return nullptr;
    }

    // Picks the most derived entry that fits. A panel matches TComponent, TControl, TWinControl
    // and TPanel at depths 0, 1, 2 and 3, so TPanel wins whatever the order of registration. A
    // class derived from TForm but not registered itself resolves to TForm. Returns null if
    // nothing matches, as for a null object.
    const ClassInfo* Of(const TPersistent* object) const
    {
        const ClassInfo* best = nullptr;
        for (const ClassInfo& c : FClasses)
            if (c.isInstance(object) && (!best || c.Depth() > best->Depth()))
                best = &c;
        return best;
    }

    // Compares exact types, unlike Of: a type derived from a registered class but not registered
    // itself gives null. The text returned belongs to the registry.
    const char* NameOf(const std::type_info& type) const
    {
        for (const ClassInfo& c : FClasses)
            if (*c.type == type)
                return c.name.c_str();
        return nullptr;
    }

private:
    // A class a layout creates by name.
    template <class C>
    ClassInfo& Component(const char* name, const ClassInfo& parent, std::vector<PropertyInfo> properties)
    {
        ClassInfo& c = Abstract<C>(name, &parent, std::move(properties));
        c.create = &Create<C>;
        return c;
    }

    // A class only reached as a base or through an object property.
    template <class C>
    ClassInfo& Abstract(const char* name, const ClassInfo* parent, std::vector<PropertyInfo> properties)
    {
        ClassInfo& c = FClasses.emplace_back();
        c.name = name;
        c.parent = parent;
        c.type = &typeid(C);
        c.isInstance = &IsInstance<C>;
        c.properties = std::move(properties);
        return c;
    }

    Registry();

    // A deque: classes refer to each other by address.
    std::deque<ClassInfo> FClasses;
};

// The order matters: an entry takes its parent or its object class by reference, so fonts,
// pictures and bases have to be registered before the classes that use them.
Registry::Registry()
{
    // Objects reached through properties.
    const ClassInfo& font = Abstract<TFont>("TFont", nullptr,
        {
            Prop<&TFont::SetCharset, ToCharset>("Charset", kCharsets),
            Color<&TFont::SetColor>("Color"),
            Int<&TFont::SetHeight>("Height"),
            String<&TFont::SetName>("Name"),
            Int<&TFont::SetSize>("Size"),
            SetOf<&TFont::SetStyle>("Style", kFontStyles),
        });
    const ClassInfo& picture = Abstract<TPicture>("TPicture", nullptr, {Custom("Data", &SetPictureData)});
    // No object property below refers to this entry, hence the unused variable. Registering it
    // still lets a TStrings object be matched by Of and its Strings property be found.
    [[maybe_unused]] const ClassInfo& strings = Abstract<TStrings>("TStrings", nullptr, {Custom("Strings", &SetStrings)});

    // Bases. Left, Top, Width and Height are every control's; the rest is
    // published class by class, as the class library does.
    const ClassInfo& component = Abstract<TComponent>("TComponent", nullptr, {Int<&TComponent::SetTag>("Tag")});
    const ClassInfo& control = Abstract<TControl>("TControl", &component,
        {
            Int<&TControl::SetLeft>("Left"),
            Int<&TControl::SetTop>("Top"),
            Int<&TControl::SetWidth>("Width"),
            Int<&TControl::SetHeight>("Height"),
            // The designer's memory of the parent's client size, for anchors
            // the stand-in does not have.
            StreamOnly<CheckPoint>("DesignSize"),
            // The bounds a control had before Align moved it, kept by the
            // designer to undo the alignment.
            StreamOnly<ToInt>("ExplicitLeft"),
            StreamOnly<ToInt>("ExplicitTop"),
            StreamOnly<ToInt>("ExplicitWidth"),
            StreamOnly<ToInt>("ExplicitHeight"),
        });
    // Adds no properties of its own. Those of windowed controls are kept in a separate list
    // further down, because TForm has this parent too and doesn't publish TabOrder, TabStop,
    // OnEnter or OnExit.
    const ClassInfo& winControl = Abstract<TWinControl>("TWinControl", &control, {});

    // Where the designer showed a non-visual component on the form; it has
    // no place at run time.
    const std::vector<PropertyInfo> designPosition = {StreamOnly<ToInt>("Left"), StreamOnly<ToInt>("Top")};
    // Takes the first list by value, so the shared second list is only copied from and can be
    // appended to several classes.
    auto with = [](std::vector<PropertyInfo> a, const std::vector<PropertyInfo>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // Shared by the controls that publish them.
    const PropertyInfo align = Enum<&TControl::SetAlign>("Align", kAligns);
    const PropertyInfo caption = String<&TControl::SetCaption>("Caption");
    const PropertyInfo color = Color<&TControl::SetColor>("Color");
    const PropertyInfo parentColor = Bool<&TControl::SetParentColor>("ParentColor");
    const PropertyInfo fontObject = Object<&TControl::Font>("Font", font);
    const PropertyInfo parentFont = Bool<&TControl::SetParentFont>("ParentFont");
    const PropertyInfo visible = Bool<&TControl::SetVisible>("Visible");
    const PropertyInfo enabled = Bool<&TControl::SetEnabled>("Enabled");
    const PropertyInfo onClick = Event<&TControl::OnClick>("OnClick");
    const PropertyInfo onResize = Event<&TControl::OnResize>("OnResize");
    const std::vector<PropertyInfo> windowed = {
        Int<&TWinControl::SetTabOrder>("TabOrder"),
        Bool<&TWinControl::SetTabStop>("TabStop"),
        Bool<&TWinControl::SetDoubleBuffered>("DoubleBuffered"),
        Event<&TWinControl::OnEnter>("OnEnter"),
        Event<&TWinControl::OnExit>("OnExit"),
    };

    // The form: Left, Top, Width and Height are its outer frame (TForm's
    // SetBounds). Visible is left out on purpose: the stand-in would show
    // the window while the form is still being built.
    Component<TForm>("TForm", winControl,
        {
            caption,
            Int<&TControl::SetClientWidth>("ClientWidth"),
            Int<&TControl::SetClientHeight>("ClientHeight"),
            color,
            fontObject,
            parentFont,
            enabled,
            Reference<&TForm::SetMenu>("Menu"),
            Bool<&TForm::SetAutoScroll>("AutoScroll"),
            Int<&TForm::SetPixelsPerInch>("PixelsPerInch"),
            Int<&TForm::SetTextHeight>("TextHeight"),
            Bool<&TForm::SetOldCreateOrder>("OldCreateOrder"),
            Bool<&TWinControl::SetDoubleBuffered>("DoubleBuffered"),
            onClick,
            onResize,
            Event<&TForm::OnActivate>("OnActivate"),
            Event<&TForm::OnDeactivate>("OnDeactivate"),
            Event<&TForm::OnShow>("OnShow"),
            Event<&TForm::OnHide>("OnHide"),
            Event<&TForm::OnCreate>("OnCreate"),
            Event<&TForm::OnDestroy>("OnDestroy"),
        });

    Component<TPanel>("TPanel", winControl,
        with({align, caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize,
              Enum<&TPanel::SetBevelOuter>("BevelOuter", kBevelCuts),
              Enum<&TPanel::SetBevelInner>("BevelInner", kBevelCuts),
              Int<&TPanel::SetBevelWidth>("BevelWidth")},
             windowed));

    // Its parent is TControl, so it has none of the windowed properties, and it leaves out
    // Caption, Color and Font. Looking up one of those gives null.
    Component<TImage>("TImage", control,
        {align, visible, enabled, onClick, onResize,
         Object<&TImage::Picture>("Picture", picture),
         Bool<&TImage::SetStretch>("Stretch"),
         Bool<&TImage::SetCenter>("Center")});

    // Toolbars: the controls nested in a toolbar are its buttons and other
    // children; its Images name an image list anywhere in the form.
    Component<TToolBar>("TToolBar", winControl,
        with({align, caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize,
              Int<&TToolBar::SetButtonWidth>("ButtonWidth"),
              Int<&TToolBar::SetButtonHeight>("ButtonHeight"),
              Reference<&TToolBar::SetImages>("Images"),
              Bool<&TToolBar::SetShowCaptions>("ShowCaptions"),
              Bool<&TToolBar::SetFlat>("Flat")},
             windowed));
    Component<TToolButton>("TToolButton", control,
        {caption, visible, enabled, onClick, Int<&TToolButton::SetImageIndex>("ImageIndex")});
    // Height and Width come before Bitmap in a layout: a new size empties the list.
    Component<TImageList>("TImageList", component,
        with({Int<&TImageList::SetHeight>("Height"),
              Int<&TImageList::SetWidth>("Width"),
              Custom("Bitmap", &SetImageListBitmap),
              Event<&TImageList::OnChange>("OnChange")},
             designPosition));

    // Menus: the items nested in a menu become its items (see the loader).
    Component<TMainMenu>("TMainMenu", component, designPosition);
    // Caption, Enabled, Visible and OnClick are spelled out again because the shared entries cast
    // the object to TControl, while a menu item is registered directly under TComponent.
    Component<TMenuItem>("TMenuItem", component,
        {
            String<&TMenuItem::SetCaption>("Caption"),
            Bool<&TMenuItem::SetEnabled>("Enabled"),
            Bool<&TMenuItem::SetVisible>("Visible"),
            Event<&TMenuItem::OnClick>("OnClick"),
        });
}

} // namespace

// Searches the class itself and then its parents, so the nearest entry wins. For a TPanel, Left is
// found two steps up at TControl, while TImageList finds its own check-only Left. Returns null if
// no class in the chain has the name.
const PropertyInfo* ClassInfo::FindProperty(std::string_view propertyName) const
{
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const PropertyInfo& p : c->properties)
            if (formtext::SameText(p.name, propertyName))
                return &p;
    return nullptr;
}

// Counts the parents above a class: 0 for TFont, which has none, and 3 for TPanel. Of uses it to
// tell a derived class from its bases.
int ClassInfo::Depth() const
{
    int depth = 0;
    for (const ClassInfo* c = parent; c; c = c->parent)
        ++depth;
    return depth;
}

const ClassInfo* FindClass(std::string_view name) { return Registry::Instance().Find(name); }

const ClassInfo* ClassOf(const TPersistent* object) { return Registry::Instance().Of(object); }

const char* RegisteredName(const std::type_info& type) { return Registry::Instance().NameOf(type); }

} // namespace formstream
