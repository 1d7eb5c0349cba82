// Layouts as real programs write them: forms derived from other forms
// (inherited roots and children, inline frames), child-order indexes, unnamed
// objects, strings joined over lines, and the designer's bookkeeping of both
// class libraries' files, which is accepted and changes nothing.

#include "ClassRegistry.h"
#include "FormText.h"
#include "PropertyKinds.h"

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// ---- The tree ---------------------------------------------------------------

struct HeaderCase {
    const char* name;
    std::string text;
    std::string keyword, objectName, className;
    // -1 means that no index was written; 0 can't serve for that, as [0] is a real position.
    int index;
};

// The child's header, however it is written.
TEST(RealWorldSyntax, ChildHeadersAsDesignersWriteThem)
{
    // The colon decides what a lone identifier is: "object TLabel" and "object : TLabel" both give
    // a class and an empty name. Spaces around the colon and the brackets don't matter.
    const std::vector<HeaderCase> cases = {
        {"Named", "object Image1: TImage", "object", "Image1", "TImage", -1},
        {"Indexed", "object Image1: TImage [2]", "object", "Image1", "TImage", 2},
        {"IndexedInherited", "inherited Panel1: TPanel [0]", "inherited", "Panel1", "TPanel", 0},
        {"InlineFrame", "inline Frame1: TFrame1", "inline", "Frame1", "TFrame1", -1},
        {"UnnamedWithColon", "object : TLabel", "object", "", "TLabel", -1},
        {"UnnamedWithoutColon", "object TLabel", "object", "", "TLabel", -1},
        {"UnnamedIndexed", "object TLabel [3]", "object", "", "TLabel", 3},
        {"UnnamedColonIndexed", "object :TLabel[1]", "object", "", "TLabel", 1},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The header is tried on a child, because the form's own header may not leave out the
        // name. The property on the next line shows that the header ended where it should: with
        // "object TLabel", the parser must not take Left for a part of it.
        formtext::Object form = formtext::Parse("object Form1: TForm1\n  " + c.text + "\n    Left = 1\n  end\nend\n");
        ASSERT_EQ(form.children.size(), 1u);
        const formtext::Object& child = form.children[0];
        EXPECT_EQ(child.keyword, c.keyword);
        EXPECT_EQ(child.name, c.objectName);
        EXPECT_EQ(child.className, c.className);
        EXPECT_EQ(child.index, c.index);
        ASSERT_EQ(child.properties.size(), 1u);
        EXPECT_EQ(child.properties[0].name, "Left");
    }
}

TEST(RealWorldSyntax, MalformedHeadersAreStillErrors)
{
    struct Bad {
        std::string text;
        int line, column;
        const char* words;
    };
    const std::vector<Bad> cases = {
        // The form itself always has a name.
        {"object TForm1\nend\n", 2, 1, "expected ':' after object name 'TForm1'"},
        {"object : TForm1\nend\n", 1, 8, "an object name after 'object'"},
        {"object F: TForm1\n  object A: TPanel [x]\n  end\nend\n", 2, 21, "a child index (0 or more) after '['"},
        {"object F: TForm1\n  object A: TPanel [-1]\n  end\nend\n", 2, 21, "a child index"},
        {"object F: TForm1\n  object A: TPanel [1\n  end\nend\n", 3, 3, "']' after the child index of 'A'"},
        {"object F: TForm1\n  object : end\nend\n", 2, 12, "a class name after ':'"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            formtext::Parse(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message().rfind("Layout error at line " + std::to_string(c.line) + ", column " +
                                            std::to_string(c.column) + ": ",
                                        0),
                      0u)
                << e.Message();
            EXPECT_NE(e.Message().find(c.words), std::string::npos) << e.Message();
        }
    }
}

TEST(RealWorldSyntax, StringsJoinedOverLinesWithCodesAndQuotes)
{
    // Character codes are UTF-16 units and the result is UTF-8: #233 becomes C3 A9, and the pair
    // #55357#56832 (D83D DE00) must be combined into U+1F600, four bytes, rather than converted
    // unit by unit. The expected literal is split before "de" because those letters are hex digits
    // and would otherwise extend the \xA9 escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'first ' +\n    'second'", "first second"},
        {"'ab' + #13#10 + 'c'#233'd' +\n    'e'", "ab\r\nc\xC3\xA9" "de"},
        {"#20013 +\n    #25991'!'", "\xE4\xB8\xAD\xE6\x96\x87!"},
        {"'It''s' + ''' ' + ''", "It's' "},
        {"#$4E2D + #55357#56832", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        // Left follows the string so that a value which ends too early or runs on too far shows up
        // as a parse error or a wrong property count.
        formtext::Object form = formtext::Parse("object F: TForm1\n  Hint = " + value + "\n  Left = 1\nend\n");
        ASSERT_EQ(form.properties.size(), 2u);
        EXPECT_EQ(form.properties[0].value.text, expected);
    }
}

// ---- A form derived from another form ----------------------------------------

class TBaseForm : public TForm {
public:
    // Plain pointers that the reader fills by name through the published table. The components
    // belong to the form as their owner, so nothing here deletes them.
    TPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    TPanel* Extra = nullptr;
    int BaseClicks = 0;

    TBaseForm(TComponent* owner, std::string_view layout) : TForm(owner)
    {
        // Published() is the base's table even while a TDerivedForm is being built, since the
        // derived part doesn't exist yet at this point.
        ReadComponentFromText(layout, this, Published());
    }
    // Bound by name: the derived layout writes "OnClick = Panel1Click", and the reader looks that
    // up in the table below.
    void Panel1Click(TObject*) { ++BaseClicks; }

    static const TPublished<TBaseForm>& Published()
    {
        // Built on the first call and shared by all forms of this class. A component or handler is
        // tied to a member only if it is listed here under the name the layout uses.
        static const TPublished<TBaseForm> table("TBaseForm", {
                                                                  Field<&TBaseForm::Panel1>("Panel1"),
                                                                  Field<&TBaseForm::Image1>("Image1"),
                                                                  Field<&TBaseForm::Extra>("Extra"),
                                                                  Method<&TBaseForm::Panel1Click>("Panel1Click"),
                                                              });
        return table;
    }
};

// Its constructor runs the base's, which reads the base layout, then reads its own.
class TDerivedForm : public TBaseForm {
public:
    // This initializer runs after the base constructor has finished, so Panel2 can be filled only
    // by the second read, in the body of this class's constructor.
    TPanel* Panel2 = nullptr;
    int DerivedClicks = 0;

    TDerivedForm(TComponent* owner, std::string_view base, std::string_view own) : TBaseForm(owner, base)
    {
        // Must come after the base's read: the "inherited" entries refer to components that read
        // has already made.
        ReadComponentFromText(own, this, Published());
    }
    void Panel2Click(TObject*) { ++DerivedClicks; }

    static const TPublished<TDerivedForm>& Published()
    {
        // Passing the base's table as the second argument makes its fields and handlers reachable
        // from here, so the derived layout can name Panel1Click without listing it again.
        static const TPublished<TDerivedForm> table("TDerivedForm", TBaseForm::Published(),
                                                    {
                                                        Field<&TDerivedForm::Panel2>("Panel2"),
                                                        Method<&TDerivedForm::Panel2Click>("Panel2Click"),
                                                    });
        return table;
    }
};

// Sets values the derived layout leaves out, such as the form's Width 300 and Panel1's Left 10, so
// the test can tell kept values from reset ones.
const char* const kBaseLayout = R"(object BaseForm: TBaseForm
  Caption = 'Base'
  Width = 300
  object Panel1: TPanel
    Left = 10
    Width = 120
    Caption = 'one'
    object Image1: TImage
      Width = 20
    end
  end
  object Extra: TPanel
    Left = 200
  end
end
)";

// "inherited" changes a component that is already there, while "object" makes a new one. Panel2 is
// new but nested in an inherited panel, Extra has only an index and no properties, and Frame1
// matches no field in either class.
const char* const kDerivedLayout = R"(inherited DerivedForm: TDerivedForm
  Caption = 'Derived'
  inherited Panel1: TPanel
    Caption = 'changed'
    OnClick = Panel1Click
    inherited Image1: TImage
      Width = 40
    end
    object Panel2: TPanel
      OnClick = Panel2Click
    end
  end
  inherited Extra: TPanel [0]
  end
  inline Frame1: TPanel
    Left = 7
  end
end
)";

TEST(InheritedForms, TheDerivedLayoutChangesTheAncestorsComponentsAndAddsItsOwn)
{
    // Both reads happen inside this constructor, base layout first, so the checks below see the
    // combined result.
    TDerivedForm form(nullptr, kBaseLayout, kDerivedLayout);
    // The root's name is replaced as well: the base layout had called the form BaseForm.
    EXPECT_EQ(form.Name(), "DerivedForm");
    EXPECT_EQ(form.Caption(), "Derived");
    EXPECT_EQ(form.Width(), 300); // kept from the base layout

    ASSERT_NE(form.Panel1, nullptr);
    EXPECT_EQ(form.FindComponent("Panel1"), form.Panel1); // the same component, not a second one
    EXPECT_EQ(form.Panel1->Caption(), "changed");
    EXPECT_EQ(form.Panel1->Left(), 10);
    EXPECT_EQ(form.Panel1->Width(), 120);
    ASSERT_NE(form.Image1, nullptr);
    EXPECT_EQ(form.Image1->Width(), 40);
    // Changing the image's Width leaves it in the panel where the base layout put it.
    EXPECT_EQ(form.Image1->Parent(), form.Panel1);

    ASSERT_NE(form.Panel2, nullptr);
    EXPECT_EQ(form.Panel2->Parent(), form.Panel1);
    // Parent and owner differ: Panel2 is shown inside Panel1, but the form owns it, as it does
    // components at the top level.
    EXPECT_EQ(form.Panel2->Owner(), &form);
    auto* frame = dynamic_cast<TPanel*>(form.FindComponent("Frame1"));
    ASSERT_NE(frame, nullptr); // inline, and no ancestor made it: made here
    EXPECT_EQ(frame->Left(), 7);
    // Panel1, Image1, Extra, Panel2 and Frame1. A higher count would mean that an inherited entry
    // had made a second component.
    EXPECT_EQ(form.ComponentCount(), 5);

    // [0]: Extra goes to the bottom of the form's controls.
    ASSERT_EQ(form.ControlCount(), 3);
    EXPECT_EQ(form.Controls(0), form.Extra);
    EXPECT_EQ(form.Controls(1), form.Panel1);
    // Only direct children count here; Image1 and Panel2 are among Panel1's controls. Frame1 was
    // added last and stays last.
    EXPECT_EQ(form.Controls(2), frame);

    // The derived table finds the base's handler too.
    form.Panel1->OnClick(form.Panel1);
    form.Panel2->OnClick(form.Panel2);
    EXPECT_EQ(form.BaseClicks, 1);
    EXPECT_EQ(form.DerivedClicks, 1);
    // Both flags must be gone after the second read too, for the form and for a component that the
    // first read made.
    EXPECT_EQ(form.ComponentState() & (csLoading | csReading), 0u);
    EXPECT_EQ(form.Panel1->ComponentState() & (csLoading | csReading), 0u);
}

TEST(InheritedForms, AFailedInheritedReadFreesWhatItMadeAndKeepsTheAncestors)
{
    // This first derived layout changes nothing but the name, so construction succeeds. Were the
    // bad layout given to the constructor, its exception would destroy the form and leave nothing
    // to check.
    TDerivedForm form(nullptr, kBaseLayout, "inherited DerivedForm: TDerivedForm\nend\n");
    const std::string bad = R"(inherited DerivedForm: TDerivedForm
  Caption = 'Derived'
  inherited Panel1: TPanel
    object Panel2: TPanel
    end
  end
  inherited Image1: TPanel
  end
end
)";
    try {
        ReadComponentFromText(bad, &form, TDerivedForm::Published());
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Layout error at line 7, column 3: inherited object 'Image1' is a TImage in the form, "
                               "but the layout writes it as a TPanel");
    }
    // The field must be null again, because the component it would point to has been freed.
    EXPECT_EQ(form.Panel2, nullptr);
    EXPECT_EQ(form.FindComponent("Panel2"), nullptr);
    // The ancestor's three remain: Panel1, Image1 and Extra.
    EXPECT_EQ(form.ComponentCount(), 3);
    // The failed layout asked for 'Derived' before its fault, yet none of that may remain on the
    // form.
    EXPECT_EQ(form.Caption(), "Base");
    EXPECT_EQ(form.Image1, form.FindComponent("Image1")); // the ancestor's field stays filled
    // The loading flags have to be cleared when the read fails as well, or the surviving
    // components would go on behaving as if they were being loaded.
    EXPECT_EQ(form.Panel1->ComponentState() & (csLoading | csReading), 0u);
}

// ---- Unnamed objects and child order in a plain layout ----------------------

class TUnnamedForm : public TForm {
public:
    explicit TUnnamedForm(TComponent* owner) : TForm(owner) {}
    static const TPublished<TUnnamedForm>& Published()
    {
        // The table's name is the class name written in the layouts, TPlainForm, and need not be
        // that of the C++ class. With no fields listed, the tests reach components through the
        // form's lists or FindComponent.
        static const TPublished<TUnnamedForm> table("TPlainForm", {});
        return table;
    }
};

TEST(RealWorldLoading, UnnamedObjectsAreMadeWithoutANameWhereTheyAreNested)
{
    TUnnamedForm form(nullptr);
    ReadComponentFromText(R"(object PlainForm: TPlainForm
  object TPanel
    Left = 1
    object : TPanel
      Left = 2
    end
  end
  object : TPanel
    Left = 3
  end
end
)",
                          &form, TUnnamedForm::Published());
    // The form owns all three panels, nested or not, and three empty names don't clash. Only the
    // two outer ones are its direct controls.
    ASSERT_EQ(form.ComponentCount(), 3);
    ASSERT_EQ(form.ControlCount(), 2);
    auto* outer = dynamic_cast<TPanel*>(form.Controls(0));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->Name(), "");
    EXPECT_EQ(outer->Left(), 1);
    ASSERT_EQ(outer->ControlCount(), 1);
    EXPECT_EQ(outer->Controls(0)->Left(), 2);
    EXPECT_EQ(outer->Controls(0)->Name(), "");
    EXPECT_EQ(form.Controls(1)->Left(), 3);
}

TEST(RealWorldLoading, AChildIndexPlacesTheControlAmongItsParentsControls)
{
    TUnnamedForm form(nullptr);
    // Taking the indexes in layout order: C at 0 gives C A B, D at 1 gives C D A B, and E at 99,
    // past the end, simply goes last. A and B have no index and keep their order.
    ReadComponentFromText(R"(object PlainForm: TPlainForm
  object A: TPanel
  end
  object B: TPanel
  end
  object C: TPanel [0]
  end
  object D: TPanel [1]
  end
  object E: TPanel [99]
  end
end
)",
                          &form, TUnnamedForm::Published());
    // Each name is one letter, so the joined names spell out the control order.
    std::string order;
    for (int i = 0; i < form.ControlCount(); ++i)
        order += form.Controls(i)->Name();
    EXPECT_EQ(order, "CDABE");
}

// The designer's bookkeeping: accepted in both modes, no note, no effect.
TEST(RealWorldLoading, DesignerBookkeepingIsAcceptedAndChangesNothing)
{
    // The values cover numbers, strings, identifiers, dotted names and a list over several lines.
    // Panel9 exists in none of these layouts, so the reference must be passed over without being
    // looked up.
    const std::vector<std::string> lines = {
        "DesignTimePPI = 120",
        "LCLVersion = '2.2.6.0'",
        "BorderSpacing.Around = 6",
        "BorderSpacing.Left = 4",
        "BorderSpacing.InnerBorder = 2",
        "AnchorSideLeft.Control = Owner",
        "AnchorSideTop.Control = Panel9",
        "AnchorSideTop.Side = asrBottom",
        "AnchorSideRight.Control = Owner",
        "AnchorSideBottom.Side = asrCenter",
        "ChildSizing.LeftRightSpacing = 6",
        "ChildSizing.Layout = cclLeftToRightThenTopToBottom",
        "ExplicitLeft = 300",
        "ExplicitWidth = 500",
        "DesignSize = (\n      185\n      41)",
    };
    for (TReadMode mode : {rmStrict, rmTolerant}) {
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            // Each line is tried twice in one layout, on the form and on a child panel, next to
            // TextHeight and PixelsPerInch, which are accepted in the same way.
            const std::string text = "object PlainForm: TPlainForm\n  TextHeight = 13\n  PixelsPerInch = 96\n  " +
                                     line + "\n  object P: TPanel\n    Left = 5\n    " + line + "\n  end\nend\n";
            TUnnamedForm form(nullptr);
            // Taken before the read, so the later check compares with the form's own starting
            // width rather than a fixed number.
            const int width = form.Width();
            std::vector<TReadNote> notes;
            TReadOptions options;
            options.Mode = mode;
            // The reader writes into this vector, so it must outlive the call. It is set in strict
            // mode too, where it must also stay empty.
            options.Notes = &notes;
            ReadComponentFromText(text, &form, TUnnamedForm::Published(), options);
            // The streamed text is evaluated only if the check fails, so front() is not called on
            // an empty vector.
            EXPECT_TRUE(notes.empty()) << notes.front().Text;
            EXPECT_EQ(form.Width(), width);
            ASSERT_EQ(form.ControlCount(), 1);
            // The real Left still takes effect beside the bookkeeping, and ExplicitLeft = 300
            // doesn't override it.
            EXPECT_EQ(form.Controls(0)->Left(), 5);
            EXPECT_EQ(form.Controls(0)->Width(), 185);
        }
    }
}

} // namespace

// ---- Collections ----------------------------------------------------------------

// A program's own class with a collection, registered here as a program would register it.
class TTestPanelItem : public TPersistent {
public:
    std::string Text;
    int Width = 0;
    // The registration below binds properties to setters by member pointer, which is why these
    // exist although the fields are public.
    void SetText(const std::string& text) { Text = text; }
    void SetWidth(int width) { Width = width; }
};

class TTestPanelItems {
public:
    void Clear() { Items.clear(); }
    // The vector keeps ownership and the caller gets a plain pointer for setting properties. Items
    // live on the heap, so the pointer stays valid when the vector grows, but Clear ends it.
    TTestPanelItem* Add() { return Items.emplace_back(std::make_unique<TTestPanelItem>()).get(); }
    std::vector<std::unique_ptr<TTestPanelItem>> Items;
};

class TTestBar : public TWinControl {
public:
    using TWinControl::TWinControl;
    // A const getter that still gives out a modifiable collection, which is why FPanels is
    // mutable. The collection is a member of the bar and is filled in place, not replaced.
    TTestPanelItems* Panels() const { return &FPanels; }

private:
    mutable TTestPanelItems FPanels;
};

void RegisterTestBar()
{
    // Each collection test calls this function, so either can run alone or first; the static
    // initializer makes the registration happen once per process.
    static const bool done = [] {
        using namespace formstream;
        // No create function is set for the item: items come from the collection's Add, not from
        // an "object" entry.
        ClassInfo item;
        item.name = "TTestPanelItem";
        item.type = &typeid(TTestPanelItem);
        item.isInstance = [](const TPersistent* o) { return dynamic_cast<const TTestPanelItem*>(o) != nullptr; };
        item.properties = {String<&TTestPanelItem::SetText>("Text"), Int<&TTestPanelItem::SetWidth>("Width")};
        // The item class has to be registered before the bar, whose collection property needs its
        // description. The returned reference is used from here on because item has been moved
        // from.
        const ClassInfo& stored = RegisterClass(std::move(item));
        ClassInfo bar;
        bar.name = "TTestBar";
        // With TWinControl as parent, the bar needs to list only the property it adds.
        bar.parent = FindClass("TWinControl");
        bar.type = &typeid(TTestBar);
        // The new bar is handed to its owner, which frees it; the pointer returned here carries no
        // ownership of its own.
        bar.create = [](TComponent* owner) -> TComponent* { return new TTestBar(owner); };
        bar.isInstance = [](const TPersistent* o) { return dynamic_cast<const TTestBar*>(o) != nullptr; };
        bar.properties = {CollectionOf<&TTestBar::Panels>("Panels", stored)};
        RegisterClass(std::move(bar));
        return true;
    }();
    (void)done;
}

std::string BarLayout(const std::string& panels)
{
    return "object PlainForm: TPlainForm\n  object Bar1: TTestBar\n    Panels = " + panels + "\n  end\nend\n";
}

TEST(Collections, ItemsReplaceTheCollectionsAndTakeTheirProperties)
{
    RegisterTestBar();
    TUnnamedForm form(nullptr);
    // The three items set both properties, none, and only Width. The closing '>' directly follows
    // the last "end", as designers write it.
    ReadComponentFromText(BarLayout("<\n      item\n        Text = 'one'\n        Width = 50\n      end\n"
                                    "      item\n      end\n      item\n        Width = 7\n      end>"),
                          &form, TUnnamedForm::Published());
    auto* bar = dynamic_cast<TTestBar*>(form.FindComponent("Bar1"));
    ASSERT_NE(bar, nullptr);
    const auto& items = bar->Panels()->Items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->Text, "one");
    EXPECT_EQ(items[0]->Width, 50);
    // An item without properties keeps its own defaults; the 50 of the item before must not carry
    // over.
    EXPECT_EQ(items[1]->Width, 0);
    EXPECT_EQ(items[2]->Width, 7);

    TUnnamedForm empty(nullptr);
    // An empty collection is a valid value and not a missing one.
    ReadComponentFromText(BarLayout("<>"), &empty, TUnnamedForm::Published());
    EXPECT_TRUE(dynamic_cast<TTestBar*>(empty.FindComponent("Bar1"))->Panels()->Items.empty());
}

TEST(Collections, FaultsNameTheItemAndTolerantModeSkipsThem)
{
    RegisterTestBar();
    struct Bad {
        std::string panels;
        int line, column;
        std::string what;
    };
    // An unknown property is reported at its name, a value of the wrong kind at the value: Colour
    // starts at column 9, while 'wide' stands at column 17, after "Width = ". Item numbers in the
    // path count from 0, so the second item is Panels[1].
    const std::vector<Bad> cases = {
        {"<\n      item\n      end\n      item\n        Colour = 1\n      end>", 7, 9,
         "unknown property 'Panels[1].Colour' of Bar1 (TTestBar)"},
        {"<\n      item\n        Width = 'wide'\n      end>", 5, 17,
         "property 'Panels[0].Width' of Bar1 (TTestBar) expects an integer, found a string"},
        {"3", 3, 14, "property 'Panels' of Bar1 (TTestBar) expects a collection, found an integer"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.panels);
        TUnnamedForm strict(nullptr);
        try {
            ReadComponentFromText(BarLayout(c.panels), &strict, TUnnamedForm::Published());
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            // The whole message is compared, so the property path, the component's name and its
            // class are all part of what is fixed here.
            EXPECT_EQ(e.Message(), "Layout error at line " + std::to_string(c.line) + ", column " +
                                       std::to_string(c.column) + ": " + c.what);
        }
        // A fresh form, so that nothing left by the failed strict read can influence the tolerant
        // one.
        TUnnamedForm tolerant(nullptr);
        std::vector<TReadNote> notes;
        TReadOptions options;
        options.Mode = rmTolerant;
        options.Notes = &notes;
        ReadComponentFromText(BarLayout(c.panels), &tolerant, TUnnamedForm::Published(), options);
        // One fault gives one note. This is an ASSERT because the next lines read notes[0].
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].Line, c.line);
        EXPECT_EQ(notes[0].Column, c.column);
        // A note has the strict error's words plus ": skipped", with the position held in Line and
        // Column instead of in a text prefix.
        EXPECT_EQ(notes[0].Text, c.what + ": skipped");
    }

    // Where no class takes a collection, the tolerant mode skips it whole.
    TUnnamedForm form(nullptr);
    std::vector<TReadNote> notes;
    TReadOptions options;
    options.Mode = rmTolerant;
    options.Notes = &notes;
    // TPanel has no Columns, so the reader must pass over everything up to '>' to find the "end"
    // that closes P. The Width inside the item belongs to the skipped value and gets no note of
    // its own.
    ReadComponentFromText("object PlainForm: TPlainForm\n  object P: TPanel\n    Columns = <\n      item\n"
                          "        Width = 5\n      end>\n  end\nend\n",
                          &form, TUnnamedForm::Published(), options);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Text, "unknown property 'Columns' of P (TPanel): skipped");
    EXPECT_EQ(notes[0].Line, 3);
}
