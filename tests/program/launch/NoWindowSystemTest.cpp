// Programs on the process entry started as processes. Where no window system
// can be opened: one line in the running program's name that says what is
// missing and what to do, exit status 1, and no abort. With arguments: the
// toolkit takes its own options, WinMain gets the rest as one command line.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace {

// Starts two programs as child processes and judges them from outside, by exit status, error
// output and standard output. One suite gives them no usable window system and expects a single
// explanatory line; the other runs the echo program on the offscreen platform and compares what it
// prints about its start. Both take their cases from parameter rows. Each run begins with an
// environment stripped of window-system settings and adds what the row asks for, so the desktop of
// the machine running the tests does not decide the result.
struct NoWindowSystem {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    // The program started, and the name its line must begin with.
    const char* program;
    const char* programName;
    // The window-system settings the program is started with, "NAME=value".
    QStringList settings;
    // What its one line must name.
    QStringList mentions;
};

// The environment without any window-system setting.
QProcessEnvironment WithoutWindowSystem()
{
    // Starts from a copy of the real environment, so that unrelated settings such as search paths
    // still reach the program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// A display number with no X server behind it on this machine.
QString UnusedDisplay()
{
    // Counts up until a number has neither a socket nor a lock file, since either may belong to a
    // server. If 4711 is free the result is :4711.
    for (int n = 4711;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
}

class NoWindowSystemTest : public ::testing::TestWithParam<NoWindowSystem> {};

TEST_P(NoWindowSystemTest, SaysSoInOneLineAndExitsWithStatusOne)
{
    QProcessEnvironment environment = WithoutWindowSystem();
    QStringList mentions = GetParam().mentions;
    // Taken by value because the placeholder is replaced in it: DISPLAY={unused} becomes, for
    // instance, DISPLAY=:4711.
    for (QString setting : GetParam().settings) {
        setting.replace(QStringLiteral("{unused}"), UnusedDisplay());
        // Splits at the first equals sign, so a value may contain further ones.
        const qsizetype equals = setting.indexOf(u'=');
        environment.insert(setting.left(equals), setting.mid(equals + 1));
        // The message must quote the setting as it was really passed, placeholder resolved, along
        // with the row's own words.
        mentions << setting;
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::tempPath());
    program.start(QString::fromUtf8(GetParam().program), {});
    // The wait also fails when the program could not be started. The limit is one minute.
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";

    const QString output = QString::fromLocal8Bit(program.readAllStandardError());
    // An abort ends the process by a signal and shows up here as CrashExit, apart from the exit
    // code checked next.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed or aborted:\n"
                                                          << output.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << output.toStdString();
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    // Fatal on a mismatch, because the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1) << output.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(GetParam().programName) + QStringLiteral(": ")))
        << lines[0].toStdString();
    // It speaks for whichever program runs it: no script or path of this repository.
    for (const char* word : {"tools/", "bash ", ".sh"})
        EXPECT_FALSE(lines[0].contains(QString::fromLatin1(word))) << lines[0].toStdString();
    for (const QString& word : mentions)
        EXPECT_TRUE(lines[0].contains(word))
            << "'" << word.toStdString() << "' is missing from: " << lines[0].toStdString();
    // The explanation belongs on the error output alone.
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// The last row runs another program, which shows that the name at the start of the line follows
// the running program and is not fixed.
INSTANTIATE_TEST_SUITE_P(
    Program, NoWindowSystemTest,
    ::testing::Values(NoWindowSystem{"NoDisplayIsSet", LVEX_PROGRAM, "Project1", {},
                                     {"DISPLAY", "WAYLAND_DISPLAY", "desktop session", "virtual X server"}},
                      NoWindowSystem{"TheDisplayHasNoServer", LVEX_PROGRAM, "Project1", {"DISPLAY={unused}"},
                                     {"desktop session"}},
                      NoWindowSystem{"ThePlatformIsUnknown", LVEX_PROGRAM, "Project1",
                                     {"QT_QPA_PLATFORM=no-such-platform"}, {"desktop session"}},
                      NoWindowSystem{"AnyProgramNamesItself", LVEX_ECHO_PROGRAM, "entry_echo", {},
                                     {"DISPLAY", "desktop session"}}),
    [](const ::testing::TestParamInfo<NoWindowSystem>& p) { return std::string(p.param.name); });

// One start of the echo program: what it is given, and what it must report.
struct Arguments {
    const char* name;
    QStringList arguments;
    // QT_QPA_PLATFORM, or empty for none.
    QString platformSetting;
    // What WinMain gets, and the window system the toolkit runs on.
    QString commandLine;
    QString platform;
};

class CommandLineTest : public ::testing::TestWithParam<Arguments> {};

TEST_P(CommandLineTest, ToolkitTakesItsOptionsAndWinMainGetsTheRestAsOneLine)
{
    QProcessEnvironment environment = WithoutWindowSystem();
    // An empty platformSetting leaves the variable out altogether instead of setting it to an
    // empty value.
    if (!GetParam().platformSetting.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), GetParam().platformSetting);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::tempPath());
    // The arguments go over as a list with no shell between, so quotes in the reported command
    // line were added by the program's entry.
    program.start(QStringLiteral(LVEX_ECHO_PROGRAM), GetParam().arguments);
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";

    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The whole output is compared, so the order and the number of lines count too. With no
    // arguments left the first line is still there, as command line: [].
    EXPECT_EQ(lines, (QStringList{QStringLiteral("command line: [") + GetParam().commandLine + u']',
                                  QStringLiteral("show command: 1"), QStringLiteral("platform: ") + GetParam().platform,
                                  QStringLiteral("title: entry_echo")}))
        << errors.toStdString();
}

// In OptionAmongArguments the toolkit takes --platform with its value and leaves first --verbose
// last in their order. An argument with blanks, an empty one and one with inner quotes come back
// quoted, the inner quotes behind backslashes. In the last row the platform setting alone would
// stop the start, so a normal run shows that the option wins.
INSTANTIATE_TEST_SUITE_P(
    AnyProgram, CommandLineTest,
    ::testing::Values(
        Arguments{"NoArguments", {}, QStringLiteral("offscreen"), QString(), QStringLiteral("offscreen")},
        Arguments{"PlatformOptionAlone",
                  {QStringLiteral("-platform"), QStringLiteral("offscreen")},
                  QString(),
                  QString(),
                  QStringLiteral("offscreen")},
        Arguments{"OptionAmongArguments",
                  {QStringLiteral("first"), QStringLiteral("--platform"), QStringLiteral("offscreen"),
                   QStringLiteral("--verbose"), QStringLiteral("last")},
                  QString(),
                  QStringLiteral("first --verbose last"),
                  QStringLiteral("offscreen")},
        Arguments{"BlanksAndEmptyArgumentsAreQuoted",
                  {QStringLiteral("two words"), QString(), QStringLiteral("say \"hi\"")},
                  QStringLiteral("offscreen"),
                  QStringLiteral("\"two words\" \"\" \"say \\\"hi\\\"\""),
                  QStringLiteral("offscreen")},
        Arguments{"OptionOverridesTheSetting",
                  {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("file.txt")},
                  QStringLiteral("no-such-platform"),
                  QStringLiteral("file.txt"),
                  QStringLiteral("offscreen")}),
    [](const ::testing::TestParamInfo<Arguments>& p) { return std::string(p.param.name); });

} // namespace
