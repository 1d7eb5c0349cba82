// TLabeledEdit: its label beside it on each side, following it when it moves,
// is shown or hidden, enabled or disabled, or changes parent; the caption
// following the edit's name; the label's accelerator and the name assistive
// technology reads; and the two freed together.

#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>
#include <StdCtrls.h>

#include <QAccessible>

#include <string>

namespace {

// Holds one labeled edit at left 100, top 80, 121 wide and 21 high; the placement tests work out
// the label's expected position from these numbers. The edit is created with the form as its
// owner, so the fixture keeps a plain pointer.
class LabeledEditTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        edit = new TLabeledEdit(form.get());
        // The name has to be set here because the label's caption takes it over, and the first
        // test expects "LabeledEdit1".
        edit->SetName("LabeledEdit1");
        edit->SetParent(form.get());
        edit->SetBounds(100, 80, 121, 21);
    }

    // Asks the edit afresh on each call, since EditLabel() turns null once the label is freed.
    TBoundLabel* Label() const { return edit->EditLabel(); }

    TLabeledEdit* edit = nullptr;
};

TEST_F(LabeledEditTest, TheLabelIsTheEditsOwnAndStartsWithItsName)
{
    ASSERT_NE(Label(), nullptr);
    EXPECT_EQ(Label()->Owner(), edit);
    EXPECT_EQ(Label()->Name(), "SubLabel");
    EXPECT_EQ(Label()->Parent(), form.get()) << "shown on the edit's parent";
    EXPECT_EQ(Label()->FocusControl(), edit);
    EXPECT_EQ(edit->LabelPosition(), lpAbove);
    EXPECT_EQ(edit->LabelSpacing(), 3);
    EXPECT_EQ(Label()->Caption(), "LabeledEdit1");
    // The caption follows the name while it is the name, then stays.
    edit->SetName("NameEdit");
    EXPECT_EQ(Label()->Caption(), "NameEdit");
    // From here the caption differs from the name, which ends the following: the next rename
    // leaves "&Name" alone.
    Label()->SetCaption("&Name");
    edit->SetName("Other");
    EXPECT_EQ(Label()->Caption(), "&Name");
}

TEST_F(LabeledEditTest, TheLabelLiesOnTheSideLabelPositionNames)
{
    Label()->SetCaption("Surname");
    // Measured after the caption is set, because the label's size depends on its text and font,
    // and the expected positions are built from it.
    const int w = Label()->Width(), h = Label()->Height();
    ASSERT_GT(w, 0);
    // With a label 15 high, lpAbove gives top 80 - 15 - 3 = 62, lpBelow 80 + 21 + 3 = 104, and the
    // two sides 80 + (21 - 15) / 2 = 83, centred on the edit. The division drops the remainder.
    const struct {
        TLabelPosition position;
        int spacing;
        int left, top;
    } cases[] = {
        {lpAbove, 3, 100, 80 - h - 3},
        {lpBelow, 3, 100, 80 + 21 + 3},
        {lpLeft, 5, 100 - w - 5, 80 + (21 - h) / 2},
        {lpRight, 0, 100 + 121, 80 + (21 - h) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", spacing " << c.spacing);
        edit->SetLabelPosition(c.position);
        edit->SetLabelSpacing(c.spacing);
        EXPECT_EQ(Label()->Left(), c.left);
        EXPECT_EQ(Label()->Top(), c.top);
    }
}

TEST_F(LabeledEditTest, TheLabelFollowsTheEdit)
{
    Label()->SetCaption("Street");
    const int h = Label()->Height();
    ASSERT_TRUE(ShowActive());
    edit->SetLeft(40);
    edit->SetTop(200);
    EXPECT_EQ(Label()->Left(), 40);
    // The spacing is still the default 3, so a label 15 high ends at 200 - 15 - 3 = 182.
    EXPECT_EQ(Label()->Top(), 200 - h - 3);
    // On screen too: the label's widget sits above the edit's.
    EXPECT_EQ(Label()->ClientOrigin().X, edit->ClientOrigin().X);
    EXPECT_EQ(Label()->ClientOrigin().Y + h + 3, edit->ClientOrigin().Y);
    // A longer caption keeps it right beside the edit on the left.
    edit->SetLabelPosition(lpLeft);
    Label()->SetCaption("Street and number");
    // The label's right edge is what stays put: a caption 100 wide puts Left at 40 - 100 - 3 =
    // -63.
    EXPECT_EQ(Label()->Left() + Label()->Width() + 3, 40);

    edit->SetVisible(false);
    EXPECT_FALSE(Label()->Visible());
    EXPECT_FALSE(WidgetOf(Label())->isVisible());
    edit->SetVisible(true);
    EXPECT_TRUE(WidgetOf(Label())->isVisible());
    edit->SetEnabled(false);
    EXPECT_FALSE(Label()->Enabled());
    edit->SetEnabled(true);
    EXPECT_TRUE(Label()->Enabled());

    auto* panel = new TPanel(form.get());
    panel->SetBounds(300, 100, 250, 150);
    panel->SetParent(form.get());
    edit->SetParent(panel);
    // The label is a child of the edit's parent, not of the edit, so the edit has to take it along
    // to the panel.
    EXPECT_EQ(Label()->Parent(), panel);
    EXPECT_EQ(WidgetOf(Label())->parentWidget(), WidgetOf(panel));
}

TEST_F(LabeledEditTest, TheLabelNamesTheEditAndItsAcceleratorFocusesIt)
{
    auto* other = new TEdit(form.get());
    other->SetParent(form.get());
    // First in the tab order, so that this edit gets the focus when the form shows; otherwise the
    // accelerator would have nothing to move.
    other->SetTabOrder(0);
    Label()->SetCaption("&Postcode");
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(WaitUntil([&] { return other->Focused(); }));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(edit));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Postcode");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(WidgetOf(Label()))->role(), QAccessible::StaticText);
    Key(Qt::Key_P, Qt::AltModifier, "p");
    EXPECT_TRUE(WaitUntil([&] { return edit->Focused(); }));
    Type("AB1");
    // The exact text also shows that the "p" of the accelerator was not typed into the edit.
    EXPECT_EQ(edit->Text(), "AB1");
}

TEST_F(LabeledEditTest, FreedTogether)
{
    const int controls = form->ControlCount();
    ASSERT_EQ(controls, 2) << "the edit and its label";
    delete edit;
    EXPECT_EQ(form->ControlCount(), 0) << "the label went with the edit";

    // A label freed first leaves the edit without one.
    auto* second = new TLabeledEdit(form.get());
    second->SetParent(form.get());
    delete second->EditLabel();
    // The edit must forget a label that was freed first, because the calls below would otherwise
    // place a label that is gone.
    EXPECT_EQ(second->EditLabel(), nullptr);
    second->SetBounds(10, 10, 100, 21);
    second->SetLabelPosition(lpBelow);
    EXPECT_EQ(form->ControlCount(), 1);
}

} // namespace
