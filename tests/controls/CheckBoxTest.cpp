// The check box with real input: a click anywhere on it, Space and its
// accelerator toggle it; AllowGrayed adds the grayed state to the round;
// OnClick follows every change of State, the user's and the program's; the
// box sits on the side Alignment says.

#include "ChecksTesting.h"

#include <StdCtrls.h>

#include <QCheckBox>

#include <stdexcept>
#include <vector>

namespace {

class CheckBoxTest : public FormTest {
protected:
    TCheckBox* MakeBox(const std::string& caption, int left = 20, int top = 20)
    {
        auto* box = new TCheckBox(form.get());
        box->SetParent(form.get());
        box->SetBounds(left, top, 160, 24);
        box->SetCaption(caption);
        return box;
    }

    // A point inside the control, from its left edge.
    TPoint At(const TControl* control, int x) const
    {
        TPoint origin = control->ClientOrigin();
        return TPoint{origin.X + x, origin.Y + control->Height() / 2};
    }

    static Qt::CheckState Shown(const TCheckBox* box) { return static_cast<QCheckBox*>(WidgetOf(box))->checkState(); }
};

// Records the state each OnClick saw.
struct StateLog {
    std::vector<TCheckBoxState> states;
    void Clicked(TObject* sender) { states.push_back(static_cast<TCheckBox*>(sender)->State()); }
    TNotifyEvent Handler() { return TNotifyEvent::Bind<&StateLog::Clicked>(this); }
};

} // namespace

TEST_F(CheckBoxTest, AClickSpaceAndTheAcceleratorToggleItAndRaiseOnClick)
{
    TCheckBox* box = MakeBox("&Bold");
    auto* memo = new TMemo(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(20, 80, 200, 80);
    StateLog log;
    box->OnClick = log.Handler();
    ASSERT_TRUE(ShowActive());

    // On the box, and far right of the caption: the whole control is the target.
    ClickAt(form.get(), At(box, 6));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(FocusedControl(), box);
    ClickAt(form.get(), At(box, box->Width() - 3));
    EXPECT_FALSE(box->Checked());

    Key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(Shown(box), Qt::Checked);

    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));
    PressAccelerator(form.get(), Qt::Key_B);
    ASSERT_TRUE(WaitUntil([&] { return !box->Checked(); }));
    EXPECT_EQ(FocusedControl(), box);
    EXPECT_EQ(Shown(box), Qt::Unchecked);

    EXPECT_EQ(log.states, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbChecked, cbUnchecked}));
    // The memo took no key of these.
    EXPECT_TRUE(memo->Text().empty());

    // A tab stop: Tab reaches it from the memo and leaves it as it was.
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), box);
    EXPECT_EQ(log.states.size(), 4u);
}

TEST_F(CheckBoxTest, AClickGoesThroughGrayedOnlyWithAllowGrayed)
{
    const struct {
        const char* name;
        bool allowGrayed;
        TCheckBoxState start;
        std::vector<TCheckBoxState> round;
    } cases[] = {
        {"two states", false, cbUnchecked, {cbChecked, cbUnchecked, cbChecked}},
        {"three states", true, cbUnchecked, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
        {"grayed by code, two states", false, cbGrayed, {cbChecked, cbUnchecked, cbChecked}},
        {"checked, three states", true, cbChecked, {cbUnchecked, cbGrayed, cbChecked}},
    };
    ASSERT_TRUE(ShowActive());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCheckBox* box = MakeBox("Option");
        box->SetAllowGrayed(c.allowGrayed);
        box->SetState(c.start);
        ProcessEvents();
        StateLog log;
        box->OnClick = log.Handler();
        for (size_t i = 0; i < c.round.size(); ++i)
            ClickAt(form.get(), At(box, 6));
        EXPECT_EQ(log.states, c.round);
        const Qt::CheckState shown[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        EXPECT_EQ(Shown(box), shown[box->State()]);
        delete box;
    }
}

TEST_F(CheckBoxTest, CodeRaisesOnClickForEveryChangeOfStateAndForNothingElse)
{
    TCheckBox* box = MakeBox("Option");
    StateLog log;
    box->OnClick = log.Handler();
    box->SetChecked(false);
    box->SetChecked(true);
    box->SetChecked(true);
    box->SetState(cbChecked);
    box->SetState(cbGrayed);
    EXPECT_FALSE(box->Checked());
    box->SetChecked(false);
    EXPECT_EQ(log.states, (std::vector<TCheckBoxState>{cbChecked, cbGrayed, cbUnchecked}));

    // Set before the box has a widget, shown once it has one.
    box->SetState(cbGrayed);
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(Shown(box), Qt::PartiallyChecked);

    // A handler's exception reaches the code that set the state, which stays set.
    struct Thrower {
        void Clicked(TObject*) { throw std::runtime_error("refused"); }
    } thrower;
    box->OnClick = TNotifyEvent::Bind<&Thrower::Clicked>(&thrower);
    EXPECT_THROW(box->SetChecked(true), std::runtime_error);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(Shown(box), Qt::Checked);
}

// The box is white (clWindow) on the grey face; where the white lies says
// on which side it is drawn, and a click there toggles it.
TEST_F(CheckBoxTest, AlignmentPutsTheBoxOnTheSideAsked)
{
    form->SetColor(clBtnFace);
    TCheckBox* right = MakeBox("Caption", 20, 20);
    TCheckBox* left = MakeBox("Caption", 20, 60);
    left->SetAlignment(taLeftJustify);
    ASSERT_TRUE(ShowActive());
    const QImage grab = GrabWindow(form.get());
    const QColor white = Rgb(clWindow);
    auto whiteIn = [&](const TCheckBox* box, int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < box->Height(); ++y) {
                const TPoint origin = box->ClientOrigin();
                n += PixelAt(grab, form.get(), TPoint{origin.X + x, origin.Y + y}) == white ? 1 : 0;
            }
        return n;
    };
    const int quarter = right->Width() / 4;
    EXPECT_GT(whiteIn(right, 0, quarter), 20);
    EXPECT_EQ(whiteIn(right, right->Width() - quarter, right->Width()), 0);
    EXPECT_GT(whiteIn(left, left->Width() - quarter, left->Width()), 20);
    EXPECT_EQ(whiteIn(left, 0, quarter), 0);

    // With the box at the right, the caption starts at the left edge.
    auto darkIn = [&](const TCheckBox* box, int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < box->Height(); ++y) {
                const TPoint origin = box->ClientOrigin();
                n += PixelAt(grab, form.get(), TPoint{origin.X + x, origin.Y + y}).lightness() < 60 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(darkIn(left, 0, 10), 0);
    EXPECT_EQ(darkIn(right, 0, 10), 0);

    ClickAt(form.get(), At(left, left->Width() - 8));
    EXPECT_TRUE(left->Checked());
}
