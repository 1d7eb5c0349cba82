// Keyboard focus and tab order: the toolkit's focus chain follows TabOrder
// (nested controls right after their container), only tab stops take the
// focus by Tab, the focus starts on the lowest tab stop or the form's
// ActiveControl, and FindNextControl walks the same order.

#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>
#include <Grids.h>
#include <StdCtrls.h>

#include <string>
#include <vector>

namespace {

// The demonstration window's windowed controls, with their tab orders, made
// in an order other than their tab order. A panel stands in for the toolbar.
class TabOrderTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        staticText5 = Make<TStaticText>("StaticText5", 296, 128);
        scrollBar3 = Make<TScrollBar>("ScrollBar3", 544, 88);
        grid = Make<TStringGrid>("StringGrid1", 248, 152);
        staticText1 = Make<TStaticText>("StaticText1", 8, 72);
        toolBar = Make<TPanel>("ToolBar1", 0, 0);
        memo = Make<TMemo>("Memo1", 8, 152);
        scrollBar2 = Make<TScrollBar>("ScrollBar2", 504, 88);
        staticText4 = Make<TStaticText>("StaticText4", 72, 128);
        scrollBar1 = Make<TScrollBar>("ScrollBar1", 472, 88);
        // Made by hand, because Make puts its controls on the form and this one belongs inside the
        // toolbar.
        staticText3 = new TStaticText(form.get());
        staticText3->SetName("StaticText3");
        staticText3->SetParent(toolBar);
        for (TScrollBar* bar : {scrollBar1, scrollBar2, scrollBar3}) {
            bar->SetKind(sbVertical);
            // The bounds come after the kind, so the upright size of 25 by 257 is the one that
            // stays.
            bar->SetBounds(bar->Left(), 88, 25, 257);
        }
        grid->SetBounds(248, 152, 201, 281);
        memo->SetBounds(8, 152, 220, 273);
        memo->SetScrollBars(ssBoth);
        memo->Lines()->Add("Memo1");
        const std::vector<TWinControl*>& list = TabOrderList();
        // The places are given out from 0 upwards. Moving a control to place i shifts only those
        // at or behind it, so the places already set stay right.
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->SetTabOrder(static_cast<int>(i));
    }

    // The form is both the owner and the parent. Each control joins the form when its parent is
    // set, so the order of the Make calls is the initial order that SetUp then replaces.
    template <class T>
    T* Make(const char* name, int left, int top)
    {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetLeft(left);
        c->SetTop(top);
        c->SetParent(form.get());
        return c;
    }

    const std::vector<TWinControl*>& TabOrderList()
    {
        // The list is filled again on each call, and callers get a reference to the member.
        // StaticText3 is left out because it is ordered among the toolbar's children, not the
        // form's.
        order = {memo, scrollBar1, grid, toolBar, scrollBar2, scrollBar3, staticText1, staticText4, staticText5};
        return order;
    }

    std::string FocusedName()
    {
        TControl* c = FocusedControl();
        // A placeholder in place of null lets the comparison fail with a readable name.
        return c ? c->Name() : std::string("(none)");
    }

    TMemo* memo = nullptr;
    TScrollBar* scrollBar1 = nullptr;
    TScrollBar* scrollBar2 = nullptr;
    TScrollBar* scrollBar3 = nullptr;
    TStringGrid* grid = nullptr;
    TPanel* toolBar = nullptr;
    TStaticText* staticText1 = nullptr;
    TStaticText* staticText3 = nullptr;
    TStaticText* staticText4 = nullptr;
    TStaticText* staticText5 = nullptr;
    std::vector<TWinControl*> order;
};

TEST_F(TabOrderTest, TabOrderIsThePlaceAmongTheSiblings)
{
    const std::vector<TWinControl*>& expected = TabOrderList();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]->Name());
        // The nine children of the form hold the places 0 to 8 without gaps, whether or not Tab
        // stops at them.
        EXPECT_EQ(expected[i]->TabOrder(), static_cast<int>(i));
    }
    EXPECT_EQ(staticText3->TabOrder(), 0) << "counted among its own siblings";
}

TEST_F(TabOrderTest, OnlyTheInteractiveControlsAreTabStops)
{
    for (TWinControl* c : std::vector<TWinControl*>{memo, scrollBar1, grid, scrollBar2, scrollBar3})
        EXPECT_TRUE(c->TabStop()) << c->Name();
    for (TWinControl* c : std::vector<TWinControl*>{toolBar, staticText1, staticText3, staticText4, staticText5})
        EXPECT_FALSE(c->TabStop()) << c->Name();
}

TEST_F(TabOrderTest, TheFocusStartsOnTheLowestTabOrderControl)
{
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(FocusedName(), "Memo1");
    // Nobody set ActiveControl here; the form must take it from the focus it gave out itself.
    EXPECT_EQ(form->ActiveControl(), memo);
}

TEST_F(TabOrderTest, TabVisitsTheTabStopsInTabOrderAndWrapsAround)
{
    ASSERT_TRUE(ShowActive());
    // The focus starts on the memo at place 0. Tab passes the toolbar at 3 and the static texts at
    // 6 to 8, and the sixth press shows that a second round follows the same path.
    const std::vector<std::string> forward = {"ScrollBar1", "StringGrid1", "ScrollBar2", "ScrollBar3", "Memo1",
                                              "ScrollBar1"};
    for (const std::string& name : forward) {
        Key(Qt::Key_Tab, Qt::NoModifier, "\t");
        EXPECT_EQ(FocusedName(), name);
    }
    EXPECT_EQ(memo->Text(), "Memo1\n") << "Tab typed nothing into the memo";
    EXPECT_EQ(form->ActiveControl(), scrollBar1) << "the form knows where the focus is";
}

TEST_F(TabOrderTest, ShiftTabGoesBack)
{
    ASSERT_TRUE(ShowActive());
    // The first step back from the memo already wraps, to the last tab stop.
    const std::vector<std::string> backward = {"ScrollBar3", "ScrollBar2", "StringGrid1", "ScrollBar1", "Memo1"};
    for (const std::string& name : backward) {
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(FocusedName(), name);
    }
}

TEST_F(TabOrderTest, ControlsThatAreNotTabStopsTakeNoFocusByTab)
{
    ASSERT_TRUE(ShowActive());
    struct Case {
        TWinControl* control;
        Qt::FocusPolicy policy;
    };
    const Case cases[] = {
        {memo, Qt::StrongFocus},         {scrollBar1, Qt::StrongFocus}, {grid, Qt::StrongFocus},
        {toolBar, Qt::NoFocus},          {staticText1, Qt::NoFocus},    {staticText3, Qt::NoFocus},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidgetOf(c.control)->focusPolicy(), c.policy) << c.control->Name();

    // A control that is no tab stop can still be clicked into, if its kind takes clicks.
    memo->SetTabStop(false);
    // Unlike the memo, a scroll bar takes no focus from a click, so without its tab stop no focus
    // policy is left.
    scrollBar2->SetTabStop(false);
    EXPECT_EQ(WidgetOf(memo)->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(WidgetOf(scrollBar2)->focusPolicy(), Qt::NoFocus);
    // Starting from a known control makes the visits below predictable.
    scrollBar1->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return scrollBar1->Focused(); }));
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Tab, Qt::NoModifier, "\t");
        visited.push_back(FocusedName());
    }
    // Three stops remain: ScrollBar1, StringGrid1 and ScrollBar3. Four presses from ScrollBar1 go
    // once round and one step further.
    EXPECT_EQ(visited, (std::vector<std::string>{"StringGrid1", "ScrollBar3", "ScrollBar1", "StringGrid1"}));
}

TEST_F(TabOrderTest, SetTabOrderReordersTheFocusChain)
{
    // Moving from place 5 to 0 shifts the controls in between back by one: the memo goes from 0 to
    // 1 and ScrollBar2 from 4 to 5.
    scrollBar3->SetTabOrder(0);
    EXPECT_EQ(scrollBar3->TabOrder(), 0);
    EXPECT_EQ(memo->TabOrder(), 1);
    EXPECT_EQ(scrollBar2->TabOrder(), 5);
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(FocusedName(), "ScrollBar3");
    // The form is on screen by now, so the change must reach the live focus chain. The grid goes
    // from place 3 to 1, between ScrollBar3, which has the focus, and the memo.
    grid->SetTabOrder(1);
    const std::vector<std::string> forward = {"StringGrid1", "Memo1", "ScrollBar1", "ScrollBar2", "ScrollBar3"};
    for (const std::string& name : forward) {
        Key(Qt::Key_Tab, Qt::NoModifier, "\t");
        EXPECT_EQ(FocusedName(), name);
    }
}

TEST_F(TabOrderTest, DisabledAndHiddenControlsAreSkipped)
{
    scrollBar1->SetEnabled(false);
    grid->SetVisible(false);
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(FocusedName(), "Memo1");
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(FocusedName(), "ScrollBar2");
    // The search must agree with the key: with ScrollBar1 disabled and the grid hidden, ScrollBar2
    // comes next after the memo.
    EXPECT_EQ(form->FindNextControl(memo, true, true, false), scrollBar2);
}

TEST_F(TabOrderTest, FindNextControlWalksTheTabOrder)
{
    struct Case {
        const char* name;
        TWinControl* current;
        bool forward, checkTabStop, checkParent;
        TWinControl* expected;
    };
    // A null current control starts the search at one end: the first match going forward, the last
    // going backward. With checkParent set, StaticText3 is passed over because its parent is the
    // toolbar.
    const Case cases[] = {
        {"first tab stop", nullptr, true, true, false, memo},
        {"last tab stop", nullptr, false, true, false, scrollBar3},
        {"after the memo", memo, true, true, false, scrollBar1},
        {"after the grid, over the toolbar", grid, true, true, false, scrollBar2},
        {"wraps forward", scrollBar3, true, true, false, memo},
        {"wraps backward", memo, false, true, false, scrollBar3},
        {"any control after the grid", grid, true, false, false, toolBar},
        {"nested right after its container", toolBar, true, false, false, staticText3},
        {"children of the form only", toolBar, true, false, true, scrollBar2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(form->FindNextControl(c.current, c.forward, c.checkTabStop, c.checkParent), c.expected);
    }
    EXPECT_EQ(toolBar->FindNextControl(nullptr, true, true, false), nullptr) << "no tab stop on the toolbar";
}

TEST_F(TabOrderTest, NestedTabStopsComeRightAfterTheirContainer)
{
    auto* inner1 = new TScrollBar(form.get());
    auto* inner2 = new TScrollBar(form.get());
    inner1->SetName("Inner1");
    inner2->SetName("Inner2");
    inner1->SetParent(toolBar);
    inner2->SetParent(toolBar);
    inner2->SetTop(20);
    // StaticText3 was in the toolbar first, so the order there becomes Inner2, StaticText3,
    // Inner1.
    inner2->SetTabOrder(0);
    ASSERT_TRUE(ShowActive());
    grid->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return grid->Focused(); }));
    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Tab, Qt::NoModifier, "\t");
        visited.push_back(FocusedName());
    }
    // The toolbar is no tab stop itself, yet its children are reached at its place, between the
    // grid at 2 and ScrollBar2 at 4.
    EXPECT_EQ(visited, (std::vector<std::string>{"Inner2", "Inner1", "ScrollBar2"}));
}

TEST_F(TabOrderTest, ActiveControlSetBeforeShowGetsTheFocus)
{
    // The choice made before showing wins over the memo, which has the lowest tab order.
    form->SetActiveControl(grid);
    EXPECT_EQ(form->ActiveControl(), grid);
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(FocusedName(), "StringGrid1");
    // On a visible form, setting ActiveControl also moves the real focus.
    form->SetActiveControl(scrollBar2);
    ASSERT_TRUE(WaitUntil([this] { return scrollBar2->Focused(); }));
    EXPECT_EQ(form->ActiveControl(), scrollBar2);
}

TEST_F(TabOrderTest, SetFocusBeforeShowChoosesTheFirstFocus)
{
    // Before the form is shown this call does not throw; the form keeps the choice and applies it
    // when it is shown.
    scrollBar2->SetFocus();
    EXPECT_FALSE(scrollBar2->Focused()) << "the form is not shown yet";
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(FocusedName(), "ScrollBar2");
}

TEST_F(TabOrderTest, ActiveControlMustBeAFocusableControlOfTheForm)
{
    TForm other(nullptr);
    auto* stranger = new TScrollBar(&other);
    stranger->SetParent(&other);
    // The control is focusable in itself, but it belongs to the other form.
    EXPECT_THROW(form->SetActiveControl(stranger), EInvalidOperation);
    scrollBar1->SetVisible(false);
    EXPECT_THROW(form->SetActiveControl(scrollBar1), EInvalidOperation);
    EXPECT_THROW(scrollBar1->SetFocus(), EInvalidOperation);
    // The refused calls leave nothing behind: no control became active.
    EXPECT_EQ(form->ActiveControl(), nullptr);
}

TEST_F(TabOrderTest, ADeletedActiveControlIsForgotten)
{
    form->SetActiveControl(scrollBar1);
    // Deleting the control must also clear the form's reference to it, or ActiveControl would
    // return a dangling pointer.
    delete scrollBar1;
    scrollBar1 = nullptr;
    EXPECT_EQ(form->ActiveControl(), nullptr);
    ASSERT_TRUE(ShowActive());
    // With the chosen control gone, the first focus falls back to the lowest tab stop.
    EXPECT_EQ(FocusedName(), "Memo1");
}

} // namespace
