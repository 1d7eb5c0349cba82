#pragma once
// A private X server for the end-to-end runs: Xvfb on a free display with openbox, and one
// connection of our own that reads the screen and the windows' properties.

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

using XWindow = std::uint32_t;

class XSession {
public:
    // The one session of this test process; null until Start succeeded.
    static XSession* Current();

    // Starts Xvfb and openbox and waits until both are ready; on failure returns the reason.
    static std::optional<QString> Start();
    static void Stop();

    // ":N", for the DISPLAY of the processes started on this server.
    QString Display() const { return FDisplay; }
    QSize ScreenSize() const { return FScreenSize; }

    // What the server shows inside rect (screen coordinates), as RGB32.
    QImage Grab(const QRect& rect);

    // Viewable windows of process pid: the managed ones (as the window manager lists them) and
    // the unmanaged ones such as menus, which sit directly under the root.
    std::vector<XWindow> VisibleWindowsOf(qint64 pid);
    QString NameOf(XWindow window);
    // The window's area in screen coordinates, frame excluded.
    std::optional<QRect> GeometryOf(XWindow window);
    // The area of the window manager's frame around a managed window (caption and borders
    // included), in screen coordinates; the window's own area if it has no frame.
    std::optional<QRect> FrameOf(XWindow window);
    XWindow ActiveWindow();
    // Every top-level window with its process, state and name, for failure messages.
    std::string Describe();

    // Runs an X tool (xdotool, ...) on this display; returns its exit code, -1 if it did not run.
    int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr);

    // The environment for a process on this display.
    QProcessEnvironment Environment() const;

private:
    XSession() = default;
    ~XSession();
    std::optional<QString> Launch();
    std::uint32_t Atom(const char* name);
    std::optional<std::uint32_t> CardinalProperty(XWindow window, std::uint32_t property);
    std::vector<XWindow> WindowListProperty(XWindow window, std::uint32_t property);
    bool Viewable(XWindow window);

    QProcess FServer;
    QProcess FWindowManager;
    QString FDisplay;
    QSize FScreenSize;
    xcb_connection_t* FConnection = nullptr;
    XWindow FRoot = 0;
};

// Polls condition until it holds or timeoutMs passes; returns its last value. The limit only
// keeps a broken run from hanging, it is never what the test waits for.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);
