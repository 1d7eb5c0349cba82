// The two window-procedure hooks: the replaced procedure runs first and gets
// the message unchanged; the overlay follows its control and the form.

#include "EngineFixture.h"

#include <algorithm>

namespace {

using HookTest = EngineTest;

// Put in front of a control or form before the engine: sees each message
// before the engine's hook does its own work, and notes where the overlay was.
struct HookProbe {
    TWndMethod Next;
    const myControl* Record = nullptr;
    std::vector<TMessage> Messages;
    std::vector<int> OverlayLeftSeen;

    void Proc(TMessage& message)
    {
        Messages.push_back(message);
        if (Record && Record->Overlay)
            OverlayLeftSeen.push_back(Record->Overlay->Left());
        message.Result = 4242;
        Next(message);
    }

    void InstallOn(TControl* control)
    {
        Next = control->WindowProc();
        control->SetWindowProc(TWndMethod::Bind<&HookProbe::Proc>(this));
    }
};

int Count(const std::vector<unsigned>& seen, unsigned msg) { return static_cast<int>(std::count(seen.begin(), seen.end(), msg)); }

TEST_F(HookTest, ControlHookRunsThePreviousProcedureFirstWithTheSameMessage)
{
    // Hidden form: moving the control sends it nothing until the next message.
    MakeEngine();
    TPanel* control = AddControl(40, 50, 150, 90);
    HookProbe& probe = Keep<HookProbe>();
    probe.InstallOn(control);
    Attach(control, 128, AddImage(clRed));
    myControl* r = Blend->Store->Items[0];
    probe.Record = r;
    const int oldLeft = r->Overlay->Left();

    control->SetLeft(90);
    probe.Messages.clear();
    probe.OverlayLeftSeen.clear();
    const LRESULT result = control->Perform(WM_USER + 5, 7, 9);

    ASSERT_EQ(probe.Messages.size(), 1u);
    EXPECT_EQ(probe.Messages[0].Msg, WM_USER + 5);
    EXPECT_EQ(probe.Messages[0].WParam, 7u);
    EXPECT_EQ(probe.Messages[0].LParam, 9);
    EXPECT_EQ(result, 4242) << "the hook must pass the caller's message record itself";
    ASSERT_EQ(probe.OverlayLeftSeen.size(), 1u);
    EXPECT_EQ(probe.OverlayLeftSeen[0], oldLeft) << "the hook moved the overlay before the control had the message";
    EXPECT_EQ(r->Overlay->Left(), oldLeft + 50);
    ExpectOnControl(r);
    // The form frees the record before the control, whose last messages still come here.
    probe.Record = nullptr;
}

struct Change {
    const char* name;
    int left, top, width, height;
    bool moves, resizes;
};

class HookFollowTest : public EngineTest, public ::testing::WithParamInterface<Change> {};

TEST_P(HookFollowTest, OverlayFollowsTheControlOnItsNextMessageAndOnlyWhereItDiffers)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(40, 50, 150, 90);
    TImage* image = AddImage(clRed);
    Attach(control, 128, image);
    myControl* r = Blend->Store->Items[0];
    MessageLog& overlayLog = Keep<MessageLog>();
    overlayLog.InstallOn(r->Overlay);

    const Change& c = GetParam();
    // On a shown form the control's widget reports the change at once.
    control->SetBounds(c.left, c.top, c.width, c.height);

    ExpectOnControl(r);
    // The toolkit reports a resize with a move too, so only a move alone says something.
    if (c.moves) {
        EXPECT_GT(Count(overlayLog.Seen, WM_MOVE), 0);
    }
    EXPECT_EQ(Count(overlayLog.Seen, WM_SIZE) > 0, c.resizes);
    // The picture keeps its attach-time size.
    EXPECT_EQ(image->BoundsRect(), Bounds(0, 0, 150, 90));

    // In place, the hook sets nothing, whatever the message.
    overlayLog.Seen.clear();
    for (unsigned msg : {WM_NULL, WM_PAINT, WM_MOUSEMOVE, WM_SIZE, WM_USER + 9})
        control->Perform(msg);
    control->Repaint();
    MouseMoveTo(Form, ScreenCentreOf(control));
    EXPECT_EQ(Count(overlayLog.Seen, WM_MOVE), 0) << "an overlay in place was moved";
    EXPECT_EQ(Count(overlayLog.Seen, WM_SIZE), 0) << "an overlay in place was sized";
    ExpectOnControl(r);
}

INSTANTIATE_TEST_SUITE_P(Changes, HookFollowTest,
                         ::testing::Values(Change{"Move", 70, 20, 150, 90, true, false},
                                           Change{"MoveLeftOnly", 10, 50, 150, 90, true, false},
                                           Change{"Shrink", 40, 50, 60, 30, false, true},
                                           Change{"Grow", 40, 50, 200, 120, false, true},
                                           Change{"MoveAndResize", 5, 100, 90, 60, true, true}),
                         [](const ::testing::TestParamInfo<Change>& change) { return std::string(change.param.name); });

TEST_F(HookTest, FormHookReplacesEveryOverlayOnMoveOnly)
{
    MakeEngine();
    std::vector<TPanel*> controls;
    for (int i = 0; i < 3; ++i) {
        controls.push_back(AddControl(10 + 100 * i, 30 + 20 * i, 80, 60));
        Attach(controls.back(), 50 * i, AddImage(RGB(0, 80 * i, 255)));
    }
    // Knock every overlay off its control.
    for (int i = 0; i < 3; ++i)
        Blend->Store->Items[i]->Overlay->SetBounds(3 * i, 5 * i, 80, 60);

    for (unsigned msg : {WM_NULL, WM_SIZE, WM_PAINT, WM_ACTIVATE, WM_USER + 3}) {
        Form->Perform(msg);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Blend->Store->Items[i]->Overlay->Left(), 3 * i) << "message " << msg;
    }

    Form->Perform(WM_MOVE);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("overlay " + std::to_string(i));
        myControl* r = Blend->Store->Items[i];
        EXPECT_EQ(r->Overlay->Left(), r->Target->ClientOrigin().X);
        EXPECT_EQ(r->Overlay->Top(), r->Target->ClientOrigin().Y);
    }
}

TEST_F(HookTest, FormHookRunsThePreviousProcedureFirst)
{
    HookProbe& probe = Keep<HookProbe>();
    probe.InstallOn(Form);
    MakeEngine();

    // With an empty list the hook only forwards.
    LRESULT result = Form->Perform(WM_MOVE, 1, 2);
    ASSERT_EQ(probe.Messages.size(), 1u);
    EXPECT_EQ(probe.Messages[0].Msg, WM_MOVE);
    EXPECT_EQ(probe.Messages[0].WParam, 1u);
    EXPECT_EQ(probe.Messages[0].LParam, 2);
    EXPECT_EQ(result, 4242);

    TPanel* control = AddControl(40, 50, 150, 90);
    Attach(control, 128, AddImage(clRed));
    myControl* r = Blend->Store->Items[0];
    probe.Record = r;
    r->Overlay->SetLeft(1);
    probe.OverlayLeftSeen.clear();
    probe.Messages.clear();
    Form->Perform(WM_MOVE);
    ASSERT_EQ(probe.OverlayLeftSeen.size(), 1u) << "first message " << probe.Messages[0].Msg << ", then "
                                                << probe.Messages.back().Msg;
    EXPECT_EQ(probe.OverlayLeftSeen[0], 1);
    EXPECT_EQ(r->Overlay->Left(), control->ClientOrigin().X);
    probe.Record = nullptr;
}

TEST_F(HookTest, OverlaysFollowTheFormWhenItMoves)
{
    ShowForm();
    MakeEngine();
    std::vector<TPanel*> controls;
    for (int i = 0; i < 3; ++i) {
        controls.push_back(AddControl(10 + 100 * i, 30 + 20 * i, 80, 60));
        Attach(controls.back(), 100, AddImage(RGB(255, 80 * i, 0)));
    }
    const TPoint before = controls[0]->ClientOrigin();

    Form->SetBounds(Form->Left() + 37, Form->Top() - 11, Form->Width(), Form->Height());
    ASSERT_TRUE(WaitUntil([&] { return controls[0]->ClientOrigin().X == before.X + 37; }));
    ProcessEvents();

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("overlay " + std::to_string(i));
        ExpectOnControl(Blend->Store->Items[i]);
    }
    EXPECT_EQ(controls[0]->ClientOrigin().Y, before.Y - 11);
}

} // namespace
