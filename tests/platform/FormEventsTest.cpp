// A form's OnActivate and OnDestroy: when they are raised and what still
// exists when they are.

#include "TestSupport.h"

#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Windows.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts activations and sees the window procedure's WM_ACTIVATE, to prove
// the simulated activation reached the form.
class ActivationProbe {
public:
    explicit ActivationProbe(TForm* form) : FForm(form), FSaved(form->WindowProc())
    {
        form->OnActivate = TNotifyEvent::Bind<&ActivationProbe::Activate>(this);
        form->SetWindowProc(TWndMethod::Bind<&ActivationProbe::Proc>(this));
    }
    ~ActivationProbe()
    {
        FForm->SetWindowProc(FSaved);
        FForm->OnActivate = TNotifyEvent();
    }
    ActivationProbe(const ActivationProbe&) = delete;
    ActivationProbe& operator=(const ActivationProbe&) = delete;

    void Activate(TObject* sender)
    {
        EXPECT_EQ(sender, FForm);
        ++activations;
    }
    void Proc(TMessage& m)
    {
        if (m.Msg == WM_ACTIVATE)
            (m.WParam == WA_INACTIVE ? deactivateMessages : activateMessages)++;
        FSaved(m);
    }

    int activations = 0;
    int activateMessages = 0;
    int deactivateMessages = 0;

private:
    TForm* FForm;
    TWndMethod FSaved;
};

std::unique_ptr<TForm> MakeForm(int left)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(left, 100, 300, 200);
    return form;
}

// The window system gives the focus to a window of this program, or takes
// it away from the program (null), as when the user switches programs.
void ActivateWindow(QWidget* window)
{
    QApplication::setActiveWindow(window);
    ProcessEvents();
}

} // namespace

class FormActivate : public WindowCheckedTest {};

TEST_F(FormActivate, IsRaisedWhenTheFormIsFirstShown)
{
    auto form = MakeForm(100);
    ActivationProbe probe(form.get());

    ASSERT_TRUE(ShowAndWait(form.get()));
    ProcessEvents();

    EXPECT_EQ(probe.activations, 1);
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(TForm::ActiveForm(), form.get());
    // Showing it again while shown is not a new activation.
    form->Show();
    ProcessEvents();
    EXPECT_EQ(probe.activations, 1);
}

TEST_F(FormActivate, IsNotRaisedWhenComingBackFromAnotherProgram)
{
    auto form = MakeForm(100);
    ActivationProbe probe(form.get());
    ASSERT_TRUE(ShowAndWait(form.get()));
    QWidget* window = TopLevelWidgetOf(form.get());

    for (int round = 0; round < 2; ++round) {
        ActivateWindow(nullptr);
        ActivateWindow(window);
    }

    EXPECT_EQ(probe.deactivateMessages, 2);
    EXPECT_GE(probe.activateMessages, 2);
    EXPECT_EQ(probe.activations, 1);
}

TEST_F(FormActivate, IsNotRaisedWhenAModalBoxCloses)
{
    auto form = MakeForm(100);
    ActivationProbe probe(form.get());
    ASSERT_TRUE(ShowAndWait(form.get()));
    QWidget* window = TopLevelWidgetOf(form.get());

    // A modal box of the program, as a message box is: it takes the focus
    // while it runs and gives it back when it closes.
    QDialog box(window);
    box.setWindowTitle("About");
    bool ran = false;
    QTimer::singleShot(0, &box, [&] {
        ActivateWindow(&box);
        ran = true;
        box.accept();
    });
    box.exec();
    ActivateWindow(window);

    ASSERT_TRUE(ran);
    EXPECT_GE(probe.deactivateMessages, 1);
    EXPECT_EQ(probe.activations, 1);
    EXPECT_TRUE(form->Active());
}

TEST_F(FormActivate, IsRaisedAgainWhenTheFocusComesFromAnotherForm)
{
    auto first = MakeForm(100);
    auto second = MakeForm(450);
    ActivationProbe firstProbe(first.get());
    ActivationProbe secondProbe(second.get());
    int deactivations = 0;
    first->OnDeactivate = TNotifyEvent(&deactivations, [](void* n, TObject*) { ++*static_cast<int*>(n); });

    ASSERT_TRUE(ShowAndWait(first.get()));
    ASSERT_TRUE(ShowAndWait(second.get()));
    EXPECT_EQ(secondProbe.activations, 1);
    EXPECT_EQ(deactivations, 1);
    EXPECT_TRUE(second->Active());

    ActivateWindow(TopLevelWidgetOf(first.get()));
    EXPECT_EQ(firstProbe.activations, 2);
    EXPECT_TRUE(first->Active());

    // Away to another program and back to the same form: no new activation.
    ActivateWindow(nullptr);
    ActivateWindow(TopLevelWidgetOf(first.get()));
    EXPECT_EQ(firstProbe.activations, 2);

    ActivateWindow(TopLevelWidgetOf(second.get()));
    EXPECT_EQ(secondProbe.activations, 2);
    first->OnDeactivate = TNotifyEvent();
}

// ---- OnDestroy ----------------------------------------------------------------

namespace {

// A form class of the program, with its own fields and its OnDestroy
// handler a method of its own, as a form written for the class library has.
class TDestroyForm : public TForm {
public:
    TDestroyForm(TComponent* owner, std::vector<std::string>* log) : TForm(owner), FLog(log)
    {
        Panel1 = new TPanel(this);
        Panel1->SetName("Panel1");
        Panel1->SetParent(this);
        Image1 = new TImage(this);
        Image1->SetName("Image1");
        Image1->SetParent(Panel1);
        Engine = std::make_unique<std::string>("engine state");
        OnDestroy = TNotifyEvent::Bind<&TDestroyForm::FormDestroy>(this);
    }
    ~TDestroyForm() override { FLog->push_back("~TDestroyForm"); }

    void FormDestroy(TObject* sender)
    {
        FLog->push_back("FormDestroy");
        // Still the program's form, with its fields, components and windows.
        EXPECT_EQ(dynamic_cast<TDestroyForm*>(sender), this);
        ASSERT_TRUE(Engine);
        EXPECT_EQ(*Engine, "engine state");
        EXPECT_EQ(ComponentCount(), 2);
        EXPECT_EQ(FindComponent("Panel1"), Panel1);
        EXPECT_EQ(FindComponent("Image1"), Image1);
        EXPECT_EQ(Image1->Parent(), Panel1);
        if (HandleAllocated()) {
            EXPECT_EQ(IsWindow(Panel1->Handle()), 1);
            EXPECT_NE(WidgetOf(Image1), nullptr);
        }
        Engine.reset();
    }

    TPanel* Panel1;
    TImage* Image1;
    std::unique_ptr<std::string> Engine;

private:
    std::vector<std::string>* FLog;
};

} // namespace

class FormDestroy : public WindowCheckedTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FormDestroy, RunsBeforeTheFormAndItsComponentsGo)
{
    std::vector<std::string> log;
    auto* form = new TDestroyForm(nullptr, &log);
    if (GetParam()) {
        ASSERT_TRUE(ShowAndWait(form));
    }

    delete form;

    EXPECT_EQ(log, (std::vector<std::string>{"FormDestroy", "~TDestroyForm"}));
}

TEST_P(FormDestroy, RunsOnceWhenTheOwnerFreesTheForm)
{
    std::vector<std::string> log;
    {
        TComponent application(nullptr);
        auto* form = new TDestroyForm(&application, &log);
        if (GetParam()) {
            ASSERT_TRUE(ShowAndWait(form));
        }
    }
    EXPECT_EQ(log, (std::vector<std::string>{"FormDestroy", "~TDestroyForm"}));
}

INSTANTIATE_TEST_SUITE_P(Window, FormDestroy, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Shown" : "NeverShown";
                         });
