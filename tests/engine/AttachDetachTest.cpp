// Attaching, updating and detaching overlays: the list of records, the hooks,
// the overlay window and where the picture goes.

#include "EngineFixture.h"

#include <climits>

namespace {

using AttachDetachTest = EngineTest;

// Follows one attach from the record through the hook and the window styles to a real click on the
// control.
TEST_F(AttachDetachTest, AttachLaysALayeredMouseTransparentOverlayOnTheControl)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(40, 50, 150, 90);
    TImage* image = AddImage(clRed);
    MessageLog& log = Keep<MessageLog>();
    // Installed before the attach, so the log's method is the procedure the engine has to save in
    // OldWndProc and pass messages on to.
    log.InstallOn(control);
    // Taken once the control and the picture exist, so the two components found later are exactly
    // the record and the overlay.
    const int formComponents = Form->ComponentCount();

    Attach(control, 128, image);

    ASSERT_EQ(Blend->Store->ItemCount, 1);
    myControl* r = Blend->Store->Items[0];
    EXPECT_EQ(r->Target, control);
    EXPECT_EQ(r->Image, image);
    ASSERT_NE(r->Overlay, nullptr);
    EXPECT_EQ(r->OldWndProc, log.Method());
    EXPECT_EQ(control->WindowProc(), HookOf(r));
    EXPECT_TRUE(OwnsComponent(Form, r));
    EXPECT_TRUE(OwnsComponent(Form, r->Overlay));
    EXPECT_EQ(Form->ComponentCount(), formComponents + 2);

    TPanel* overlay = r->Overlay;
    EXPECT_EQ(overlay->Caption(), "LVex.module");
    EXPECT_EQ(overlay->Color(), clWhite);
    EXPECT_EQ(overlay->BevelOuter(), bvNone);
    EXPECT_EQ(overlay->BevelWidth(), 0);
    EXPECT_TRUE(overlay->DoubleBuffered());
    ExpectOnControl(r);

    // The form's style, made a layered, mouse-transparent tool window owned by the form.
    const LONG style = GetWindowLongA(overlay->Handle(), GWL_EXSTYLE);
    const LONG formStyle = GetWindowLongA(Form->Handle(), GWL_EXSTYLE);
    // The value is built from the form's own bits and compared as a whole, so a stray extra bit
    // fails as well.
    EXPECT_EQ(style, (formStyle | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT) & ~WS_EX_APPWINDOW);
    EXPECT_EQ(GetParent(overlay->Handle()), Form->Handle());
    EXPECT_EQ(AlphaOf(overlay), 127);
    EXPECT_TRUE(IsWindowVisible(overlay->Handle()));

    // The picture fills the overlay from its top-left corner.
    EXPECT_EQ(image->Parent(), overlay);
    // The picture takes the control's size, 150 by 90, in place of the 40 by 30 it was made with.
    EXPECT_EQ(image->BoundsRect(), Bounds(0, 0, 150, 90));

    // Input goes through the overlay to the control.
    EXPECT_EQ(WindowFromPoint(ScreenCentreOf(control)), control->Handle());
    // Drops what the attach itself sent, so that a button press found below can only come from the
    // click.
    log.Seen.clear();
    ClickAt(Form, ScreenCentreOf(control));
    EXPECT_NE(std::find(log.Seen.begin(), log.Seen.end(), WM_LBUTTONDOWN), log.Seen.end());
}

TEST_F(AttachDetachTest, SecondCallIsAnUpdateThatKeepsRecordOverlayAndPicture)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(40, 50, 150, 90);
    TImage* image = AddImage(clRed);
    TImage* other = AddImage(clBlue);
    Attach(control, 10, image);
    myControl* r = Blend->Store->Items[0];
    TPanel* overlay = r->Overlay;
    const TWndMethod old = r->OldWndProc;
    const int formComponents = Form->ComponentCount();

    // The control already has a record, so only the level counts: 255 - 200 = 55. The second
    // picture is ignored and stays on the form where it was.
    Attach(control, 200, other);

    ASSERT_EQ(Blend->Store->ItemCount, 1);
    EXPECT_EQ(Blend->Store->Items[0], r);
    EXPECT_EQ(r->Overlay, overlay);
    EXPECT_EQ(r->Image, image);
    // Had the update saved the current procedure again, OldWndProc would be the hook itself and a
    // message would be passed round in circles.
    EXPECT_EQ(r->OldWndProc, old);
    EXPECT_EQ(control->WindowProc(), HookOf(r));
    EXPECT_EQ(Form->ComponentCount(), formComponents);
    EXPECT_EQ(AlphaOf(overlay), 55);
    EXPECT_EQ(image->Parent(), overlay);
    EXPECT_EQ(other->Parent(), Form);
    EXPECT_EQ(other->BoundsRect(), Bounds(300, 200, 40, 30));
    ExpectOnControl(r);
}

TEST_F(AttachDetachTest, DetachGivesBackTheProcedureAndPutsThePictureOnTheForm)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(40, 50, 150, 90);
    TImage* image = AddImage(clRed);
    MessageLog& log = Keep<MessageLog>();
    log.InstallOn(control);
    Attach(control, 128, image);
    myControl* r = Blend->Store->Items[0];
    TPanel* overlay = r->Overlay;
    // After Detach the overlay pointer may no longer be followed, so the watcher records the
    // deletion and the window handle is copied beforehand.
    FreeWatcher watcher;
    watcher.Watch(overlay);
    watcher.Watch(r);
    const HWND overlayHandle = overlay->Handle();
    // The picture keeps the size the control had at attach time.
    control->SetBounds(60, 70, 100, 40);

    Detach(control);

    EXPECT_EQ(Blend->Store->ItemCount, 0);
    EXPECT_EQ(control->WindowProc(), log.Method());
    EXPECT_TRUE(watcher.Freed(overlay));
    EXPECT_FALSE(IsWindow(overlayHandle));
    EXPECT_EQ(OverlayPanelsOf(Form), 0);
    // The record leaves the list but is not freed; it stays a component of the form. Code that
    // holds the pointer can still compare it after a detach.
    EXPECT_FALSE(watcher.Freed(r));
    EXPECT_TRUE(OwnsComponent(Form, r));
    EXPECT_EQ(image->Parent(), Form);
    EXPECT_EQ(image->BoundsRect(), Bounds(0, 0, 150, 90));
    EXPECT_TRUE(OwnsComponent(Form, image));

    // Messages reach the control through its own procedure only.
    log.Seen.clear();
    control->Perform(WM_USER + 3);
    // Comparing the whole list also catches a message that is delivered twice.
    EXPECT_EQ(log.Seen, std::vector<unsigned>{WM_USER + 3});

    // The control can be blended again with the same picture.
    Attach(control, 0, image);
    ASSERT_EQ(Blend->Store->ItemCount, 1);
    EXPECT_EQ(image->Parent(), Blend->Store->Items[0]->Overlay);
    // The new attach takes the control's present size, 100 by 40, not the 150 by 90 the picture
    // still had.
    EXPECT_EQ(image->BoundsRect(), Bounds(0, 0, 100, 40));
    EXPECT_EQ(AlphaOf(Blend->Store->Items[0]->Overlay), 255);
}

TEST_F(AttachDetachTest, DetachKeepsTheOrderAndHooksOfTheOthers)
{
    ShowForm();
    MakeEngine();
    std::vector<TPanel*> controls;
    std::vector<TImage*> images;
    std::vector<MessageLog*> logs;
    // Each control gets its own log, colour and level. The alphas are 255, 235, 215, 195 and 175,
    // so records that got mixed up show.
    for (int i = 0; i < 5; ++i) {
        controls.push_back(AddControl(10 + 80 * i, 20, 70, 60));
        images.push_back(AddImage(RGB(40 * i, 0, 255 - 40 * i)));
        logs.push_back(&Keep<MessageLog>());
        logs.back()->InstallOn(controls.back());
        Attach(controls.back(), 20 * i, images.back());
    }
    // The records in attach order, copied because the engine's array closes its gaps as controls
    // are detached.
    std::vector<myControl*> records(Blend->Store->Items, Blend->Store->Items + 5);

    // From the middle, then the last, then the first.
    struct Step {
        // Both fields hold indexes from the attach order, not positions in the engine's list,
        // which shift with each step.
        int control;
        std::vector<int> remaining;
    };
    const Step steps[] = {{2, {0, 1, 3, 4}}, {4, {0, 1, 3}}, {0, {1, 3}}};
    for (const Step& step : steps) {
        SCOPED_TRACE("detach control " + std::to_string(step.control));
        Detach(controls[step.control]);
        EXPECT_EQ(controls[step.control]->WindowProc(), logs[step.control]->Method());
        EXPECT_EQ(images[step.control]->Parent(), Form);
        ASSERT_EQ(Blend->Store->ItemCount, static_cast<int>(step.remaining.size()));
        for (size_t i = 0; i < step.remaining.size(); ++i) {
            // i is the present position and k the original index. After control 2 is gone,
            // position 2 holds control 3, whose alpha must still be 255 - 60 = 195.
            const int k = step.remaining[i];
            myControl* r = Blend->Store->Items[i];
            EXPECT_EQ(r, records[k]);
            EXPECT_EQ(r->Target, controls[k]);
            EXPECT_EQ(controls[k]->WindowProc(), HookOf(r));
            EXPECT_EQ(r->OldWndProc, logs[k]->Method());
            EXPECT_EQ(images[k]->Parent(), r->Overlay);
            EXPECT_EQ(AlphaOf(r->Overlay), 255 - 20 * k);
        }
    }
    // The ones left still follow their controls.
    controls[3]->SetBounds(200, 150, 50, 50);
    // Controls 1 and 3 are left, so position 1 is the record of control 3.
    ExpectOnControl(Blend->Store->Items[1]);
}

TEST_F(AttachDetachTest, DetachOfAControlWithoutOverlayChangesNothing)
{
    ShowForm();
    MakeEngine();
    TPanel* stranger = AddControl(300, 20, 60, 60);
    TImage* strangersImage = AddImage(clGreen);
    const TWndMethod strangersProc = stranger->WindowProc();

    // On an empty list, then with other overlays, then for a control detached already.
    Detach(stranger);
    EXPECT_EQ(Blend->Store->ItemCount, 0);

    TPanel* a = AddControl(10, 20, 60, 60);
    TPanel* b = AddControl(100, 20, 60, 60);
    Attach(a, 1, AddImage(clRed));
    Attach(b, 2, AddImage(clBlue));
    Detach(b);
    // Taken after b was detached, so it holds a's record alone.
    std::vector<myControl*> before(Blend->Store->Items, Blend->Store->Items + Blend->Store->ItemCount);
    const int components = Form->ComponentCount();
    // This is b's procedure after its first detach. A second detach must not install anything
    // again.
    const TWndMethod bProc = b->WindowProc();

    for (TPanel* control : {stranger, b}) {
        Detach(control);
        ASSERT_EQ(Blend->Store->ItemCount, 1);
        EXPECT_EQ(Blend->Store->Items[0], before[0]);
        EXPECT_EQ(a->WindowProc(), HookOf(before[0]));
        EXPECT_EQ(Form->ComponentCount(), components);
    }
    EXPECT_EQ(stranger->WindowProc(), strangersProc);
    EXPECT_EQ(b->WindowProc(), bProc);
    EXPECT_EQ(strangersImage->Parent(), Form);
    EXPECT_EQ(strangersImage->BoundsRect(), Bounds(300, 200, 40, 30));
    // a was attached at level 1, so 254 shows that the vain detaches left its overlay alone.
    EXPECT_EQ(AlphaOf(before[0]->Overlay), 254);
}

// A level handed to Attach and the alpha its overlay must then have, which is 255 - (level & 255).
struct LevelCase {
    int level;
    int alpha;
};

class LevelTest : public EngineTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, AlphaIs255MinusTheLowByteOfTheLevel)
{
    MakeEngine();
    TPanel* control = AddControl(10, 20, 60, 60);
    TImage* image = AddImage(clRed);

    Attach(control, GetParam().level, image);
    TPanel* overlay = Blend->Store->Items[0]->Overlay;
    EXPECT_EQ(AlphaOf(overlay), GetParam().alpha) << "at attach";

    // An update from another level lands on the same alpha.
    Attach(control, GetParam().level + 77, image);
    Attach(control, GetParam().level, image);
    EXPECT_EQ(AlphaOf(overlay), GetParam().alpha) << "at update";
}

// Only the low byte counts, also for negative levels in two's complement: 383 is 256 + 127 and
// gives 128, and -129 has the low byte 127 and gives 128 too. INT_MAX - 77 ends in 255 - 77 = 178
// and gives 77.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTest,
                         ::testing::Values(LevelCase{0, 255}, LevelCase{128, 127}, LevelCase{255, 0},
                                           LevelCase{256, 255}, LevelCase{-1, 0}, LevelCase{200, 55},
                                           LevelCase{383, 128}, LevelCase{-256, 255}, LevelCase{-129, 128},
                                           LevelCase{INT_MIN, 255}, LevelCase{INT_MAX - 77, 77}),
                         [](const ::testing::TestParamInfo<LevelCase>& p) {
                             // A test name holds letters, digits and '_' only: no minus sign.
                             const long long level = p.param.level;
                             // The level was widened to long long because -INT_MIN does not fit an
                             // int. The case -129 is named LevelMinus129GivesAlpha128.
                             return (level < 0 ? "LevelMinus" : "Level") + std::to_string(level < 0 ? -level : level) +
                                    "GivesAlpha" + std::to_string(p.param.alpha);
                         });

TEST_F(AttachDetachTest, The129thAttachIsRefusedBeforeAnythingChanges)
{
    ShowForm();
    MakeEngine();
    std::vector<TPanel*> controls;
    std::vector<TImage*> images;
    // One control more than fits. They stand 30 to a row, 14 pixels apart and 12 wide, so none
    // overlap; the last, number 128, is at (116, 60).
    for (int i = 0; i < MaxOverlays + 1; ++i) {
        controls.push_back(AddControl(4 + 14 * (i % 30), 4 + 14 * (i / 30), 12, 12));
        images.push_back(AddImage(RGB(i, 255 - i, 128), 12, 12));
    }
    for (int i = 0; i < MaxOverlays; ++i)
        Attach(controls[i], i, images[i]);
    ASSERT_EQ(Blend->Store->ItemCount, MaxOverlays);

    TPanel* extra = controls[MaxOverlays];
    TImage* extraImage = images[MaxOverlays];
    std::vector<myControl*> before(Blend->Store->Items, Blend->Store->Items + MaxOverlays);
    // Everything the refused attach might touch is noted first: the list, the form's components,
    // the control's procedure and the picture's place.
    const int components = Form->ComponentCount();
    const TWndMethod extraProc = extra->WindowProc();
    const TRect extraImageBounds = extraImage->BoundsRect();

    try {
        Attach(extra, 0, extraImage);
        FAIL() << "the 129th attach went through";
    } catch (const Exception& e) {
        // The message has to name the limit, so a change of MaxOverlays must be carried over to
        // this text.
        EXPECT_NE(e.Message().find("128"), std::string::npos) << e.Message();
    }

    EXPECT_EQ(Blend->Store->ItemCount, MaxOverlays);
    // Compares the pointers position by position, so a reordered list fails too.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Blend->Store->Items));
    EXPECT_EQ(Form->ComponentCount(), components);
    EXPECT_EQ(OverlayPanelsOf(Form), MaxOverlays);
    EXPECT_EQ(extra->WindowProc(), extraProc);
    EXPECT_EQ(extraImage->Parent(), Form);
    EXPECT_EQ(extraImage->BoundsRect(), extraImageBounds);

    // The 128 still update and detach; then there is room again.
    Attach(controls[57], 0, extraImage);
    EXPECT_EQ(AlphaOf(before[57]->Overlay), 255);
    EXPECT_EQ(extraImage->Parent(), Form);
    Detach(controls[0]);
    EXPECT_EQ(Blend->Store->ItemCount, MaxOverlays - 1);
    // The others move up by one, which frees the last position for the next attach.
    EXPECT_EQ(Blend->Store->Items[0], before[1]);
    Attach(extra, 128, extraImage);
    ASSERT_EQ(Blend->Store->ItemCount, MaxOverlays);
    myControl* last = Blend->Store->Items[MaxOverlays - 1];
    EXPECT_EQ(last->Target, extra);
    EXPECT_EQ(extra->WindowProc(), HookOf(last));
    EXPECT_EQ(AlphaOf(last->Overlay), 127);
    // Control 0 was detached above, so this is a new attach and not an update, and the list is
    // full again.
    EXPECT_THROW(Attach(controls[0], 0, images[0]), Exception);
}

} // namespace
