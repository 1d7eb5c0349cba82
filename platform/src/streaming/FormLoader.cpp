// Applies a parsed layout to real components: creates them owned by the
// form, names and places them, sets their properties in stream order, binds
// events to the form's published methods, fills its published fields,
// resolves component references at the end and calls Loaded.

#include "ClassRegistry.h"
#include "FormText.h"

#include <Controls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Graphics.h>
#include <Menus.h>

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

const TPublishedMember* TPublishedTable::Find(std::string_view name, TPublishedMember::TKind kind) const
{
    for (const TPublishedMember& m : FMembers)
        if (m.Kind == kind && SameText(m.Name, name))
            return &m;
    return nullptr;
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
};

struct RootFormState {
    TMainMenu* menu = nullptr;
    bool autoScroll = false;
    int pixelsPerInch = 0;
    int textHeight = 0;
    bool oldCreateOrder = false;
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
        }
        if (auto* win = dynamic_cast<TWinControl*>(root))
            FDoubleBuffered = win->DoubleBuffered();
        if (auto* form = dynamic_cast<TForm*>(root)) {
            FForm.emplace();
            RootFormState& f = *FForm;
            f.menu = form->Menu();
            f.autoScroll = form->AutoScroll();
            f.pixelsPerInch = form->PixelsPerInch();
            f.textHeight = form->TextHeight();
            f.oldCreateOrder = form->OldCreateOrder();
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
        }
        if (auto* win = dynamic_cast<TWinControl*>(FRoot))
            win->SetDoubleBuffered(FDoubleBuffered);
        if (auto* form = dynamic_cast<TForm*>(FRoot); form && FForm) {
            const RootFormState& f = *FForm;
            form->SetMenu(f.menu);
            form->SetAutoScroll(f.autoScroll);
            form->SetPixelsPerInch(f.pixelsPerInch);
            form->SetTextHeight(f.textHeight);
            form->SetOldCreateOrder(f.oldCreateOrder);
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
    std::optional<RootFormState> FForm;
};

// "Image1 (TImage)"
std::string NameAndClass(const formtext::Object& object) { return object.name + " (" + object.className + ")"; }

class FormReader final : public formstream::Reader {
public:
    FormReader(TComponent* root, void* instance, const TPublishedTable& table)
        : FRoot(root), FInstance(instance), FTable(table), FOldRootName(root->Name()), FOldRoot(root)
    {
    }

    void Read(const formtext::Object& tree)
    {
        if (!SameText(tree.keyword, "object"))
            throw formtext::MakeError(tree.pos, Quote(tree.keyword) + " layouts are not supported: write the form as "
                                                    "'object " + tree.name + ": " + tree.className + "'");
        if (!SameText(tree.className, FTable.ClassName()))
            throw formtext::MakeError(tree.pos, "the layout is for class " + tree.className +
                                                    ", but the form being built is a " + FTable.ClassName());
        const ClassInfo* rootClass = formstream::ClassOf(FRoot);
        if (!rootClass)
            throw formtext::MakeError(tree.pos, "the form being built is of no registered class");

        StartLoading(FRoot);
        FRoot->SetName(UniqueRootName(tree.name));
        ApplyProperties(FRoot, *rootClass, tree);
        for (const formtext::Object& child : tree.children)
            ReadObject(child, tree, FRoot);
        ResolveReferences();

        for (TComponent* c : FLoaded)
            StateAccess::Clear(c, csReading);
        // The form first, then its components in stream order; Loaded clears csLoading.
        for (TComponent* c : FLoaded)
            c->Loaded();
    }

    // After a failed read: frees what was made and puts back what was changed
    // on the form, so that the form is as it was before the read (and, if
    // its constructor is failing, dies cleanly).
    void Undo() noexcept
    {
        for (const TPublishedMember* field : FFilled)
            field->Store(FInstance, nullptr);
        for (auto it = FRootEvents.rbegin(); it != FRootEvents.rend(); ++it)
            std::memcpy(it->slot, it->old.data(), formstream::kEventSize);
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
        const TPublishedMember* method = FTable.Find(value.text, TPublishedMember::pmMethod);
        if (!method)
            Fail(value.pos, "names method " + Quote(value.text) + ", which " + FTable.ClassName() + " does not publish");
        if (!method->EventType || *method->EventType != *slot.type)
            Fail(value.pos, "names method " + Quote(value.text) + " of " + FTable.ClassName() +
                                ", whose parameters do not fit the event");
        if (object == static_cast<TPersistent*>(FRoot)) {
            EventUndo undo{slot.event, {}};
            std::memcpy(undo.old.data(), slot.event, formstream::kEventSize);
            FRootEvents.push_back(undo);
        }
        method->BindTo(FInstance, slot.event);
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

    void ReadObject(const formtext::Object& object, const formtext::Object& parentObject, TComponent* container)
    {
        if (!SameText(object.keyword, "object"))
            throw formtext::MakeError(object.pos, Quote(object.keyword) + " objects are not supported: write " +
                                                      Quote("object " + object.name + ": " + object.className));
        const ClassInfo* info = formstream::FindClass(object.className);
        if (!info)
            throw formtext::MakeError(object.pos, "unknown class " + Quote(object.className) + " of object " +
                                                      Quote(object.name));
        if (!info->create)
            throw formtext::MakeError(object.pos, "class " + Quote(object.className) + " of object " +
                                                      Quote(object.name) + " cannot be created from a layout");
        CheckName(object);

        TComponent* component = info->create(FRoot);
        FCreated.push_back(component);
        StartLoading(component);
        component->SetName(object.name);
        FillField(component, object);
        Place(component, object, parentObject, container);
        ApplyProperties(component, *info, object);
        for (const formtext::Object& child : object.children)
            ReadObject(child, object, component);
    }

    void CheckName(const formtext::Object& object)
    {
        for (const formtext::Object* earlier : FNamed)
            if (SameText(earlier->name, object.name))
                throw formtext::MakeError(object.pos, "duplicate component name " + Quote(object.name) +
                                                          " (already used at line " + std::to_string(earlier->pos.line) +
                                                          ")");
        if (FRoot->FindComponent(object.name) || SameText(object.name, FRoot->Name()))
            throw formtext::MakeError(object.pos, "duplicate component name " + Quote(object.name) + ": " +
                                                      FRoot->Name() + " already has a component of that name");
        FNamed.push_back(&object);
    }

    void FillField(TComponent* component, const formtext::Object& object)
    {
        const TPublishedMember* field = FTable.Find(object.name, TPublishedMember::pmField);
        if (!field)
            return;
        if (!field->Store(FInstance, component)) {
            const char* declared = formstream::RegisteredName(*field->FieldType);
            throw formtext::MakeError(object.pos, Quote(object.name) + " is a " + object.className +
                                                      " in the layout, but field " + Quote(field->Name) + " of " +
                                                      FTable.ClassName() + " is declared as " +
                                                      (declared ? declared : "another class"));
        }
        FFilled.push_back(field);
    }

    // The object a component is nested in is its parent control, its menu or
    // its parent item; other components belong to the form itself.
    void Place(TComponent* component, const formtext::Object& object, const formtext::Object& parentObject,
               TComponent* container)
    {
        if (auto* control = dynamic_cast<TControl*>(component)) {
            auto* parent = dynamic_cast<TWinControl*>(container);
            if (!parent)
                throw formtext::MakeError(object.pos, "control " + NameAndClass(object) + " cannot be placed in " +
                                                          NameAndClass(parentObject) + ": only a windowed control holds controls");
            control->SetParent(parent);
        } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
            if (auto* menu = dynamic_cast<TMenu*>(container))
                menu->Items()->Add(item);
            else if (auto* parentItem = dynamic_cast<TMenuItem*>(container))
                parentItem->Add(item);
            else
                throw formtext::MakeError(object.pos, "menu item " + NameAndClass(object) + " is nested in " +
                                                          NameAndClass(parentObject) + "; it belongs in a menu or a menu item");
        } else if (container != FRoot) {
            throw formtext::MakeError(object.pos, NameAndClass(object) + " is not a control: it belongs directly in the form, "
                                                  "not in " + NameAndClass(parentObject));
        }
    }

    void ApplyProperties(TComponent* component, const ClassInfo& info, const formtext::Object& object)
    {
        FObject = &object;
        for (const formtext::Property& property : object.properties) {
            FPropertyName = property.name;
            ApplyProperty(component, info, property);
        }
    }

    // Walks a dotted name through object properties ("Font.Height") and sets
    // the last one.
    void ApplyProperty(TPersistent* target, const ClassInfo& info, const formtext::Property& property)
    {
        const ClassInfo* cls = &info;
        std::string_view rest = property.name;
        for (;;) {
            std::size_t dot = rest.find('.');
            std::string_view part = rest.substr(0, dot);
            const PropertyInfo* p = part.empty() ? nullptr : cls->FindProperty(part);
            if (!p)
                throw formtext::MakeError(property.pos, "unknown property " + Quote(property.name) + " of " +
                                                            NameAndClass(*FObject));
            if (dot == std::string_view::npos) {
                if (!p->set)
                    throw formtext::MakeError(property.pos,
                                              "property " + Quote(property.name) + " of " + NameAndClass(*FObject) +
                                                  " is an object: set its properties by name, as " +
                                                  Quote(property.name + "." + p->objectClass->properties.front().name));
                Set(target, *p, property.value);
                return;
            }
            if (!p->get)
                throw formtext::MakeError(property.pos, "unknown property " + Quote(property.name) + " of " +
                                                            NameAndClass(*FObject) + " (" + Quote(part) +
                                                            " holds no object with properties)");
            target = p->get(target);
            cls = p->objectClass;
            rest = rest.substr(dot + 1);
        }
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
            auto fail = [&](const std::string& what) { throw PropertyError(fixup.pos, fixup.propertyName, *fixup.owner, what); };
            if (fixup.name.find('.') != std::string::npos)
                fail("names " + Quote(fixup.name) + ", a component of another form; only " + FRoot->Name() +
                     "'s own components can be named");
            TComponent* target = FRoot->FindComponent(fixup.name);
            if (!target && SameText(fixup.name, FRoot->Name()))
                target = FRoot;
            if (!target)
                fail("names " + Quote(fixup.name) + ", but the layout has no component of that name");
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
        const ClassInfo* info = formstream::ClassOf(component);
        return info ? info->name : "component of another class";
    }

    TComponent* FRoot;
    void* FInstance;
    const TPublishedTable& FTable;
    std::string FOldRootName;
    RootState FOldRoot;

    // What is being set, for messages.
    const formtext::Object* FObject = nullptr;
    std::string FPropertyName;

    std::vector<const formtext::Object*> FNamed;
    std::vector<TComponent*> FCreated;
    std::vector<TComponent*> FLoaded;
    std::vector<const TPublishedMember*> FFilled;
    std::vector<EventUndo> FRootEvents;
    std::vector<Fixup> FFixups;
};

} // namespace

void ReadComponentText(std::string_view text, TComponent* root, void* instance, const TPublishedTable& published)
{
    formtext::Object tree = formtext::Parse(text);
    FormReader reader(root, instance, published);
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
