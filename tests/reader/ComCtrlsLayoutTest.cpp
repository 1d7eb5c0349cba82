// Page controls, tab controls and status bars read from a layout as the
// designer writes them: tab sheets nested in their page control (naming it
// too), controls nested in the sheets, the active page named before the
// sheets are read, the tabs' strings, and the status bar's panels as a
// collection of items.

#include <ComCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Receives the page layout. The pointers start null and are filled by name while the layout is
// read, so a non-null pointer afterwards shows that its entry in Published() matched. Components
// without a field here, such as TabSheet1 or Memo1, are reached through Pages() or
// FindComponent().
class TPagesForm : public TForm {
public:
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    // Handler names in the order they ran, so one comparison checks which events were raised, how
    // often and in what sequence.
    std::vector<std::string> Calls;

    explicit TPagesForm(TComponent* owner) : TForm(owner) {}

    void PagesChange(TObject*) { Calls.push_back("PagesChange"); }
    // The page control asks here before it leaves a page. The handler sets the answer to true
    // itself, so the switch in the test does not hang on what the caller put in the flag.
    void PagesChanging(TObject*, bool& allow)
    {
        Calls.push_back("PagesChanging");
        allow = true;
    }

    static const TPublished<TPagesForm>& Published()
    {
        // Built on the first call and kept for the rest of the program, so the returned reference
        // stays valid for each reader. The strings are what the layout is matched against:
        // "PagesChange" has to equal the word after OnChange, and a renamed member needs its
        // string and the layout changed with it.
        static const TPublished<TPagesForm> table("TPagesForm", {
                                                                   Field<&TPagesForm::PageControl1>("PageControl1"),
                                                                   Field<&TPagesForm::TabSheet2>("TabSheet2"),
                                                                   Field<&TPagesForm::StatusBar1>("StatusBar1"),
                                                                   Method<&TPagesForm::PagesChange>("PagesChange"),
                                                                   Method<&TPagesForm::PagesChanging>("PagesChanging"),
                                                               });
        return table;
    }
};

// TabSheet2 is tied to its page control twice, by nesting and by its PageControl property, while
// the other two sheets are only nested. The panels leave out different properties, so the values
// the test expects for those are defaults and not values read from the text.
const char* const kPagesLayout = R"(object PagesForm: TPagesForm
  Left = 200
  Top = 120
  Width = 480
  Height = 360
  Caption = 'Pages'
  object PageControl1: TPageControl
    Left = 8
    Top = 8
    Width = 400
    Height = 250
    ActivePage = TabSheet2
    TabOrder = 0
    TabPosition = tpBottom
    OnChange = PagesChange
    OnChanging = PagesChanging
    object TabSheet1: TTabSheet
      Caption = '&General'
      ExplicitLeft = 0
      ExplicitTop = 0
      object Memo1: TMemo
        Left = 8
        Top = 8
        Width = 200
        Height = 80
        Lines.Strings = (
          'On the first page')
        TabOrder = 0
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Details'
      ImageIndex = 1
      PageControl = PageControl1
      object StaticText1: TStaticText
        Left = 12
        Top = 16
        Width = 100
        Height = 17
        Caption = 'On the second page'
        TabOrder = 0
      end
    end
    object TabSheet3: TTabSheet
      Caption = 'Hidden'
      TabVisible = False
    end
  end
  object TabControl1: TTabControl
    Left = 8
    Top = 262
    Width = 300
    Height = 40
    TabOrder = 1
    Tabs.Strings = (
      'Red'
      'Green'
      'Blue')
    TabIndex = 2
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 307
    Width = 472
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 120
      end
      item
        Alignment = taCenter
        Bevel = pbRaised
        Width = 80
      end
      item
        Style = psOwnerDraw
        Text = 'drawn'
        Width = 50
      end>
    SimpleText = 'Simple'
    SizeGrip = False
  end
end
)";

TEST(ComCtrlsLayout, PagesTheirControlsTabsAndPanelsAreReadAsNested)
{
    TPagesForm form(nullptr);
    ReadComponentFromText(kPagesLayout, &form, TPagesForm::Published());

    TPageControl* pages = form.PageControl1;
    ASSERT_NE(pages, nullptr);
    // Fatal on a mismatch, because Pages(0) to Pages(2) are used below. Three means that the
    // hidden sheet counts as a page and that TabSheet2, nested and also naming its control, is
    // entered once.
    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->Pages(0)->Name(), "TabSheet1");
    EXPECT_EQ(pages->Pages(1), form.TabSheet2);
    EXPECT_EQ(pages->Pages(2)->Caption(), "Hidden");
    EXPECT_FALSE(pages->Pages(2)->TabVisible());
    EXPECT_EQ(form.TabSheet2->PageControl(), pages);
    EXPECT_EQ(form.TabSheet2->ImageIndex(), 1);
    // The active page named before the sheets were read, set once they were.
    EXPECT_EQ(pages->ActivePage(), form.TabSheet2);
    // TabSheet2 is the second sheet, hence index 1. The hidden sheet comes after it and cannot
    // shift the number.
    EXPECT_EQ(pages->TabIndex(), 1);
    EXPECT_EQ(pages->TabPosition(), tpBottom);
    // Visible follows the active page and is separate from TabVisible: TabSheet1 has a tab but is
    // not showing, since TabSheet2 is active.
    EXPECT_TRUE(form.TabSheet2->Visible());
    EXPECT_FALSE(pages->Pages(0)->Visible());
    // Controls nested in a sheet are the sheet's.
    auto* memo = dynamic_cast<TMemo*>(form.FindComponent("Memo1"));
    // The form finds both controls by name although their parents are the sheets: lookup goes by
    // owner, not by parent. The cast also gives null for a control of another class, so the
    // assertion below covers a missing name and a wrong type.
    auto* text = dynamic_cast<TStaticText*>(form.FindComponent("StaticText1"));
    ASSERT_TRUE(memo && text);
    EXPECT_EQ(memo->Parent(), pages->Pages(0));
    EXPECT_EQ(text->Parent(), form.TabSheet2);
    EXPECT_EQ(memo->Lines()->Strings(0), "On the first page");
    // The events are bound; reading raised neither.
    EXPECT_TRUE(form.Calls.empty());
    // False steps backward, from page 1 to page 0. Going forward would meet TabSheet3, whose tab
    // is hidden.
    pages->SelectNextPage(false);
    EXPECT_EQ(pages->ActivePage(), pages->Pages(0));
    // Compares the whole list, so each event must come exactly once, with the question before the
    // notice of the change.
    EXPECT_EQ(form.Calls, (std::vector<std::string>{"PagesChanging", "PagesChange"}));

    auto* tabs = dynamic_cast<TTabControl*>(form.FindComponent("TabControl1"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Tabs()->Count(), 3);
    EXPECT_EQ(tabs->Tabs()->Strings(1), "Green");
    // The layout writes the index after the strings, so the tab it picks, 'Blue', already exists
    // when the index is set.
    EXPECT_EQ(tabs->TabIndex(), 2);

    TStatusBar* bar = form.StatusBar1;
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Panels()->Count(), 3);
    const TStatusPanel* first = bar->Panels()->Items(0);
    const TStatusPanel* second = bar->Panels()->Items(1);
    const TStatusPanel* third = bar->Panels()->Items(2);
    EXPECT_EQ(first->Text(), "Ready");
    EXPECT_EQ(first->Width(), 120);
    // The first item writes neither Alignment nor Bevel, so this line and the next check the
    // defaults of a new panel.
    EXPECT_EQ(first->Alignment(), taLeftJustify);
    EXPECT_EQ(first->Bevel(), pbLowered);
    EXPECT_EQ(second->Alignment(), taCenter);
    EXPECT_EQ(second->Bevel(), pbRaised);
    EXPECT_EQ(second->Text(), "");
    EXPECT_EQ(third->Style(), psOwnerDraw);
    EXPECT_EQ(third->Width(), 50);
    EXPECT_EQ(bar->SimpleText(), "Simple");
    // The layout gives SimpleText but not SimplePanel: having the text does not switch the bar to
    // its single-panel display.
    EXPECT_FALSE(bar->SimplePanel());
    EXPECT_FALSE(bar->SizeGrip());
    // Align is not in the layout either. The bar keeps its own default of alBottom even though
    // Left, Top, Width and Height are written out.
    EXPECT_EQ(bar->Align(), alBottom);
}

// A property the panels do not have, or a bevel of no known name, fails the read.
TEST(ComCtrlsLayout, AnUnknownPanelPropertyOrIdentifierIsAnError)
{
    // The first string has a known property with an unknown identifier, the second a property name
    // that panels lack.
    for (const char* wrong : {"Bevel = pbSunken", "Colour = clRed"}) {
        SCOPED_TRACE(wrong);
        // A new form for each string, so that nothing from one failed read can affect the next.
        TPagesForm form(nullptr);
        const std::string layout = std::string("object PagesForm: TPagesForm\n  object StatusBar1: TStatusBar\n"
                                               "    Panels = <\n      item\n        ") +
                                   wrong + "\n      end>\n  end\nend\n";
        EXPECT_THROW(ReadComponentFromText(layout, &form, TPagesForm::Published()), EReadError);
    }
}

} // namespace
