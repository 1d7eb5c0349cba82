// Applies a parsed layout to real components: creates them owned by the
// form, names and places them, sets their properties in stream order, binds
// events to the form's published methods, fills its published fields,
// resolves component references at the end and calls Loaded.

#include "ClassRegistry.h"
#include "FormText.h"
#include "LegacyText.h"

#include <ActnList.h>
#include <Controls.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Graphics.h>
#include <Menus.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using formtext::Position;
using formtext::Value;

// ---- The published table -----------------------------------------------------

TPublishedTable::TPublishedTable(std::string className, std::vector<TPublishedMember> members)
    : FClassName(std::move(className)), FMembers(std::move(members))
{
    for (std::size_t i = 0; i < FMembers.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (SameText(FMembers[i].Name, FMembers[j].Name))
                throw EInvalidOperation("Published member " + std::string(FMembers[i].Name) + " of " + FClassName +
                                        " is listed twice");
}

TPublishedTable::TPublishedTable(std::string className, const TPublishedTable& base, void* (*toBase)(void*),
                                 std::vector<TPublishedMember> members)
    : TPublishedTable(std::move(className), std::move(members))
{
    FBase = &base;
    FToBase = toBase;
}

TPublishedTable::TFound TPublishedTable::Lookup(std::string_view name, TPublishedMember::TKind kind,
                                                void* instance) const
{
    for (const TPublishedTable* table = this; table; table = table->FBase) {
        if (const TPublishedMember* m = table->Find(name, kind))
            return {m, instance};
        if (table->FToBase)
            instance = table->FToBase(instance);
    }
    return {};
}

const TPublishedMember* TPublishedTable::Find(std::string_view name, TPublishedMember::TKind kind) const
{
    for (const TPublishedMember& m : FMembers)
        if (m.Kind == kind && SameText(m.Name, name))
            return &m;
    return nullptr;
}

std::string LayoutClassName(const TPersistent* object)
{
    const formstream::ClassInfo* info = formstream::ClassOf(object);
    return info ? info->name : std::string();
}

namespace {

using formstream::ClassInfo;
using formstream::PropertyInfo;

// The reader sets and clears the loading state, as the class library's
// reader does; TComponent keeps the setter protected from everyone else.
struct StateAccess : TComponent {
    static void Set(TComponent* c, unsigned flags) { (c->*&StateAccess::SetComponentState)(flags); }
    static void Clear(TComponent* c, unsigned flags) { (c->*&StateAccess::ClearComponentState)(flags); }
};

using formtext::Quote;

struct RootControlState {
    int left = 0, top = 0, width = 0, height = 0;
    std::string caption;
    TColor color = 0;
    bool parentColor = false;
    TFont font;
    bool parentFont = false;
    bool enabled = true;
    std::string hint;
    bool showHint = false;
    TPopupMenu* popupMenu = nullptr;
};

struct RootFormState {
    TMainMenu* menu = nullptr;
    bool autoScroll = false;
    int pixelsPerInch = 0;
    int textHeight = 0;
    bool oldCreateOrder = false;
    TIcon icon;
    TWinControl* activeControl = nullptr;
    TPosition position = poDesigned;
    TFormBorderStyle borderStyle = bsSizeable;
    TBorderIcons borderIcons = 0;
    TFormStyle formStyle = fsNormal;
    TWindowState windowState = wsNormal;
    bool alphaBlend = false;
    int alphaBlendValue = 255;
    bool keyPreview = false;
    bool autoSize = false;
    TCursor cursor = crDefault;
    TSizeConstraints constraints;
};

// What a layout may change on the root it reads into, kept so that a failed
// read can put it back: every property the registry gives TComponent,
// TControl and TForm (events are put back by the reader itself).
class RootState {
public:
    explicit RootState(TComponent* root) : FRoot(root), FTag(root->Tag())
    {
        if (auto* control = dynamic_cast<TControl*>(root)) {
            FControl.emplace();
            RootControlState& c = *FControl;
            c.left = control->Left();
            c.top = control->Top();
            c.width = control->Width();
            c.height = control->Height();
            c.caption = control->Caption();
            c.color = control->Color();
            c.parentColor = control->ParentColor();
            c.font.Assign(control->Font());
            c.parentFont = control->ParentFont();
            c.enabled = control->Enabled();
            c.hint = control->Hint();
            c.showHint = control->ShowHint();
            c.popupMenu = control->PopupMenu();
        }
        if (auto* win = dynamic_cast<TWinControl*>(root)) {
            FDoubleBuffered = win->DoubleBuffered();
            FPadding.Assign(win->Padding());
        }
        if (auto* form = dynamic_cast<TForm*>(root)) {
            FForm.emplace();
            RootFormState& f = *FForm;
            f.menu = form->Menu();
            f.autoScroll = form->AutoScroll();
            f.pixelsPerInch = form->PixelsPerInch();
            f.textHeight = form->TextHeight();
            f.oldCreateOrder = form->OldCreateOrder();
            f.icon.Assign(form->Icon());
            f.activeControl = form->ActiveControl();
            f.position = form->Position();
            f.borderStyle = form->BorderStyle();
            f.borderIcons = form->BorderIcons();
            f.formStyle = form->FormStyle();
            f.windowState = form->WindowState();
            f.alphaBlend = form->AlphaBlend();
            f.alphaBlendValue = form->AlphaBlendValue();
            f.keyPreview = form->KeyPreview();
            f.autoSize = form->AutoSize();
            f.cursor = form->Cursor();
            f.constraints.Assign(form->Constraints());
        }
    }

    // Runs after the components the read made are gone, so a menu it set
    // has already let go of the form. A resize here raises no OnResize: the
    // form is being put back, not resized.
    void Restore() noexcept
    {
        FRoot->SetTag(FTag);
        // The limits first, so that they do not hold the bounds put back below.
        if (auto* form = dynamic_cast<TForm*>(FRoot); form && FForm)
            form->Constraints()->Assign(&FForm->constraints);
        if (auto* control = dynamic_cast<TControl*>(FRoot); control && FControl) {
            const RootControlState& c = *FControl;
            TNotifyEvent onResize = control->OnResize;
            control->OnResize = {};
            try {
                control->SetBounds(c.left, c.top, c.width, c.height);
            } catch (const Exception&) {
                // The bounds it had were its own; nothing better to go back to.
            }
            control->OnResize = onResize;
            control->SetCaption(c.caption);
            control->Font()->Assign(&c.font);
            control->SetParentFont(c.parentFont);
            control->SetColor(c.color);
            control->SetParentColor(c.parentColor);
            control->SetEnabled(c.enabled);
            control->SetHint(c.hint);
            control->SetShowHint(c.showHint);
            control->SetPopupMenu(c.popupMenu);
        }
        if (auto* win = dynamic_cast<TWinControl*>(FRoot)) {
            win->SetDoubleBuffered(FDoubleBuffered);
            win->Padding()->Assign(&FPadding);
        }
        if (auto* form = dynamic_cast<TForm*>(FRoot); form && FForm) {
            const RootFormState& f = *FForm;
            form->SetMenu(f.menu);
            form->SetAutoScroll(f.autoScroll);
            form->SetPixelsPerInch(f.pixelsPerInch);
            form->SetTextHeight(f.textHeight);
            form->SetOldCreateOrder(f.oldCreateOrder);
            form->SetIcon(&f.icon);
            form->SetPosition(f.position);
            form->SetBorderStyle(f.borderStyle);
            form->SetBorderIcons(f.borderIcons);
            form->SetFormStyle(f.formStyle);
            form->SetWindowState(f.windowState);
            form->SetAlphaBlend(f.alphaBlend);
            form->SetAlphaBlendValue(f.alphaBlendValue);
            form->SetKeyPreview(f.keyPreview);
            form->SetAutoSize(f.autoSize);
            form->SetCursor(f.cursor);
            try {
                form->SetActiveControl(f.activeControl);
            } catch (const Exception&) {
                // It could take the focus before; without it the form focuses its first control.
                form->SetActiveControl(nullptr);
            }
        }
    }

private:
    TComponent* FRoot;
    int FTag;
    std::optional<RootControlState> FControl;
    bool FDoubleBuffered = false;
    TPadding FPadding;
    std::optional<RootFormState> FForm;
};

// "Image1 (TImage)"; an unnamed object is shown by its class alone.
std::string NameAndClass(const formtext::Object& object)
{
    return object.name.empty() ? "an unnamed " + object.className : object.name + " (" + object.className + ")";
}

// The last value the object writes for the property, or null.
const Value* LastValue(const formtext::Object& object, std::string_view name)
{
    const Value* found = nullptr;
    for (const formtext::Property& p : object.properties)
        if (SameText(p.name, name))
            found = &p.value;
    return found;
}

class FormReader final : public formstream::Reader {
public:
    // checkRootClass: the layout's root class must be the table's (a form
    // class reading its own layout); a tool reading any layout does not check.
    FormReader(TComponent* root, void* instance, const TPublishedTable& table, const TReadOptions& options,
               bool checkRootClass)
        : FRoot(root), FInstance(instance), FTable(table), FOptions(options), FCheckRootClass(checkRootClass),
          FOldRootName(root->Name()), FOldRoot(root), FDecoder(options.Mode == rmTolerant, &FDecodeNotes)
    {
    }

    void Read(formtext::Object& tree)
    {
        // An inherited layout is read into a form its ancestor's layout was
        // already read into (the base class's constructor did that).
        if (!SameText(tree.keyword, "object") && !SameText(tree.keyword, "inherited"))
            throw formtext::MakeError(tree.pos, Quote(tree.keyword) + " layouts are not supported: write the form as "
                                                    "'object " + tree.name + ": " + tree.className + "'");
        FInherited = SameText(tree.keyword, "inherited");
        if (FCheckRootClass && !SameText(tree.className, FTable.ClassName()))
            throw formtext::MakeError(tree.pos, "the layout is for class " + tree.className +
                                                    ", but the form being built is a " + FTable.ClassName());
        const ClassInfo* rootClass = formstream::ClassOf(FRoot);
        if (!rootClass)
            throw formtext::MakeError(tree.pos, "the form being built is of no registered class");

        StartLoading(FRoot);
        FRoot->SetName(UniqueRootName(tree.name));
        const std::string page = CodePageOf(tree, FInherited ? FRoot : nullptr, FOptions.CodePage);
        Decode(tree, page);
        ApplyProperties(FRoot, *rootClass, tree);
        for (formtext::Object& child : tree.children)
            ReadObject(child, tree, FRoot, page);
        ResolveReferences();

        for (TComponent* c : FLoaded)
            StateAccess::Clear(c, csReading);
        // The form first, then its components in stream order; Loaded clears csLoading.
        for (TComponent* c : FLoaded)
            c->Loaded();
        HandOverNotes();
    }

    // After a failed read: frees what was made and puts back what was changed
    // on the form, so that the form is as it was before the read (and, if
    // its constructor is failing, dies cleanly). Components an ancestor's
    // layout made keep what an inherited layout set on them.
    void Undo() noexcept
    {
        for (const TPublishedTable::TFound& field : FFilled)
            field.Member->Store(field.Instance, nullptr);
        for (auto it = FRootEvents.rbegin(); it != FRootEvents.rend(); ++it)
            std::memcpy(it->slot, it->old.data(), formstream::kEventSize);
        // Before anything is freed: the tolerant mode may have read one of
        // the components made here again as inherited.
        for (TComponent* c : FReused)
            StateAccess::Clear(c, csLoading | csReading);
        // Last made first: children go before the controls that hold them.
        for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
            delete *it;
        FOldRoot.Restore();
        StateAccess::Clear(FRoot, csLoading | csReading);
        try {
            FRoot->SetName(FOldRootName);
        } catch (const Exception&) {
            // Another component took the old name meanwhile; keep the new one.
        }
    }

    EReadError PropertyError(Position pos, std::string_view what) const override
    {
        return PropertyError(pos, FPropertyName, *FObject, what);
    }

    void BindEvent(TPersistent* object, const formstream::EventSlot& slot, const Value& value) override
    {
        if (value.kind != Value::Kind::Identifier)
            Fail(value.pos, "expects the name of a method of " + FTable.ClassName() + ", found " +
                                formtext::KindName(value.kind));
        TPublishedTable::TFound method = FTable.Lookup(value.text, TPublishedMember::pmMethod, FInstance);
        if (!method.Member) {
            if (Tolerant()) {
                Note(value.pos, "event " + FPropertyName + " = " + value.text + " of " + NameAndClass(*FObject) +
                                    ": no published method, left unbound");
                return;
            }
            Fail(value.pos, "names method " + Quote(value.text) + ", which " + FTable.ClassName() + " does not publish");
        }
        if (!method.Member->EventType || *method.Member->EventType != *slot.type) {
            if (Tolerant()) {
                Note(value.pos, "event " + FPropertyName + " = " + value.text + " of " + NameAndClass(*FObject) +
                                    ": the method's parameters do not fit the event, left unbound");
                return;
            }
            Fail(value.pos, "names method " + Quote(value.text) + " of " + FTable.ClassName() +
                                ", whose parameters do not fit the event");
        }
        if (object == static_cast<TPersistent*>(FRoot)) {
            EventUndo undo{slot.event, {}};
            std::memcpy(undo.old.data(), slot.event, formstream::kEventSize);
            FRootEvents.push_back(undo);
        }
        method.Member->BindTo(method.Instance, slot.event);
    }

    void AddReference(TPersistent* object, const Value& value, const PropertyInfo& property) override
    {
        FFixups.push_back({object, &property, value.pos, value.text, FPropertyName, FObject});
    }

private:
    struct EventUndo {
        void* slot;
        std::array<unsigned char, formstream::kEventSize> old;
    };

    struct Fixup {
        TPersistent* object;
        const PropertyInfo* property;
        Position pos;
        std::string name;
        std::string propertyName;
        const formtext::Object* owner;
    };

    using Reader::PropertyError;

    static EReadError PropertyError(Position pos, const std::string& property, const formtext::Object& object,
                                    std::string_view what)
    {
        return formtext::MakeError(pos, "property " + Quote(property) + " of " + NameAndClass(object) + " " +
                                            std::string(what));
    }

    bool Tolerant() const { return FOptions.Mode == rmTolerant; }

    void Note(Position pos, std::string text) { FNotes.push_back({pos.line, pos.column, std::move(text)}); }

    // Strict: the read error. Tolerant: a note of what was done instead.
    void Problem(Position pos, const std::string& what, const std::string& instead)
    {
        if (!Tolerant())
            throw formtext::MakeError(pos, what);
        Note(pos, what + ": " + instead);
    }

    // The notes in file order (references and strings are noted out of it).
    void HandOverNotes()
    {
        if (!FOptions.Notes)
            return;
        for (const formtext::LegacyDecoder::Note& n : FDecodeNotes)
            Note(n.pos, n.text);
        std::stable_sort(FNotes.begin(), FNotes.end(), [](const TReadNote& a, const TReadNote& b) {
            return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
        });
        FOptions.Notes->insert(FOptions.Notes->end(), FNotes.begin(), FNotes.end());
    }

    void StartLoading(TComponent* c)
    {
        StateAccess::Set(c, csLoading | csReading);
        FLoaded.push_back(c);
    }

    // Two forms of one class under one owner cannot share a name; the
    // second becomes Form1_1, as the class library names it.
    std::string UniqueRootName(const std::string& name) const
    {
        TComponent* owner = FRoot->Owner();
        auto taken = [&](const std::string& candidate) {
            TComponent* other = owner ? owner->FindComponent(candidate) : nullptr;
            return other && other != FRoot;
        };
        if (!taken(name))
            return name;
        for (int i = 1;; ++i)
            if (std::string candidate = name + "_" + std::to_string(i); !taken(candidate))
                return candidate;
    }

    // The code page of the object's strings: its own Font.Charset; else,
    // while ParentFont holds, its parent's; a font of its own without a
    // character set (DEFAULT_CHARSET) means the caller's code page. A
    // component an ancestor's layout made already has its character set.
    std::string CodePageOf(const formtext::Object& object, TComponent* existing, const std::string& parentPage) const
    {
        int charset = -1;
        if (const Value* v = LastValue(object, "Font.Charset")) {
            if (v->kind == Value::Kind::Identifier)
                charset = formtext::CharsetByName(v->text);
            else if (v->kind == Value::Kind::Integer && v->integer >= 0 && v->integer <= 255)
                charset = static_cast<int>(v->integer);
        }
        if (charset < 0)
            if (auto* control = dynamic_cast<TControl*>(existing))
                if (std::string page = formtext::CodePageOfCharset(control->Font()->Charset()); !page.empty())
                    return page;
        if (charset >= 0) {
            std::string page = formtext::CodePageOfCharset(charset);
            return page.empty() ? FOptions.CodePage : page;
        }
        const Value* parentFont = LastValue(object, "ParentFont");
        if (parentFont && parentFont->kind == Value::Kind::Identifier && SameText(parentFont->text, "False"))
            return FOptions.CodePage;
        return parentPage;
    }

    void Decode(formtext::Object& object, const std::string& page) { FDecoder.DecodeObject(object, page); }

    void ReadObject(formtext::Object& object, const formtext::Object& parentObject, TComponent* container,
                    const std::string& parentPage)
    {
        const bool inherited = SameText(object.keyword, "inherited");
        const bool isInline = SameText(object.keyword, "inline");
        if (!inherited && !isInline && !SameText(object.keyword, "object"))
            throw formtext::MakeError(object.pos, Quote(object.keyword) + " objects are not supported: write " +
                                                      Quote("object " + object.name + ": " + object.className));
        const ClassInfo* info = formstream::FindClass(object.className);

        // inherited: the component an ancestor's layout made; inline (a
        // frame): that component if there is one, else a new one.
        if (inherited || isInline) {
            TComponent* existing = object.name.empty() ? nullptr : FRoot->FindComponent(object.name);
            if (existing) {
                ReadInherited(object, existing, info, parentPage);
                return;
            }
            if (inherited)
                Problem(object.pos,
                        "inherited object " + NameAndClass(object) + " is not in the form: no ancestor's layout made " +
                            (object.name.empty() ? "it" : "a component of that name"),
                        "created anew");
        }

        if (!info || !info->create) {
            const std::string of = object.name.empty() ? " of an unnamed object" : " of object " + Quote(object.name);
            std::string what = !info ? "unknown class " + Quote(object.className) + of
                                     : "class " + Quote(object.className) + of + " cannot be created from a layout";
            if (!Tolerant())
                throw formtext::MakeError(object.pos, what);
            Note(object.pos, what + ": shown as a placeholder");
            ReadPlaceholder(object, container, parentPage);
            return;
        }
        const bool named = CheckName(object);

        TComponent* component = info->create(FRoot);
        FCreated.push_back(component);
        StartLoading(component);
        if (named)
            component->SetName(object.name);
        if (std::string fault = Place(component, object, parentObject, container); !fault.empty()) {
            if (!Tolerant())
                throw formtext::MakeError(object.pos, fault);
            Note(object.pos, fault + ": skipped with its children");
            Forget(component);
            return;
        }
        if (named)
            FillField(component, object, true);
        Reorder(component, object);
        const std::string page = CodePageOf(object, nullptr, parentPage);
        Decode(object, page);
        ApplyProperties(component, *info, object);
        for (formtext::Object& child : object.children)
            ReadObject(child, object, component, page);
    }

    void ReadInherited(formtext::Object& object, TComponent* existing, const ClassInfo* info,
                       const std::string& parentPage)
    {
        const ClassInfo* actual = formstream::ClassOf(existing);
        const std::string actualName = actual ? actual->name : "component of no registered class";
        if (!info)
            Problem(object.pos, "unknown class " + Quote(object.className) + " of object " + Quote(object.name),
                    "read as the " + actualName + " the form has");
        else if (!info->isInstance(existing))
            Problem(object.pos,
                    "inherited object " + Quote(object.name) + " is a " + actualName +
                        " in the form, but the layout writes it as a " + object.className,
                    "read as the " + actualName + " it is");
        if (!actual) {
            Problem(object.pos, "inherited object " + Quote(object.name) + " is of no registered class",
                    "its properties skipped");
            return;
        }
        for (const formtext::Object* earlier : FNamed)
            if (SameText(earlier->name, object.name))
                Problem(object.pos,
                        "duplicate component name " + Quote(object.name) + " (already used at line " +
                            std::to_string(earlier->pos.line) + ")",
                        "read again");
        FNamed.push_back(&object);
        FReused.push_back(existing);
        StartLoading(existing);
        FillField(existing, object, false);
        Reorder(existing, object);
        const std::string page = CodePageOf(object, existing, parentPage);
        Decode(object, page);
        ApplyProperties(existing, *actual, object);
        for (formtext::Object& child : object.children)
            ReadObject(child, object, existing, page);
    }

    // Tolerant mode: a framed panel with the class name as its caption, at
    // the object's bounds, holding its children.
    void ReadPlaceholder(formtext::Object& object, TComponent* container, const std::string& parentPage)
    {
        auto* placeholder = new TPlaceholder(FRoot);
        FCreated.push_back(placeholder);
        StartLoading(placeholder);
        if (!object.name.empty() && CheckName(object)) {
            placeholder->SetName(object.name);
            FillField(placeholder, object, true);
        }
        auto* parent = dynamic_cast<TWinControl*>(container);
        if (!parent)
            parent = dynamic_cast<TWinControl*>(FRoot);
        placeholder->SetParent(parent);
        Reorder(placeholder, object);
        placeholder->SetCaption(object.className);

        auto number = [&](std::string_view name, int fallback) {
            const Value* v = LastValue(object, name);
            return v && v->kind == Value::Kind::Integer && v->integer >= -TControl::MaxControlExtent &&
                           v->integer <= TControl::MaxControlExtent
                       ? static_cast<int>(v->integer)
                       : fallback;
        };
        // A non-visual component has only the place the designer showed it
        // at: a box of the designer's icon size there.
        const bool sized = LastValue(object, "Width") || LastValue(object, "Height");
        try {
            placeholder->SetBounds(number("Left", 0), number("Top", 0), number("Width", sized ? 0 : 28),
                                   number("Height", sized ? 0 : 28));
        } catch (const Exception&) {
            // Bounds the control refuses: it keeps its own.
        }
        if (const Value* align = LastValue(object, "Align"); align && align->kind == Value::Kind::Identifier) {
            static const std::pair<const char*, TAlign> aligns[] = {{"alTop", alTop},     {"alBottom", alBottom},
                                                                    {"alLeft", alLeft},   {"alRight", alRight},
                                                                    {"alClient", alClient}};
            for (const auto& [name, value] : aligns)
                if (SameText(align->text, name))
                    placeholder->SetAlign(value);
        }
        // Its own strings are not read; its children's are, in its code page.
        const std::string page = CodePageOf(object, nullptr, parentPage);
        for (formtext::Object& child : object.children)
            ReadObject(child, object, placeholder, page);
    }

    // Deletes a component the read made and will not keep.
    void Forget(TComponent* component)
    {
        FCreated.erase(std::remove(FCreated.begin(), FCreated.end(), component), FCreated.end());
        FLoaded.erase(std::remove(FLoaded.begin(), FLoaded.end(), component), FLoaded.end());
        delete component;
    }

    // The child-order index places a control among its parent's controls;
    // other components have no such order and ignore it.
    void Reorder(TComponent* component, const formtext::Object& object)
    {
        if (object.index < 0)
            return;
        if (auto* control = dynamic_cast<TControl*>(component); control && control->Parent())
            control->Parent()->SetChildOrder(control, object.index);
    }

    // Whether the object may take its name: in tolerant mode a duplicate
    // name is dropped (the component is made unnamed).
    bool CheckName(const formtext::Object& object)
    {
        if (object.name.empty())
            return false;
        for (const formtext::Object* earlier : FNamed)
            if (SameText(earlier->name, object.name)) {
                Problem(object.pos,
                        "duplicate component name " + Quote(object.name) + " (already used at line " +
                            std::to_string(earlier->pos.line) + ")",
                        "read without a name");
                return false;
            }
        if (FRoot->FindComponent(object.name) || SameText(object.name, FRoot->Name())) {
            Problem(object.pos,
                    "duplicate component name " + Quote(object.name) + ": " + FRoot->Name() +
                        " already has a component of that name",
                    "read without a name");
            return false;
        }
        FNamed.push_back(&object);
        return true;
    }

    // record: the field is new to this read, so a failed read clears it.
    void FillField(TComponent* component, const formtext::Object& object, bool record)
    {
        TPublishedTable::TFound field = FTable.Lookup(object.name, TPublishedMember::pmField, FInstance);
        if (!field.Member)
            return;
        if (!field.Member->Store(field.Instance, component)) {
            const char* declared = formstream::RegisteredName(*field.Member->FieldType);
            Problem(object.pos,
                    Quote(object.name) + " is a " + object.className + " in the layout, but field " +
                        Quote(field.Member->Name) + " of " + FTable.ClassName() + " is declared as " +
                        (declared ? declared : "another class"),
                    "field left as it was");
            return;
        }
        if (record)
            FFilled.push_back(field);
    }

    // The object a component is nested in is its parent control, its menu or
    // its parent item, or its action list; other components belong to the form itself. Returns
    // what is wrong, or nothing.
    std::string Place(TComponent* component, const formtext::Object& object, const formtext::Object& parentObject,
                      TComponent* container)
    {
        if (auto* control = dynamic_cast<TControl*>(component)) {
            auto* parent = dynamic_cast<TWinControl*>(container);
            if (!parent)
                return "control " + NameAndClass(object) + " cannot be placed in " + NameAndClass(parentObject) +
                       ": only a windowed control holds controls";
            control->SetParent(parent);
        } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
            if (auto* menu = dynamic_cast<TMenu*>(container))
                menu->Items()->Add(item);
            else if (auto* parentItem = dynamic_cast<TMenuItem*>(container))
                parentItem->Add(item);
            else
                return "menu item " + NameAndClass(object) + " is nested in " + NameAndClass(parentObject) +
                       "; it belongs in a menu or a menu item";
        } else if (auto* action = dynamic_cast<TContainedAction*>(component)) {
            if (auto* list = dynamic_cast<TCustomActionList*>(container))
                action->SetActionList(list);
            else if (container != FRoot)
                return "action " + NameAndClass(object) + " is nested in " + NameAndClass(parentObject) +
                       "; it belongs in an action list or directly in the form";
        } else if (container != FRoot) {
            return NameAndClass(object) + " is not a control: it belongs directly in the form, not in " +
                   NameAndClass(parentObject);
        }
        return {};
    }

    void ApplyProperties(TComponent* component, const ClassInfo& info, const formtext::Object& object)
    {
        FObject = &object;
        ApplyProperties(component, info, object.properties, "");
    }

    // prefix: "Panels[1]." for the properties of a collection item.
    void ApplyProperties(TPersistent* target, const ClassInfo& info, const std::vector<formtext::Property>& properties,
                         const std::string& prefix)
    {
        for (const formtext::Property& property : properties) {
            const std::string shown = prefix + property.name;
            FPropertyName = shown;
            if (!Tolerant()) {
                ApplyProperty(target, info, property, shown);
                continue;
            }
            try {
                ApplyProperty(target, info, property, shown);
            } catch (const EReadError& e) {
                formtext::ErrorParts error = formtext::SplitError(e);
                Note(error.pos.line ? error.pos : property.pos, error.what + ": skipped");
            }
        }
    }

    // Walks a dotted name through object properties ("Font.Height") and sets
    // the last one. shown: the name messages give it ("Panels[1].Width" for
    // a property of a collection item).
    void ApplyProperty(TPersistent* target, const ClassInfo& info, const formtext::Property& property,
                       const std::string& shown)
    {
        const ClassInfo* cls = &info;
        std::string_view rest = property.name;
        for (;;) {
            std::size_t dot = rest.find('.');
            std::string_view part = rest.substr(0, dot);
            const PropertyInfo* p = part.empty() ? nullptr : cls->FindProperty(part);
            if (!p)
                throw formtext::MakeError(property.pos, "unknown property " + Quote(shown) + " of " +
                                                            NameAndClass(*FObject));
            // The designer's bookkeeping: whatever follows is accepted.
            if (p->designOnly)
                return;
            if (dot == std::string_view::npos && p->addItem) {
                SetCollection(target, *p, property.value, shown);
                return;
            }
            if (dot == std::string_view::npos) {
                if (!p->set)
                    throw formtext::MakeError(property.pos,
                                              "property " + Quote(shown) + " of " + NameAndClass(*FObject) +
                                                  " is an object: set its properties by name, as " +
                                                  Quote(shown + "." + p->objectClass->properties.front().name));
                Set(target, *p, property.value);
                return;
            }
            if (!p->get)
                throw formtext::MakeError(property.pos, "unknown property " + Quote(shown) + " of " +
                                                            NameAndClass(*FObject) + " (" + Quote(part) +
                                                            " holds no object with properties)");
            target = p->get(target);
            cls = p->objectClass;
            rest = rest.substr(dot + 1);
        }
    }

    // "Panels = < item ... end >": the items replace the collection's, each
    // given its properties in stream order.
    void SetCollection(TPersistent* target, const PropertyInfo& p, const Value& value, const std::string& shown)
    {
        if (value.kind != Value::Kind::Collection)
            Fail(value.pos, std::string("expects a collection, found ") + formtext::KindName(value.kind));
        p.clearItems(target);
        for (std::size_t i = 0; i < value.items.size(); ++i)
            ApplyProperties(p.addItem(target), *p.itemClass, value.items[i].properties,
                            shown + "[" + std::to_string(i) + "].");
    }

    void Set(TPersistent* target, const PropertyInfo& p, const Value& value)
    {
        try {
            p.set(target, value, *this, p);
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& e) {
            // A setter refused the value (a range, a state): say where.
            Fail(value.pos, "could not be set: " + e.Message());
        }
    }

    void ResolveReferences()
    {
        for (const Fixup& fixup : FFixups) {
            auto fail = [&](const std::string& what) {
                EReadError error = PropertyError(fixup.pos, fixup.propertyName, *fixup.owner, what);
                if (!Tolerant())
                    throw error;
                Note(fixup.pos, formtext::SplitError(error).what + ": skipped");
            };
            if (fixup.name.find('.') != std::string::npos) {
                fail("names " + Quote(fixup.name) + ", a component of another form; only " + FRoot->Name() +
                     "'s own components can be named");
                continue;
            }
            TComponent* target = FRoot->FindComponent(fixup.name);
            if (!target && SameText(fixup.name, FRoot->Name()))
                target = FRoot;
            if (!target) {
                fail("names " + Quote(fixup.name) + ", but the layout has no component of that name");
                continue;
            }
            if (!fixup.property->refer(fixup.object, target)) {
                const char* wanted = formstream::RegisteredName(*fixup.property->refType);
                fail(std::string("needs a ") + (wanted ? wanted : "component of another class") + ", but " +
                     Quote(fixup.name) + " is a " + ClassNameOf(target));
            }
        }
    }

    // The class a layout names for a component it made (the form's own
    // class for the form).
    std::string ClassNameOf(TComponent* component) const
    {
        if (component == FRoot)
            return FTable.ClassName();
        if (dynamic_cast<TPlaceholder*>(component))
            return "placeholder";
        const ClassInfo* info = formstream::ClassOf(component);
        return info ? info->name : "component of another class";
    }

    TComponent* FRoot;
    void* FInstance;
    const TPublishedTable& FTable;
    const TReadOptions& FOptions;
    bool FCheckRootClass;
    bool FInherited = false;
    std::string FOldRootName;
    RootState FOldRoot;

    // What is being set, for messages.
    const formtext::Object* FObject = nullptr;
    std::string FPropertyName;

    std::vector<const formtext::Object*> FNamed;
    std::vector<TComponent*> FCreated;
    std::vector<TComponent*> FReused; // made by an ancestor's layout
    std::vector<TComponent*> FLoaded;
    std::vector<TPublishedTable::TFound> FFilled;
    std::vector<EventUndo> FRootEvents;
    std::vector<Fixup> FFixups;
    std::vector<TReadNote> FNotes;
    std::vector<formtext::LegacyDecoder::Note> FDecodeNotes;
    formtext::LegacyDecoder FDecoder;
};

formtext::Object Parse(std::string_view text, const TReadOptions& options)
{
    if (!options.CodePage.empty() && !formtext::IsKnownCodePage(options.CodePage))
        throw EReadError("Layout error: code page " + Quote(options.CodePage) +
                         " (TReadOptions::CodePage) is not known to the system's converter");
    return formtext::Parse(text, true);
}

void Read(formtext::Object& tree, TComponent* root, void* instance, const TPublishedTable& published,
          const TReadOptions& options, bool checkRootClass)
{
    FormReader reader(root, instance, published, options, checkRootClass);
    try {
        reader.Read(tree);
    } catch (...) {
        reader.Undo();
        throw;
    }
    // The form is whole as its layout makes it: its OnCreate runs now.
    if (auto* form = dynamic_cast<TForm*>(root))
        form->DoCreate();
}

} // namespace

void ReadComponentText(std::string_view text, TComponent* root, void* instance, const TPublishedTable& published)
{
    ReadComponentText(text, root, instance, published, TReadOptions{});
}

void ReadComponentText(std::string_view text, TComponent* root, void* instance, const TPublishedTable& published,
                       const TReadOptions& options)
{
    formtext::Object tree = Parse(text, options);
    Read(tree, root, instance, published, options, true);
}

void ReadFormLayout(std::string_view text, TForm* form, const TReadOptions& options)
{
    if (!form)
        throw EInvalidOperation("ReadFormLayout needs a form to read into");
    formtext::Object tree = Parse(text, options);
    // No compiled class stands behind the layout: its root class names the
    // table, which publishes nothing.
    const TPublishedTable none(tree.className, {});
    Read(tree, form, form, none, options, false);
}
