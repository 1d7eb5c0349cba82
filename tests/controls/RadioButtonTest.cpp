// Radio buttons, group boxes and radio groups with real input: checking one
// button unchecks the others of its parent only; the arrow keys move the
// choice among them; Tab enters a group at its choice; a group box's
// accelerator leads to its first control; a radio group makes a button per
// item and keeps ItemIndex and OnClick in step with them.

#include "ChecksTesting.h"

#include <ExtCtrls.h>
#include <StdCtrls.h>

#include <QRadioButton>

#include <vector>

namespace {

class RadioTest : public FormTest {
protected:
    template <class T>
    T* Make(TWinControl* parent, const std::string& caption, int left, int top, int width = 120, int height = 22)
    {
        auto* control = new T(form.get());
        control->SetParent(parent);
        control->SetBounds(left, top, width, height);
        control->SetCaption(caption);
        return control;
    }

    // Each radio button's checked state, as the program and as the widget has it.
    static std::vector<bool> CheckedOf(const std::vector<TRadioButton*>& buttons)
    {
        std::vector<bool> checked;
        for (TRadioButton* b : buttons) {
            auto* widget = static_cast<QRadioButton*>(WidgetOf(b));
            EXPECT_TRUE(widget && b->Checked() == widget->isChecked()) << b->Caption();
            checked.push_back(b->Checked());
        }
        return checked;
    }
};

// Records which control raised OnClick, in order.
struct RadioClickLog {
    std::vector<TObject*> senders;
    void Clicked(TObject* sender) { senders.push_back(sender); }
    TNotifyEvent Handler() { return TNotifyEvent::Bind<&RadioClickLog::Clicked>(this); }
};

using Bools = std::vector<bool>;

} // namespace

TEST_F(RadioTest, CheckingOneUnchecksTheOthersOfItsParentOnly)
{
    TRadioButton* a = Make<TRadioButton>(form.get(), "A", 20, 20);
    TRadioButton* b = Make<TRadioButton>(form.get(), "B", 20, 50);
    auto* box = Make<TGroupBox>(form.get(), "Group", 200, 10, 200, 120);
    TRadioButton* c = Make<TRadioButton>(box, "C", 10, 30);
    TRadioButton* d = Make<TRadioButton>(box, "D", 10, 60);
    const std::vector<TRadioButton*> all{a, b, c, d};
    RadioClickLog log;
    for (TRadioButton* r : all)
        r->OnClick = log.Handler();
    ASSERT_TRUE(ShowActive());

    ClickAt(form.get(), ScreenCentreOf(a));
    EXPECT_EQ(CheckedOf(all), (Bools{true, false, false, false}));
    ClickAt(form.get(), ScreenCentreOf(b));
    EXPECT_EQ(CheckedOf(all), (Bools{false, true, false, false}));
    ClickAt(form.get(), ScreenCentreOf(c));
    EXPECT_EQ(CheckedOf(all), (Bools{false, true, true, false}));
    // A click on the checked one changes nothing and raises nothing.
    ClickAt(form.get(), ScreenCentreOf(c));
    EXPECT_EQ(CheckedOf(all), (Bools{false, true, true, false}));
    // By code, the same; unchecking raises nothing and may leave none checked.
    d->SetChecked(true);
    EXPECT_EQ(CheckedOf(all), (Bools{false, true, false, true}));
    b->SetChecked(false);
    EXPECT_EQ(CheckedOf(all), (Bools{false, false, false, true}));
    EXPECT_EQ(log.senders, (std::vector<TObject*>{a, b, c, d}));
}

TEST_F(RadioTest, ArrowKeysMoveTheChoiceAmongTheButtonsOfTheParent)
{
    auto* box = Make<TGroupBox>(form.get(), "Size", 20, 10, 200, 160);
    TRadioButton* small = Make<TRadioButton>(box, "Small", 10, 30);
    TRadioButton* medium = Make<TRadioButton>(box, "Medium", 10, 60);
    TRadioButton* large = Make<TRadioButton>(box, "Large", 10, 90);
    TRadioButton* huge = Make<TRadioButton>(box, "Huge", 10, 120);
    huge->SetEnabled(false);
    TRadioButton* outside = Make<TRadioButton>(form.get(), "Outside", 240, 30);
    const std::vector<TRadioButton*> group{small, medium, large, huge};
    RadioClickLog log;
    for (TRadioButton* r : group)
        r->OnClick = log.Handler();
    outside->SetChecked(true);
    ASSERT_TRUE(ShowActive());
    ClickAt(form.get(), ScreenCentreOf(small));

    const struct {
        int key;
        TRadioButton* lands;
    } steps[] = {
        {Qt::Key_Down, medium}, {Qt::Key_Right, large},
        // The disabled one is passed over, and the ends join.
        {Qt::Key_Down, small},  {Qt::Key_Up, large},
        {Qt::Key_Left, medium},
    };
    for (const auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(FocusedControl(), s.lands) << s.lands->Caption();
        EXPECT_TRUE(s.lands->Checked()) << s.lands->Caption();
        EXPECT_EQ(CheckedOf(group), (Bools{s.lands == small, s.lands == medium, s.lands == large, false}));
    }
    EXPECT_EQ(log.senders, (std::vector<TObject*>{small, medium, large, small, large, medium}));
    // The other parent's button kept its choice.
    EXPECT_TRUE(outside->Checked());

    // An accelerator focuses and checks its button.
    large->SetCaption("&Large");
    PressAccelerator(form.get(), Qt::Key_L);
    ASSERT_TRUE(WaitUntil([&] { return large->Checked(); }));
    EXPECT_EQ(FocusedControl(), large);
    EXPECT_FALSE(medium->Checked());
    EXPECT_EQ(log.senders.back(), large);
}

TEST_F(RadioTest, TabEntersAGroupAtItsChoice)
{
    auto* memo = Make<TMemo>(form.get(), "", 20, 10, 150, 40);
    auto* box = Make<TGroupBox>(form.get(), "Size", 20, 60, 200, 130);
    TRadioButton* small = Make<TRadioButton>(box, "Small", 10, 30);
    TRadioButton* medium = Make<TRadioButton>(box, "Medium", 10, 60);
    TRadioButton* large = Make<TRadioButton>(box, "Large", 10, 90);
    auto* after = Make<TCheckBox>(form.get(), "After", 20, 200);
    medium->SetChecked(true);
    ASSERT_TRUE(ShowActive());
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));

    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), medium);
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), after);
    // The choice moved by the arrows moves the group's tab stop with it.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), medium);
    Key(Qt::Key_Down);
    EXPECT_EQ(FocusedControl(), large);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), large);
    EXPECT_TRUE(large->TabStop());
    EXPECT_FALSE(medium->TabStop());
    EXPECT_FALSE(small->TabStop());
}

TEST_F(RadioTest, AGroupBoxAcceleratorFocusesItsFirstTabStop)
{
    auto* memo = Make<TMemo>(form.get(), "", 20, 10, 150, 40);
    auto* box = Make<TGroupBox>(form.get(), "&Options", 20, 60, 200, 130);
    auto* first = Make<TCheckBox>(box, "First", 10, 30);
    auto* second = Make<TCheckBox>(box, "Second", 10, 60);
    ASSERT_TRUE(ShowActive());
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));

    PressAccelerator(form.get(), Qt::Key_O);
    EXPECT_EQ(FocusedControl(), first);
    // From anywhere, and again to the first, not to the one last focused inside.
    second->SetFocus();
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));
    PressAccelerator(form.get(), Qt::Key_O);
    EXPECT_EQ(FocusedControl(), first);
    // It focuses; it toggles nothing.
    EXPECT_FALSE(first->Checked());
    EXPECT_FALSE(second->Checked());
    // A click on the box raises its OnClick; one on a control in it does not.
    EventCounter clicks;
    box->OnClick = clicks.Handler();
    const TPoint corner = box->ClientOrigin();
    ClickAt(form.get(), TPoint{corner.X + 150, corner.Y + 100});
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.lastSender, box);
    ClickAt(form.get(), ScreenCentreOf(second));
    EXPECT_EQ(clicks.count, 1);
    EXPECT_TRUE(second->Checked());
    // The child sits where its Left and Top say, from the box's corner.
    EXPECT_EQ(first->ClientOrigin().X - box->ClientOrigin().X, 10);
    EXPECT_EQ(first->ClientOrigin().Y - box->ClientOrigin().Y, 30);
}

// ---- TRadioGroup ------------------------------------------------------------

namespace {

class RadioGroupTest : public RadioTest {
protected:
    TRadioGroup* MakeGroup(std::initializer_list<const char*> items)
    {
        auto* group = Make<TRadioGroup>(form.get(), "&Colour", 20, 20, 220, 140);
        for (const char* item : items)
            group->Items()->Add(item);
        return group;
    }

    static std::vector<TRadioButton*> ButtonsOf(const TRadioGroup* group)
    {
        std::vector<TRadioButton*> buttons;
        for (int i = 0; i < group->ButtonCount(); ++i)
            buttons.push_back(group->Buttons(i));
        return buttons;
    }
};

} // namespace

TEST_F(RadioGroupTest, ItemsMakeTheButtonsAndItemIndexChecksOne)
{
    TRadioGroup* group = MakeGroup({"Red", "Green", "Blue"});
    RadioClickLog log;
    group->OnClick = log.Handler();
    ASSERT_TRUE(ShowActive());
    ASSERT_EQ(group->ButtonCount(), 3);
    EXPECT_EQ(group->Buttons(1)->Caption(), "Green");
    EXPECT_EQ(group->Buttons(1)->Parent(), group);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(CheckedOf(ButtonsOf(group)), (Bools{false, false, false}));

    const struct {
        int set;
        int index;
        Bools checked;
        size_t clicks;
    } steps[] = {
        {1, 1, {false, true, false}, 1},
        {1, 1, {false, true, false}, 1},
        // Held to the items' range.
        {7, 2, {false, false, true}, 2},
        {-5, -1, {false, false, false}, 2},
        {0, 0, {true, false, false}, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.set);
        group->SetItemIndex(s.set);
        EXPECT_EQ(group->ItemIndex(), s.index);
        EXPECT_EQ(CheckedOf(ButtonsOf(group)), s.checked);
        EXPECT_EQ(log.senders.size(), s.clicks);
    }
    EXPECT_EQ(log.senders.back(), group);

    // New lines remake the buttons; the index stays, or moves to the last line.
    group->SetItemIndex(2);
    group->Items()->Delete(2);
    EXPECT_EQ(group->ButtonCount(), 2);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(CheckedOf(ButtonsOf(group)), (Bools{false, true}));
    group->Items()->Put(0, "Cyan");
    EXPECT_EQ(group->Buttons(0)->Caption(), "Cyan");
    group->Items()->Clear();
    EXPECT_EQ(group->ButtonCount(), 0);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_THROW(group->Buttons(0), EListError);
}

TEST_F(RadioGroupTest, ClicksAndArrowKeysMoveTheChoice)
{
    TRadioGroup* group = MakeGroup({"Red", "Green", "Blue"});
    RadioClickLog log;
    group->OnClick = log.Handler();
    ASSERT_TRUE(ShowActive());

    ClickAt(form.get(), ScreenCentreOf(group->Buttons(2)));
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(FocusedControl(), group->Buttons(2));
    const struct {
        int key;
        int index;
    } steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0}, {Qt::Key_Left, 2}, {Qt::Key_Right, 0}};
    for (const auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(group->ItemIndex(), s.index);
        EXPECT_EQ(FocusedControl(), group->Buttons(s.index));
    }
    // Space on the choice keeps it; a click on the frame is no choice.
    Key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(group->ItemIndex(), 0);
    const TPoint corner = group->ClientOrigin();
    ClickAt(form.get(), TPoint{corner.X + group->Width() - 4, corner.Y + group->Height() - 4});
    EXPECT_EQ(log.senders, std::vector<TObject*>(6, group));
}

TEST_F(RadioGroupTest, TabReachesTheGroupWithOrWithoutAChoice)
{
    auto* memo = Make<TMemo>(form.get(), "", 300, 10, 150, 40);
    memo->SetTabOrder(0);
    TRadioGroup* group = MakeGroup({"Red", "Green", "Blue"});
    ASSERT_TRUE(ShowActive());
    for (int index : {-1, 1}) {
        SCOPED_TRACE(index);
        group->SetItemIndex(index);
        memo->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));
        Key(Qt::Key_Tab);
        EXPECT_EQ(FocusedControl(), group->Buttons(index < 0 ? 0 : index));
        // Tab only reaches; it chooses nothing.
        EXPECT_EQ(group->ItemIndex(), index);
    }
}

TEST_F(RadioGroupTest, ColumnsLayTheButtonsOutColumnByColumnInsideTheFrame)
{
    TRadioGroup* group = MakeGroup({"1", "2", "3", "4", "5"});
    for (int columns : {1, 2, 3}) {
        SCOPED_TRACE(columns);
        group->SetColumns(columns);
        const int perColumn = (5 + columns - 1) / columns;
        for (int i = 0; i < 5; ++i) {
            const TRadioButton* b = group->Buttons(i);
            const TRadioButton* top = group->Buttons(i / perColumn * perColumn);
            EXPECT_EQ(b->Left(), top->Left()) << "item " << i << " in the column of item " << i / perColumn * perColumn;
            EXPECT_EQ(b->Width(), group->Buttons(0)->Width());
            EXPECT_GT(b->Height(), 10);
            EXPECT_GE(b->Left(), 0);
            EXPECT_LE(b->Left() + b->Width(), group->Width());
            EXPECT_LE(b->Top() + b->Height(), group->Height());
            if (i % perColumn > 0) {
                const TRadioButton* above = group->Buttons(i - 1);
                EXPECT_EQ(b->Top(), above->Top() + above->Height()) << "item " << i;
            }
            if (i >= perColumn) {
                const TRadioButton* before = group->Buttons(i - perColumn);
                EXPECT_EQ(b->Left(), before->Left() + before->Width()) << "item " << i;
                EXPECT_EQ(b->Top(), before->Top());
            }
        }
    }
    // Out of range: held to 1 to 16.
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 1);
    group->SetColumns(40);
    EXPECT_EQ(group->Columns(), 16);
    // A taller group spreads them over the new height.
    group->SetColumns(1);
    const int before = group->Buttons(1)->Top();
    group->SetHeight(280);
    EXPECT_GT(group->Buttons(1)->Top(), before);
}
