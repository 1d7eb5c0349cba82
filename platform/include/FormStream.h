#pragma once
// Form streaming: a form class builds itself from its layout, the class
// library's text form format, embedded in the executable at build time.
//
// C++ cannot list a class's fields and methods by name, so a form class lists
// the ones the layout may fill or bind, in a table next to the class:
//
//   class TForm1 : public TForm {
//   public:
//       TImage* Image1 = nullptr;
//       explicit TForm1(TComponent* Owner);
//       void FormActivate(TObject* Sender);
//       static const TPublished<TForm1>& Published();
//   };
//
//   const TPublished<TForm1>& TForm1::Published()
//   {
//       static const TPublished<TForm1> table("TForm1", {
//           Field<&TForm1::Image1>("Image1"),
//           Method<&TForm1::FormActivate>("FormActivate"),
//       });
//       return table;
//   }
//
//   TForm1::TForm1(TComponent* Owner) : TForm(Owner) { InitComponent(this, "TFORM1"); }
//
// and the program's CMakeLists embeds the layout under that name:
//   lvex_embed_resource(Project1 TFORM1 ${PROJECT_SOURCE_DIR}/resources/Unit1.dfm)

#include <Classes.h>
#include <Resources.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

class TForm;

// One published member of a form class, its class erased: what the reader
// needs to fill a field or bind an event. Made by Field and Method below.
struct TPublishedMember {
    enum TKind { pmField, pmMethod };

    const char* Name = nullptr;
    TKind Kind = pmField;
    // Field: stores the component (null clears the field). Returns false, and
    // leaves the field alone, if the component is not of the field's class.
    bool (*Store)(void* instance, TComponent* component) = nullptr;
    // Field: the class the field is declared for.
    const std::type_info* FieldType = nullptr;
    // Method: the method bound to the instance, as an event handler; only
    // for a handler of TNotifyEvent's shape, null for the others.
    TNotifyEvent (*Bind)(void* instance) = nullptr;
    // Method: the event type the handler fits (TNotifyEvent, TCloseEvent,
    // TKeyEvent, ...: the TMethod of its parameters), and what stores the
    // method bound to the instance into an event of exactly that type.
    const std::type_info* EventType = nullptr;
    void (*BindTo)(void* instance, void* event) = nullptr;
};

// A published member of the form class T; only a table of T accepts it.
template <class T>
struct TPublishedMemberOf : TPublishedMember {};

namespace formstream_detail {

template <class>
inline constexpr bool kNever = false;

template <class M>
struct FieldTraits {
    static_assert(kNever<M>, "a published field is a data member: a pointer to a component");
};
template <class T, class C>
struct FieldTraits<C* T::*> {
    using Class = T;
    using Component = C;
};

template <class M>
struct MethodTraits {
    static_assert(kNever<M>, "a published method is an event handler: void Handler(TObject* Sender, ...)");
};
template <class T, class... Args>
struct MethodTraits<void (T::*)(TObject*, Args...)> {
    using Class = T;
    using Event = TMethod<void(TObject*, Args...)>;
};

template <auto Member>
bool StoreField(void* instance, TComponent* component)
{
    using Traits = FieldTraits<decltype(Member)>;
    auto* typed = dynamic_cast<typename Traits::Component*>(component);
    if (component && !typed)
        return false;
    static_cast<typename Traits::Class*>(instance)->*Member = typed;
    return true;
}

template <auto Member>
TNotifyEvent BindMethod(void* instance)
{
    using T = typename MethodTraits<decltype(Member)>::Class;
    return TNotifyEvent::Bind<Member>(static_cast<T*>(instance));
}

template <auto Member>
void BindMethodTo(void* instance, void* event)
{
    using Traits = MethodTraits<decltype(Member)>;
    *static_cast<typename Traits::Event*>(event) =
        Traits::Event::template Bind<Member>(static_cast<typename Traits::Class*>(instance));
}

} // namespace formstream_detail

// A component field the layout fills: the object of the same name, which
// must be of the field's class (or derived from it).
template <auto Member>
TPublishedMemberOf<typename formstream_detail::FieldTraits<decltype(Member)>::Class> Field(const char* name)
{
    using Traits = formstream_detail::FieldTraits<decltype(Member)>;
    static_assert(std::is_base_of_v<TComponent, typename Traits::Component>,
                  "a published field points to a component");
    TPublishedMemberOf<typename Traits::Class> member;
    member.Name = name;
    member.Kind = TPublishedMember::pmField;
    member.Store = &formstream_detail::StoreField<Member>;
    member.FieldType = &typeid(typename Traits::Component);
    return member;
}

// An event handler the layout may name (`OnClick = N4Click`): a method
// `void Handler(TObject* Sender, ...)` whose parameters after Sender are
// those of the event it is bound to (`OnClose = FormClose` with
// `void FormClose(TObject* Sender, TCloseAction& Action)`).
template <auto Member>
TPublishedMemberOf<typename formstream_detail::MethodTraits<decltype(Member)>::Class> Method(const char* name)
{
    using T = typename formstream_detail::MethodTraits<decltype(Member)>::Class;
    TPublishedMemberOf<T> member;
    member.Name = name;
    using Event = typename formstream_detail::MethodTraits<decltype(Member)>::Event;
    member.Kind = TPublishedMember::pmMethod;
    if constexpr (std::is_same_v<Event, TNotifyEvent>)
        member.Bind = &formstream_detail::BindMethod<Member>;
    member.EventType = &typeid(Event);
    member.BindTo = &formstream_detail::BindMethodTo<Member>;
    return member;
}

// The published members of one form class, its class name as layouts write
// it ("TForm1"), and lookup by name (case-insensitive, as the format is).
// The table of a form class derived from another form class may name the
// base class's table: its members are found too (an inherited layout binds
// events to the ancestor's handlers).
class TPublishedTable {
public:
    // Throws EInvalidOperation if a name is listed twice.
    TPublishedTable(std::string className, std::vector<TPublishedMember> members);
    // toBase turns a pointer to this table's class into one to the base's.
    TPublishedTable(std::string className, const TPublishedTable& base, void* (*toBase)(void*),
                    std::vector<TPublishedMember> members);

    const std::string& ClassName() const { return FClassName; }
    const std::vector<TPublishedMember>& Members() const { return FMembers; }
    // The member of that kind and name in this table only, or null.
    const TPublishedMember* Find(std::string_view name, TPublishedMember::TKind kind) const;

    // A member found in this table or a base's, with the instance pointer
    // its Store or Bind expect.
    struct TFound {
        const TPublishedMember* Member = nullptr;
        void* Instance = nullptr;
    };
    TFound Lookup(std::string_view name, TPublishedMember::TKind kind, void* instance) const;

private:
    std::string FClassName;
    std::vector<TPublishedMember> FMembers;
    const TPublishedTable* FBase = nullptr;
    void* (*FToBase)(void*) = nullptr;
};

template <class T>
class TPublished : public TPublishedTable {
public:
    TPublished(std::string className, std::initializer_list<TPublishedMemberOf<T>> members)
        : TPublishedTable(std::move(className), std::vector<TPublishedMember>(members.begin(), members.end()))
    {
    }
    // A derived form class's table: TPublished<TForm2>("TForm2", TForm1::Published(), {...}).
    template <class B>
    TPublished(std::string className, const TPublished<B>& base, std::initializer_list<TPublishedMemberOf<T>> members)
        : TPublishedTable(std::move(className), base, &ToBase<B>,
                          std::vector<TPublishedMember>(members.begin(), members.end()))
    {
        static_assert(std::is_base_of_v<B, T>, "the base table belongs to a base class");
    }

private:
    template <class B>
    static void* ToBase(void* instance)
    {
        return static_cast<void*>(static_cast<B*>(static_cast<T*>(instance)));
    }
};

// ---- Reading options ----------------------------------------------------------

// Strict: what a program reads its own forms with; every class, property,
// value and handler must be known, or the read fails and changes nothing.
// Tolerant: for tools that show layouts no compiled class stands behind;
// what cannot be read is skipped or replaced, and reported.
enum TReadMode { rmStrict, rmTolerant };

// One thing skipped or replaced, at its line and column (1-based).
struct TReadNote {
    int Line = 0;
    int Column = 0;
    std::string Text;
};

struct TReadOptions {
    TReadMode Mode = rmStrict;
    // The code page of legacy strings the layout declares no character set
    // for, as iconv names it ("CP1251", "GBK"); empty: none.
    std::string CodePage;
    // Tolerant mode: receives what was skipped or replaced, in file order.
    std::vector<TReadNote>* Notes = nullptr;
};

// The class name layouts write for the object's class ("TMemo"): the most
// derived class of the object that a layout can name. Empty for none.
std::string LayoutClassName(const TPersistent* object);

// The reader behind the templates below: reads the layout text into root.
// `instance` is the same object as root, as the form class's own pointer
// (what the table's members expect). Use the templates.
void ReadComponentText(std::string_view text, TComponent* root, void* instance, const TPublishedTable& published);
void ReadComponentText(std::string_view text, TComponent* root, void* instance, const TPublishedTable& published,
                       const TReadOptions& options);

// Reads a layout that no compiled form class stands behind (tools such as a
// previewer) into form, a plain TForm (or any TForm): the root's own class
// name is not checked against a table, and no handler is published, so in
// strict mode an event fails the read and in tolerant mode it stays unbound.
// A layout that cannot be parsed at all throws EReadError in either mode.
void ReadFormLayout(std::string_view text, TForm* form, const TReadOptions& options);

// Builds the form from a layout given as text. The root object's class must
// be the table's class. A root written `inherited` is the layout of a form
// class derived from another: it is read after the base class's layout, its
// `inherited` children find the components that layout made, and its
// `object` children are new. The components are created owned by the form, named,
// placed in the object they are nested in and given their properties in
// stream order; component references are resolved once everything is read;
// then every component's Loaded runs (the form's first). Published fields are
// filled and events bound to the form's published methods.
//
// Throws EReadError ("Layout error at line L, column C: ...") if the layout
// cannot be read, a value a component cannot take among the reasons (each
// class documents its limits). Nothing is left behind then: the components
// read so far are freed, the fields filled so far are cleared and the form's
// own events and properties are put back, so the form is as it was before the
// read and a form whose constructor fails this way is freed cleanly.
template <class T>
void ReadComponentFromText(std::string_view text, T* form, const TPublished<T>& published)
{
    ReadComponentText(text, form, static_cast<void*>(form), published);
}

// As above, with options: the tolerant mode, a code page for legacy strings.
template <class T>
void ReadComponentFromText(std::string_view text, T* form, const TPublished<T>& published, const TReadOptions& options)
{
    ReadComponentText(text, form, static_cast<void*>(form), published, options);
}

// As ReadComponentFromText, with the layout embedded under resourceName
// (lvex_embed_resource). Throws EResNotFound if no such resource exists.
template <class T>
void ReadComponentRes(std::string_view resourceName, T* form, const TPublished<T>& published)
{
    ReadComponentFromText(EmbeddedResource(resourceName), form, published);
}

// What a form class's constructor calls first: builds the form from the
// layout embedded under resourceName, with the class's own table.
template <class T>
void InitComponent(T* form, std::string_view resourceName)
{
    ReadComponentRes(resourceName, form, T::Published());
}
