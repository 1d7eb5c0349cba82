// The application object: its title, its run of the message loop, and the
// error box for exceptions that escape event handlers.

#include "ApplicationTesting.h"

#include <ComCtrls.h>
#include <StdCtrls.h>

#include <QTimer>

#include <filesystem>
#include <stdexcept>

namespace {

TEST_F(AppTest, TitleDefaultsToTheExecutableNameWithoutFolderOrExtension)
{
    // The link /proc/self/exe leads to the running program's path; stem() drops the folder and the
    // last extension.
    std::string expected = std::filesystem::read_symlink("/proc/self/exe").stem().string();
    EXPECT_EQ(Application->Title(), expected);
    // Pins the literal name as well, so the test depends on the program being built as
    // test_controls.
    EXPECT_EQ(Application->Title(), "test_controls");

    Application->SetTitle("Project1");
    EXPECT_EQ(Application->Title(), "Project1");
}

// One exception and the text its box must show. An exception_ptr can hold any thrown type, even an
// int. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct ErrorCase {
    const char* name;
    std::exception_ptr error;
    std::string shown;
};

class ErrorBoxTest : public AppTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorBoxTest, ShowsTheMessageWithTheTitleAnErrorIconAndOk)
{
    // Must exist before the exception is handled, so that the box is recorded.
    ModalBoxRecorder recorder;
    Application->HandleException(GetParam().error);

    // Stops the test here when no box came, because the next line reads the first element.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    const TModalBoxInfo& box = recorder.boxes[0];
    EXPECT_EQ(box.Caption, Application->Title());
    EXPECT_EQ(box.Text, GetParam().shown);
    EXPECT_EQ(box.Icon, TModalBoxIcon::Error);
    EXPECT_EQ(box.Buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(box.Modal);
}

// Covers the class library's exceptions, a derived one, a standard one and a thrown value that is
// no exception. The int 42 has no message, so its box is empty but still appears. Line breaks and
// leading spaces must arrive unchanged.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, ErrorBoxTest,
    ::testing::Values(
        ErrorCase{"ClassLibrary", std::make_exception_ptr(Exception("Control has no parent window")),
                  "Control has no parent window"},
        ErrorCase{"Derived", std::make_exception_ptr(EInvalidOperation("Cannot focus")), "Cannot focus"},
        ErrorCase{"Standard", std::make_exception_ptr(std::runtime_error("out of range")), "out of range"},
        ErrorCase{"EmptyMessage", std::make_exception_ptr(Exception("")), ""},
        ErrorCase{"NotAnException", std::make_exception_ptr(42), ""},
        ErrorCase{"MultiLine", std::make_exception_ptr(Exception("first\n  second")), "first\n  second"}),
    [](const ::testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

TEST_F(AppTest, ShowExceptionShowsWhatTheExceptionSays)
{
    ModalBoxRecorder recorder;
    // Takes the exception itself, where HandleException takes an exception_ptr. A standard
    // exception is enough; it need not derive from the class library's Exception.
    Application->ShowException(std::logic_error("not a class-library error"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].Text, "not a class-library error");
    EXPECT_EQ(recorder.boxes[0].Icon, TModalBoxIcon::Error);
}

// Stands in for a program's own OnException handler. It records the sender and message before it
// may throw, so a failing call is logged too.
struct ExceptionLog {
    std::vector<std::string> messages;
    TObject* sender = nullptr;
    bool rethrow = false;
    void Handle(TObject* Sender, const std::exception& E)
    {
        sender = Sender;
        messages.emplace_back(E.what());
        if (rethrow)
            throw Exception("handler failed");
    }
};

TEST_F(AppTest, OnExceptionTakesThePlaceOfTheErrorBox)
{
    ModalBoxRecorder recorder;
    ExceptionLog log;
    Application->OnException = TExceptionEvent::Bind<&ExceptionLog::Handle>(&log);

    Application->HandleException(std::make_exception_ptr(Exception("quiet")));
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(log.messages, std::vector<std::string>{"quiet"});
    // The sender is the application object, since no control is involved in a direct call to
    // HandleException.
    EXPECT_EQ(log.sender, Application);

    // A handler that fails itself ends in the error box, not in the loop.
    log.rethrow = true;
    Application->HandleException(std::make_exception_ptr(Exception("second")));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // The box carries the handler's own failure, not the message "second" that the handler was
    // given.
    EXPECT_EQ(recorder.boxes[0].Text, "handler failed");
}

TEST_F(AppTest, CreateFormMakesTheFirstFormTheMainForm)
{
    TForm* first = nullptr;
    TForm* second = nullptr;
    Application->CreateForm(&first);
    Application->CreateForm(&second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Application->MainForm(), first);
    // Both forms are owned by the application, so the test does not delete them.
    EXPECT_EQ(first->Owner(), Application);
    EXPECT_EQ(second->Owner(), Application);
}

TEST_F(AppTest, RunShowsTheMainFormAndReturnsWhenItCloses)
{
    TForm* form = nullptr;
    Application->CreateForm(&form);
    bool visibleWhileRunning = false;
    // Queued before Run, because Run does not return until the loop ends. The timer fires inside
    // the loop, looks at the form and then closes it, which lets Run return.
    QTimer::singleShot(0, [&] {
        visibleWhileRunning = form->Visible() && WidgetOf(form)->isVisible();
        form->Close();
    });

    Application->Run();

    EXPECT_TRUE(visibleWhileRunning);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Application->MainForm(), form) << "closing hides the main form; it is freed with the application";
}

TEST_F(AppTest, ClosingAnotherFormDoesNotEndTheLoop)
{
    TForm* main = nullptr;
    TForm* other = nullptr;
    Application->CreateForm(&main);
    Application->CreateForm(&other);
    std::vector<std::string> steps;
    QTimer::singleShot(0, [&] {
        other->Show();
        other->Close();
        // Taken right after the other form closed, to show that its closing did not mark the
        // application as terminated.
        steps.push_back(Application->Terminated() ? "terminated" : "running");
        // Still in the loop: this one gets its turn.
        QTimer::singleShot(0, [&] {
            steps.push_back("main closes");
            main->Close();
        });
    });

    Application->Run();

    EXPECT_EQ(steps, (std::vector<std::string>{"running", "main closes"}));
}

TEST_F(AppTest, RunReturnsAtOnceWhenTheMainFormClosesWhileShown)
{
    TForm* form = nullptr;
    Application->CreateForm(&form);
    // Closes the form from its own OnShow, so the request to end arrives while Run is still
    // showing the form. Run must notice it and not wait for a second close. The object lives until
    // the end of the test, past the call of Run.
    struct Closer {
        TForm* form;
        void Show(TObject*) { form->Close(); }
    } closer{form};
    form->OnShow = TNotifyEvent::Bind<&Closer::Show>(&closer);

    Application->Run();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(form->Visible());
}

TEST_F(AppTest, RunReturnsWhenTheMainFormIsFreed)
{
    TForm* form = nullptr;
    Application->CreateForm(&form);
    // Frees the form without closing it. The local pointer is stale from then on, so the checks
    // below ask only the application.
    QTimer::singleShot(0, [&] { delete form; });

    Application->Run();

    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(AppTest, ProcessMessagesHandlesWhatIsWaiting)
{
    bool ran = false;
    // A timer of zero delay is due as soon as events are processed, so one call of ProcessMessages
    // is enough and Run is not needed.
    QTimer::singleShot(0, [&] { ran = true; });
    Application->ProcessMessages();
    EXPECT_TRUE(ran);
}

// A handler that fails each time it is called. It counts before it throws, so clicks includes the
// failed calls. Despite the name Click, the tests below also bind it to form events and to a
// scroll bar's OnChange.
struct ThrowingHandler {
    std::string message;
    int clicks = 0;
    void Click(TObject*)
    {
        ++clicks;
        throw Exception(message);
    }
};

TEST_F(AppTest, AnExceptionInAnEventHandlerIsShownAndTheLoopGoesOn)
{
    TForm* form = nullptr;
    Application->CreateForm(&form);
    form->SetBounds(100, 100, 300, 200);
    auto* bar = new TToolBar(form);
    bar->SetParent(form);
    auto* button = new TToolButton(form);
    button->SetParent(bar);
    ThrowingHandler thrower{"Toolbar command failed", 0};
    button->OnClick = TNotifyEvent::Bind<&ThrowingHandler::Click>(&thrower);

    ModalBoxRecorder recorder;
    std::vector<std::string> steps;
    // Notes the box in the same list as the later steps, so that the order can be compared: the
    // box comes up before ClickAt returns.
    recorder.onBox = [&](const TModalBoxInfo& box) { steps.push_back("box: " + box.Text); };
    QTimer::singleShot(0, [&] {
        // A real click, through the window, while the loop runs.
        ClickAt(form, ScreenCentreOf(button));
        steps.push_back("after click");
        // A second timer, started after the failure, can only fire if the loop has survived the
        // exception.
        QTimer::singleShot(0, [&] {
            steps.push_back("loop still runs");
            form->Close();
        });
    });

    Application->Run();

    EXPECT_EQ(thrower.clicks, 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"box: Toolbar command failed", "after click", "loop still runs"}));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].Caption, Application->Title());
    EXPECT_EQ(recorder.boxes[0].Icon, TModalBoxIcon::Error);
}

// An event of the main form that fails while Run shows it: the window
// system raises it, not the program, so the class library's own handler shows
// it and the loop starts all the same.
struct ShowEvent {
    const char* name;
    // A pointer to member picks the event of the form that is to fail, so one test body serves
    // both OnShow and OnActivate.
    TNotifyEvent TForm::*event;
};

class FailingShowEventTest : public AppTest, public ::testing::WithParamInterface<ShowEvent> {};

TEST_P(FailingShowEventTest, IsShownInTheErrorBoxAndTheLoopRunsUntilTheFormCloses)
{
    TForm* form = nullptr;
    Application->CreateForm(&form);
    form->SetBounds(100, 100, 300, 200);
    ThrowingHandler thrower{std::string(GetParam().name) + " failed", 0};
    // The member pointer is read from the parameter first and then applied to the form, as the dot
    // binds tighter than the arrow-star.
    form->*GetParam().event = TNotifyEvent::Bind<&ThrowingHandler::Click>(&thrower);

    ModalBoxRecorder recorder;
    std::vector<std::string> steps;
    QObject scope; // takes the timer below with it if the test ends first
    // The box is what starts the closing of the form. If no box came up, nothing in this test
    // would close the form and Run would go on waiting.
    recorder.onBox = [&](const TModalBoxInfo& box) {
        steps.push_back("box: " + box.Text);
        // A timer, not a posted call: only a loop that runs after the box gets to it.
        QTimer::singleShot(1, &scope, [&] {
            steps.push_back(form->Visible() ? "loop runs, form shown" : "loop runs, form hidden");
            form->Close();
        });
    };

    Application->Run();

    // The event is raised once only; the failure does not make the form raise it again.
    EXPECT_EQ(thrower.clicks, 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"box: " + thrower.message, "loop runs, form shown"}));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].Icon, TModalBoxIcon::Error);
    EXPECT_TRUE(Application->Terminated());
}

// The event's name serves both as the test's suffix and as the start of the expected message, for
// example "OnShow failed".
INSTANTIATE_TEST_SUITE_P(MainForm, FailingShowEventTest,
                         ::testing::Values(ShowEvent{"OnShow", &TForm::OnShow},
                                           ShowEvent{"OnActivate", &TForm::OnActivate}),
                         [](const ::testing::TestParamInfo<ShowEvent>& p) { return std::string(p.param.name); });

TEST_F(AppTest, AFailingOnHideIsShownAndClosingTheMainFormStillEndsTheLoop)
{
    TForm* form = nullptr;
    Application->CreateForm(&form);
    form->SetBounds(100, 100, 300, 200);
    ThrowingHandler thrower{"OnHide failed", 0};
    form->OnHide = TNotifyEvent::Bind<&ThrowingHandler::Click>(&thrower);
    ModalBoxRecorder recorder;
    // Closing the form hides it, which raises OnHide in the middle of the close. The failure there
    // must not stop the rest: the form ends up hidden and the application terminated.
    QTimer::singleShot(0, [&] { form->Close(); });

    Application->Run();

    EXPECT_EQ(thrower.clicks, 1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].Text, "OnHide failed");
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(form->Visible());
}

TEST_F(AppTest, AFailingOnChangeOfAKeyIsShownAndTheNextKeyStillMovesTheBar)
{
    TForm* form = nullptr;
    Application->CreateForm(&form);
    form->SetBounds(100, 100, 300, 300);
    auto* bar = new TScrollBar(form);
    bar->SetKind(sbVertical);
    bar->SetBounds(20, 20, 25, 200);
    // Starts at position 10 in the range 0 to 255. Each Down key adds one, so the two presses give
    // 11 and 12, far from either end.
    bar->SetParams(10, 0, 255);
    bar->SetParent(form);
    ThrowingHandler thrower{"OnChange failed", 0};
    bar->OnChange = TNotifyEvent::Bind<&ThrowingHandler::Click>(&thrower);
    ModalBoxRecorder recorder;
    std::vector<int> positions;
    QTimer::singleShot(0, [&] {
        bar->SetFocus();
        // The key reaches the bar only once it has the focus, and that may take a few turns of the
        // loop.
        EXPECT_TRUE(WaitUntil([&] { return bar->Focused(); }));
        for (int i = 0; i < 2; ++i) {
            PressKey(form, Qt::Key_Down);
            // Read after OnChange has thrown, so the list shows that the move is kept although the
            // handler failed.
            positions.push_back(bar->Position());
        }
        form->Close();
    });

    Application->Run();

    EXPECT_EQ(positions, (std::vector<int>{11, 12}));
    EXPECT_EQ(thrower.clicks, 2);
    // One box for each key press: the first failure does not unhook the handler.
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[1].Text, "OnChange failed");
    // A programmatic change lets the exception reach the code that made it.
    EXPECT_THROW(bar->SetPosition(40), Exception);
    // The new position was stored before OnChange threw, so it stays at 40 although the call
    // failed. The exception went to the caller, so the count of boxes is still two.
    EXPECT_EQ(bar->Position(), 40);
    EXPECT_EQ(recorder.boxes.size(), 2u);
}

} // namespace
