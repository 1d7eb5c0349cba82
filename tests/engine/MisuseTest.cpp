// Mistakes a caller can easily make: null arguments, a blended control or
// picture freed while its overlay is up, a detach from the control's own
// handler, a form destroyed without deleting its engine. Each ends in the
// class library's Exception or in a defined outcome; the sanitizer build
// proves that none touches freed memory.

#include "EngineFixture.h"

#include <functional>
#include <string>

namespace {

using MisuseTest = EngineTest;

// What a caller can see of the engine and the form, to show a call changed nothing.
struct Snapshot {
    std::vector<myControl*> Records;
    std::vector<TPanel*> Overlays;
    std::vector<int> Alphas;
    int Components = 0;
    TWndMethod FormProc;

    static Snapshot Of(const LAlphaBlend& blend, TForm* form)
    {
        Snapshot s;
        for (int i = 0; i < blend.Store->ItemCount; ++i) {
            s.Records.push_back(blend.Store->Items[i]);
            s.Overlays.push_back(blend.Store->Items[i]->Overlay);
            s.Alphas.push_back(AlphaOf(blend.Store->Items[i]->Overlay));
        }
        s.Components = form->ComponentCount();
        s.FormProc = form->WindowProc();
        return s;
    }
    bool operator==(const Snapshot&) const = default;
};

struct NullCall {
    const char* name;
    // Whether the control (c) has an overlay before the call.
    bool attached;
    bool nullControl;
    bool remove;
    // Words the message must hold for a developer to act on it.
    std::vector<std::string> mentions;
};

TEST_F(MisuseTest, NullArgumentsRaiseAnExceptionThatSaysWhatToPassAndChangeNothing)
{
    const NullCall calls[] = {
        {"null control, attach", false, true, false, {"no control", "null", "windowed control"}},
        {"null control, update", true, true, false, {"no control", "null", "windowed control"}},
        {"null control, detach", true, true, true, {"no control", "null", "windowed control"}},
        {"null picture, first attach", false, false, false, {"Memo7", "no picture", "null", "TImage"}},
    };
    ShowForm();
    MakeEngine();
    TPanel* other = AddControl(10, 10, 120, 80);
    Attach(other, 60, AddImage(clBlue));
    for (const NullCall& call : calls) {
        SCOPED_TRACE(call.name);
        TPanel* control = AddControl(150, 10, 120, 80);
        control->SetName("Memo7");
        if (call.attached)
            Attach(control, 30, AddImage(clRed));
        const TWndMethod controlProc = control->WindowProc();
        const Snapshot before = Snapshot::Of(*Blend, Form);

        std::string message;
        try {
            Blend->AlphaBlendControl(call.nullControl ? nullptr : control, 200, nullptr, call.remove);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            message = e.Message();
        }
        for (const std::string& word : call.mentions)
            EXPECT_NE(message.find(word), std::string::npos) << "'" << word << "' is missing from: " << message;
        EXPECT_TRUE(Snapshot::Of(*Blend, Form) == before);
        EXPECT_EQ(control->WindowProc(), controlProc);

        if (call.attached)
            Detach(control);
        delete control;
    }
    // An update may pass no picture: the overlay keeps its own.
    TImage* kept = RecordOf(*Blend, other)->Image;
    Attach(other, 100, nullptr);
    EXPECT_EQ(AlphaOf(RecordOf(*Blend, other)->Overlay), 155);
    EXPECT_EQ(RecordOf(*Blend, other)->Image, kept);
}

// What happens after a blended control is freed.
struct AfterFree {
    const char* name;
    std::function<void(LAlphaBlend*& blend, TForm* form, TPanel* survivor)> then;
};

class ControlFreedTest : public EngineTest, public ::testing::WithParamInterface<AfterFree> {};

TEST_P(ControlFreedTest, FreedControlTakesItsOverlayOutOfTheEngine)
{
    ShowForm();
    MakeEngine();
    TPanel* a = AddControl(10, 10, 120, 80);
    TPanel* b = AddControl(150, 10, 120, 80);
    TPanel* c = AddControl(10, 120, 120, 80);
    TImage* imageB = AddImage(clLime);
    Attach(a, 10, AddImage(clRed));
    Attach(b, 20, imageB);
    Attach(c, 30, AddImage(clBlue));
    myControl* recordB = RecordOf(*Blend, b);
    myControl* recordA = RecordOf(*Blend, a);
    myControl* recordC = RecordOf(*Blend, c);
    TPanel* overlayPanelB = recordB->Overlay;
    const HWND overlayB = overlayPanelB->Handle();
    FreeWatcher watcher;
    watcher.Watch(overlayPanelB);
    watcher.Watch(imageB);

    delete b;

    // The others keep their order, their hooks and their overlays.
    ASSERT_EQ(Blend->Store->ItemCount, 2);
    EXPECT_EQ(Blend->Store->Items[0], recordA);
    EXPECT_EQ(Blend->Store->Items[1], recordC);
    EXPECT_EQ(a->WindowProc(), HookOf(recordA));
    EXPECT_EQ(c->WindowProc(), HookOf(recordC));
    // The freed control's overlay is gone from the form and the screen; its
    // picture stays the form's, out of sight.
    EXPECT_TRUE(watcher.Freed(overlayPanelB));
    EXPECT_EQ(recordB->Overlay, nullptr);
    EXPECT_FALSE(IsWindow(overlayB));
    EXPECT_EQ(OverlayPanelsOf(Form), 2);
    EXPECT_FALSE(watcher.Freed(imageB));
    EXPECT_EQ(imageB->Parent(), Form);
    EXPECT_FALSE(imageB->Visible());

    GetParam().then(Blend, Form, c);
    ProcessEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ControlFreedTest,
    ::testing::Values(
        AfterFree{"FormMoves",
                  [](LAlphaBlend*& blend, TForm* form, TPanel* survivor) {
                      form->SetLeft(form->Left() + 17);
                      form->Perform(WM_MOVE);
                      const TPoint origin = survivor->ClientOrigin();
                      EXPECT_EQ(RecordOf(*blend, survivor)->Overlay->Left(), origin.X);
                      EXPECT_EQ(RecordOf(*blend, survivor)->Overlay->Top(), origin.Y);
                  }},
        AfterFree{"UpdateAndDetachOfTheOthers",
                  [](LAlphaBlend*& blend, TForm*, TPanel* survivor) {
                      blend->AlphaBlendControl(survivor, 0, nullptr, false);
                      EXPECT_EQ(AlphaOf(RecordOf(*blend, survivor)->Overlay), 255);
                      blend->AlphaBlendControl(survivor, 0, nullptr, true);
                      EXPECT_EQ(blend->Store->ItemCount, 1);
                  }},
        AfterFree{"EngineDeleted",
                  [](LAlphaBlend*& blend, TForm* form, TPanel*) {
                      delete blend;
                      blend = nullptr;
                      EXPECT_EQ(OverlayPanelsOf(form), 0);
                  }}),
    [](const ::testing::TestParamInfo<AfterFree>& p) { return std::string(p.param.name); });

TEST_F(MisuseTest, FreedPictureLeavesABlankOverlayThatStillUpdatesAndDetaches)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(10, 10, 120, 80);
    TImage* image = AddImage(clRed);
    Attach(control, 10, image);
    myControl* r = RecordOf(*Blend, control);

    delete image;

    EXPECT_EQ(r->Image, nullptr);
    EXPECT_EQ(Blend->Store->ItemCount, 1);
    Attach(control, 50, nullptr);
    EXPECT_EQ(AlphaOf(r->Overlay), 205);
    Detach(control);
    EXPECT_EQ(Blend->Store->ItemCount, 0);
    EXPECT_EQ(OverlayPanelsOf(Form), 0);
}

// Detaches its control's overlay when the control handles WM_USER.
struct DetachOnMessage {
    TWndMethod Next;
    LAlphaBlend* Blend = nullptr;
    TWinControl* Control = nullptr;

    void Proc(TMessage& message)
    {
        Next(message);
        if (message.Msg == WM_USER)
            Blend->AlphaBlendControl(Control, 0, nullptr, true);
    }
};

TEST_F(MisuseTest, DetachFromTheControlsOwnHandlerTouchesNoFreedOverlay)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(10, 10, 120, 80);
    DetachOnMessage& handler = Keep<DetachOnMessage>();
    handler.Next = control->WindowProc();
    handler.Blend = Blend;
    handler.Control = control;
    control->SetWindowProc(TWndMethod::Bind<&DetachOnMessage::Proc>(&handler));
    Attach(control, 10, AddImage(clRed));

    control->Perform(WM_USER);

    EXPECT_EQ(Blend->Store->ItemCount, 0);
    EXPECT_EQ(control->WindowProc(), TWndMethod::Bind<&DetachOnMessage::Proc>(&handler));
    EXPECT_EQ(OverlayPanelsOf(Form), 0);
}

TEST_F(MisuseTest, FormDestroyedWithoutDeletingItsEngineLeavesTheEngineEmptyAndSafe)
{
    for (bool controlsFirst : {true, false}) {
        SCOPED_TRACE(controlsFirst ? "controls made before the engine" : "controls made after the engine");
        if (!Form) {
            Form = new TForm(nullptr);
            Form->SetBounds(120, 90, 460, 340);
        }
        ShowForm();
        std::vector<TPanel*> controls;
        if (!controlsFirst)
            MakeEngine();
        for (int i = 0; i < 3; ++i)
            controls.push_back(AddControl(10 + 130 * i, 10, 120, 80));
        if (controlsFirst)
            MakeEngine();
        for (int i = 0; i < 3; ++i)
            Attach(controls[size_t(i)], 40 * i, AddImage(clRed));
        FreeWatcher watcher;
        myForm* store = Blend->Store;
        watcher.Watch(store);

        // Messages while the form goes run through no freed hook or record.
        Form->Perform(WM_MOVE);
        delete Form;
        Form = nullptr;

        EXPECT_TRUE(watcher.Freed(store));
        EXPECT_EQ(Blend->Store, nullptr);
        EXPECT_EQ(Blend->HostForm, nullptr);
        try {
            Blend->AlphaBlendControl(nullptr, 0, nullptr, false);
            ADD_FAILURE() << "no exception from an engine whose form is gone";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find("OnDestroy"), std::string::npos) << e.Message();
        }
        // Deleting the engine now frees it and touches nothing else.
        delete Blend;
        Blend = nullptr;
        ProcessEvents();
    }
}

} // namespace
