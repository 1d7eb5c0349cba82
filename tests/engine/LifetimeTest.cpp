// Creating and deleting the engine: what it does to the host form, and what
// teardown gives back and frees.

#include "EngineFixture.h"

#include <QApplication>

namespace {

using LifetimeTest = EngineTest;

TEST_F(LifetimeTest, ConstructionHooksTheFormAndDeletionGivesItsProcedureBack)
{
    MessageLog& formLog = Keep<MessageLog>();
    for (bool customProc : {false, true}) {
        SCOPED_TRACE(customProc ? "form with a procedure of its own" : "form with its default procedure");
        if (customProc)
            formLog.InstallOn(Form);
        const TWndMethod before = Form->WindowProc();
        Form->SetAutoScroll(true);

        MakeEngine();
        myForm* store = Blend->Store;
        EXPECT_EQ(Blend->HostForm, Form);
        EXPECT_TRUE(OwnsComponent(Form, store));
        EXPECT_EQ(store->Parent(), nullptr);
        EXPECT_FALSE(store->HandleAllocated());
        EXPECT_EQ(store->OldFormWndProc, before);
        EXPECT_EQ(store->ItemCount, 0);
        for (myControl* item : store->Items)
            EXPECT_EQ(item, nullptr);
        EXPECT_EQ(Form->WindowProc(), HookOf(store));
        EXPECT_FALSE(Form->AutoScroll());

        FreeWatcher watcher;
        watcher.Watch(store);
        delete Blend;
        Blend = nullptr;

        EXPECT_EQ(Form->WindowProc(), before);
        EXPECT_FALSE(Form->AutoScroll());
        EXPECT_TRUE(watcher.Freed(store));
        EXPECT_FALSE(OwnsComponent(Form, store));
    }
    // The form still handles its messages through what it had.
    formLog.Seen.clear();
    Form->Perform(WM_MOVE);
    EXPECT_EQ(formLog.Seen, std::vector<unsigned>{WM_MOVE});
}

TEST_F(LifetimeTest, TeardownGivesBackEveryProcedureAndFreesOverlaysWithTheirPictures)
{
    ShowForm();
    MakeEngine();
    TPanel* a = AddControl(10, 10, 120, 80);
    TPanel* b = AddControl(150, 10, 120, 80);
    TPanel* c = AddControl(10, 120, 120, 80);
    TPanel* d = AddControl(150, 120, 120, 80);
    TImage* imageA = AddImage(clRed);
    TImage* imageB = AddImage(clBlue);
    TImage* imageC = AddImage(clLime);
    TImage* imageD = AddImage(clYellow);
    MessageLog& logB = Keep<MessageLog>();
    logB.InstallOn(b);
    const TWndMethod beforeA = a->WindowProc(), beforeB = b->WindowProc(), beforeC = c->WindowProc(),
                     beforeD = d->WindowProc();

    Attach(a, 100, imageA);
    Attach(b, 0, imageB);
    Attach(c, 255, imageC);
    Attach(d, 40, imageD);
    // A detached control's picture is back on the form and stays.
    Detach(d);

    FreeWatcher watcher;
    std::vector<HWND> overlayHandles;
    std::vector<myControl*> records;
    for (int i = 0; i < Blend->Store->ItemCount; ++i) {
        myControl* r = Blend->Store->Items[i];
        records.push_back(r);
        watcher.Watch(r);
        watcher.Watch(r->Overlay);
        overlayHandles.push_back(r->Overlay->Handle());
    }
    for (TImage* image : {imageA, imageB, imageC, imageD})
        watcher.Watch(image);
    ASSERT_EQ(OverlayPanelsOf(Form), 3);
    const TWndMethod formHook = Form->WindowProc();

    delete Blend;
    Blend = nullptr;

    EXPECT_EQ(a->WindowProc(), beforeA);
    EXPECT_EQ(b->WindowProc(), beforeB);
    EXPECT_EQ(c->WindowProc(), beforeC);
    EXPECT_EQ(d->WindowProc(), beforeD);
    EXPECT_NE(Form->WindowProc(), formHook);

    // No overlay is left: not as a component, not as a window.
    EXPECT_EQ(OverlayPanelsOf(Form), 0);
    for (HWND handle : overlayHandles)
        EXPECT_FALSE(IsWindow(handle));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != TopLevelWidgetOf(Form)) {
            EXPECT_FALSE(top->isVisible()) << "a stray window is on screen";
        }
    }

    // The pictures inside overlays went with them; the detached one stays.
    EXPECT_TRUE(watcher.Freed(imageA));
    EXPECT_TRUE(watcher.Freed(imageB));
    EXPECT_TRUE(watcher.Freed(imageC));
    EXPECT_FALSE(watcher.Freed(imageD));
    EXPECT_FALSE(OwnsComponent(Form, imageA));
    EXPECT_FALSE(OwnsComponent(Form, imageB));
    EXPECT_FALSE(OwnsComponent(Form, imageC));
    EXPECT_TRUE(OwnsComponent(Form, imageD));
    EXPECT_EQ(imageD->Parent(), Form);

    // The records are the form's to free, later.
    for (myControl* r : records) {
        EXPECT_FALSE(watcher.Freed(r));
        EXPECT_TRUE(OwnsComponent(Form, r));
        EXPECT_EQ(r->Overlay, nullptr);
        EXPECT_FALSE(r->OldWndProc.Assigned());
    }

    // Messages after teardown reach nothing that was freed.
    logB.Seen.clear();
    EXPECT_EQ(b->Perform(WM_USER + 1), 0);
    EXPECT_EQ(logB.Seen, std::vector<unsigned>{WM_USER + 1});
    a->SetBounds(20, 30, 60, 40);
    Form->SetLeft(Form->Left() + 7);
    ProcessEvents();
    Form->Perform(WM_MOVE);

    // The form then frees the records with its other components.
    delete Form;
    Form = nullptr;
    for (myControl* r : records)
        EXPECT_TRUE(watcher.Freed(r));
}

} // namespace
