/*
 * Runs a private Xvfb and openbox as child processes, and reads the screen and the windows'
 * properties over one xcb connection. Launch fills in the display name, the connection and the
 * root window that the other methods rely on, so Start has to succeed before anything is asked of
 * Current. A query sends its request and waits for the reply at once; a missing reply becomes an
 * empty result, so a window that vanishes between two calls does no harm. openbox and the programs
 * run by RunTool find the server through Environment.
 */
#include "XSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Owned by Start and Stop. It is set only after Launch succeeded, so Current never hands out a
// half-started session.
XSession* gSession = nullptr;

// The limit holds for each wait separately, so a start that crawls through several steps can take
// longer than this in total.
const int kServerTimeoutMs = 30000;

// Frees an xcb reply when it goes out of scope.
template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply)
{
    // xcb allocates replies with malloc, hence free and not delete. unique_ptr skips its deleter
    // for null, so a failed request can be wrapped too and then tested with !reply.
    return {reply, &std::free};
}

QString TempRuntimeDir()
{
    // Qt wants a private runtime folder; one per test process keeps runs apart.
    QString dir = QDir::tempPath() + QStringLiteral("/lvex-e2e-runtime-%1").arg(QCoreApplication::applicationPid());
    // mkpath also succeeds when the folder exists, so each call of Environment in this process
    // gets the same folder.
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

} // namespace

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is tested before the clock, so one that already holds returns at once even
    // with a timeout of 0. A timeout of -1 makes a QDeadlineTimer that never expires.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // One last look after the deadline: the condition may have come true during the final
        // sleep.
        if (deadline.hasExpired())
            return condition();
        // Lets QProcess notice children that ended while we wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(20);
    }
    return true;
}

XSession* XSession::Current() { return gSession; }

std::optional<QString> XSession::Start()
{
    if (gSession)
        return std::nullopt;
    auto* session = new XSession();
    // When Launch fails halfway, deleting the session disconnects and stops whatever had been
    // started by then.
    if (auto error = session->Launch()) {
        delete session;
        return error;
    }
    gSession = session;
    return std::nullopt;
}

void XSession::Stop()
{
    // Deleting null is harmless, so Stop may follow a failed Start. Clearing the pointer lets a
    // later Start launch a new session.
    delete gSession;
    gSession = nullptr;
}

// The order is fixed: the display number is needed to connect, the connection to find the root
// window, and the root to see openbox arrive. An early return leaves the cleanup to the
// destructor.
std::optional<QString> XSession::Launch()
{
    // -displayfd: the server picks a free display and writes its number once it takes clients.
    FServer.setProgram(QStringLiteral("Xvfb"));
    // Room for the program's window at any scale the runs ask for.
    const QString screenSize = qEnvironmentVariableIntValue("LVEX_E2E_SCALE") > 1 ? "2800x2200x24" : "1280x1024x24";
    // Descriptor 1 is the server's standard output, which the loop below reads. With -noreset the
    // server keeps its state when its last client disconnects.
    FServer.setArguments({"-displayfd", "1", "-screen", "0", screenSize, "-nolisten", "tcp", "-noreset"});
    FServer.start();
    if (!FServer.waitForStarted(kServerTimeoutMs))
        return QStringLiteral("Xvfb did not start (is it installed? bash tools/deps.sh): ") + FServer.errorString();
    QByteArray number;
    QDeadlineTimer deadline(kServerTimeoutMs);
    // The number can arrive in pieces, so only the newline ends it: "10" followed by "1\n" must
    // become display 101, not 10. A server that exits early ends the loop without waiting for the
    // deadline.
    while (!number.contains('\n')) {
        if (deadline.hasExpired() || FServer.state() != QProcess::Running)
            return QStringLiteral("Xvfb reported no display: ") + QString::fromLocal8Bit(FServer.readAllStandardError());
        FServer.waitForReadyRead(100);
        number += FServer.readAllStandardOutput();
    }
    FDisplay = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    int screenNumber = 0;
    FConnection = xcb_connect(FDisplay.toLatin1().constData(), &screenNumber);
    // xcb_connect returns an object even when it fails, so the error has to be asked for. That
    // object still needs xcb_disconnect, which the destructor calls.
    if (xcb_connection_has_error(FConnection))
        return QStringLiteral("cannot connect to Xvfb on ") + FDisplay;
    const xcb_setup_t* setup = xcb_get_setup(FConnection);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    FRoot = screen->root;
    FScreenSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
    // Grab turns the server's pixels straight into RGB32: 32 bits a pixel, red in the high byte.
    bool rgb32 = false;
    // Depth 24 says nothing about storage: a server may pack such pixels in 24 bits or pad them to
    // 32. Grab counts on 4 bytes a pixel.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24)
            rgb32 = f.data->bits_per_pixel == 32;
    if (!rgb32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen->root_depth != 24)
        return QStringLiteral("Xvfb's screen is not 24-bit with 32-bit pixels");

    FWindowManager.setProgram(QStringLiteral("openbox"));
    FWindowManager.setArguments({"--sm-disable"});
    FWindowManager.setProcessEnvironment(Environment());
    FWindowManager.setProcessChannelMode(QProcess::MergedChannels);
    FWindowManager.start();
    if (!FWindowManager.waitForStarted(kServerTimeoutMs))
        return QStringLiteral("openbox did not start: ") + FWindowManager.errorString();
    // A window manager that follows the EWMH standard sets this property on the root window, so
    // its presence shows that openbox is in charge.
    std::uint32_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    // The wait also ends when openbox exits, so a crash is reported at once instead of after the
    // full timeout. That is why the state is checked again afterwards.
    if (!WaitFor([&] { return !WindowListProperty(FRoot, check).empty() || FWindowManager.state() != QProcess::Running; },
                 kServerTimeoutMs) ||
        FWindowManager.state() != QProcess::Running)
        return QStringLiteral("openbox did not take over the screen: ") +
               QString::fromLocal8Bit(FWindowManager.readAll());
    return std::nullopt;
}

XSession::~XSession()
{
    if (FConnection)
        xcb_disconnect(FConnection);
    // The reverse of the starting order: openbox is a client of Xvfb and goes first. Each process
    // gets 5 seconds to end by itself before it is killed.
    for (QProcess* process : {&FWindowManager, &FServer}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QProcessEnvironment XSession::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    // Nothing started here may wander off to a session the caller happens to have.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), TempRuntimeDir());
    return env;
}

int XSession::RunTool(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // A tool that cannot be started fails the first wait, one that hangs fails the second. Both
    // give -1 and leave output untouched.
    if (!tool.waitForStarted(kServerTimeoutMs) || !tool.waitForFinished(kServerTimeoutMs)) {
        tool.kill();
        tool.waitForFinished(5000);
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAll());
    // The exit code means nothing after a crash, so that counts as -1 too. The output has been
    // stored by then and can still explain it.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

QImage XSession::Grab(const QRect& rect)
{
    // The server refuses to read outside the root window, so the area is clipped and the image can
    // be smaller than rect. For a rect at x -10 that is 50 wide, the image is 40 wide and starts
    // at screen column 0.
    QRect area = rect.intersected(QRect(QPoint(0, 0), FScreenSize));
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    if (area.isEmpty())
        return image;
    auto reply = Owned(xcb_get_image_reply(
        FConnection,
        xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FRoot, static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0u),
        nullptr));
    if (!reply)
        return QImage();
    const uint8_t* data = xcb_get_image_data(reply.get());
    // Rows of 32-bit pixels need no padding, so 150 pixels take exactly 600 bytes. This holds
    // because Launch refused other pixel formats.
    const int stride = area.width() * 4;
    if (xcb_get_image_data_length(reply.get()) < stride * area.height())
        return QImage();
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::memcpy(line, data + y * stride, stride);
        // The server leaves the unused top byte undefined; RGB32 wants it set.
        for (int x = 0; x < area.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return image;
}

std::uint32_t XSession::Atom(const char* name)
{
    // The 0 lets the server create an atom that does not exist yet. A name nobody has used thus
    // gives a valid atom whose property is simply absent.
    auto reply = Owned(xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
}

std::optional<std::uint32_t> XSession::CardinalProperty(XWindow window, std::uint32_t property)
{
    auto reply = Owned(xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // A missing property still brings a reply, but with format 0; one of another type comes
    // without a value. Both end here as no result.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

std::vector<XWindow> XSession::WindowListProperty(XWindow window, std::uint32_t property)
{
    auto reply = Owned(xcb_get_property_reply(
        FConnection, xcb_get_property(FConnection, 0, window, property, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* first = static_cast<const XWindow*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and a window id takes 4, so 12 bytes are three windows. The request
    // above reads at most 4096 ids.
    return std::vector<XWindow>(first, first + xcb_get_property_value_length(reply.get()) / 4);
}

bool XSession::Viewable(XWindow window)
{
    auto reply = Owned(xcb_get_window_attributes_reply(
        FConnection, xcb_get_window_attributes(FConnection, window), nullptr));
    // Viewable means that the window and all its ancestors are mapped; a mapped window inside an
    // unmapped frame does not count.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<XWindow> XSession::VisibleWindowsOf(qint64 pid)
{
    std::vector<XWindow> candidates = WindowListProperty(FRoot, Atom("_NET_CLIENT_LIST"));
    auto tree = Owned(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, FRoot), nullptr));
    if (tree) {
        const XWindow* children = xcb_query_tree_children(tree.get());
        candidates.insert(candidates.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    std::uint32_t pidAtom = Atom("_NET_WM_PID");
    std::vector<XWindow> result;
    for (XWindow w : candidates) {
        // A managed window without a frame is both in the client list and a child of the root, but
        // must be returned once.
        if (std::find(result.begin(), result.end(), w) != result.end())
            continue;
        auto owner = CardinalProperty(w, pidAtom);
        if (owner && *owner == static_cast<std::uint32_t>(pid) && Viewable(w))
            result.push_back(w);
    }
    return result;
}

QString XSession::NameOf(XWindow window)
{
    auto reply = Owned(xcb_get_property_reply(
        FConnection,
        xcb_get_property(FConnection, 0, window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024), nullptr));
    // Older programs set only WM_NAME, so that is the fallback when the UTF-8 name is missing or
    // empty.
    if (!reply || xcb_get_property_value_length(reply.get()) == 0)
        reply = Owned(xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024),
            nullptr));
    if (!reply)
        return QString();
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

std::optional<QRect> XSession::GeometryOf(XWindow window)
{
    auto geometry = Owned(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, window), nullptr));
    // The geometry's own position is relative to the parent, which is the frame for a managed
    // window. Translating the window's corner (0, 0) to the root gives screen coordinates: a
    // window at (1, 20) in a borderless frame at (100, 80) is at (101, 100).
    auto origin = Owned(xcb_translate_coordinates_reply(
        FConnection, xcb_translate_coordinates(FConnection, window, FRoot, 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::optional<QRect> XSession::FrameOf(XWindow window)
{
    // The frame is the window's ancestor that is a child of the root.
    XWindow outer = window;
    for (;;) {
        auto tree = Owned(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, outer), nullptr));
        if (!tree)
            return std::nullopt;
        // A window directly under the root stops on the first turn and is its own frame. Only the
        // root itself has parent 0.
        if (tree->parent == FRoot || tree->parent == 0)
            break;
        outer = tree->parent;
    }
    auto geometry = Owned(xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, outer), nullptr));
    if (!geometry)
        return std::nullopt;
    // A window's position is that of its border's outer corner; the frame's border belongs to it.
    const int border = geometry->border_width;
    // X reports the width without the border, so a frame 200 wide with a border of 1 covers 202
    // pixels.
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

XWindow XSession::ActiveWindow()
{
    std::vector<XWindow> active = WindowListProperty(FRoot, Atom("_NET_ACTIVE_WINDOW"));
    return active.empty() ? 0 : active.front();
}

std::string XSession::Describe()
{
    std::vector<XWindow> windows = WindowListProperty(FRoot, Atom("_NET_CLIENT_LIST"));
    // Counted before the root's children are added below, so the number covers managed windows
    // only.
    std::string text = "managed windows: " + std::to_string(windows.size()) + "; ";
    auto tree = Owned(xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, FRoot), nullptr));
    if (tree) {
        const XWindow* children = xcb_query_tree_children(tree.get());
        windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    std::uint32_t pidAtom = Atom("_NET_WM_PID");
    for (XWindow w : windows) {
        auto pid = CardinalProperty(w, pidAtom);
        QString name = NameOf(w);
        if (!pid && name.isEmpty())
            continue;
        text += "window " + std::to_string(w) + " pid " + (pid ? std::to_string(*pid) : "?") + " '" +
                name.toStdString() + "'" + (Viewable(w) ? " viewable" : " unmapped") + "; ";
    }
    return text + "active window " + std::to_string(ActiveWindow());
}
