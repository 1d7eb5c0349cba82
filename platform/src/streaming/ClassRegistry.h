#pragma once
// The classes a layout may create and their properties by name. The form
// loader walks a layout through these tables; each property knows which kind
// of value it takes and which setter of its class to call with it.

#include "FormText.h"

#include <Classes.h>

#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace formstream {

struct ClassInfo;
struct PropertyInfo;

// An event of some object, whatever its handler's parameters: the TMethod it
// is (TNotifyEvent, TCloseEvent, ...) and where it lies. Every TMethod is an
// object pointer and a function pointer, trivially copied, so the loader can
// keep an event's old value as bytes and put it back.
struct EventSlot {
    void* event = nullptr;
    const std::type_info* type = nullptr;
};
inline constexpr std::size_t kEventSize = sizeof(TNotifyEvent);

// What a property may ask of the read in progress; the loader implements it.
class Reader {
public:
    virtual ~Reader() = default;
    // Throws the read error for the property being set, at pos:
    // "property 'Left' of Image1 (TImage) <what>".
    [[noreturn]] void Fail(formtext::Position pos, std::string_view what) { throw PropertyError(pos, what); }
    virtual EReadError PropertyError(formtext::Position pos, std::string_view what) const = 0;
    // Binds slot, an event of object, to the form's published method that
    // the value names; the method must fit the event's type.
    virtual void BindEvent(TPersistent* object, const EventSlot& slot, const formtext::Value& value) = 0;
    // Sets the component reference the value names once the whole layout
    // is read (it may name a component further down).
    virtual void AddReference(TPersistent* object, const formtext::Value& value, const PropertyInfo& property) = 0;
};

// An identifier of an enumeration or set, and its value.
struct Ident {
    const char* name;
    long long value;
};

struct PropertyInfo {
    const char* name = nullptr;
    // Applies a value to the object; null for an object property.
    void (*set)(TPersistent* object, const formtext::Value& value, Reader& reader, const PropertyInfo& self) = nullptr;
    // An object property ("Font"): the sub-object and its class, whose
    // properties a dotted name sets ("Font.Height").
    TPersistent* (*get)(TPersistent* object) = nullptr;
    const ClassInfo* objectClass = nullptr;
    // Enumerations and sets: the identifiers a value may use.
    std::span<const Ident> idents;
    // Component references: stores the component and returns true, or
    // returns false if it is not of the class the property takes.
    bool (*refer)(TPersistent* object, TComponent* component) = nullptr;
    const std::type_info* refType = nullptr;
    // The designer's bookkeeping with no run-time effect here
    // ("BorderSpacing.Around"): any value, and any dotted name below it, is
    // accepted and ignored.
    bool designOnly = false;
    // A collection ("Panels = < item ... end >"): empties it, and adds an
    // item (returned) whose properties itemClass lists.
    void (*clearItems)(TPersistent* object) = nullptr;
    TPersistent* (*addItem)(TPersistent* object) = nullptr;
    const ClassInfo* itemClass = nullptr;
};

struct ClassInfo {
    std::string name;
    const ClassInfo* parent = nullptr;
    const std::type_info* type = nullptr;
    // Null for a class a layout cannot create (abstract, or not a component).
    TComponent* (*create)(TComponent* owner) = nullptr;
    bool (*isInstance)(const TPersistent* object) = nullptr;
    std::vector<PropertyInfo> properties;

    // The class's own property of that name (case-insensitive), else its
    // parent's; null if none.
    const PropertyInfo* FindProperty(std::string_view propertyName) const;
    // How many classes lie above this one.
    int Depth() const;
};

// A registered class by name (case-insensitive), or null.
const ClassInfo* FindClass(std::string_view name);
// Registers a class beyond the library's own (a program's own component
// class, or a collection's item class) and returns it as stored. Throws
// EInvalidOperation if the name is taken.
const ClassInfo& RegisterClass(ClassInfo info);
// The most derived registered class the object is an instance of, or null.
const ClassInfo* ClassOf(const TPersistent* object);
// The registered name of a class ("TImage"), or null if it is not registered.
const char* RegisteredName(const std::type_info& type);

} // namespace formstream
