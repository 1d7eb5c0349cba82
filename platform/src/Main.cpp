// The process entry: brings up the application object, calls the program's
// WinMain and returns its result as the exit code.
//
// Without a window system to show the window on, the program cannot start at
// all; that is no exception of the program's, so there is no error box (there
// is nothing to show it on) and no exit code 0: one line on the error output
// says what is missing and how to run the program, and the exit status is 1.
// Left alone, the toolkit would abort the process with a core dump.

#include "Peer.h"

#include <Forms.h>
#include <Windows.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kNoWindowSystem = 1;

std::string gProgramName = "Project1";

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One line: what is missing, then how to run the program.
void SayNoWindowSystem(const std::string& what, const char* demoCommand)
{
    std::fprintf(stderr, "%s: %s. Run it in a desktop session, or run `%s`, which runs it on a virtual X server.\n",
                 gProgramName.c_str(), what.c_str(), demoCommand);
    std::fflush(stderr);
}

// The settings that chose the window system, as "NAME=value, ...".
std::string WindowSystemSettings()
{
    std::string list;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        std::string value = Setting(name);
        if (value.empty())
            continue;
        list += (list.empty() ? "" : ", ") + std::string(name) + "=" + value;
    }
    return list;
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
        // With a display set, the demo script would use it too, unless told not to.
        SayNoWindowSystem("cannot open the window system named by " + WindowSystemSettings() +
                              " (is it running, and may this user use it?)",
                          "bash tools/demo.sh --screenshot");
        std::_Exit(kNoWindowSystem);
    }
    gHeld.push_back({type, QByteArray(context.category ? context.category : ""), text});
}

// Starts the toolkit; the held messages are passed on once it is up.
void StartToolkit()
{
    gPreviousHandler = qInstallMessageHandler(&HoldStartMessage);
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
    if (WindowSystemSettings().empty()) {
        SayNoWindowSystem("no window system to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set",
                          "bash tools/demo.sh");
        return kNoWindowSystem;
    }
    StartToolkit();
    Application = new TApplication(nullptr);
    int result = WinMain(1, 0, const_cast<LPSTR>(""), 1);
    // Forms go first (their OnDestroy runs), then the toolkit.
    delete Application;
    Application = nullptr;
    delete QCoreApplication::instance();
    return result;
}
