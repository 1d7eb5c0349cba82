// The check box with real input: a click anywhere on it, Space and its
// accelerator toggle it; AllowGrayed adds the grayed state to the round;
// OnClick follows every change of State, the user's and the program's; the
// box sits on the side Alignment says.

#include "ChecksTesting.h"

#include <StdCtrls.h>

#include <QCheckBox>

#include <functional>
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

// The box (or circle) is white (clWindow) on the grey face; where the white
// lies says on which side it is drawn, where the black text starts says
// where the caption is, and a click on the box toggles it.
TEST_F(CheckBoxTest, AlignmentPutsTheBoxOnTheSideAsked)
{
    form->SetColor(clBtnFace);
    TCheckBox* right = MakeBox("Caption", 20, 20);
    TCheckBox* left = MakeBox("Caption", 20, 60);
    left->SetAlignment(taLeftJustify);
    auto makeRadio = [&](int top) {
        auto* radio = new TRadioButton(form.get());
        radio->SetParent(form.get());
        radio->SetBounds(20, top, 160, 24);
        radio->SetCaption("Caption");
        return radio;
    };
    TRadioButton* radioRight = makeRadio(100);
    TRadioButton* radioLeft = makeRadio(140);
    radioLeft->SetAlignment(taLeftJustify);
    ASSERT_TRUE(ShowActive());
    const QImage grab = GrabWindow(form.get());
    auto count = [&](const TControl* control, int from, int to, const std::function<bool(const QColor&)>& is) {
        int n = 0;
        const TPoint origin = control->ClientOrigin();
        for (int x = from; x < to; ++x)
            for (int y = 0; y < control->Height(); ++y)
                n += is(PixelAt(grab, form.get(), TPoint{origin.X + x, origin.Y + y})) ? 1 : 0;
        return n;
    };
    const QColor white = Rgb(clWindow);
    const auto isWhite = [&](const QColor& c) { return c == white; };
    const auto isText = [](const QColor& c) { return c.lightness() < 60; };
    const int w = right->Width(), quarter = w / 4;
    const struct {
        const char* name;
        const TControl* control;
        bool boxAtRight;
    } cases[] = {
        {"check box", right, false},
        {"check box, taLeftJustify", left, true},
        {"radio button", radioRight, false},
        {"radio button, taLeftJustify", radioLeft, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int boxFrom = c.boxAtRight ? w - quarter : 0;
        const int otherFrom = c.boxAtRight ? 0 : w - quarter;
        EXPECT_GT(count(c.control, boxFrom, boxFrom + quarter, isWhite), 20);
        EXPECT_EQ(count(c.control, otherFrom, otherFrom + quarter, isWhite), 0);
        // With the box at the right, the caption starts at the left edge.
        if (c.boxAtRight)
            EXPECT_GT(count(c.control, 0, 10, isText), 0);
        else
            EXPECT_EQ(count(c.control, 0, 10, isText), 0);
    }

    ClickAt(form.get(), At(left, left->Width() - 8));
    EXPECT_TRUE(left->Checked());
    ClickAt(form.get(), At(radioLeft, radioLeft->Width() - 8));
    EXPECT_TRUE(radioLeft->Checked());
}
