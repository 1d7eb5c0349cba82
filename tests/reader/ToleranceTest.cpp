// The tolerant mode a tool reads layouts with: unknown classes become framed
// placeholders that still hold their children, unknown properties, values a
// class cannot take and unbound handlers are skipped, and each is reported at
// its line and column, in file order. The strict mode refuses the same layout.

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One deliberately faulty layout is read in both modes, and the outcome is compared down to the
// position of each fault. In tolerant mode the test expects a list of notes and a form holding
// whatever could be kept; in strict mode it expects one error and an untouched form. Positions
// count from the line that opens the raw string, so adding or removing a line here shifts the
// expected numbers after it. A last test reads into a form class with its own published table,
// where bindings and fields can succeed.
const char* const kToleratedLayout = R"(object MainForm: TMainForm
  Caption = 'Preview'
  OnCreate = FormCreate
  Menu = Panel1
  object Label1: TDBText
    Left = 8
    Top = 12
    Width = 60
    Height = 13
    Caption = 'Name:'
  end
  object Panel1: TPanel
    Align = alBottom
    Height = 40
    Foo = 3
    BevelOuter = bvSideways
    Items = <
      item
        Width = 50
      end>
    object Edit1: TDBEdit
      Left = 2
      Top = 3
      Width = 100
      Height = 21
      object Inner: TPanel
        Left = 1
      end
    end
  end
  object Memo1: TMemo
    Left = 'x'
    Lines.Strings = (
      'a')
    OnChange = Memo1Change
  end
  object DataSource1: TDataSource
    Interval = 100
    Left = 100
    Top = 200
  end
  object Panel1: TPanel
  end
  object N1: TMenuItem
  end
end
)";

// Both numbers start at 1. An unknown name is reported where the name stands, a bad value where
// the value stands: Foo is at column 5, but bvSideways is at column 18.
struct Expected {
    int line, column;
    std::string text;
};

TEST(TolerantReading, SkipsAndReplacesWhatItCannotTakeAndReportsEachInFileOrder)
{
    TForm form(nullptr);
    std::vector<TReadNote> notes;
    TReadOptions options;
    options.Mode = rmTolerant;
    // The list belongs to the caller and is filled through this pointer, so it has to outlive the
    // read.
    options.Notes = &notes;
    // No published table is passed, so neither handler named in the layout can be found and both
    // events end up as notes.
    ReadFormLayout(kToleratedLayout, &form, options);

    const std::vector<Expected> expected = {
        {3, 14, "event OnCreate = FormCreate of MainForm (TMainForm): no published method, left unbound"},
        {4, 10, "property 'Menu' of MainForm (TMainForm) needs a TMainMenu, but 'Panel1' is a TPanel: skipped"},
        {5, 3, "unknown class 'TDBText' of object 'Label1': shown as a placeholder"},
        {15, 5, "unknown property 'Foo' of Panel1 (TPanel): skipped"},
        {16, 18, "property 'BevelOuter' of Panel1 (TPanel) has no value 'bvSideways' (expected one of bvNone, "
                 "bvLowered, bvRaised, bvSpace): skipped"},
        {17, 5, "unknown property 'Items' of Panel1 (TPanel): skipped"},
        {21, 5, "unknown class 'TDBEdit' of object 'Edit1': shown as a placeholder"},
        {32, 12, "property 'Left' of Memo1 (TMemo) expects an integer, found a string: skipped"},
        {35, 16, "event OnChange = Memo1Change of Memo1 (TMemo): no published method, left unbound"},
        {37, 3, "unknown class 'TDataSource' of object 'DataSource1': shown as a placeholder"},
        {42, 3, "duplicate component name 'Panel1' (already used at line 12): read without a name"},
        {44, 3, "menu item N1 (TMenuItem) is nested in MainForm (TMainForm); it belongs in a menu or a menu item: "
                "skipped with its children"},
    };
    // Stops here on a different count, because the loop below indexes both lists.
    ASSERT_EQ(notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(notes[i].Line, expected[i].line) << notes[i].Text;
        EXPECT_EQ(notes[i].Column, expected[i].column) << notes[i].Text;
        EXPECT_EQ(notes[i].Text, expected[i].text);
    }

    EXPECT_EQ(form.Name(), "MainForm");
    EXPECT_EQ(form.Caption(), "Preview");
    EXPECT_FALSE(form.OnCreate.Assigned());
    EXPECT_EQ(form.Menu(), nullptr);
    // Label1, Panel1, Edit1, Inner, Memo1, DataSource1 and the second Panel1, which lost its name.
    // The menu item N1 was dropped and does not count.
    EXPECT_EQ(form.ComponentCount(), 7);
    EXPECT_EQ(form.FindComponent("N1"), nullptr);

    // Placeholders: framed, captioned with the class, at the object's bounds.
    auto* label = dynamic_cast<TPlaceholder*>(form.FindComponent("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Parent(), &form);
    // The class name wins over the caption in the layout, 'Name:'.
    EXPECT_EQ(label->Caption(), "TDBText");
    EXPECT_EQ(label->BoundsRect(), Bounds(8, 12, 60, 13));
    EXPECT_NE(label->BevelOuter(), bvNone);

    // The name leads to the first of the two panels, as the alignment and height below confirm;
    // the second has no name to be found by.
    auto* panel = dynamic_cast<TPanel*>(form.FindComponent("Panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Align(), alBottom);
    EXPECT_EQ(panel->Height(), 40);
    EXPECT_EQ(panel->BevelOuter(), bvRaised); // the refused value left the default
    auto* edit = dynamic_cast<TPlaceholder*>(form.FindComponent("Edit1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Parent(), panel);
    EXPECT_EQ(edit->BoundsRect(), Bounds(2, 3, 100, 21));
    EXPECT_EQ(edit->Caption(), "TDBEdit");
    auto* inner = dynamic_cast<TPanel*>(form.FindComponent("Inner"));
    ASSERT_NE(inner, nullptr); // a known child of an unknown one is still read, into it
    EXPECT_EQ(inner->Parent(), edit);
    EXPECT_EQ(inner->Left(), 1);

    auto* memo = dynamic_cast<TMemo*>(form.FindComponent("Memo1"));
    ASSERT_NE(memo, nullptr);
    // The bad Left came earlier in the same object, so this shows that one refused value does not
    // end the reading of the rest.
    EXPECT_EQ(memo->Lines()->Text(), "a\n");
    EXPECT_FALSE(memo->OnChange.Assigned());

    // A non-visual component has only a place: a box of the designer's icon size.
    auto* timer = dynamic_cast<TPlaceholder*>(form.FindComponent("DataSource1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->BoundsRect(), Bounds(100, 200, 28, 28));

    // The duplicate panel is kept as a component but without its name, so it can be found only by
    // walking the list. Each match adds 1, since the condition is a bool.
    int unnamedPanels = 0;
    for (int i = 0; i < form.ComponentCount(); ++i)
        unnamedPanels += form.Components(i)->Name().empty() && dynamic_cast<TPanel*>(form.Components(i));
    EXPECT_EQ(unnamedPanels, 1);
    // Both flags must be cleared even after a read that had to skip things.
    EXPECT_EQ(form.ComponentState() & (csLoading | csReading), 0u);
}

// Notes is left unset here. The same seven components show that the list only reports and does not
// change what is read.
TEST(TolerantReading, WithoutANoteListTheSameLayoutReads)
{
    TForm form(nullptr);
    TReadOptions options;
    options.Mode = rmTolerant;
    ReadFormLayout(kToleratedLayout, &form, options);
    EXPECT_EQ(form.ComponentCount(), 7);
}

TEST(TolerantReading, StrictModeRefusesTheSameLayoutAndLeavesTheFormAsItWas)
{
    TForm form(nullptr);
    std::vector<TReadNote> notes;
    TReadOptions options;
    options.Notes = &notes; // strict: no notes, the first fault is the error
    try {
        ReadFormLayout(kToleratedLayout, &form, options);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        // The position is the same as in the tolerant note for this event, while the wording is
        // that of a refusal.
        EXPECT_EQ(e.Message(), "Layout error at line 3, column 14: property 'OnCreate' of MainForm (TMainForm) names "
                               "method 'FormCreate', which TMainForm does not publish");
    }
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.Caption(), "");
    EXPECT_EQ(form.Name(), "");
}

// A form class with a table reads tolerantly too: what it publishes is bound
// and filled, the rest is reported.
class TToolForm : public TForm {
public:
    // Declared as a TStaticText on purpose, while the layout gives this name to a class the reader
    // does not know.
    TStaticText* Label1 = nullptr;
    TPanel* Panel1 = nullptr;
    // A counter and not a flag, so an event raised twice would show.
    int Creates = 0;
    explicit TToolForm(TComponent* owner) : TForm(owner) {}
    void FormCreate(TObject*) { ++Creates; }
    // FormShow is left out of the table, and the layout names it to provoke a note next to a
    // handler that does bind.
    static const TPublished<TToolForm>& Published()
    {
        static const TPublished<TToolForm> table("TToolForm", {
                                                                  Field<&TToolForm::Label1>("Label1"),
                                                                  Field<&TToolForm::Panel1>("Panel1"),
                                                                  Method<&TToolForm::FormCreate>("FormCreate"),
                                                              });
        return table;
    }
};

TEST(TolerantReading, AFormClassKeepsItsBindingsAndFieldsWhereTheyFit)
{
    TToolForm form(nullptr);
    std::vector<TReadNote> notes;
    TReadOptions options;
    options.Mode = rmTolerant;
    options.Notes = &notes;
    ReadComponentFromText("object ToolForm: TToolForm\n  OnCreate = FormCreate\n  OnShow = FormShow\n"
                          "  object Label1: TDBText\n  end\n  object Panel1: TPanel\n  end\nend\n",
                          &form, TToolForm::Published(), options);
    // Bound, and raised once the layout is read.
    EXPECT_EQ(form.Creates, 1);
    EXPECT_FALSE(form.OnShow.Assigned());
    // The placeholder made for Label1 is not a TStaticText, so the pointer keeps its initial null.
    // Code using such a field after a tolerant read has to expect that.
    EXPECT_EQ(form.Label1, nullptr);
    EXPECT_EQ(form.Panel1, form.FindComponent("Panel1"));
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].Text, "event OnShow = FormShow of ToolForm (TToolForm): no published method, left unbound");
    EXPECT_EQ(notes[1].Text, "unknown class 'TDBText' of object 'Label1': shown as a placeholder");
    // Label1 causes two notes on the same line: first the unknown class, then the field it does
    // not fit.
    EXPECT_EQ(notes[2].Text, "'Label1' is a TDBText in the layout, but field 'Label1' of TToolForm is declared as "
                             "TStaticText: field left as it was");
    EXPECT_EQ(notes[2].Line, 4);
}

} // namespace
