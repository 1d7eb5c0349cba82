/*
 * Holds the table of classes a layout can name, with each class's parent, type test, creator and
 * published properties. The table is built on the first lookup or registration: the Registry
 * constructor enters objects and bases first, then the components that refer to them by address,
 * and last adds properties to classes already entered. A lookup by name or by object yields a
 * ClassInfo, whose FindProperty then searches the class and its parents. The converters at the top
 * turn a value read from a layout into a setter's argument, and report a bad one through the
 * Reader at the value's own position.
 */
#include "ClassRegistry.h"
#include "PictureClasses.h"
#include "PropertyKinds.h"

#include <ActnList.h>
#include <Buttons.h>
#include <ComCtrls.h>
#include <Controls.h>
#include <Dialogs.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Graphics.h>
#include <Grids.h>
#include <ImgList.h>
#include <Mask.h>
#include <Menus.h>
#include <Spin.h>
#include <StdCtrls.h>

#include <deque>

namespace formstream {

namespace {

// ---- Identifiers of the platform's enumerations and sets --------------------

constexpr Ident kCharsets[] = {
    {"ANSI_CHARSET", 0},         {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},   {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},   {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},    {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},     {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},       {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// Each entry pairs the word a layout writes with the enumerator it stands for. A table belongs to
// the property it is handed to below, so two tables may use the same prefix, or even the same
// word, without a clash.
constexpr Ident kAligns[] = {{"alNone", alNone},     {"alTop", alTop},     {"alBottom", alBottom},
                             {"alLeft", alLeft},     {"alRight", alRight}, {"alClient", alClient}};
// Serves both bevels of a panel, BevelOuter and BevelInner.
constexpr Ident kBevelCuts[] = {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
// The full set of three, for static texts, labels, list columns and status panels. Check boxes and
// radio buttons take kLeftRight further down, which has no taCenter.
constexpr Ident kAlignments[] = {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify},
                                 {"taCenter", taCenter}};
// Shared by the memo and the grids, whose ScrollBars properties have the same four values.
constexpr Ident kScrollStyles[] = {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical},
                                   {"ssBoth", ssBoth}};
constexpr Ident kScrollBarKinds[] = {{"sbHorizontal", sbHorizontal}, {"sbVertical", sbVertical}};
constexpr Ident kStaticBorderStyles[] = {{"sbsNone", sbsNone}, {"sbsSingle", sbsSingle}, {"sbsSunken", sbsSunken}};
// A set, not a single choice: Options is registered with SetOf, so a layout may name several of
// these at once or none.
constexpr Ident kGridOptions[] = {
    {"goFixedVertLine", goFixedVertLine}, {"goFixedHorzLine", goFixedHorzLine},
    {"goVertLine", goVertLine},           {"goHorzLine", goHorzLine},
    {"goRangeSelect", goRangeSelect},     {"goDrawFocusSelected", goDrawFocusSelected},
    {"goRowSizing", goRowSizing},         {"goColSizing", goColSizing},
    {"goRowMoving", goRowMoving},         {"goColMoving", goColMoving},
    {"goEditing", goEditing},             {"goTabs", goTabs},
    {"goRowSelect", goRowSelect},         {"goAlwaysShowEditor", goAlwaysShowEditor},
    {"goThumbTracking", goThumbTracking},
};
// A timer's interval: 0 to 2^31 - 1 milliseconds.
unsigned ToInterval(const Value& v, Reader& r, const PropertyInfo& p)
{
    int value = ToInt(v, r, p);
    // The sign is checked before the cast, because a negative number turned into an unsigned one
    // becomes a huge interval: -1 would come out as 4294967295 where unsigned has 32 bits.
    if (value < 0)
        r.Fail(v.pos, "cannot take " + std::to_string(value) + ": an interval is 0 or more milliseconds");
    return static_cast<unsigned>(value);
}

// A shortcut as the class library writes it: its number (16467 is Ctrl+S).
TShortCut ToShortCut(const Value& v, Reader& r, const PropertyInfo& p)
{
    int value = ToInt(v, r, p);
    // Checked while the value is still an int, so a number too large is refused and not cut down
    // by the cast below. The example above is 16384 for Ctrl plus 83, the code of the letter S,
    // and passes unchanged.
    if (value < 0 || value > 0xFFFF)
        r.Fail(v.pos, "cannot take " + std::to_string(value) + ": a shortcut is 0 to 65535");
    return static_cast<TShortCut>(value);
}

// The words of Font.Style, which is a set: bold and italic together are two entries of this table.
constexpr Ident kFontStyles[] = {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                                 {"fsStrikeOut", fsStrikeOut}};

// DesignSize: a list of two integers, width and height.
TPoint ToPoint(const Value& v, Reader& r, const PropertyInfo& p)
{
    // This has to come first: the next line reads list[0] and list[1] without looking at the
    // list's length, so it relies on CheckPoint having refused everything but a list of two. With
    // (640 480) the result is x 640 and y 480.
    CheckPoint(v, r, p);
    return TPoint{ToInt(v.list[0], r, p), ToInt(v.list[1], r, p)};
}

// A number with or without a fraction (a date and time is days since
// 30 December 1899, the time of day as the fraction).
double ToReal(const Value& v, Reader& r, const PropertyInfo&)
{
    // Both kinds are taken because a whole number may be written without a fraction. As a date,
    // the integer 36526 is 1 January 2000 at midnight, and 36526.75 is the same day at 18:00.
    if (v.kind == Value::Kind::Float)
        return v.real;
    if (v.kind == Value::Kind::Integer)
        return static_cast<double>(v.integer);
    // No value is returned after this call, so the function relies on Fail not coming back.
    r.Fail(v.pos, std::string("expects a number, found ") + formtext::KindName(v.kind));
}

// Items.ItemData, Items.NodeData: the designer's binary form of the items.
void RefuseItemData(TPersistent*, const Value& v, Reader& r, const PropertyInfo&)
{
    // The object is not touched. Having an entry for the property lets the reader name the reason
    // and the place, where a property missing from the table would only be unknown. Both
    // TListItems and TTreeNodes use this function.
    r.Fail(v.pos, "is the items' binary form, which is not read (add the items in code)");
}

// A grid's ColWidths and RowHeights: a list of sizes, one a column (row) from
// the first, written after the counts.
template <bool Columns>
void SetGridSizes(TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p)
{
    if (v.kind != Value::Kind::List)
        r.Fail(v.pos, std::string("expects a list of integers, found ") + formtext::KindName(v.kind));
    // The cast is not checked for null: this function may only be registered for TDrawGrid and
    // classes below it, as ColWidths and RowHeights are. TStringGrid reaches it through its
    // parent's entry.
    auto* grid = dynamic_cast<TDrawGrid*>(object);
    const int count = Columns ? grid->ColCount() : grid->RowCount();
    // The counts must be set by now, since the list is measured against them: six sizes for a grid
    // of five columns fail here. A shorter list is accepted, and the columns or rows after its end
    // keep the size they had.
    if (static_cast<int>(v.list.size()) > count)
        r.Fail(v.pos, "has " + std::to_string(v.list.size()) + " sizes for " + std::to_string(count) +
                          (Columns ? " columns" : " rows"));
    // All sizes are converted before the first one is set, so an item that is not an integer fails
    // while the grid is still unchanged.
    std::vector<int> sizes;
    for (const Value& item : v.list)
        sizes.push_back(ToInt(item, r, p));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // A setter knows nothing of the layout, so its exception is turned into a failure at the
        // position of the size that caused it. Sizes before that one have already been set by
        // then.
        try {
            if (Columns)
                grid->SetColWidths(static_cast<int>(i), sizes[i]);
            else
                grid->SetRowHeights(static_cast<int>(i), sizes[i]);
        } catch (const Exception& e) {
            r.Fail(v.list[i].pos, "could not be set: " + e.Message());
        }
    }
}

// ---- The registry ------------------------------------------------------------

template <class C>
bool IsInstance(const TPersistent* object)
{
    // True for C and for classes derived from it, so one object passes the test of each of its
    // registered bases, and Registry::Of has to choose among them. A null object passes no test,
    // because dynamic_cast of null is null.
    return dynamic_cast<const C*>(object) != nullptr;
}

// Only Component takes this function's address, so only classes a layout can create need a
// constructor that takes an owner. Classes entered through Abstract can do without one.
template <class C>
TComponent* Create(TComponent* owner)
{
    return new C(owner);
}

// The table itself. Entries are added and never removed or moved, which is what allows parents,
// object properties and callers to keep plain pointers and references to them.
class Registry {
public:
    static Registry& Instance()
    {
        // Built on the first call, so a registration made during another file's static
        // initialisation still finds a complete table. The constructor must not call Instance,
        // FindClass or RegisterClass itself, since entering this initialisation again from within
        // it is undefined; that is why it uses Abstract, Component and Publish directly.
        static Registry registry;
        return registry;
    }

    // The way in for classes from outside this constructor. The entry is moved into the deque and
    // the reference returned stays good while later classes are added. A parent given in info is
    // kept as a pointer, so it should be an entry obtained from the registry.
    const ClassInfo& Add(ClassInfo info)
    {
        // Both are used later without a check: NameOf dereferences type, and Of calls isInstance
        // for every entry. One incomplete entry would break lookups of unrelated classes, so it is
        // refused here.
        if (!info.type || !info.isInstance)
            throw EInvalidOperation("Class " + info.name + " is registered without its type");
        // Find returns the first match, so a second entry of the same name could never be reached
        // by name. The name is compared with SameText, so one that differs only in case counts as
        // the same.
        if (Find(info.name))
            throw EInvalidOperation("Class " + info.name + " is already registered for layouts");
        return FClasses.emplace_back(std::move(info));
    }

    // Goes through the entries in the order they were registered and gives null for a name that is
    // not there. The pointer stays valid as long as the registry does.
    const ClassInfo* Find(std::string_view name) const
    {
        for (const ClassInfo& c : FClasses)
            if (SameText(c.name, name))
                return &c;
        return nullptr;
    }

    const ClassInfo* Of(const TPersistent* object) const
    {
        // Several entries may accept the object, and the deepest one is the most specific. A
        // TBitBtn is accepted by TComponent at depth 0, TControl at 1, TWinControl at 2, TButton
        // at 3 and TBitBtn at 4, so the last wins. An object of an unregistered class derived from
        // TPanel gives TPanel. At equal depth the class registered first is kept, and when none
        // accepts the object the result is null.
        const ClassInfo* best = nullptr;
        for (const ClassInfo& c : FClasses)
            if (c.isInstance(object) && (!best || c.Depth() > best->Depth()))
                best = &c;
        return best;
    }

    const char* NameOf(const std::type_info& type) const
    {
        // Compares for the exact type, unlike Of: a class derived from a registered one has no
        // name here and gives null. The text returned belongs to the entry and lives as long as
        // the registry.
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
        // The parent is taken by reference, so a class a layout can create always has a registered
        // base. Everything but the creator is filled in by Abstract.
        ClassInfo& c = Abstract<C>(name, &parent, std::move(properties));
        // This pointer is what sets a component apart from an entry made by Abstract alone, which
        // leaves create as ClassInfo initialises it.
        c.create = &Create<C>;
        return c;
    }

    // A class only reached as a base or through an object property.
    template <class C>
    ClassInfo& Abstract(const char* name, const ClassInfo* parent, std::vector<PropertyInfo> properties)
    {
        // The entry is made in place first and then filled, so its address is final from the start
        // and can be handed out as a parent or as the class of an object property. The name is not
        // checked for duplicates as Add does, so each class must be entered once in the
        // constructor.
        ClassInfo& c = FClasses.emplace_back();
        c.name = name;
        c.parent = parent;
        c.type = &typeid(C);
        c.isInstance = &IsInstance<C>;
        c.properties = std::move(properties);
        return c;
    }

    // Private, so that Instance is the only way to get a registry and there is one table for the
    // whole process.
    Registry();
    // Adds a property to a class registered before, if it is.
    void Publish(const char* className, const PropertyInfo& property);

    // A deque: classes refer to each other by address.
    std::deque<ClassInfo> FClasses;
};

// The order below is a rule, not a matter of taste. A class must be entered before anything that
// names it as a parent or as the type of an object property, because those take a reference to its
// entry, and Publish finds only classes already entered. The PropertyInfo constants are copied
// into each class's list, so one constant can serve many classes.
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
    // These three have no parent, and each has one property that a function of its own reads,
    // since the value is no plain number, word or name. They describe what lies behind properties
    // such as a TImage's Picture or a TMemo's Lines, and have no creator: the object already
    // exists in its owner.
    const ClassInfo& picture = Abstract<TPicture>("TPicture", nullptr, {Custom("Data", &SetPictureData)});
    const ClassInfo& icon = Abstract<TIcon>("TIcon", nullptr, {Custom("Data", &SetIconData)});
    const ClassInfo& strings = Abstract<TStrings>("TStrings", nullptr, {Custom("Strings", &SetStrings)});

    // Bases. Left, Top, Width and Height are every control's; the rest is
    // published class by class, as the class library does.
    const ClassInfo& component = Abstract<TComponent>("TComponent", nullptr, {Int<&TComponent::SetTag>("Tag")});
    // Every control class inherits these through the parent chain, so none has to list Left or Top
    // again. StreamOnly is given a converter but no setter, and DesignOnly neither. They are
    // listed all the same, because FindProperty gives null for a name that is in no list, and
    // layouts do contain these.
    const ClassInfo& control = Abstract<TControl>("TControl", &component,
        {
            Int<&TControl::SetLeft>("Left"),
            Int<&TControl::SetTop>("Top"),
            Int<&TControl::SetWidth>("Width"),
            Int<&TControl::SetHeight>("Height"),
            // The bounds a control had before Align moved it, kept by the
            // designer to undo the alignment.
            StreamOnly<ToInt>("ExplicitLeft"),
            StreamOnly<ToInt>("ExplicitTop"),
            StreamOnly<ToInt>("ExplicitWidth"),
            StreamOnly<ToInt>("ExplicitHeight"),
            // The designer's scaling base and version stamp, and the layout
            // rules of .lfm files: the stand-in places controls by the
            // bounds the file stores, which already follow those rules.
            StreamOnly<ToInt>("DesignTimePPI"),
            StreamOnly<ToString>("LCLVersion"),
            DesignOnly("BorderSpacing"),
            DesignOnly("AnchorSideLeft"),
            DesignOnly("AnchorSideTop"),
            DesignOnly("AnchorSideRight"),
            DesignOnly("AnchorSideBottom"),
            DesignOnly("ChildSizing"),
        });
    // DesignSize: the client size the designer laid the controls out in; the
    // ones anchored in this control take their distances from it.
    const ClassInfo& winControl =
        Abstract<TWinControl>("TWinControl", &control, {Prop<&TWinControl::SetDesignSize, ToPoint>("DesignSize")});

    // Where the designer showed a non-visual component on the form; it has
    // no place at run time.
    const std::vector<PropertyInfo> designPosition = {StreamOnly<ToInt>("Left"), StreamOnly<ToInt>("Top")};
    // The first list is taken by value, so the shared list passed in stays as it was and can be
    // used again. The order matters when a name occurs twice: FindProperty takes the first match,
    // so an entry in a class's own list wins over a shared one added after it.
    auto with = [](std::vector<PropertyInfo> a, const std::vector<PropertyInfo>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // Shared by the controls that publish them.
    const PropertyInfo align = Enum<&TControl::SetAlign>("Align", kAligns);
    // Written once and copied into the lists that name them. The setters are members of TControl,
    // so these constants fit controls only; classes that are not controls, such as TMenuItem and
    // TAction, list a Caption and Enabled with setters of their own.
    const PropertyInfo caption = String<&TControl::SetCaption>("Caption");
    const PropertyInfo color = Color<&TControl::SetColor>("Color");
    const PropertyInfo parentColor = Bool<&TControl::SetParentColor>("ParentColor");
    // Refers to the TFont entry above, so a name such as Font.Size is looked up in that entry's
    // list. Every class that publishes Font shares the same entry.
    const PropertyInfo fontObject = Object<&TControl::Font>("Font", font);
    const PropertyInfo parentFont = Bool<&TControl::SetParentFont>("ParentFont");
    // Taken by controls one by one and left out of the form, for the reason given at its
    // registration.
    const PropertyInfo visible = Bool<&TControl::SetVisible>("Visible");
    const PropertyInfo enabled = Bool<&TControl::SetEnabled>("Enabled");
    // For the click event of TControl. TUpDown and TMenuItem have an OnClick member of their own
    // and register that one instead.
    const PropertyInfo onClick = Event<&TControl::OnClick>("OnClick");
    const PropertyInfo onResize = Event<&TControl::OnResize>("OnResize");
    const PropertyInfo hint = String<&TControl::SetHint>("Hint");
    const PropertyInfo showHint = Bool<&TControl::SetShowHint>("ShowHint");
    // ---- Shared by every control and every windowed control -----------------
    // controlShared: what every control class publishes (TForm takes the
    // part a form has); windowed: what every windowed control adds. A new
    // control class registers controlClass({...its own...}), a windowed one
    // windowedClass({...its own...}), as the classes below do. autoSize goes
    // only to the classes that size themselves (those that override
    // TControl::CanAutoSize).
    static constexpr Ident kAnchors[] = {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
    // Static, as are the other tables in this constructor: the properties registered here are used
    // long after it has returned, and one that refers to its table must still find it.
    static constexpr Ident kCursors[] = {
        {"crDefault", crDefault},     {"crNone", crNone},         {"crArrow", crArrow},
        {"crCross", crCross},         {"crIBeam", crIBeam},       {"crSize", crSize},
        {"crSizeNESW", crSizeNESW},   {"crSizeNS", crSizeNS},     {"crSizeNWSE", crSizeNWSE},
        {"crSizeWE", crSizeWE},       {"crUpArrow", crUpArrow},   {"crHourGlass", crHourGlass},
        {"crDrag", crDrag},           {"crNoDrop", crNoDrop},     {"crHSplit", crHSplit},
        {"crVSplit", crVSplit},       {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},
        {"crNo", crNo},               {"crAppStart", crAppStart}, {"crHelp", crHelp},
        {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll},
    };
    // Like TFont, this is reached through a property and not created by name. A layout's
    // Constraints.MinWidth is looked up first as Constraints in the control's list and then as
    // MinWidth in this one.
    const ClassInfo& constraints = Abstract<TSizeConstraints>("TSizeConstraints", nullptr,
        {
            Int<&TSizeConstraints::SetMaxHeight>("MaxHeight"),
            Int<&TSizeConstraints::SetMaxWidth>("MaxWidth"),
            Int<&TSizeConstraints::SetMinHeight>("MinHeight"),
            Int<&TSizeConstraints::SetMinWidth>("MinWidth"),
        });
    const ClassInfo& margins = Abstract<TMargins>("TMargins", nullptr,
        {
            Int<&TMargins::SetLeft>("Left"),
            Int<&TMargins::SetTop>("Top"),
            Int<&TMargins::SetRight>("Right"),
            Int<&TMargins::SetBottom>("Bottom"),
        });
    // Adds nothing of its own: Left, Top, Right and Bottom are found in TMargins, one step up the
    // parent chain. It still needs an entry, so that an object of this type is known by its own
    // name.
    const ClassInfo& padding = Abstract<TPadding>("TPadding", &margins, {});
    // This and the constants after it are named singly because the form picks some of them without
    // taking the whole of controlShared or windowed. AutoSize is in neither list, so a class that
    // wants it must name it.
    const PropertyInfo cursor = Enum<&TControl::SetCursor>("Cursor", kCursors);
    const PropertyInfo constraintsObject = Object<&TControl::Constraints>("Constraints", constraints);
    const PropertyInfo paddingObject = Object<&TWinControl::Padding>("Padding", padding);
    const PropertyInfo autoSize = Bool<&TControl::SetAutoSize>("AutoSize");
    const PropertyInfo onDblClick = Event<&TControl::OnDblClick>("OnDblClick");
    const PropertyInfo onMouseDown = Event<&TControl::OnMouseDown>("OnMouseDown");
    const PropertyInfo onMouseMove = Event<&TControl::OnMouseMove>("OnMouseMove");
    const PropertyInfo onMouseUp = Event<&TControl::OnMouseUp>("OnMouseUp");
    // Appended to a class's own list by controlClass. TForm takes Constraints, Cursor and the
    // mouse events from here by name, but not Anchors, Margins or AlignWithMargins, so those three
    // are not found on a form.
    const std::vector<PropertyInfo> controlShared = {
        SetOf<&TControl::SetAnchors>("Anchors", kAnchors),
        constraintsObject,
        Object<&TControl::Margins>("Margins", margins),
        Bool<&TControl::SetAlignWithMargins>("AlignWithMargins"),
        cursor,
        onDblClick,
        onMouseDown,
        onMouseMove,
        onMouseUp,
    };
    // Kept apart from the TWinControl entry, so that a class can derive from TWinControl and yet
    // not publish these. TForm and TStatusBar do so: they name the few they want themselves.
    const std::vector<PropertyInfo> windowed = {
        Int<&TWinControl::SetTabOrder>("TabOrder"),
        Bool<&TWinControl::SetTabStop>("TabStop"),
        Bool<&TWinControl::SetDoubleBuffered>("DoubleBuffered"),
        Event<&TWinControl::OnEnter>("OnEnter"),
        Event<&TWinControl::OnExit>("OnExit"),
        paddingObject,
        Event<&TWinControl::OnKeyDown>("OnKeyDown"),
        Event<&TWinControl::OnKeyPress>("OnKeyPress"),
        Event<&TWinControl::OnKeyUp>("OnKeyUp"),
    };
    // A class's own properties, then the shared ones.
    auto controlClass = [&](std::vector<PropertyInfo> own) { return with(std::move(own), controlShared); };
    // Adds controlShared first and then windowed, so the final order is own, control, windowed.
    // Use it once per line of descent: a class whose parent's list already went through it, such
    // as TBitBtn under TButton, finds the shared properties there and needs only its own.
    auto windowedClass = [&](std::vector<PropertyInfo> own) { return with(controlClass(std::move(own)), windowed); };

    // The form: Left, Top, Width and Height are its outer frame (TForm's
    // SetBounds). Visible is left out on purpose: the stand-in would show
    // the window while the form is still being built.
    static constexpr Ident kPositions[] = {
        {"poDesigned", poDesigned},         {"poDefault", poDefault},
        {"poDefaultPosOnly", poDefaultPosOnly}, {"poDefaultSizeOnly", poDefaultSizeOnly},
        {"poScreenCenter", poScreenCenter}, {"poDesktopCenter", poDesktopCenter},
        {"poMainFormCenter", poMainFormCenter}, {"poOwnerFormCenter", poOwnerFormCenter},
    };
    // The names bsNone and bsSingle come back in the scroll box's shorter table, and other bs
    // names in those of brushes and bevels. Each property looks only in the table it was given, so
    // a form accepts just these six.
    static constexpr Ident kFormBorderStyles[] = {{"bsNone", bsNone},         {"bsSingle", bsSingle},
                                                  {"bsSizeable", bsSizeable}, {"bsDialog", bsDialog},
                                                  {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};
    // Registered with SetOf, so a form may have several of these icons or an empty set, while its
    // style, position and state below and above are one word each.
    static constexpr Ident kBorderIcons[] = {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize},
                                             {"biMaximize", biMaximize},     {"biHelp", biHelp}};
    static constexpr Ident kFormStyles[] = {{"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild},
                                            {"fsMDIForm", fsMDIForm}, {"fsStayOnTop", fsStayOnTop}};
    static constexpr Ident kWindowStates[] = {{"wsNormal", wsNormal}, {"wsMinimized", wsMinimized},
                                              {"wsMaximized", wsMaximized}};
    // The list is written out by hand instead of going through windowedClass, so a name left out
    // here is unknown on a form unless a parent has it: TabOrder, TabStop, OnEnter and OnExit are
    // not found. Left, Top, Width, Height and Tag come from the parents, and PopupMenu is added at
    // the end of this constructor. ActiveControl and Menu are references: the layout gives the
    // name of another component, not a value.
    Component<TForm>("TForm", winControl,
        {
            Reference<&TForm::SetActiveControl>("ActiveControl"),
            Bool<&TForm::SetAlphaBlend>("AlphaBlend"),
            Int<&TForm::SetAlphaBlendValue>("AlphaBlendValue"),
            autoSize,
            SetOf<&TForm::SetBorderIcons>("BorderIcons", kBorderIcons),
            Enum<&TForm::SetBorderStyle>("BorderStyle", kFormBorderStyles),
            constraintsObject,
            cursor,
            paddingObject,
            onDblClick,
            onMouseDown,
            onMouseMove,
            onMouseUp,
            Enum<&TForm::SetFormStyle>("FormStyle", kFormStyles),
            Bool<&TForm::SetKeyPreview>("KeyPreview"),
            Enum<&TForm::SetPosition>("Position", kPositions),
            Enum<&TForm::SetWindowState>("WindowState", kWindowStates),
            hint,
            showHint,
            Event<&TForm::OnClose>("OnClose"),
            Event<&TForm::OnCloseQuery>("OnCloseQuery"),
            Event<&TWinControl::OnKeyDown>("OnKeyDown"),
            Event<&TWinControl::OnKeyPress>("OnKeyPress"),
            Event<&TWinControl::OnKeyUp>("OnKeyUp"),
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
            Object<&TForm::Icon>("Icon", icon),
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

    // A typical windowed class, and a good one to copy. BevelWidth is found in its own list,
    // TabOrder in the shared part appended to that list, Left two parents up in TControl, and Tag
    // three up in TComponent.
    Component<TPanel>("TPanel", winControl,
        windowedClass({align, caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick,
              onResize, hint, showHint, Enum<&TPanel::SetBevelOuter>("BevelOuter", kBevelCuts),
              Enum<&TPanel::SetBevelInner>("BevelInner", kBevelCuts),
              Int<&TPanel::SetBevelWidth>("BevelWidth")}));

    // Its parent is TControl, so it goes through controlClass: it has no window of its own, and
    // TabOrder, the key events and Padding are not found on it. Picture leads to the TPicture
    // entry, where Data is read by SetPictureData.
    Component<TImage>("TImage", control,
        controlClass({align, visible, enabled, onClick, onResize, hint, showHint,
              Object<&TImage::Picture>("Picture", picture),
              Bool<&TImage::SetStretch>("Stretch"),
              Bool<&TImage::SetCenter>("Center")}));

    // Standard controls.
    Component<TMemo>("TMemo", winControl,
        windowedClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize, hint,
              showHint, Object<&TMemo::Lines>("Lines", strings),
              Enum<&TMemo::SetScrollBars>("ScrollBars", kScrollStyles),
              Bool<&TMemo::SetWordWrap>("WordWrap"),
              Bool<&TMemo::SetReadOnly>("ReadOnly"),
              Bool<&TMemo::SetWantTabs>("WantTabs"),
              Event<&TMemo::OnChange>("OnChange")}));
    // Kind swaps Width and Height except while loading, so a layout's sizes
    // stay as written whatever the order.
    Component<TScrollBar>("TScrollBar", winControl,
        windowedClass({align, visible, enabled, onResize, hint, showHint,
              Enum<&TScrollBar::SetKind>("Kind", kScrollBarKinds),
              Int<&TScrollBar::SetMin>("Min"),
              Int<&TScrollBar::SetMax>("Max"),
              Int<&TScrollBar::SetPageSize>("PageSize"),
              Int<&TScrollBar::SetPosition>("Position"),
              Int<&TScrollBar::SetSmallChange>("SmallChange"),
              Int<&TScrollBar::SetLargeChange>("LargeChange"),
              Event<&TScrollBar::OnChange>("OnChange")}));
    // AutoSize fits the text to its caption in Loaded, after its font is read.
    Component<TStaticText>("TStaticText", winControl,
        windowedClass({align, caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick,
              onResize, hint, showHint, Reference<&TStaticText::SetFocusControl>("FocusControl"),
              Enum<&TStaticText::SetAlignment>("Alignment", kAlignments),
              autoSize,
              Enum<&TStaticText::SetBorderStyle>("BorderStyle", kStaticBorderStyles)}));
    // Grids: a string grid is a draw grid that keeps its cells' texts.
    const ClassInfo& drawGrid = Component<TDrawGrid>("TDrawGrid", winControl,
        windowedClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize, hint,
              showHint, Int<&TDrawGrid::SetColCount>("ColCount"),
              Int<&TDrawGrid::SetRowCount>("RowCount"),
              Int<&TDrawGrid::SetFixedCols>("FixedCols"),
              Int<&TDrawGrid::SetFixedRows>("FixedRows"),
              Int<&TDrawGrid::SetDefaultColWidth>("DefaultColWidth"),
              Int<&TDrawGrid::SetDefaultRowHeight>("DefaultRowHeight"),
              SetOf<&TDrawGrid::SetOptions>("Options", kGridOptions),
              Color<&TDrawGrid::SetFixedColor>("FixedColor"),
              Enum<&TDrawGrid::SetScrollBars>("ScrollBars", kScrollStyles),
              Bool<&TDrawGrid::SetDefaultDrawing>("DefaultDrawing"),
              Custom("ColWidths", &SetGridSizes<true>),
              Custom("RowHeights", &SetGridSizes<false>),
              Event<&TDrawGrid::OnDrawCell>("OnDrawCell")}));
    // The empty list means that ColCount, ColWidths and the rest are found one step up in
    // TDrawGrid. The separate entry is still needed to create the class by its name and to make Of
    // return it: at depth 4 it beats TDrawGrid at 3.
    Component<TStringGrid>("TStringGrid", drawGrid, {});

    // Buttons. Glyph.Data is a bitmap's own data: a 32-bit length and the BMP stream.
    static constexpr Ident kBitBtnKinds[] = {
        {"bkCustom", bkCustom}, {"bkOK", bkOK},         {"bkCancel", bkCancel}, {"bkHelp", bkHelp},
        {"bkYes", bkYes},       {"bkNo", bkNo},         {"bkClose", bkClose},   {"bkAbort", bkAbort},
        {"bkRetry", bkRetry},   {"bkIgnore", bkIgnore}, {"bkAll", bkAll},
    };
    // Shared by TBitBtn and TSpeedButton, which have the same Layout values but no common entry
    // that could carry the property.
    static constexpr Ident kButtonLayouts[] = {{"blGlyphLeft", blGlyphLeft}, {"blGlyphRight", blGlyphRight},
                                               {"blGlyphTop", blGlyphTop}, {"blGlyphBottom", blGlyphBottom}};
    // Has to stand before the two button classes whose Glyph refers to it. It has no creator, as
    // the bitmap belongs to the button; Glyph.Data ends in SetBitmapData.
    const ClassInfo& bitmap = Abstract<TBitmap>("TBitmap", nullptr, {Custom("Data", &SetBitmapData)});
    // The reference is kept because TBitBtn names this entry as its parent. Color, ParentColor and
    // OnResize are not in the list, so a layout that sets one of them on a button names a property
    // that is not published, and TBitBtn inherits that too.
    const ClassInfo& button = Component<TButton>("TButton", winControl,
        windowedClass({align, caption, fontObject, parentFont, visible, enabled, onClick, hint, showHint,
                   Bool<&TButton::SetCancel>("Cancel"),
                   Bool<&TButton::SetDefault>("Default"),
                   Int<&TButton::SetModalResult>("ModalResult"),
                   Bool<&TButton::SetWordWrap>("WordWrap")}));
    // Kind sets the caption only where the layout has none, so the order of the two does not matter.
    Component<TBitBtn>("TBitBtn", button,
        {Object<&TBitBtn::Glyph>("Glyph", bitmap),
         Enum<&TBitBtn::SetKind>("Kind", kBitBtnKinds),
         Enum<&TBitBtn::SetLayout>("Layout", kButtonLayouts),
         Int<&TBitBtn::SetMargin>("Margin"),
         Int<&TBitBtn::SetNumGlyphs>("NumGlyphs"),
         Int<&TBitBtn::SetSpacing>("Spacing")});
    // Registered under TControl and not under TButton, since it is not a windowed control. Glyph,
    // Layout, Margin, NumGlyphs and Spacing are therefore listed again, this time with the setters
    // of TSpeedButton.
    Component<TSpeedButton>("TSpeedButton", control,
        controlClass({align, caption, fontObject, parentFont, visible, enabled, onClick, hint, showHint,
              Bool<&TSpeedButton::SetAllowAllUp>("AllowAllUp"),
              Int<&TSpeedButton::SetGroupIndex>("GroupIndex"),
              Bool<&TSpeedButton::SetDown>("Down"),
              Bool<&TSpeedButton::SetFlat>("Flat"),
              Object<&TSpeedButton::Glyph>("Glyph", bitmap),
              Enum<&TSpeedButton::SetLayout>("Layout", kButtonLayouts),
              Int<&TSpeedButton::SetMargin>("Margin"),
              Int<&TSpeedButton::SetNumGlyphs>("NumGlyphs"),
              Int<&TSpeedButton::SetSpacing>("Spacing")}));

    // Labels and the edit family. A password character is written as a
    // one-character string ('*' or #42); '' or #0 is none.
    static constexpr Ident kTextLayouts[] = {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}};
    // Used by every class that takes editProperties below, not only by TEdit.
    static constexpr Ident kEditCharCases[] = {{"ecNormal", ecNormal}, {"ecUpperCase", ecUpperCase},
                                               {"ecLowerCase", ecLowerCase}};
    // Where a labelled edit's label stands relative to the edit; used by TLabeledEdit alone.
    static constexpr Ident kLabelPositions[] = {{"lpAbove", lpAbove}, {"lpBelow", lpBelow}, {"lpLeft", lpLeft},
                                                {"lpRight", lpRight}};
    // Written as a custom property because the layout holds a string while the setter takes one
    // char, and none of the ready-made forms used here converts between the two.
    const PropertyInfo passwordChar =
        Custom("PasswordChar", [](TPersistent* object, const Value& v, Reader& r, const PropertyInfo& p) {
            // The length is counted in chars, so a character that takes two bytes or more is
            // refused as well. An empty string gives the char 0, and #0 is a string of one char
            // whose value is 0, so both end in the same call, which means no password character.
            const std::string text = ToString(v, r, p);
            if (text.size() > 1)
                r.Fail(v.pos, "must be one character, not '" + text + "'");
            As<TCustomEdit>(object)->SetPasswordChar(text.empty() ? '\0' : text[0]);
        });
    // Built once for two classes, TLabel and TBoundLabel. It has already been through
    // controlClass, so its users add to it with the plain helper; going through controlClass again
    // would list Anchors, Cursor and the others twice.
    const std::vector<PropertyInfo> labelProperties = controlClass(
        {caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize, hint, showHint,
         autoSize, Enum<&TCustomLabel::SetAlignment>("Alignment", kAlignments),
         Enum<&TCustomLabel::SetLayout>("Layout", kTextLayouts),
         Bool<&TCustomLabel::SetWordWrap>("WordWrap"),
         Bool<&TCustomLabel::SetTransparent>("Transparent"),
         Bool<&TCustomLabel::SetShowAccelChar>("ShowAccelChar")});
    // AutoSize fits the label to its caption in Loaded, after its font is read.
    Component<TLabel>("TLabel", control,
        with({align, Reference<&TCustomLabel::SetFocusControl>("FocusControl")}, labelProperties));
    // Reached only as a labelled edit's EditLabel.
    const ClassInfo& boundLabel = Abstract<TBoundLabel>("TBoundLabel", &control, labelProperties);
    // The common part of the four edit classes below and of TSpinEdit. There is no TCustomEdit
    // entry to inherit from, so each of them gets a copy. It already contains the shared windowed
    // properties, so the classes add their own with the plain helper.
    const std::vector<PropertyInfo> editProperties = windowedClass(
        {align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, hint, showHint,
         Bool<&TCustomEdit::SetAutoSelect>("AutoSelect"),
         Enum<&TCustomEdit::SetCharCase>("CharCase", kEditCharCases),
         Int<&TCustomEdit::SetMaxLength>("MaxLength"),
         Bool<&TCustomEdit::SetNumbersOnly>("NumbersOnly"),
         passwordChar,
         Bool<&TCustomEdit::SetReadOnly>("ReadOnly"),
         Event<&TCustomEdit::OnChange>("OnChange")});
    // Held out of editProperties because not every edit has it: TSpinEdit publishes Value in its
    // place, and a Text in its layout is not found.
    const PropertyInfo text = String<&TCustomEdit::SetText>("Text");
    Component<TEdit>("TEdit", winControl, with(editProperties, {text}));
    // EditMask comes before Text in a layout: Text is read through the mask.
    Component<TMaskEdit>("TMaskEdit", winControl,
        with(editProperties, {String<&TCustomMaskEdit::SetEditMask>("EditMask"), text}));
    // EditLabel leads to the TBoundLabel entry, so EditLabel.Caption is found in the label's list
    // and EditLabel.Left one step further up, in TControl. The label is part of the edit and is
    // not created by name.
    Component<TLabeledEdit>("TLabeledEdit", winControl,
        with(editProperties, {text, Object<&TCustomLabeledEdit::EditLabel>("EditLabel", boundLabel),
                              Enum<&TCustomLabeledEdit::SetLabelPosition>("LabelPosition", kLabelPositions),
                              Int<&TCustomLabeledEdit::SetLabelSpacing>("LabelSpacing")}));
    // The limits come before Value in a layout, as the class library writes them.
    Component<TSpinEdit>("TSpinEdit", winControl,
        with(editProperties, {Bool<&TSpinEdit::SetEditorEnabled>("EditorEnabled"),
                              Int<&TSpinEdit::SetIncrement>("Increment"),
                              Int<&TSpinEdit::SetMaxValue>("MaxValue"),
                              Int<&TSpinEdit::SetMinValue>("MinValue"),
                              Int<&TSpinEdit::SetValue>("Value")}));

    // Lists, the scroll box and the splitter. Items.Strings fill the lists;
    // ItemIndex and Text come before Items in a layout and are applied in
    // Loaded. The combo box's item height is the font's here: read and not kept.
    static constexpr Ident kComboBoxStyles[] = {{"csDropDown", csDropDown}, {"csSimple", csSimple},
                                                {"csDropDownList", csDropDownList},
                                                {"csOwnerDrawFixed", csOwnerDrawFixed},
                                                {"csOwnerDrawVariable", csOwnerDrawVariable}};
    // These are for the colour box's own Style, a set, while the combo box it descends from has a
    // Style of one word. FindProperty looks in the class before its parents, so on a TColorBox the
    // set is found and the inherited one is hidden.
    static constexpr Ident kColorBoxStyles[] = {
        {"cbStandardColors", cbStandardColors}, {"cbExtendedColors", cbExtendedColors},
        {"cbSystemColors", cbSystemColors},     {"cbIncludeNone", cbIncludeNone},
        {"cbIncludeDefault", cbIncludeDefault}, {"cbCustomColor", cbCustomColor},
        {"cbPrettyNames", cbPrettyNames}};
    // A shorter table than the form's, though the words are the same: a scroll box accepts no
    // border but these two, and bsDialog is refused as a word it does not know.
    static constexpr Ident kScrollBoxBorderStyles[] = {{"bsNone", bsNone}, {"bsSingle", bsSingle}};
    // For the splitter's ResizeStyle: one word out of these, registered with Enum.
    static constexpr Ident kResizeStyles[] = {{"rsNone", rsNone}, {"rsLine", rsLine}, {"rsUpdate", rsUpdate},
                                              {"rsPattern", rsPattern}};
    // Items refers to the TStrings entry, so Items.Strings ends in SetStrings, the same function
    // that fills a memo's Lines, a combo box, a radio group and the tabs of a tab control.
    Component<TListBox>("TListBox", winControl,
        windowedClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize, hint,
                   showHint, Int<&TListBox::SetColumns>("Columns"),
                   Bool<&TListBox::SetExtendedSelect>("ExtendedSelect"),
                   Int<&TListBox::SetItemHeight>("ItemHeight"),
                   Int<&TListBox::SetItemIndex>("ItemIndex"),
                   Object<&TListBox::Items>("Items", strings),
                   Bool<&TListBox::SetMultiSelect>("MultiSelect"),
                   Bool<&TListBox::SetSorted>("Sorted")}));
    // Not yet complete: it holds no Anchors, TabOrder or other shared entries. They come from
    // windowedClass where the combo box is registered, so the list must not be given to Component
    // by itself.
    const std::vector<PropertyInfo> comboShared = {
        align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, hint, showHint,
        Int<&TComboBox::SetDropDownCount>("DropDownCount"),
        StreamOnly<ToInt>("ItemHeight"),
        Event<&TComboBox::OnChange>("OnChange"),
        Event<&TComboBox::OnSelect>("OnSelect"),
        Event<&TComboBox::OnDropDown>("OnDropDown"),
        Event<&TComboBox::OnCloseUp>("OnCloseUp"),
    };
    // The reference is kept as the parent of TColorBox, which inherits DropDownCount, the events
    // and the shared windowed properties from this list and adds only its colours and its own
    // Style.
    const ClassInfo& comboBox = Component<TComboBox>("TComboBox", winControl,
        windowedClass(with(comboShared,
                       {Enum<&TComboBox::SetStyle>("Style", kComboBoxStyles),
                        Int<&TComboBox::SetItemIndex>("ItemIndex"),
                        Object<&TComboBox::Items>("Items", strings),
                        Int<&TComboBox::SetMaxLength>("MaxLength"),
                        Bool<&TComboBox::SetSorted>("Sorted"),
                        String<&TComboBox::SetText>("Text")})));
    // Its Style is a set of the colours listed; its items are made from it.
    Component<TColorBox>("TColorBox", comboBox,
        {SetOf<&TColorBox::SetStyle>("Style", kColorBoxStyles),
         Color<&TColorBox::SetSelected>("Selected"),
         Color<&TColorBox::SetDefaultColorColor>("DefaultColorColor"),
         Color<&TColorBox::SetNoneColorColor>("NoneColorColor")});
    // A scroll bar's Position in a layout is where the designer left it; the
    // window starts at the content's start, so it is read and not kept.
    const ClassInfo& controlScrollBar = Abstract<TControlScrollBar>("TControlScrollBar", nullptr,
        {
            Int<&TControlScrollBar::SetIncrement>("Increment"),
            StreamOnly<ToInt>("Position"),
            Int<&TControlScrollBar::SetRange>("Range"),
            Bool<&TControlScrollBar::SetTracking>("Tracking"),
            Bool<&TControlScrollBar::SetVisible>("Visible"),
        });
    // One TControlScrollBar entry serves both bars. HorzScrollBar.Range and VertScrollBar.Range
    // find the same property, and the object reached through the first part of the name decides
    // which bar is set.
    Component<TScrollBox>("TScrollBox", winControl,
        windowedClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize, hint,
                   showHint, Bool<&TScrollBox::SetAutoScroll>("AutoScroll"),
                   Enum<&TScrollBox::SetBorderStyle>("BorderStyle", kScrollBoxBorderStyles),
                   Object<&TScrollBox::HorzScrollBar>("HorzScrollBar", controlScrollBar),
                   Object<&TScrollBox::VertScrollBar>("VertScrollBar", controlScrollBar)}));
    // Under TControl, so without the windowed properties. Enabled, Font and OnClick are not in its
    // list either, and no parent supplies them.
    Component<TSplitter>("TSplitter", control,
        controlClass({align, color, parentColor, visible, hint, showHint,
              Bool<&TSplitter::SetAutoSnap>("AutoSnap"),
              Bool<&TSplitter::SetBeveled>("Beveled"),
              Int<&TSplitter::SetMinSize>("MinSize"),
              Enum<&TSplitter::SetResizeStyle>("ResizeStyle", kResizeStyles),
              Event<&TSplitter::OnMoved>("OnMoved")}));

    // Toolbars: the controls nested in a toolbar are its buttons and other
    // children; its Images name an image list anywhere in the form.
    Component<TToolBar>("TToolBar", winControl,
        windowedClass({align, caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick,
              onResize, hint, showHint, Int<&TToolBar::SetButtonWidth>("ButtonWidth"),
              Int<&TToolBar::SetButtonHeight>("ButtonHeight"),
              Reference<&TToolBar::SetImages>("Images"),
              Bool<&TToolBar::SetShowCaptions>("ShowCaptions"),
              Bool<&TToolBar::SetFlat>("Flat")}));
    // List views and tree views. A list view's Columns are a collection; the
    // binary forms of Items.ItemData and Items.NodeData (the items as the
    // designer stores them) are not read: a strict read fails on them, a
    // tolerant one skips them with a note. Items are added in code.
    static constexpr Ident kViewStyles[] = {{"vsIcon", vsIcon}, {"vsSmallIcon", vsSmallIcon}, {"vsList", vsList},
                                            {"vsReport", vsReport}};
    // The shapes further down use the same st prefix; their table is separate, so neither property
    // accepts the other's words.
    static constexpr Ident kSortTypes[] = {{"stNone", stNone}, {"stData", stData}, {"stText", stText}, {"stBoth", stBoth}};
    // The class of the items in a list view's Columns. CollectionOf refers to this entry, so each
    // item's properties are looked up here, and a TListColumn is not created by name as a
    // component is.
    const ClassInfo& listColumn = Abstract<TListColumn>("TListColumn", nullptr,
        {
            String<&TListColumn::SetCaption>("Caption"),
            Int<&TListColumn::SetWidth>("Width"),
            Enum<&TListColumn::SetAlignment>("Alignment", kAlignments),
            // The designer's bookkeeping of column sizing; no effect here.
            StreamOnly<ToInt>("MinWidth"),
            StreamOnly<ToInt>("MaxWidth"),
            StreamOnly<ToBool>("AutoSize"),
        });
    // Items of a list view has no other published property, so the layout can give it nothing but
    // the binary form that RefuseItemData turns down.
    const ClassInfo& listItems = Abstract<TListItems>("TListItems", nullptr, {Custom("ItemData", &RefuseItemData)});
    // The same for a tree view, whose binary form goes by another name in the layout.
    const ClassInfo& treeNodes = Abstract<TTreeNodes>("TTreeNodes", nullptr, {Custom("NodeData", &RefuseItemData)});
    // Three kinds of reach stand side by side here: Columns is a collection whose items are
    // described by TListColumn, Items is an object described by TListItems, and SmallImages and
    // LargeImages are names of image lists elsewhere in the form. The entries for the first two
    // must exist before this line.
    Component<TListView>("TListView", winControl,
        windowedClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize, hint,
              showHint, Enum<&TListView::SetViewStyle>("ViewStyle", kViewStyles),
              CollectionOf<&TListView::Columns>("Columns", listColumn),
              Object<&TListView::Items>("Items", listItems),
              Bool<&TListView::SetRowSelect>("RowSelect"),
              Bool<&TListView::SetMultiSelect>("MultiSelect"),
              Bool<&TListView::SetReadOnly>("ReadOnly"),
              Bool<&TListView::SetGridLines>("GridLines"),
              Bool<&TListView::SetCheckboxes>("Checkboxes"),
              Bool<&TListView::SetColumnClick>("ColumnClick"),
              Bool<&TListView::SetShowColumnHeaders>("ShowColumnHeaders"),
              Bool<&TListView::SetHideSelection>("HideSelection"),
              Enum<&TListView::SetSortType>("SortType", kSortTypes),
              Reference<&TListView::SetSmallImages>("SmallImages"),
              Reference<&TListView::SetLargeImages>("LargeImages"),
              Event<&TListView::OnSelectItem>("OnSelectItem"),
              Event<&TListView::OnColumnClick>("OnColumnClick"),
              Event<&TListView::OnChange>("OnChange")}));
    // OnExpanding and OnCollapsing are separate events from OnExpanded and OnCollapsed, so a
    // layout can connect each of the four to a handler of its own.
    Component<TTreeView>("TTreeView", winControl,
        windowedClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize, hint,
              showHint, Object<&TTreeView::Items>("Items", treeNodes),
              Reference<&TTreeView::SetImages>("Images"),
              Bool<&TTreeView::SetShowLines>("ShowLines"),
              Bool<&TTreeView::SetShowRoot>("ShowRoot"),
              Bool<&TTreeView::SetShowButtons>("ShowButtons"),
              Bool<&TTreeView::SetReadOnly>("ReadOnly"),
              Bool<&TTreeView::SetHideSelection>("HideSelection"),
              Event<&TTreeView::OnChange>("OnChange"),
              Event<&TTreeView::OnExpanding>("OnExpanding"),
              Event<&TTreeView::OnCollapsing>("OnCollapsing"),
              Event<&TTreeView::OnExpanded>("OnExpanded"),
              Event<&TTreeView::OnCollapsed>("OnCollapsed"),
              Event<&TTreeView::OnEdited>("OnEdited")}));
    // Under TControl, so it has no tab order or key events. Align, Color and Font are not listed
    // and are unknown here. Action and PopupMenu are added to this entry at the end of the
    // constructor.
    Component<TToolButton>("TToolButton", control,
        controlClass({caption, visible, enabled, onClick, hint, showHint,
              Int<&TToolButton::SetImageIndex>("ImageIndex")}));
    // Height and Width come before Bitmap in a layout: a new size empties the list.
    Component<TImageList>("TImageList", component,
        with({Int<&TImageList::SetHeight>("Height"),
              Int<&TImageList::SetWidth>("Width"),
              Custom("Bitmap", &SetImageListBitmap),
              Event<&TImageList::OnChange>("OnChange")},
             designPosition));

    // Pages, tabs and the status bar. A tab sheet nested in a page control is
    // one of its pages (PageControl names it too); the controls nested in a
    // sheet are the sheet's. ActivePage names a sheet further down, so it is
    // set once the whole layout is read. A status bar's Panels is a
    // collection of TStatusPanel items.
    static constexpr Ident kTabPositions[] = {{"tpTop", tpTop}, {"tpBottom", tpBottom}, {"tpLeft", tpLeft},
                                              {"tpRight", tpRight}};
    // For the Style of one status panel, not of the bar; the pen styles below share the ps prefix
    // and have their own table.
    static constexpr Ident kPanelStyles[] = {{"psText", psText}, {"psOwnerDraw", psOwnerDraw}};
    // The bevel of one status panel. A TPanel's bevels use other words, those of kBevelCuts.
    static constexpr Ident kPanelBevels[] = {{"pbNone", pbNone}, {"pbLowered", pbLowered}, {"pbRaised", pbRaised}};
    // ActivePage and Images are names of other components, whereas TabIndex is a plain number.
    // Color and OnClick are not published by this class.
    Component<TPageControl>("TPageControl", winControl,
        windowedClass({align, fontObject, parentFont, visible, enabled, onResize, hint, showHint,
              Reference<&TPageControl::SetActivePage>("ActivePage"),
              Reference<&TPageControl::SetImages>("Images"),
              Int<&TPageControl::SetTabIndex>("TabIndex"),
              Enum<&TPageControl::SetTabPosition>("TabPosition", kTabPositions),
              Event<&TPageControl::OnChange>("OnChange"),
              Event<&TPageControl::OnChanging>("OnChanging")}));
    // PageControl is a reference, so it holds the name of the page control. Align is left out of
    // the list, and a layout that sets it on a sheet names an unknown property.
    Component<TTabSheet>("TTabSheet", winControl,
        windowedClass({caption, fontObject, parentFont, visible, enabled, onResize, hint, showHint,
              Reference<&TTabSheet::SetPageControl>("PageControl"),
              Int<&TTabSheet::SetPageIndex>("PageIndex"),
              Int<&TTabSheet::SetImageIndex>("ImageIndex"),
              Bool<&TTabSheet::SetTabVisible>("TabVisible")}));
    // Unlike a page control it has no sheets: its Tabs are plain strings, read through the
    // TStrings entry, and there is no ActivePage.
    Component<TTabControl>("TTabControl", winControl,
        windowedClass({align, fontObject, parentFont, visible, enabled, onResize, hint, showHint,
              Object<&TTabControl::Tabs>("Tabs", strings),
              Int<&TTabControl::SetTabIndex>("TabIndex"),
              Enum<&TTabControl::SetTabPosition>("TabPosition", kTabPositions),
              Event<&TTabControl::OnChange>("OnChange"),
              Event<&TTabControl::OnChanging>("OnChanging")}));
    // The class of the items in a status bar's Panels, reached through CollectionOf like
    // TListColumn. It must stand before TStatusBar, which refers to it.
    const ClassInfo& statusPanel = Abstract<TStatusPanel>("TStatusPanel", nullptr,
        {
            Enum<&TStatusPanel::SetAlignment>("Alignment", kAlignments),
            Enum<&TStatusPanel::SetBevel>("Bevel", kPanelBevels),
            Enum<&TStatusPanel::SetStyle>("Style", kPanelStyles),
            String<&TStatusPanel::SetText>("Text"),
            Int<&TStatusPanel::SetWidth>("Width"),
        });
    // Its parent is TWinControl, but the list goes through controlClass on purpose of this table:
    // DoubleBuffered is the one windowed property named by hand, and TabOrder, TabStop, Padding
    // and the key events are not found on a status bar.
    Component<TStatusBar>("TStatusBar", winControl,
        controlClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, onResize, hint,
              showHint, Bool<&TWinControl::SetDoubleBuffered>("DoubleBuffered"),
              CollectionOf<&TStatusBar::Panels>("Panels", statusPanel),
              Bool<&TStatusBar::SetSimplePanel>("SimplePanel"),
              String<&TStatusBar::SetSimpleText>("SimpleText"),
              Bool<&TStatusBar::SetSizeGrip>("SizeGrip")}));

    // Check boxes, radio buttons, group boxes and the painted controls. A
    // radio group's ItemIndex comes before its Items in a layout; it is
    // applied once both are read.
    {
        // The braces keep the names of these tables and of brush and pen local. The tables are
        // static and the entries live in FClasses, so both outlast the block.
        static constexpr Ident kCheckBoxStates[] = {{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked},
                                                    {"cbGrayed", cbGrayed}};
        // Two values only, for the side of the text on a check box or radio button; taCenter is
        // refused because it is not in this table.
        static constexpr Ident kLeftRight[] = {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}};
        // Several classes have words that begin with bs. These are fill patterns, used only by the
        // Style of a brush.
        static constexpr Ident kBrushStyles[] = {
            {"bsSolid", bsSolid},         {"bsClear", bsClear},         {"bsHorizontal", bsHorizontal},
            {"bsVertical", bsVertical},   {"bsFDiagonal", bsFDiagonal}, {"bsBDiagonal", bsBDiagonal},
            {"bsCross", bsCross},         {"bsDiagCross", bsDiagCross},
        };
        static constexpr Ident kPenStyles[] = {
            {"psSolid", psSolid}, {"psDash", psDash},   {"psDot", psDot},
            {"psDashDot", psDashDot}, {"psDashDotDot", psDashDotDot}, {"psClear", psClear},
            {"psInsideFrame", psInsideFrame},
        };
        // The outline a TBevel draws; its Style, lowered or raised, has a table of its own next to
        // this one.
        static constexpr Ident kBevelShapes[] = {
            {"bsBox", bsBox},           {"bsFrame", bsFrame},         {"bsTopLine", bsTopLine},
            {"bsBottomLine", bsBottomLine}, {"bsLeftLine", bsLeftLine}, {"bsRightLine", bsRightLine},
            {"bsSpacer", bsSpacer},
        };
        static constexpr Ident kBevelStyles[] = {{"bsLowered", bsLowered}, {"bsRaised", bsRaised}};
        static constexpr Ident kShapeTypes[] = {
            {"stRectangle", stRectangle}, {"stSquare", stSquare}, {"stRoundRect", stRoundRect},
            {"stRoundSquare", stRoundSquare}, {"stEllipse", stEllipse}, {"stCircle", stCircle},
        };
        // Reached only as a shape's Brush, so it has no creator. TPen below is the same for the
        // outline, with a Width in addition.
        const ClassInfo& brush = Abstract<TBrush>("TBrush", nullptr,
            {Color<&TBrush::SetColor>("Color"), Enum<&TBrush::SetStyle>("Style", kBrushStyles)});
        const ClassInfo& pen = Abstract<TPen>("TPen", nullptr,
            {Color<&TPen::SetColor>("Color"), Enum<&TPen::SetStyle>("Style", kPenStyles),
             Int<&TPen::SetWidth>("Width")});
        // Checked and State are both published with a setter each: Checked takes a Boolean, while
        // State also has cbGrayed, which a Boolean cannot express.
        Component<TCheckBox>("TCheckBox", winControl,
            windowedClass({caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick, hint,
                  showHint, Enum<&TCheckBox::SetAlignment>("Alignment", kLeftRight),
                  Bool<&TCheckBox::SetAllowGrayed>("AllowGrayed"),
                  Bool<&TCheckBox::SetChecked>("Checked"),
                  Enum<&TCheckBox::SetState>("State", kCheckBoxStates)}));
        // Has Checked but no State and no AllowGrayed, so cbGrayed cannot be given to a radio
        // button in a layout.
        Component<TRadioButton>("TRadioButton", winControl,
            windowedClass({caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick, hint,
                  showHint, Enum<&TRadioButton::SetAlignment>("Alignment", kLeftRight),
                  Bool<&TRadioButton::SetChecked>("Checked")}));
        // The reference is kept as the parent of TRadioGroup, which takes its caption, colours,
        // font and shared windowed properties from here.
        const ClassInfo& groupBox = Component<TGroupBox>("TGroupBox", winControl,
            windowedClass({align, caption, color, parentColor, fontObject, parentFont, visible, enabled, onClick, hint,
                       showHint}));
        // Only what a group box lacks. Passing the list through windowedClass would add entries
        // that the parent already has.
        Component<TRadioGroup>("TRadioGroup", groupBox,
            {Int<&TRadioGroup::SetColumns>("Columns"),
             Int<&TRadioGroup::SetItemIndex>("ItemIndex"),
             Object<&TRadioGroup::Items>("Items", strings)});
        // Its Style uses kBevelStyles, not the brush or pen table. Enabled, Color and OnClick are
        // not published, and no parent supplies them.
        Component<TBevel>("TBevel", control,
            controlClass({align, visible, hint, showHint,
                  Enum<&TBevel::SetShape>("Shape", kBevelShapes),
                  Enum<&TBevel::SetStyle>("Style", kBevelStyles)}));
        // Brush and Pen are objects, so a layout writes Brush.Color or Pen.Width, and each is
        // looked up in the entry made above. The shape has no Color property of its own.
        Component<TShape>("TShape", control,
            controlClass({align, visible, enabled, hint, showHint,
                  Object<&TShape::Brush>("Brush", brush),
                  Object<&TShape::Pen>("Pen", pen),
                  Enum<&TShape::SetShape>("Shape", kShapeTypes)}));
        // A control without a window: what it shows comes from the OnPaint handler that the layout
        // names.
        Component<TPaintBox>("TPaintBox", control,
            controlClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, hint, showHint,
                  Event<&TPaintBox::OnPaint>("OnPaint")}));
    }

    // Menus: the items nested in a menu become its items (see the loader).
    Component<TMainMenu>("TMainMenu", component, designPosition);
    // A menu item is a component and not a control, so none of the shared constants fit and each
    // property has a setter of TMenuItem. Action, Checked and ShortCut are added further down,
    // with Publish.
    Component<TMenuItem>("TMenuItem", component,
        {
            String<&TMenuItem::SetCaption>("Caption"),
            Bool<&TMenuItem::SetEnabled>("Enabled"),
            Bool<&TMenuItem::SetVisible>("Visible"),
            Event<&TMenuItem::OnClick>("OnClick"),
        });

    // ---- Track bar, up-down, progress bar, date and time picker -------------
    // Orientation swaps Width and Height except while loading. An up-down's
    // Associate names a control anywhere in the form; the layout keeps both
    // where they were written.
    static constexpr Ident kTrackBarOrientations[] = {{"trHorizontal", trHorizontal}, {"trVertical", trVertical}};
    // The words of the next tables look alike, but each goes to one property of one class.
    // pbHorizontal belongs to a progress bar's Orientation, trHorizontal to a track bar's and
    // udHorizontal to an up-down's, and none is accepted in place of another.
    static constexpr Ident kTickStyles[] = {{"tsNone", tsNone}, {"tsAuto", tsAuto}, {"tsManual", tsManual}};
    static constexpr Ident kTickMarks[] = {{"tmBottomRight", tmBottomRight}, {"tmTopLeft", tmTopLeft}, {"tmBoth", tmBoth}};
    static constexpr Ident kUDAlignButtons[] = {{"udLeft", udLeft}, {"udRight", udRight}};
    static constexpr Ident kUDOrientations[] = {{"udHorizontal", udHorizontal}, {"udVertical", udVertical}};
    static constexpr Ident kProgressOrientations[] = {{"pbHorizontal", pbHorizontal}, {"pbVertical", pbVertical}};
    // Progress bars have three tables: pb words for the orientation, pbst words for the style and
    // pbs words for the state.
    static constexpr Ident kProgressStyles[] = {{"pbstNormal", pbstNormal}, {"pbstMarquee", pbstMarquee}};
    static constexpr Ident kProgressStates[] = {{"pbsNormal", pbsNormal}, {"pbsError", pbsError}, {"pbsPaused", pbsPaused}};
    static constexpr Ident kDateTimeKinds[] = {{"dtkDate", dtkDate}, {"dtkTime", dtkTime}};
    static constexpr Ident kDateFormats[] = {{"dfShort", dfShort}, {"dfLong", dfLong}};
    // Min, Max and Position are separate numbers with a setter each. The list here does not fix
    // the order they are set in.
    Component<TTrackBar>("TTrackBar", winControl,
        windowedClass({align, visible, enabled, hint, showHint,
              Int<&TTrackBar::SetFrequency>("Frequency"),
              Int<&TTrackBar::SetLineSize>("LineSize"),
              Int<&TTrackBar::SetMax>("Max"),
              Int<&TTrackBar::SetMin>("Min"),
              Enum<&TTrackBar::SetOrientation>("Orientation", kTrackBarOrientations),
              Int<&TTrackBar::SetPageSize>("PageSize"),
              Int<&TTrackBar::SetPosition>("Position"),
              Enum<&TTrackBar::SetTickMarks>("TickMarks", kTickMarks),
              Enum<&TTrackBar::SetTickStyle>("TickStyle", kTickStyles),
              Event<&TTrackBar::OnChange>("OnChange")}));
    // OnClick here is the member of TUpDown and not the shared onClick of TControl. Align, Color
    // and Font are not in the list. Associate is a reference, so the layout holds a control's
    // name.
    Component<TUpDown>("TUpDown", winControl,
        windowedClass({visible, enabled, hint, showHint,
              Enum<&TUpDown::SetAlignButton>("AlignButton", kUDAlignButtons),
              Reference<&TUpDown::SetAssociate>("Associate"),
              Bool<&TUpDown::SetArrowKeys>("ArrowKeys"),
              Int<&TUpDown::SetMin>("Min"),
              Int<&TUpDown::SetMax>("Max"),
              Int<&TUpDown::SetIncrement>("Increment"),
              Enum<&TUpDown::SetOrientation>("Orientation", kUDOrientations),
              Int<&TUpDown::SetPosition>("Position"),
              Bool<&TUpDown::SetThousands>("Thousands"),
              Bool<&TUpDown::SetWrap>("Wrap"),
              Event<&TUpDown::OnChanging>("OnChanging"),
              Event<&TUpDown::OnClick>("OnClick")}));
    // Its Style and State are single words, so a bar is normal or marquee and, apart from that,
    // normal, in error or paused.
    Component<TProgressBar>("TProgressBar", winControl,
        windowedClass({align, visible, enabled, hint, showHint,
              Int<&TProgressBar::SetMin>("Min"),
              Int<&TProgressBar::SetMax>("Max"),
              Enum<&TProgressBar::SetOrientation>("Orientation", kProgressOrientations),
              Int<&TProgressBar::SetPosition>("Position"),
              Bool<&TProgressBar::SetSmooth>("Smooth"),
              Enum<&TProgressBar::SetState>("State", kProgressStates),
              Int<&TProgressBar::SetStep>("Step"),
              Enum<&TProgressBar::SetStyle>("Style", kProgressStyles)}));
    // The four dates go through ToReal, so a day without a time may be written as an integer. Date
    // and Time have separate setters although both take a number of the same form, days with the
    // time of day as the fraction.
    Component<TDateTimePicker>("TDateTimePicker", winControl,
        windowedClass({align, color, parentColor, fontObject, parentFont, visible, enabled, onClick, hint, showHint,
              Prop<&TDateTimePicker::SetDate, ToReal>("Date"),
              Prop<&TDateTimePicker::SetTime, ToReal>("Time"),
              Bool<&TDateTimePicker::SetShowCheckbox>("ShowCheckbox"),
              Bool<&TDateTimePicker::SetChecked>("Checked"),
              Enum<&TDateTimePicker::SetDateFormat>("DateFormat", kDateFormats),
              String<&TDateTimePicker::SetFormat>("Format"),
              Enum<&TDateTimePicker::SetKind>("Kind", kDateTimeKinds),
              Prop<&TDateTimePicker::SetMaxDate, ToReal>("MaxDate"),
              Prop<&TDateTimePicker::SetMinDate, ToReal>("MinDate"),
              Event<&TDateTimePicker::OnChange>("OnChange")}));

    // Non-visual helpers: timers, popup menus, action lists and their actions, the common
    // dialogs. Left and Top are where the designer showed them. Kept last: the PopupMenu and
    // Action references are added here to the classes registered above that publish them.
    Component<TTimer>("TTimer", component,
        with({Bool<&TTimer::SetEnabled>("Enabled"),
              Prop<&TTimer::SetInterval, ToInterval>("Interval"),
              Event<&TTimer::OnTimer>("OnTimer")},
             designPosition));
    // A popup menu's items nest in it, as a main menu's do.
    Component<TPopupMenu>("TPopupMenu", component,
        with({Bool<&TPopupMenu::SetAutoPopup>("AutoPopup"), Event<&TPopupMenu::OnPopup>("OnPopup")},
             designPosition));
    // One constant for all the classes below; its setter is a member of TControl, so it must be
    // published only for controls.
    const PropertyInfo popupMenu = Reference<&TControl::SetPopupMenu>("PopupMenu");
    // A class derived from one in the list inherits the property: TColorBox is not named but gets
    // it through TComboBox. A name with no entry, as TRichEdit has none at this point, is passed
    // over without an error.
    for (const char* name : {"TForm", "TPanel", "TImage", "TMemo", "TScrollBar", "TStaticText", "TStringGrid",
                             "TToolBar", "TToolButton", "TButton", "TBitBtn", "TSpeedButton", "TCheckBox",
                             "TRadioButton", "TEdit", "TMaskEdit", "TLabel", "TListBox", "TComboBox", "TGroupBox",
                             "TRadioGroup", "TPageControl", "TTabSheet", "TStatusBar", "TTrackBar",
                             "TProgressBar", "TPaintBox", "TDrawGrid", "TListView", "TTreeView", "TRichEdit"})
        Publish(name, popupMenu);
    // Actions nest in their action list; a client names its action.
    // The list's OnExecute and OnUpdate take the action, not a Sender: set in code only.
    Component<TActionList>("TActionList", component, designPosition);
    // An abstract step between TComponent and TAction. Its own list is empty, so it publishes only
    // the Tag it inherits; OnExecute and OnUpdate are its members but are listed with TAction.
    const ClassInfo& basicAction = Abstract<TBasicAction>("TBasicAction", &component, {});
    // The setters belong to several C++ bases of TAction, which have no entries of their own apart
    // from TBasicAction. ShortCut goes through ToShortCut, so a number outside 0 to 65535 fails at
    // its place in the layout.
    Component<TAction>("TAction", basicAction,
        {
            String<&TCustomAction::SetCaption>("Caption"),
            String<&TContainedAction::SetCategory>("Category"),
            Bool<&TCustomAction::SetEnabled>("Enabled"),
            Bool<&TCustomAction::SetChecked>("Checked"),
            Bool<&TCustomAction::SetAutoCheck>("AutoCheck"),
            Bool<&TCustomAction::SetVisible>("Visible"),
            String<&TCustomAction::SetHint>("Hint"),
            Prop<&TCustomAction::SetShortCut, ToShortCut>("ShortCut"),
            Event<&TBasicAction::OnExecute>("OnExecute"),
            Event<&TBasicAction::OnUpdate>("OnUpdate"),
        });
    // These three join the list begun at the TMenuItem entry above, so that entry alone does not
    // show all that a menu item publishes. ShortCut uses the same range check as an action's.
    Publish("TMenuItem", Reference<&TMenuItem::SetAction>("Action"));
    Publish("TMenuItem", Bool<&TMenuItem::SetChecked>("Checked"));
    Publish("TMenuItem", Prop<&TMenuItem::SetShortCut, ToShortCut>("ShortCut"));
    // For controls; a menu item has its own SetAction and is served separately above. TBitBtn is
    // named along with its parent TButton, and its own copy is then the one found first.
    const PropertyInfo action = Reference<&TControl::SetAction>("Action");
    for (const char* name : {"TToolButton", "TButton", "TBitBtn", "TSpeedButton", "TCheckBox", "TRadioButton"})
        Publish(name, action);
    // The common dialogs.
    static constexpr Ident kOpenOptions[] = {
        {"ofReadOnly", ofReadOnly},
        {"ofOverwritePrompt", ofOverwritePrompt},
        {"ofHideReadOnly", ofHideReadOnly},
        {"ofNoChangeDir", ofNoChangeDir},
        {"ofShowHelp", ofShowHelp},
        {"ofNoValidate", ofNoValidate},
        {"ofAllowMultiSelect", ofAllowMultiSelect},
        {"ofExtensionDifferent", ofExtensionDifferent},
        {"ofPathMustExist", ofPathMustExist},
        {"ofFileMustExist", ofFileMustExist},
        {"ofCreatePrompt", ofCreatePrompt},
        {"ofShareAware", ofShareAware},
        {"ofNoReadOnlyReturn", ofNoReadOnlyReturn},
        {"ofNoTestFileCreate", ofNoTestFileCreate},
        {"ofNoNetworkButton", ofNoNetworkButton},
        {"ofNoLongNames", ofNoLongNames},
        {"ofOldStyleDialog", ofOldStyleDialog},
        {"ofNoDereferenceLinks", ofNoDereferenceLinks},
        {"ofEnableIncludeNotify", ofEnableIncludeNotify},
        {"ofEnableSizing", ofEnableSizing},
        {"ofDontAddToRecent", ofDontAddToRecent},
        {"ofForceShowHidden", ofForceShowHidden},
    };
    // No layout creates this one; it carries what the dialogs share. Left and Top come from
    // designPosition and are read but not kept, as for the other components without a place at run
    // time.
    const ClassInfo& commonDialog = Abstract<TCommonDialog>("TCommonDialog", &component,
        with({Event<&TCommonDialog::OnShow>("OnShow"), Event<&TCommonDialog::OnClose>("OnClose")}, designPosition));
    // The reference is kept because the save dialog descends from it. FilterIndex is a plain
    // number beside Filter, a string, and Options is a set from the table above.
    const ClassInfo& openDialog = Component<TOpenDialog>("TOpenDialog", commonDialog,
        {
            String<&TOpenDialog::SetFileName>("FileName"),
            String<&TOpenDialog::SetFilter>("Filter"),
            Int<&TOpenDialog::SetFilterIndex>("FilterIndex"),
            String<&TOpenDialog::SetInitialDir>("InitialDir"),
            String<&TOpenDialog::SetDefaultExt>("DefaultExt"),
            String<&TOpenDialog::SetTitle>("Title"),
            SetOf<&TOpenDialog::SetOptions>("Options", kOpenOptions),
        });
    // Everything is found in TOpenDialog, one step up, or in the common dialog above that. The
    // entry gives the class its own name and creator.
    Component<TSaveDialog>("TSaveDialog", openDialog, {});
    Component<TColorDialog>("TColorDialog", commonDialog, {Color<&TColorDialog::SetColor>("Color")});
    // Uses the same TFont entry as the controls, so Font.Name or Font.Style in a font dialog is
    // read in the same way as in a label.
    Component<TFontDialog>("TFontDialog", commonDialog, {Object<&TFontDialog::Font>("Font", font)});
}

// For use inside the constructor only. Adding to a list can move its elements, and a PropertyInfo
// pointer that FindProperty gave out earlier would then point at freed memory; here nobody outside
// has seen the table yet.
void Registry::Publish(const char* className, const PropertyInfo& property)
{
    for (ClassInfo& c : FClasses)
        if (SameText(c.name, className)) {
            // Put at the end of the class's own list: if that list already has a property of this
            // name, the earlier one is still the one found. It does hide a property of the same
            // name in a parent.
            c.properties.push_back(property);
            return;
        }
}

} // namespace

const PropertyInfo* ClassInfo::FindProperty(std::string_view propertyName) const
{
    // Starts at the class itself and climbs to the root, so the nearest entry wins and a class can
    // replace a property of its parent by listing the same name. For Left on a TStringGrid it
    // passes TStringGrid, TDrawGrid and TWinControl and finds it in TControl. A name no class in
    // the chain has gives null.
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const PropertyInfo& p : c->properties)
            if (SameText(p.name, propertyName))
                return &p;
    return nullptr;
}

int ClassInfo::Depth() const
{
    // Counts the parents and not the class itself, so a class without one has depth 0 and
    // TStringGrid has 4: TDrawGrid, TWinControl, TControl and TComponent. Counted afresh at each
    // call; a chain that led back to itself would never end.
    int depth = 0;
    for (const ClassInfo* c = parent; c; c = c->parent)
        ++depth;
    return depth;
}

// This and the three functions below are the way in from outside; whichever is called first builds
// the table. Null means that no class of this name is registered.
const ClassInfo* FindClass(std::string_view name) { return Registry::Instance().Find(name); }

// Throws EInvalidOperation for a class without its type or with a name already taken. The entry is
// taken by value and moved in, so the caller should go on with the reference returned and not with
// its own copy.
const ClassInfo& RegisterClass(ClassInfo info) { return Registry::Instance().Add(std::move(info)); }

// Gives the nearest registered class, which may be a base of the object's real class. Use
// RegisteredName where only the exact type will do.
const ClassInfo* ClassOf(const TPersistent* object) { return Registry::Instance().Of(object); }

// Null for a type that has no entry of its own, even when one of its bases is registered.
const char* RegisteredName(const std::type_info& type) { return Registry::Instance().NameOf(type); }

} // namespace formstream
