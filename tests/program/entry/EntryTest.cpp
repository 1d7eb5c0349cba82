// The process entry: the loop runs until the main form closes, and an
// exception escaping start-up ends in the error box with exit code 0.

#include "FakeForm.h"
#include "TestSupport.h"

#include <Dialogs.h>
#include <Forms.h>
#include <Windows.h>

#include <QTimer>

#include <optional>

namespace {

class EntryTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Application = new TApplication(nullptr);
        gFormConstructed = false;
        gActivations = 0;
        SetModalBoxObserver([this](const TModalBoxInfo& box) {
            shown.push_back(box);
            CloseModalBox();
        });
    }

    void TearDown() override
    {
        SetModalBoxObserver({});
        delete Application;
        Application = nullptr;
        gStartUp = StartUp::Normal;
        ToolkitTest::TearDown();
    }

    std::vector<TModalBoxInfo> shown;
};

TEST_F(EntryTest, RunsTheLoopUntilTheMainFormClosesAndReturnsZero)
{
    gStartUp = StartUp::Normal;
    bool closedFromLoop = false;
    QTimer::singleShot(0, [&] {
        closedFromLoop = Application->MainForm() != nullptr && Application->MainForm()->Visible();
        Application->MainForm()->Close();
    });
    EXPECT_EQ(WinMain(0, 0, nullptr, 0), 0);
    EXPECT_TRUE(gFormConstructed);
    EXPECT_TRUE(closedFromLoop) << "the main form was not shown while the loop ran";
    EXPECT_TRUE(shown.empty());
}

TEST_F(EntryTest, AFailingFirstActivationIsShownAndTheLoopRunsOnUntilTheFormCloses)
{
    // Raised while Run shows the main form: the class library's own handler
    // shows it, and the loop starts all the same.
    gStartUp = StartUp::FirstActivationFails;
    std::vector<std::string> steps;
    QObject scope; // takes the timer below with it if the test ends first
    SetModalBoxObserver([&](const TModalBoxInfo& box) {
        shown.push_back(box);
        steps.push_back("box: " + box.Text);
        CloseModalBox();
        // A timer, not a posted call, so that it cannot run inside the box's
        // own loop as that ends: only a message loop that runs after the box
        // gets to it.
        QTimer::singleShot(1, &scope, [&] {
            TForm* form = Application->MainForm();
            steps.push_back(form && form->Visible() ? "loop runs, form shown" : "loop runs, form gone");
            if (form)
                form->Close();
        });
    });

    EXPECT_EQ(WinMain(0, 0, nullptr, 0), 0);

    EXPECT_EQ(steps, (std::vector<std::string>{"box: Cannot attach the overlays", "loop runs, form shown"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, Application->Title());
    EXPECT_EQ(shown[0].Icon, TModalBoxIcon::Error);
    EXPECT_EQ(gActivations, 1);
    EXPECT_TRUE(Application->Terminated());
}

struct Failure {
    StartUp startUp;
    const char* message;
};

class EntryFailureTest : public EntryTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(EntryFailureTest, ShowsTheErrorBoxAndReturnsZero)
{
    gStartUp = GetParam().startUp;
    EXPECT_EQ(WinMain(0, 0, nullptr, 0), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, GetParam().message);
    EXPECT_EQ(shown[0].Caption, Application->Title());
    EXPECT_EQ(shown[0].Icon, TModalBoxIcon::Error);
    EXPECT_EQ(shown[0].Buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(gFormConstructed);
}

INSTANTIATE_TEST_SUITE_P(StartUp, EntryFailureTest,
                         ::testing::Values(Failure{StartUp::ClassLibraryError, "Cannot create the window: no display"},
                                           Failure{StartUp::ForeignError, ""},
                                           Failure{StartUp::ForeignNonStandard, ""}),
                         [](const ::testing::TestParamInfo<Failure>& p) {
                             return std::string(p.param.startUp == StartUp::ClassLibraryError ? "ClassLibraryError"
                                                : p.param.startUp == StartUp::ForeignError  ? "ForeignError"
                                                                                            : "ForeignNonStandard");
                         });

} // namespace
