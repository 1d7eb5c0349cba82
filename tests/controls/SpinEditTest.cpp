// TSpinEdit: stepping with the arrow keys, PgUp/PgDn and the buttons, the
// limits (equal limits being none), typing a number, EditorEnabled and
// ReadOnly, OnChange, and what assistive technology reads.

#include "StdCtrlsTesting.h"

#include <Spin.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <climits>
#include <string>

namespace {

// The screen point at the centre of the spin box's up or down button, where
// its style puts the button.
TPoint ButtonCentre(const TSpinEdit* edit, bool up)
{
    // The cast is unchecked, so this helper relies on the edit's widget being a QSpinBox. It also
    // needs that widget laid out at its final size, because the button rectangles are computed
    // from its current rect.
    auto* spin = static_cast<QSpinBox*>(WidgetOf(edit));
    // QSpinBox keeps initStyleOption protected, so the option is filled by hand. Whatever the
    // style uses to place the buttons (rect, frame, button symbols) has to match the widget, or
    // the point lands beside the button.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = spin->rect();
    option.frame = spin->hasFrame();
    option.buttonSymbols = spin->buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                         QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                   up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, spin);
    // subControlRect answers in the widget's own coordinates; ClickAt is given a screen point,
    // hence the mapping.
    const QPoint p = spin->mapToGlobal(r.center());
    return TPoint{p.x(), p.y()};
}

class SpinEditTest : public FormTest {
protected:
    // The edit gets the form as its owner but no parent yet, so a test can set values and limits
    // before there is a window. ShowFocused supplies the parent.
    void SetUp() override
    {
        FormTest::SetUp();
        spin = new TSpinEdit(form.get());
        spin->SetName("SpinEdit1");
        spin->SetBounds(16, 16, 121, 24);
        // The counter is attached before the test body runs, so values set while preparing may
        // already count. Tests that check the count zero it just before the action they measure.
        spin->OnChange = changes.Handler();
    }

    // Keys reach the edit through the focus, so a test that types or presses keys calls this first
    // and stops if it fails. Focus may arrive some time after the form becomes active, which is
    // why the result is waited for.
    bool ShowFocused()
    {
        spin->SetParent(form.get());
        spin->SetTabOrder(0);
        return ShowActive() && WaitUntil([this] { return spin->Focused(); });
    }

    TSpinEdit* spin = nullptr;
    EventCounter changes;
};

TEST_F(SpinEditTest, DefaultsAreTheClassLibrarys)
{
    EXPECT_EQ(spin->Value(), 0);
    EXPECT_EQ(spin->MinValue(), 0);
    EXPECT_EQ(spin->MaxValue(), 0);
    EXPECT_EQ(spin->Increment(), 1);
    EXPECT_TRUE(spin->EditorEnabled());
    EXPECT_TRUE(spin->TabStop());
}

TEST_F(SpinEditTest, KeysStepByTheIncrementWithinTheLimits)
{
    spin->SetMinValue(-10);
    spin->SetMaxValue(40);
    spin->SetIncrement(3);
    spin->SetValue(5);
    ASSERT_TRUE(ShowFocused());
    changes.count = 0;
    // From 5 the increment of 3 gives 8, 11 and back to 8. A page is ten increments, so PgUp makes
    // 8 + 30 = 38. The next Up would be 41 and is held at 40; PgDn gives 10, then -20 held at -10.
    const struct {
        int key;
        int value;
    } steps[] = {
        {Qt::Key_Up, 8},       {Qt::Key_Up, 11},       {Qt::Key_Down, 8},     {Qt::Key_PageUp, 38},
        {Qt::Key_Up, 40},      {Qt::Key_Up, 40},       {Qt::Key_PageDown, 10}, {Qt::Key_PageDown, -10},
        {Qt::Key_Down, -10},
    };
    int expectedChanges = 0;
    int before = spin->Value();
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "from " << before << " by key " << s.key);
        Key(s.key);
        EXPECT_EQ(spin->Value(), s.value);
        EXPECT_EQ(spin->Text(), std::to_string(s.value));
        // A key pressed at a limit leaves the value alone and must not fire OnChange: the nine
        // keys here make seven changes.
        expectedChanges += s.value != before ? 1 : 0;
        EXPECT_EQ(changes.count, expectedChanges) << "OnChange once for each change";
        before = s.value;
    }
}

TEST_F(SpinEditTest, EqualLimitsAreNoLimits)
{
    // Equal limits switch the range off whatever their value, so 7..7 lets 1000 through just as
    // 0..0 lets INT_MAX through. With 1..10 in force, 50 becomes 10 and -3 becomes 1.
    const struct {
        int min, max, set, value;
    } cases[] = {
        {0, 0, -5000, -5000},     {0, 0, INT_MAX, INT_MAX}, {1, 10, 50, 10}, {1, 10, -3, 1},
        {7, 7, 1000, 1000},       {7, 7, -1000, -1000},     {-5, 5, 0, 0},
    };
    // The pass without a window has to come first, since the second pass shows the form and leaves
    // it shown for the key press at the end.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "without a window");
        if (shown) {
            ASSERT_TRUE(ShowFocused());
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "limits " << c.min << ".." << c.max << ", set " << c.set);
            // Limits are set one at a time, so going from 0..0 to 1..10 passes through a minimum
            // of 1 above a maximum of 0. The value is therefore set and checked after both.
            spin->SetMinValue(c.min);
            spin->SetMaxValue(c.max);
            spin->SetValue(c.set);
            EXPECT_EQ(spin->Value(), c.value);
        }
    }
    // With no limits the keys go past zero both ways.
    spin->SetMinValue(0);
    spin->SetMaxValue(0);
    spin->SetValue(0);
    Key(Qt::Key_Down);
    EXPECT_EQ(spin->Value(), -1);
}

TEST_F(SpinEditTest, TypingANumberSetsValue)
{
    spin->SetMaxValue(500);
    ASSERT_TRUE(ShowFocused());
    // With the old text selected, the first digit replaces it; otherwise the digits would join the
    // 0 already there.
    spin->SelectAll();
    changes.count = 0;
    Type("42");
    EXPECT_EQ(spin->Value(), 42);
    EXPECT_EQ(spin->Text(), "42");
    // The value passes through 4 on its way to 42, so there are at least two changes. The exact
    // number is left open.
    EXPECT_GE(changes.count, 2);
    Type("x");
    EXPECT_EQ(spin->Text(), "42") << "a letter is no number";
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 43) << "steps go on from what was typed";
    // Text that is no number reads as MinValue, as the class library's does.
    spin->SetText("abc");
    // Only the maximum was set in this test, so MinValue is still 0 and the value has to fall from
    // 43 to 0.
    EXPECT_EQ(spin->Value(), spin->MinValue());
}

TEST_F(SpinEditTest, EditorEnabledOffStillStepsAndReadOnlyStopsBoth)
{
    spin->SetValue(3);
    spin->SetEditorEnabled(false);
    ASSERT_TRUE(ShowFocused());
    spin->SelectAll();
    Type("9");
    EXPECT_EQ(spin->Value(), 3) << "nothing typed in";
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 4) << "the arrows still step";
    // ReadOnly blocks the arrow key that EditorEnabled let through. Clearing it must bring
    // stepping back from 4, with no steps saved up meanwhile.
    spin->SetReadOnly(true);
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 4);
    spin->SetReadOnly(false);
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 5);
    spin->SetEditorEnabled(true);
    spin->SelectAll();
    Type("8");
    EXPECT_EQ(spin->Value(), 8);
}

TEST_F(SpinEditTest, TheButtonsStepIt)
{
    spin->SetValue(10);
    spin->SetIncrement(5);
    ASSERT_TRUE(ShowFocused());
    changes.count = 0;
    ClickAt(form.get(), ButtonCentre(spin, true));
    // Waiting for 15 makes sure the up click has taken effect before the down clicks begin. Two of
    // those then lead from 15 through 10 to 5, three changes in all.
    EXPECT_TRUE(WaitUntil([&] { return spin->Value() == 15; })) << spin->Value();
    ClickAt(form.get(), ButtonCentre(spin, false));
    ClickAt(form.get(), ButtonCentre(spin, false));
    EXPECT_TRUE(WaitUntil([&] { return spin->Value() == 5; })) << spin->Value();
    EXPECT_EQ(changes.count, 3);
}

TEST_F(SpinEditTest, AssistiveTechnologyReadsASpinBoxNamedByItsLabel)
{
    auto* label = new TLabel(form.get());
    // The ampersand marks the access key and must not appear in the accessible name. The name
    // comes from the label because SetFocusControl ties it to the edit.
    label->SetCaption("&Copies");
    label->SetFocusControl(spin);
    label->SetParent(form.get());
    spin->SetValue(12);
    ASSERT_TRUE(ShowFocused());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(spin));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Copies");
    ASSERT_NE(iface->valueInterface(), nullptr);
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 12);
    // The same interface is read again after the step, so its value has to follow the control and
    // not be a copy from when it was queried.
    Key(Qt::Key_Up);
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 13);
}

} // namespace
