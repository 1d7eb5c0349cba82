// The program started where no window system can be opened: one line that
// says what is missing and how to run it, exit status 1, and no abort.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace {

struct NoWindowSystem {
    const char* name;
    // The window-system settings the program is started with, "NAME=value".
    QStringList settings;
    // What its one line must name.
    QStringList mentions;
};

// A display number with no X server behind it on this machine.
QString UnusedDisplay()
{
    for (int n = 4711;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
}

class NoWindowSystemTest : public ::testing::TestWithParam<NoWindowSystem> {};

TEST_P(NoWindowSystemTest, SaysSoInOneLineAndExitsWithStatusOne)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    QStringList mentions = GetParam().mentions;
    for (QString setting : GetParam().settings) {
        setting.replace(QStringLiteral("{unused}"), UnusedDisplay());
        const qsizetype equals = setting.indexOf(u'=');
        environment.insert(setting.left(equals), setting.mid(equals + 1));
        mentions << setting;
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::tempPath());
    program.start(QStringLiteral(LVEX_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";

    const QString output = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed or aborted:\n"
                                                          << output.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << output.toStdString();
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << output.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Project1: "))) << lines[0].toStdString();
    for (const QString& word : mentions)
        EXPECT_TRUE(lines[0].contains(word))
            << "'" << word.toStdString() << "' is missing from: " << lines[0].toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Program, NoWindowSystemTest,
    ::testing::Values(NoWindowSystem{"NoDisplayIsSet", {}, {"DISPLAY", "WAYLAND_DISPLAY", "tools/demo.sh"}},
                      NoWindowSystem{"TheDisplayHasNoServer", {"DISPLAY={unused}"}, {"tools/demo.sh"}},
                      NoWindowSystem{"ThePlatformIsUnknown", {"QT_QPA_PLATFORM=no-such-platform"}, {"tools/demo.sh"}}),
    [](const ::testing::TestParamInfo<NoWindowSystem>& p) { return std::string(p.param.name); });

} // namespace
