/*
 * Fixture that starts a fresh program for each test and ends it afterwards. A test that passed
 * leaves through the menu and has its exit code and error output checked; a failed one has its
 * grabs written to disk, and its process is killed if still running.
 */
#include "DemoWindowTest.h"

#include <QDir>

#include <iostream>

void DemoWindowTest::SetUp()
{
    // A fatal failure here skips the test body, but TearDown still runs, so TearDown asks
    // Running() before it touches the program.
    ASSERT_NE(XSession::Current(), nullptr) << "the suite's X server is not running";
    ASSERT_TRUE(program.Start());
}

void DemoWindowTest::TearDown()
{
    // A test that has already ended the program itself skips this, as nothing is left to close.
    if (!HasFailure() && program.Running()) {
        EXPECT_TRUE(program.ChooseExit());
        ExpectCleanExit();
    }
    // LVEX_E2E_KEEP_GRABS=1 keeps the grabs of passing runs too.
    const bool keep = HasFailure() || qEnvironmentVariableIntValue("LVEX_E2E_KEEP_GRABS") == 1;
    if (keep) {
        Keep("at-the-end", program.Running() ? program.Grab() : QImage());
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // Parameterized tests have slashes in their names, which would otherwise make nested
        // folders.
        QString name = QStringLiteral("%1.%2").arg(test->test_suite_name(), test->name()).replace('/', '-');
        QString dir = QStringLiteral(LVEX_E2E_ARTIFACTS "/") + name;
        QDir().mkpath(dir);
        for (const auto& [label, image] : FKept)
            if (!image.isNull())
                image.save(dir + "/" + label + ".png");
        std::cout << "[ e2e      ] grabs of this run are in " << dir.toStdString() << "\n";
    }
    if (program.Running())
        program.Kill();
}

void DemoWindowTest::Keep(const QString& label, const QImage& image) { FKept.emplace_back(label, image); }

void DemoWindowTest::ExpectCleanExit()
{
    std::optional<int> code = program.WaitForExit();
    if (!code) {
        ADD_FAILURE() << "the program did not end by itself with an exit code; its error output:\n"
                      << program.ErrorOutput().toStdString();
        return;
    }
    // Exit code 1 is excused only together with the checker's own message; any other code must be
    // 0.
    if (*code == 1 && LeakCheckCouldNotRun(program.ErrorOutput()))
        std::cout << "[ e2e      ] the leak checker could not run at exit (no verdict): "
                  << "the exit code is the checker's, not the program's\n";
    else
        EXPECT_EQ(*code, 0) << "its error output:\n" << program.ErrorOutput().toStdString();
    EXPECT_FALSE(ReportsSanitizerFinding(program.ErrorOutput())) << program.ErrorOutput().toStdString();
}
