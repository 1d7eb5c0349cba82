// The properties and events every control shares, read from layouts: anchors
// that follow the form afterwards (from the designer's DesignSize where the
// parent has one), size limits, margins and padding, the cursor, AutoSize,
// and the mouse and key events bound to the form's methods.

#include <Controls.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Layout texts are read into a fresh form, and what the read left behind is then checked. The
// reader gets the form's published table, which ties names in the text to pointer members and
// handlers. A lambda stored beside the text then resizes the form, sends messages or compares
// properties, so it depends on the read having filled those pointers. The handlers append to one
// list of strings on the form, which makes the order of events checkable. A second table holds
// layouts that must fail, with a fragment the error message has to contain.
class TSharedForm : public TForm {
public:
    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TStaticText* Text1 = nullptr;
    TImage* Image1 = nullptr;

    explicit TSharedForm(TComponent* owner) : TForm(owner) {}

    // The button and shift state are written as plain numbers, so an expected entry is built with
    // the same to_string calls. A right press at 5,6 gives "down 1 ", the value of ssRight, then "
    // 5,6".
    void Panel1MouseDown(TObject*, TMouseButton button, TShiftState shift, int x, int y)
    {
        Calls.push_back("down " + std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(x) +
                        "," + std::to_string(y));
    }
    // The shift state is left out of this entry, so a left release at 9,10 is just "up 0 9,10".
    void FormMouseUp(TObject*, TMouseButton button, TShiftState, int x, int y)
    {
        Calls.push_back("up " + std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Panel1MouseMove(TObject*, TShiftState, int x, int y)
    {
        Calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void DoubleClick(TObject*) { Calls.push_back("dblclick"); }
    // The key is logged as its decimal code, not as a character: 'Q' becomes "key 81".
    void KeyDown(TObject*, Word& key, TShiftState) { Calls.push_back("key " + std::to_string(key)); }
    void KeyPress(TObject*, char& key) { Calls.push_back(std::string("char ") + key); }

    // The names in quotes are the ones a layout may use for an object or a handler. A new member
    // or handler that a test layout refers to has to be listed here too, or the reader cannot
    // connect it. The table is built on the first call and shared by later reads.
    static const TPublished<TSharedForm>& Published()
    {
        static const TPublished<TSharedForm> table("TSharedForm", {
            Field<&TSharedForm::Panel1>("Panel1"),
            Field<&TSharedForm::Panel2>("Panel2"),
            Field<&TSharedForm::Text1>("Text1"),
            Field<&TSharedForm::Image1>("Image1"),
            Method<&TSharedForm::Panel1MouseDown>("Panel1MouseDown"),
            Method<&TSharedForm::FormMouseUp>("FormMouseUp"),
            Method<&TSharedForm::Panel1MouseMove>("Panel1MouseMove"),
            Method<&TSharedForm::DoubleClick>("DoubleClick"),
            Method<&TSharedForm::KeyDown>("KeyDown"),
            Method<&TSharedForm::KeyPress>("KeyPress"),
        });
        return table;
    }

    // Tests compare the whole list, so a missing, extra or reordered event fails as well as a
    // wrong value.
    std::vector<std::string> Calls;
};

// Rectangles are compared as text so that a failure prints readable numbers. Position comes first,
// then size, not the right and bottom edges: Bounds(400, 290, 80, 30) gives "(400,290 80x30)".
std::string Text(const TRect& r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height()) + ")";
}

// A form of 400 by 300 client pixels holding the objects given.
std::string SharedPropertiesForm(const std::string& body)
{
    // The body must end with a line break, because the form's closing "end" is appended directly
    // to it. Properties of the form itself can open the body, ahead of the first object, as the
    // padding and cursor cases do.
    return "object Form1: TSharedForm\n  ClientWidth = 400\n  ClientHeight = 300\n" + body + "end\n";
}

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
struct LayoutCase {
    const char* name;
    std::string text;
    // Runs after the layout has been read completely, and may change the form before it checks.
    std::function<void(TSharedForm&)> check;
};

// The suite is instantiated during static initialization. A local static is built when it is first
// asked for, so it does not depend on the order in which globals are set up.
const std::vector<LayoutCase>& LayoutCases()
{
    static const std::vector<LayoutCase> cases = {
        {"AnchorsRightBottomFollowTheFormAfterwards",
         SharedPropertiesForm("  object Panel1: TPanel\n    Left = 300\n    Top = 250\n    Width = 80\n    Height = 30\n"
                "    Anchors = [akRight, akBottom]\n  end\n"),
         [](TSharedForm& f) {
             // The set read replaces the default anchors and is not added to them: akLeft and
             // akTop must be gone, or the panel would stretch instead of move.
             EXPECT_EQ(f.Panel1->Anchors(), akRight | akBottom);
             // The form grows by 100 across and 40 down. The panel keeps its distance to the right
             // and bottom edges, so 300 becomes 400 and 250 becomes 290, with the size unchanged.
             f.SetClientWidth(500);
             f.SetClientHeight(340);
             EXPECT_EQ(Text(f.Panel1->BoundsRect()), Text(Bounds(400, 290, 80, 30)));
         }},
        {"AnEmptyAnchorSetKeepsTheCentre",
         SharedPropertiesForm("  object Panel1: TPanel\n    Left = 150\n    Top = 100\n    Width = 100\n    Height = 100\n"
                "    Anchors = []\n  end\n"),
         [](TSharedForm& f) {
             // With no side anchored the panel moves by half of the growth. Across, 400 more
             // pixels give 150 + 200 = 350; down, 300 more give 100 + 150 = 250.
             f.SetClientWidth(800);
             f.SetClientHeight(600);
             EXPECT_EQ(Text(f.Panel1->BoundsRect()), Text(Bounds(350, 250, 100, 100)));
         }},
        // The panel was designed 300 by 200 and aligned to the form's 400 by 300
        // while it was read: its child keeps its designed distance to the corner.
        {"DesignSizeIsWhereAnchoredChildrenTakeTheirDistancesFrom",
         SharedPropertiesForm("  object Panel1: TPanel\n    Width = 300\n    Height = 200\n    Align = alClient\n"
                "    DesignSize = (\n      300\n      200)\n"
                "    object Panel2: TPanel\n      Left = 250\n      Top = 150\n      Width = 40\n      Height = 30\n"
                "      Anchors = [akRight, akBottom]\n    end\n  end\n"),
         [](TSharedForm& f) {
             EXPECT_EQ(Text(f.Panel1->BoundsRect()), Text(Bounds(0, 0, 400, 300)));
             // In the design size the child ends 300 - 290 = 10 pixels from the right and 200 -
             // 180 = 20 from the bottom. In the aligned panel that gives 400 - 10 - 40 = 350 and
             // 300 - 20 - 30 = 250. The next case drops DesignSize, and the child stays at
             // 250,150.
             EXPECT_EQ(Text(f.Panel2->BoundsRect()), Text(Bounds(350, 250, 40, 30)));
         }},
        {"WithoutDesignSizeTheDistancesAreTheOnesRead",
         SharedPropertiesForm("  object Panel1: TPanel\n    Width = 300\n    Height = 200\n    Align = alClient\n"
                "    object Panel2: TPanel\n      Left = 250\n      Top = 150\n      Width = 40\n      Height = 30\n"
                "      Anchors = [akRight, akBottom]\n    end\n  end\n"),
         [](TSharedForm& f) { EXPECT_EQ(Text(f.Panel2->BoundsRect()), Text(Bounds(250, 150, 40, 30))); }},
        {"ConstraintsHoldTheSizeRead",
         SharedPropertiesForm("  object Panel1: TPanel\n    Width = 200\n    Height = 10\n    Constraints.MaxWidth = 50\n"
                "    Constraints.MinHeight = 25\n  end\n"),
         [](TSharedForm& f) {
             // The limits come after the sizes in the text and still apply to them: the width of
             // 200 is cut to 50 and the height of 10 is raised to 25.
             EXPECT_EQ(f.Panel1->Width(), 50);
             EXPECT_EQ(f.Panel1->Height(), 25);
         }},
        {"MarginsAndPaddingPlaceAlignedControls",
         SharedPropertiesForm("  Padding.Left = 7\n  Padding.Top = 5\n"
                "  object Panel1: TPanel\n    Height = 20\n    Align = alTop\n    AlignWithMargins = True\n"
                "    Margins.Left = 10\n    Margins.Right = 0\n  end\n"
                "  object Image1: TImage\n    Align = alClient\n    AlignWithMargins = True\n  end\n"),
         [](TSharedForm& f) {
             // Across 7..400, down 5..300; the image below the panel's bottom margin of 3.
             EXPECT_EQ(Text(f.Panel1->BoundsRect()), Text(Bounds(17, 8, 383, 20)));
             // The panel ends at 28 and its bottom margin at 31. The image's own default margins
             // of 3 then give left 7 + 3 = 10, top 31 + 3 = 34, right 397 and bottom 297, hence
             // 387 by 263.
             EXPECT_EQ(Text(f.Image1->BoundsRect()), Text(Bounds(10, 34, 387, 263)));
         }},
        {"CursorOfAnyControl", SharedPropertiesForm("  Cursor = crHourGlass\n  object Panel1: TPanel\n    Cursor = crHandPoint\n  end\n"),
         [](TSharedForm& f) {
             EXPECT_EQ(f.Cursor(), crHourGlass);
             EXPECT_EQ(f.Panel1->Cursor(), crHandPoint);
         }},
        {"AutoSizeOffKeepsTheStaticTextsWidth",
         SharedPropertiesForm("  object Text1: TStaticText\n    Width = 300\n    Caption = 'x'\n    AutoSize = False\n  end\n"),
         [](TSharedForm& f) { EXPECT_EQ(f.Text1->Width(), 300); }},
        {"MouseEventsAreBoundToTheFormsMethods",
         SharedPropertiesForm("  OnMouseUp = FormMouseUp\n  object Panel1: TPanel\n    OnDblClick = DoubleClick\n"
                "    OnMouseDown = Panel1MouseDown\n    OnMouseMove = Panel1MouseMove\n  end\n"),
         [](TSharedForm& f) {
             // Messages go straight to the control through Perform, so no window has to be shown
             // and the log follows the order of these calls.
             f.Panel1->Perform(WM_MOUSEMOVE, 0, MakeLParam(3, 4));
             f.Panel1->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(5, 6));
             // One double-click message raises two events: OnDblClick first, then OnMouseDown with
             // ssDouble added to the shift state.
             f.Panel1->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(7, 8));
             // Sent to the form and not to the panel, because OnMouseUp is set on the form in this
             // layout.
             f.Perform(WM_LBUTTONUP, 0, MakeLParam(9, 10));
             EXPECT_EQ(f.Calls, (std::vector<std::string>{"move 3,4", "down 1 " + std::to_string(ssRight) + " 5,6",
                                                          "dblclick",
                                                          "down 0 " + std::to_string(ssLeft | ssDouble) + " 7,8",
                                                          "up 0 9,10"}));
         }},
        {"KeyEventsOfAWindowedControl",
         SharedPropertiesForm("  object Panel1: TPanel\n    OnKeyDown = KeyDown\n  end\n"),
         [](TSharedForm& f) {
             f.Panel1->Perform(WM_KEYDOWN, 'Q');
             EXPECT_EQ(f.Calls, (std::vector<std::string>{"key 81"}));
         }},
    };
    return cases;
}

class SharedLayout : public ::testing::TestWithParam<LayoutCase> {};

// The check lambdas use the form's pointers without testing them, so the read has to come first.
// An exception from the reader is not caught here and fails the case.
TEST_P(SharedLayout, IsReadAndActsOnTheControl)
{
    // The form has no owner because it lives on the stack; an owner would try to delete it as
    // well.
    TSharedForm form(nullptr);
    ReadComponentFromText(GetParam().text, &form, TSharedForm::Published());
    GetParam().check(form);
}

// Cases are listed by name instead of by index, for example
// Table/SharedLayout.IsReadAndActsOnTheControl/CursorOfAnyControl.
INSTANTIATE_TEST_SUITE_P(Table, SharedLayout, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& param) { return std::string(param.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    // A fragment is enough, so a case can name just the property and leave the rest of the wording
    // free.
    std::string message;
};

class SharedLayoutErrors : public ::testing::TestWithParam<BadCase> {};

// A case passes when the read throws an Exception whose message contains the fragment. Reading
// without an error counts as a failure too.
TEST_P(SharedLayoutErrors, AreReportedWithTheProperty)
{
    TSharedForm form(nullptr);
    try {
        ReadComponentFromText(GetParam().text, &form, TSharedForm::Published());
        ADD_FAILURE() << "read without an error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(GetParam().message), std::string::npos) << e.Message();
    }
}

// The two TImage cases rest on a graphic control having neither padding nor key events. In the
// last case the handler is published, but it takes a button that OnMouseMove does not pass, so the
// mismatch is found while reading and not when the mouse moves.
INSTANTIATE_TEST_SUITE_P(
    Table, SharedLayoutErrors,
    ::testing::Values(
        BadCase{"UnknownAnchor", SharedPropertiesForm("  object Panel1: TPanel\n    Anchors = [akLeft, akSideways]\n  end\n"),
                "akSideways"},
        BadCase{"NegativeMargin", SharedPropertiesForm("  object Panel1: TPanel\n    Margins.Top = -2\n  end\n"),
                "Margin out of range: -2"},
        BadCase{"PaddingOnAGraphicControl", SharedPropertiesForm("  object Image1: TImage\n    Padding.Left = 2\n  end\n"),
                "Padding"},
        BadCase{"KeyEventOfAGraphicControl", SharedPropertiesForm("  object Image1: TImage\n    OnKeyDown = KeyDown\n  end\n"),
                "OnKeyDown"},
        BadCase{"MouseHandlerOfTheWrongShape",
                SharedPropertiesForm("  object Panel1: TPanel\n    OnMouseMove = Panel1MouseDown\n  end\n"), "fit the event"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
