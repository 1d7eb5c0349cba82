// The list box, the combo boxes, the colour box, the scroll box and the
// splitter read from a layout as the designer writes them: Items.Strings,
// ItemIndex and Text written before the items, sets, nested scroll-bar
// properties, children read into the scroll box, events bound; and a wrong
// value stops a strict read at its line.

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A form whose fields and handlers the loader fills and binds by name while it reads kListsLayout.
// The first test then checks the properties read, fires three events by hand and compares the
// senders gathered in Calls. Expected values come partly from the layout and partly from defaults
// or sums that the layout does not write. The second test needs none of this form: it reads tiny
// layouts into a plain TForm and checks the line that each error carries.
class TListsForm : public TForm {
public:
    TListBox* ListBox1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TComboBox* ComboBox2 = nullptr;
    TColorBox* ColorBox1 = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    TPanel* Inside = nullptr;
    TPanel* Side = nullptr;
    TSplitter* Splitter1 = nullptr;

    explicit TListsForm(TComponent* owner) : TForm(owner) {}

    void ListDblClick(TObject* sender) { Calls.push_back(sender); }
    void ComboSelect(TObject* sender) { Calls.push_back(sender); }
    void SplitterMoved(TObject* sender) { Calls.push_back(sender); }

    static const TPublished<TListsForm>& Published()
    {
        // Built once, at the first call, and then shared by later reads. Each string has to match
        // the object or handler name used in the layout, since that is how a field or a method is
        // found; renaming one side means renaming the other.
        static const TPublished<TListsForm> table("TListsForm", {
                                                                    Field<&TListsForm::ListBox1>("ListBox1"),
                                                                    Field<&TListsForm::ComboBox1>("ComboBox1"),
                                                                    Field<&TListsForm::ComboBox2>("ComboBox2"),
                                                                    Field<&TListsForm::ColorBox1>("ColorBox1"),
                                                                    Field<&TListsForm::ScrollBox1>("ScrollBox1"),
                                                                    Field<&TListsForm::Inside>("Inside"),
                                                                    Field<&TListsForm::Side>("Side"),
                                                                    Field<&TListsForm::Splitter1>("Splitter1"),
                                                                    Method<&TListsForm::ListDblClick>("ListDblClick"),
                                                                    Method<&TListsForm::ComboSelect>("ComboSelect"),
                                                                    Method<&TListsForm::SplitterMoved>("SplitterMoved"),
                                                                });
        return table;
    }

    // Senders in the order the handlers ran. The three handlers share it, so it tells who fired
    // but not which handler was called.
    std::vector<TObject*> Calls;
};

// The order of lines matters here. ItemIndex stands before Items.Strings in ListBox1 and
// ComboBox1, so an index has to survive until its items exist. ComboBox2 leaves out Style and
// ItemIndex, and Splitter1 leaves out Align, so that their defaults can be checked.
const char* const kListsLayout = R"(object ListsForm: TListsForm
  Left = 0
  Top = 0
  Width = 500
  Height = 400
  object Side: TPanel
    Left = 0
    Top = 0
    Width = 120
    Height = 373
    Align = alLeft
    TabOrder = 0
  end
  object Splitter1: TSplitter
    Left = 120
    Top = 0
    Width = 4
    Height = 373
    Cursor = crHSplit
    Beveled = True
    MinSize = 50
    ResizeStyle = rsUpdate
    OnMoved = SplitterMoved
  end
  object ListBox1: TListBox
    Left = 140
    Top = 8
    Width = 121
    Height = 97
    ItemHeight = 18
    ItemIndex = 1
    Items.Strings = (
      'pear'
      'apple'
      'fig')
    MultiSelect = True
    ExtendedSelect = False
    Sorted = True
    TabOrder = 1
    OnDblClick = ListDblClick
  end
  object ComboBox1: TComboBox
    Left = 140
    Top = 120
    Width = 145
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    ItemIndex = 2
    TabOrder = 2
    Text = 'Gamma'
    OnSelect = ComboSelect
    Items.Strings = (
      'Alpha'
      'Beta'
      'Gamma')
  end
  object ComboBox2: TComboBox
    Left = 140
    Top = 150
    Width = 145
    Height = 21
    DropDownCount = 12
    MaxLength = 10
    TabOrder = 3
    Text = 'typed'
    Items.Strings = (
      'one'
      'two')
  end
  object ColorBox1: TColorBox
    Left = 140
    Top = 180
    Width = 145
    Height = 22
    Style = [cbStandardColors, cbIncludeNone, cbPrettyNames]
    Selected = clRed
    TabOrder = 4
  end
  object ScrollBox1: TScrollBox
    Left = 300
    Top = 8
    Width = 150
    Height = 120
    BorderStyle = bsNone
    HorzScrollBar.Visible = False
    VertScrollBar.Increment = 20
    TabOrder = 5
    object Inside: TPanel
      Left = 10
      Top = 300
      Width = 60
      Height = 50
      TabOrder = 0
    end
  end
end
)";

} // namespace

TEST(ListControlsLayout, EveryClassReadsAsTheDesignerWritesIt)
{
    TListsForm form(nullptr);
    ReadComponentFromText(kListsLayout, &form, TListsForm::Published());

    ASSERT_NE(form.ListBox1, nullptr);
    EXPECT_EQ(form.ListBox1->Items()->Text(), "apple\nfig\npear\n") << "sorted once Sorted was read";
    // Only the number is checked. Index 1 is 'apple' in the order written and 'fig' in the sorted
    // list.
    EXPECT_EQ(form.ListBox1->ItemIndex(), 1) << "ItemIndex, written before the items, is applied";
    EXPECT_TRUE(form.ListBox1->MultiSelect());
    EXPECT_FALSE(form.ListBox1->ExtendedSelect());
    EXPECT_EQ(form.ListBox1->ItemHeight(), 18);
    ASSERT_TRUE(form.ListBox1->OnDblClick);
    // Calls the bound event directly, with the control as sender, so no window or mouse input is
    // needed.
    form.ListBox1->OnDblClick(form.ListBox1);

    ASSERT_NE(form.ComboBox1, nullptr);
    EXPECT_EQ(form.ComboBox1->Style(), csDropDownList);
    EXPECT_EQ(form.ComboBox1->ItemIndex(), 2);
    EXPECT_EQ(form.ComboBox1->Text(), "Gamma");
    ASSERT_TRUE(form.ComboBox1->OnSelect);
    form.ComboBox1->OnSelect(form.ComboBox1);

    ASSERT_NE(form.ComboBox2, nullptr);
    EXPECT_EQ(form.ComboBox2->Style(), csDropDown);
    EXPECT_EQ(form.ComboBox2->Text(), "typed");
    // The text 'typed' is none of the items, so no item counts as selected.
    EXPECT_EQ(form.ComboBox2->ItemIndex(), -1);
    EXPECT_EQ(form.ComboBox2->Items()->Count(), 2);
    EXPECT_EQ(form.ComboBox2->DropDownCount(), 12);
    EXPECT_EQ(form.ComboBox2->MaxLength(), 10);

    ASSERT_NE(form.ColorBox1, nullptr);
    EXPECT_EQ(form.ColorBox1->Style(), cbStandardColors | cbIncludeNone | cbPrettyNames);
    // The sixteen standard colours plus the one entry that cbIncludeNone adds: 16 + 1 = 17. That
    // entry comes first, at index 0.
    EXPECT_EQ(form.ColorBox1->ColorCount(), 17);
    EXPECT_EQ(form.ColorBox1->ColorNames(0), "None");
    EXPECT_EQ(form.ColorBox1->Selected(), clRed);
    // cbPrettyNames drops the prefix: the text is "Red", not "clRed".
    EXPECT_EQ(form.ColorBox1->Text(), "Red");

    ASSERT_NE(form.ScrollBox1, nullptr);
    EXPECT_EQ(form.ScrollBox1->BorderStyle(), bsNone);
    EXPECT_FALSE(form.ScrollBox1->HorzScrollBar()->Visible());
    EXPECT_EQ(form.ScrollBox1->VertScrollBar()->Increment(), 20);
    ASSERT_NE(form.Inside, nullptr);
    EXPECT_EQ(form.Inside->Parent(), form.ScrollBox1) << "the child is read into the scroll box";
    // The layout gives no range. It follows from the child's bottom edge: Inside has Top 300 and
    // Height 50, so 300 + 50 = 350, well beyond the box's own height of 120.
    EXPECT_EQ(form.ScrollBox1->VertScrollBar()->Range(), 350);

    ASSERT_NE(form.Splitter1, nullptr);
    EXPECT_EQ(form.Splitter1->Align(), alLeft);
    EXPECT_EQ(form.Splitter1->Cursor(), crHSplit);
    EXPECT_TRUE(form.Splitter1->Beveled());
    EXPECT_EQ(form.Splitter1->MinSize(), 50);
    EXPECT_EQ(form.Splitter1->ResizeStyle(), rsUpdate);
    ASSERT_TRUE(form.Splitter1->OnMoved);
    form.Splitter1->OnMoved(form.Splitter1);

    // An exact match, so it also shows that the read itself fired none of these handlers: setting
    // ComboBox1's ItemIndex, for example, must not add an OnSelect call.
    EXPECT_EQ(form.Calls, (std::vector<TObject*>{form.ListBox1, form.ComboBox1, form.Splitter1}));
}

TEST(ListControlsLayout, AWrongValueStopsAStrictReadAtItsLine)
{
    const struct {
        const char* name;
        // The whole nested object, indented and ending in a line break, ready to go between the
        // form's first line and its "end".
        std::string object;
        // Counted in the joined text: the form's line is 1, the object's line is 2 and the wrong
        // property is 3. Another property put before the wrong one would move this number.
        int line;
    } cases[] = {
        {"a combo box style that does not exist",
         "  object C: TComboBox\n    Style = csBogus\n  end\n", 3},
        {"a colour box style outside its set",
         "  object C: TColorBox\n    Style = [cbStandardColors, cbPink]\n  end\n", 3},
        {"a scroll box with a form's frame",
         "  object S: TScrollBox\n    BorderStyle = bsSizeable\n  end\n", 3},
        {"a splitter's resize style that does not exist",
         "  object S: TSplitter\n    ResizeStyle = rsFast\n  end\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so nothing left by a failed read reaches the next one.
        TForm form(nullptr);
        try {
            // The table is empty because the error has to come from the value, before any field or
            // handler matters.
            ReadComponentFromText("object F: TForm\n" + c.object + "end\n", &form, TPublished<TForm>("TForm", {}));
            // Does not leave the function, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << "read without an error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
        }
    }
}
