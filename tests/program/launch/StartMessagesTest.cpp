// The program started on a window system that opens, with a setting the
// toolkit warns about while it starts: the entry holds the toolkit's start-up
// messages back until the window system is open, then passes them on, once
// each, and the program runs on.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace {

// Reads the program's error output until it holds the text, the program ends
// or the time is up; everything read so far. The limit only keeps a broken
// build from hanging.
QString ErrorOutputUntil(QProcess& program, const QString& text, int timeoutMs = 60000)
{
    QByteArray output;
    QDeadlineTimer deadline(timeoutMs);
    program.setReadChannel(QProcess::StandardError);
    while (!QString::fromLocal8Bit(output).contains(text) && program.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        program.waitForReadyRead(100);
        output += program.readAllStandardError();
    }
    output += program.readAllStandardError();
    return QString::fromLocal8Bit(output);
}

} // namespace

TEST(StartMessages, TheToolkitsWarningsFromItsStartArePassedOnOnceTheWindowSystemIsOpen)
{
    // A rounding policy the toolkit does not know: it warns while it starts,
    // naming the value, and goes on with its default.
    const QString unknownPolicy = QStringLiteral("NoSuchRoundingPolicy");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"), unknownPolicy);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::tempPath());
    program.start(QStringLiteral(LVEX_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(60000));
    QString output = ErrorOutputUntil(program, unknownPolicy);

    // The program shows its window on the offscreen platform until it is closed.
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(60000);
    output += QString::fromLocal8Bit(program.readAllStandardError());

    EXPECT_TRUE(running) << "the program ended by itself, with status " << program.exitCode() << ":\n"
                         << output.toStdString();
    EXPECT_EQ(output.count(unknownPolicy), 1) << "the toolkit's warning, once, in:\n" << output.toStdString();
}
