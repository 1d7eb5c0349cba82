// The process entry of a program built on the class library: starts the
// toolkit with the program's arguments, creates the application object, calls
// the program's WinMain and returns its result as the exit code. A program
// links it on purpose (LVex::main, pkg-config lvexalpha-main); a program with
// a main of its own does not.
//
// The toolkit takes its own options (-platform offscreen, -style ..., see
// QApplication) out of the arguments; WinMain gets the rest as one command
// line, as the window system hands it to a program.
//
// Without a window system to show the window on, the program cannot start at
// all; that is no exception of the program's, so there is no error box (there
// is nothing to show it on) and no exit code 0: one line on the error output,
// in the running program's name, says what is missing and what to do, and the
// exit status is 1. Left alone, the toolkit would abort the process with a
// core dump.

#include "Peer.h"

#include <Forms.h>
#include <Windows.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kNoWindowSystem = 1;

std::string gProgramName = "program";
// The window system named on the command line (-platform name), if any.
std::string gPlatformOption;

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One line: what is missing, then what to do about it.
void SayNoWindowSystem(const std::string& what)
{
    std::fprintf(stderr,
                 "%s: %s. Run it in a desktop session, or on a virtual X server (for example with xvfb-run).\n",
                 gProgramName.c_str(), what.c_str());
    std::fflush(stderr);
}

// The settings that chose the window system, as "NAME=value, ...".
std::string WindowSystemSettings()
{
    std::string list = gPlatformOption.empty() ? "" : "-platform " + gPlatformOption;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        std::string value = Setting(name);
        if (value.empty())
            continue;
        list += (list.empty() ? "" : ", ") + std::string(name) + "=" + value;
    }
    return list;
}

// The value of the toolkit's -platform option (also written --platform).
std::string PlatformOption(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    return "";
}

// The arguments as one command line. An argument that is empty or holds a
// blank is quoted, so that a program splitting the line gets it back whole.
std::string CommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!line.empty())
            line += ' ';
        if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
            line += argument;
            continue;
        }
        line += '"';
        for (char c : argument)
            line += c == '"' ? std::string("\\\"") : std::string(1, c);
        line += '"';
    }
    return line;
}

// The toolkit's messages while it opens the window system. They are held
// back: if the window system cannot be opened they would only say so in
// several lines of the toolkit's words, so one line of ours replaces them.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> gHeld;
QtMessageHandler gPreviousHandler = nullptr;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // The toolkit aborts once this returns: end here instead.
        SayNoWindowSystem("cannot open the window system named by " + WindowSystemSettings() +
                          " (is it running, and may this user use it?)");
        std::_Exit(kNoWindowSystem);
    }
    gHeld.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

// Starts the toolkit with the program's arguments, which keeps them (argc by
// reference) until it is deleted; the held messages are passed on once it is up.
void StartToolkit(int& argc, char** argv)
{
    gPreviousHandler = qInstallMessageHandler(&HoldStartMessage);
    new QApplication(argc, argv);
    EnsureToolkit();
    qInstallMessageHandler(gPreviousHandler);
    for (const HeldMessage& m : gHeld)
        gPreviousHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    gHeld.clear();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 0 && argv[0] && *argv[0]) {
        std::string path = argv[0];
        gProgramName = path.substr(path.find_last_of('/') + 1);
    }
    gPlatformOption = PlatformOption(argc, argv);
    if (WindowSystemSettings().empty()) {
        SayNoWindowSystem("no window system to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return kNoWindowSystem;
    }
    StartToolkit(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Application = new TApplication(nullptr);
    std::string commandLine = CommandLine(argc, argv);
    int result = WinMain(1, 0, commandLine.data(), SW_SHOWNORMAL);
    // Forms go first (their OnDestroy runs), then the toolkit.
    delete Application;
    Application = nullptr;
    delete QCoreApplication::instance();
    return result;
}
