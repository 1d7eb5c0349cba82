/*
 * Runs the demo program as a child process on the current XSession, drives it with xdotool and
 * looks at it through screen grabs. Start has to succeed first: it finds the main window by
 * process and caption, waits until that window is active and painted, and has LocateClient measure
 * FClientOffset. Overlay and scroll bar rectangles build on that offset and are relative to the
 * window, and PointerTo turns such points into screen positions. The effects of input on menus,
 * focus and windows are found by polling with WaitFor.
 */
#include "DemoProgram.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

namespace {

// Both captions are compared whole, so a changed title makes Start or ChooseAbout wait out its
// time and fail.
const QString kFormCaption = QStringLiteral("Form1- [LVex]");
const QString kAboutCaption = QStringLiteral("Project1");
// The program under ASan takes its time to come up; this only guards against a hang.
const int kStartTimeoutMs = 60000;
// Two grabs this far apart that agree count as a settled frame.
const int kSettleGapMs = 60;

// The file's right and bottom lie one past the area, while QRect takes inclusive corners, hence
// the - 1: left 10 and right 50 give a width of 40. A missing "inner" reads as zeros and gives an
// empty rectangle.
QRect FlatArea(const QJsonObject& picture)
{
    QJsonObject inner = picture.value("inner").toObject();
    return QRect(QPoint(inner.value("left").toInt(), inner.value("top").toInt()),
                 QPoint(inner.value("right").toInt() - 1, inner.value("bottom").toInt() - 1));
}

// Pixels of the background colour run on for at least this many pixels outside a scroll bar.
constexpr int kBackgroundRun = 6;

} // namespace

// The order is part of the contract: FocusScrollBar uses a scroll bar's index to pick its overlay
// from this vector.
const std::vector<Overlay>& Overlays()
{
    static const std::vector<Overlay> overlays = [] {
        const QString dir = QStringLiteral(LVEX_E2E_RESOURCES);
        QFile file(dir + "/artwork.json");
        // Stays empty if artwork.json cannot be opened; the overlays then carry null pictures and
        // empty flat areas, and no error is raised here.
        QJsonObject pictures;
        if (file.open(QIODevice::ReadOnly))
            pictures = QJsonDocument::fromJson(file.readAll()).object().value("pictures").toObject();
        auto make = [&](const char* control, int bar, const char* name) {
            QJsonObject entry = pictures.value(name).toObject();
            QImage picture(dir + "/" + entry.value("file").toString());
            return Overlay{control, bar, picture.convertToFormat(QImage::Format_RGB32), FlatArea(entry)};
        };
        return std::vector<Overlay>{make("ToolBar1", 0, "Image3"), make("Memo1", 1, "Image2"),
                                    make("StringGrid1", 2, "Image1")};
    }();
    return overlays;
}

// UBSan's findings have no "ERROR:" prefix and by default do not stop the program, so they are
// looked for by their own wording.
bool ReportsSanitizerFinding(const QString& errorOutput)
{
    return errorOutput.contains("ERROR: LeakSanitizer") || errorOutput.contains("ERROR: AddressSanitizer") ||
           errorOutput.contains("runtime error:");
}

// Tells a leak check that broke down, as it does when the process is being traced, from one that
// found leaks. If leaks were listed as well, the finding wins and this is false.
bool LeakCheckCouldNotRun(const QString& errorOutput)
{
    return errorOutput.contains("LeakSanitizer has encountered a fatal error") &&
           !errorOutput.contains("detected memory leaks");
}

// A test that stops early leaves the program running. This body runs before the members are
// destroyed, so FDir still exists while the child that writes into it is ended.
DemoProgram::~DemoProgram()
{
    if (FProcess.state() != QProcess::NotRunning)
        Kill();
}

// An unset, unreadable, zero or negative value reads as 1. It is looked up once, so a later change
// of the variable has no effect.
int DemoLayout::Scale()
{
    static const int scale = std::max(1, qEnvironmentVariableIntValue("LVEX_E2E_SCALE"));
    return scale;
}

AssertionResult DemoProgram::Start()
{
    XSession* x = XSession::Current();
    if (!x)
        return AssertionFailure() << "no X session";
    if (!FDir.isValid())
        return AssertionFailure() << "no folder for the program's output";
    // The program must draw at the same factor by which DemoLayout's rectangles are scaled, or
    // LocateClient finds bars of the wrong width.
    QProcessEnvironment env = x->Environment();
    if (DemoLayout::Scale() != 1)
        env.insert("QT_SCALE_FACTOR", QString::number(DemoLayout::Scale()));
    FProcess.setProcessEnvironment(env);
    // Files need nobody to drain them, unlike pipes, and can be read both while the program runs
    // and after it has ended. The redirection has to be set before start.
    FProcess.setStandardOutputFile(FDir.filePath("stdout"));
    FProcess.setStandardErrorFile(FDir.filePath("stderr"));
    // LVEX_E2E_PROGRAM runs the suite against another build of the program.
    const QString program = qEnvironmentVariable("LVEX_E2E_PROGRAM", QStringLiteral(LVEX_E2E_PROGRAM));
    FProcess.setProgram(program);
    FProcess.start(QIODevice::NotOpen);
    if (!FProcess.waitForStarted(kStartTimeoutMs))
        return AssertionFailure() << "cannot start " << program.toStdString() << ": "
                                  << FProcess.errorString().toStdString();
    // Kept as a copy, because QProcess reports 0 once the process has ended.
    FPid = FProcess.processId();
    // The pointer starts in the middle of the screen, over the window: nothing may hover.
    if (auto parked = ParkPointer(); !parked)
        return parked;

    // Also stops when the program ends, so a crash at startup is reported at once and not after
    // the full minute. FWindow, not the result of the wait, tells which of the two happened.
    WaitFor([&] {
        for (XWindow w : x->VisibleWindowsOf(FPid))
            if (x->NameOf(w) == kFormCaption)
                FWindow = w;
        return FWindow != 0 || !Running();
    }, kStartTimeoutMs);
    if (!FWindow)
        return AssertionFailure() << "no window titled '" << kFormCaption.toStdString() << "' appeared"
                                  << (Running() ? "" : "; the program ended") << " (" << x->Describe()
                                  << "); its error output:\n"
                                  << ErrorOutput().toStdString();
    // xdotool's keys go to whichever window has the focus, so input sent before this point could
    // land elsewhere.
    if (!WaitFor([&] { return x->ActiveWindow() == FWindow; }, kStartTimeoutMs))
        return AssertionFailure() << "the program's window did not become the active window (" << x->Describe()
                                  << ")";
    // A window the server has mapped but the program has not painted yet is one flat colour, and
    // on a busy machine two grabs of it can agree: that is not a settled frame.
    auto painted = [](const QImage& image) {
        // Reads a pixel straight away, so the image must not be null; the caller below checks that
        // first.
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int column = 0; column < image.width(); ++column)
                if (image.pixel(column, y) != first)
                    return true;
        return false;
    };
    bool settled = false;
    // The size is compared with the window's present geometry, so a grab taken while the window
    // was being resized is turned down.
    GrabSettled([&](const QImage& image) {
        return !image.isNull() && image.size() == WindowRect().size() && painted(image);
    }, &settled);
    if (!settled)
        return AssertionFailure() << "the program's window did not settle";
    return LocateClient();
}

bool DemoProgram::Running()
{
    // Lets QProcess see a child that has ended.
    FProcess.waitForFinished(0);
    return FProcess.state() != QProcess::NotRunning;
}

// A killed program does not run its exit handlers, so it writes no leak report. The wait of up to
// ten seconds lets QProcess collect the ended child.
void DemoProgram::Kill()
{
    FProcess.kill();
    FProcess.waitForFinished(10000);
}

// No value means either that time ran out or that the program crashed; Running tells the two
// apart.
std::optional<int> DemoProgram::WaitForExit(int timeoutMs)
{
    // The state is checked first because waitForFinished returns false for a process that has
    // already ended.
    if (FProcess.state() != QProcess::NotRunning && !FProcess.waitForFinished(timeoutMs))
        return std::nullopt;
    if (FProcess.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return FProcess.exitCode();
}

// An empty result means nothing was written or the file could not be opened.
QString DemoProgram::ErrorOutput() const
{
    QFile file(FDir.filePath("stderr"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Asked afresh on each call, so a moved or resized window is followed. If the window is gone, the
// rectangle is empty.
QRect DemoProgram::WindowRect()
{
    return XSession::Current()->GeometryOf(FWindow).value_or(QRect());
}

QImage DemoProgram::Grab()
{
    return XSession::Current()->Grab(WindowRect());
}

// Without accept, any non-null grab will do. When time runs out the latest grab is still returned,
// so a caller that needs a settled picture has to pass settled and look at it.
QImage DemoProgram::GrabSettled(const std::function<bool(const QImage&)>& accept, bool* settled)
{
    QImage last;
    bool ok = WaitFor([&] {
        last = Grab();
        if (last.isNull() || (accept && !accept(last)))
            return false;
        QThread::msleep(kSettleGapMs);
        QImage again = Grab();
        bool same = again == last;
        // On a mismatch the newer grab is kept, so the picture returned after a timeout is the
        // most recent one.
        last = again;
        return same;
    });
    if (settled)
        *settled = ok;
    return last;
}

AssertionResult DemoProgram::LocateClient()
{
    // The scroll bars lie on the bare form, never under an overlay: their edges against the
    // form's background say where the client area is, whatever the menu bar's height.
    const QImage image = Grab();
    if (image.width() < 100 || image.height() < 100)
        return AssertionFailure() << "the window is too small to look at";
    // Takes the pixel three in from the bottom right corner as the form's colour, which relies on
    // no control reaching there.
    const QRgb background = image.pixel(image.width() - 3, image.height() - 3);
    // Points outside the picture count as background, so an edge close to the window's border is
    // still recognised.
    auto isBackground = [&](int x, int y) {
        return x < 0 || y < 0 || x >= image.width() || y >= image.height() || image.pixel(x, y) == background;
    };
    // Asking for a run keeps a short stretch of background colour inside the bar from being taken
    // for its edge.
    auto runOfBackground = [&](int x, int y, int dx, int dy) {
        for (int k = 1; k <= kBackgroundRun; ++k)
            if (!isBackground(x + k * dx, y + k * dy))
                return false;
        return true;
    };
    std::optional<QPoint> offset;
    for (int i = 0; i < 3; ++i) {
        const int s = DemoLayout::Scale();
        const int column = (DemoLayout::ScrollBarLefts[i] + DemoLayout::ScrollBarWidth / 2) * s;
        int top = -1;
        // Goes upwards from around the bar's middle and stops at the first pixel that is not
        // background but has six background pixels above it.
        for (int y = (DemoLayout::ScrollBarTop + DemoLayout::ScrollBarHeight / 2) * s + 20; y > 0 && top < 0; --y)
            if (!isBackground(column, y) && runOfBackground(column, y, 0, -1))
                top = y;
        if (top < 0)
            return AssertionFailure() << "cannot find the top edge of ScrollBar" << i + 1 << " on screen";
        int left = -1, right = -1;
        // The sides are sought 20 pixels below the top edge, away from the bar's corners.
        const int row = top + 20;
        for (int x = column; x >= 0 && left < 0; --x)
            if (!isBackground(x, row) && runOfBackground(x, row, -1, 0))
                left = x;
        for (int x = column; x < image.width() && right < 0; ++x)
            if (!isBackground(x, row) && runOfBackground(x, row, 1, 0))
                right = x;
        // Both edges are inclusive, so columns 40 to 56 make a width of 17. A right edge that was
        // not found needs no test of its own: right is then -1 and the width comes out as zero or
        // less.
        if (left < 0 || right - left + 1 != DemoLayout::ScrollBarWidth * s)
            return AssertionFailure() << "ScrollBar" << i + 1 << " is not " << DemoLayout::ScrollBarWidth * s
                                      << " pixels wide on screen (found columns " << left << " to " << right << ")";
        // Found position minus scaled layout position is the client origin: a bar laid out at 100
        // and seen at column 204 at scale 2 gives 4.
        QPoint found(left - DemoLayout::ScrollBarLefts[i] * s, top - DemoLayout::ScrollBarTop * s);
        // All three bars must give the same origin, so one falsely recognised edge fails the
        // search and does not shift every later click.
        if (offset && *offset != found)
            return AssertionFailure() << "the scroll bars disagree about the client origin";
        offset = found;
    }
    FClientOffset = *offset;
    return AssertionSuccess();
}

// Everything right of and below the offset counts as client area; no border is taken off on those
// sides.
QRect DemoProgram::ClientRect()
{
    QRect window = WindowRect();
    return QRect(FClientOffset, QSize(window.width() - FClientOffset.x(), window.height() - FClientOffset.y()));
}

QRect DemoProgram::OverlayRect(const Overlay& overlay)
{
    // Each overlay lies at its control's client origin with the control's outer size.
    using namespace DemoLayout;
    // In layout units, since Scaled multiplies the shifted rectangle as a whole at the end. The
    // tool bar's width is not scaled, because ClientRect is already in screen pixels.
    const int border = BorderWidth;
    QRect client;
    switch (overlay.scrollBar) {
    case 0: return QRect(0, 0, ClientRect().width(), ToolBarHeight * Scale()).translated(FClientOffset);
    case 1: client = Memo.translated(border, border); break;
    default: client = Grid.translated(border, border); break;
    }
    return Scaled(client).translated(FClientOffset);
}

QRect DemoProgram::ScrollBarRect(int index) const
{
    using namespace DemoLayout;
    return Scaled(QRect(ScrollBarLefts[index], ScrollBarTop, ScrollBarWidth, ScrollBarHeight)).translated(FClientOffset);
}

QPoint DemoProgram::ThumbCentre(int index) const
{
    // Position 128 of 0..255 puts the thumb in the middle of the bar.
    QRect bar = ScrollBarRect(index);
    return QPoint(bar.left() + bar.width() / 2, bar.top() + 128 * DemoLayout::Scale());
}

AssertionResult DemoProgram::Xdo(const QStringList& arguments)
{
    QString output;
    int rc = XSession::Current()->RunTool("xdotool", arguments, &output);
    if (rc != 0)
        return AssertionFailure() << "xdotool " << arguments.join(' ').toStdString() << " failed (" << rc
                                  << "): " << output.toStdString();
    return AssertionSuccess();
}

// Returns arguments and moves nothing, so a caller can append a click to the same xdotool run. The
// window's position is read each time, as the point is relative to its corner.
QStringList DemoProgram::PointerTo(QPoint at) const
{
    QRect window = XSession::Current()->GeometryOf(FWindow).value_or(QRect());
    QPoint screen = window.topLeft() + at;
    return {"mousemove", QString::number(screen.x()), QString::number(screen.y())};
}

AssertionResult DemoProgram::ParkPointer() { return Xdo({"mousemove", "2", "2"}); }

// One run moves, clicks and parks the pointer again, so no hover look stays behind in later grabs.
AssertionResult DemoProgram::Click(QPoint at)
{
    return Xdo(PointerTo(at) + QStringList{"click", "1", "mousemove", "2", "2"});
}

AssertionResult DemoProgram::Keys(const QStringList& keys)
{
    return Xdo(QStringList{"key", "--delay", "20"} + keys);
}

// Sends characters, not key names: "Return" typed here is six letters, while Keys presses one key.
AssertionResult DemoProgram::Type(const QString& text)
{
    return Xdo({"type", "--delay", "40", text});
}

// Proves the focus by its effect: eight Downs must change the overlay and eight Ups must bring the
// same pixels back. The bar should stand at 128, where ThumbCentre aims. Too near its lower end,
// some Downs would have no effect and the Ups would overshoot.
AssertionResult DemoProgram::FocusScrollBar(int index)
{
    const Overlay& overlay = Overlays()[index];
    // The flat area is where no caret or hover look ever is.
    const QRect area = DemoLayout::Scaled(overlay.flat).translated(OverlayRect(overlay).topLeft());
    auto flat = [&] { return Grab().copy(area); };
    QImage before = flat();
    if (auto clicked = Click(ThumbCentre(index)); !clicked)
        return clicked;
    if (auto down = Xdo({"key", "--repeat", "8", "--delay", "10", "Down"}); !down)
        return down;
    if (!WaitFor([&] { return flat() != before; }))
        return AssertionFailure() << "ScrollBar" << index + 1 << " did not take the focus: Down left its overlay alone";
    if (auto up = Xdo({"key", "--repeat", "8", "--delay", "10", "Up"}); !up)
        return up;
    if (!WaitFor([&] { return flat() == before; }))
        return AssertionFailure() << "ScrollBar" << index + 1 << ": Up did not bring its overlay back to where Down took it from";
    return AssertionSuccess();
}

// Everything visible but the main window counts, so the about box is in this list as well as open
// menus.
std::vector<XWindow> DemoProgram::Popups()
{
    std::vector<XWindow> windows = XSession::Current()->VisibleWindowsOf(FPid);
    windows.erase(std::remove(windows.begin(), windows.end(), FWindow), windows.end());
    return windows;
}

std::optional<XWindow> DemoProgram::OpenFileMenu()
{
    // Noted before the click, so that only a window that was not there earlier is taken for the
    // menu.
    std::vector<XWindow> before = Popups();
    // 檔案 is the first title of the menu bar, which lies above the client area; its text starts
    // a few pixels in from the left edge.
    QPoint title(FClientOffset.x() + 12, FClientOffset.y() / 2);
    // Click is not used here because it would send the pointer away; this leaves it on the title.
    if (!Xdo(PointerTo(title) + QStringList{"click", "1"}))
        return std::nullopt;
    std::optional<XWindow> popup;
    WaitFor([&] {
        for (XWindow w : Popups())
            if (std::find(before.begin(), before.end(), w) == before.end())
                popup = w;
        return popup.has_value();
    });
    return popup;
}

// Returns once the keys are sent; WaitForExit tells whether the program really ended.
AssertionResult DemoProgram::ChooseExit()
{
    std::optional<XWindow> menu = OpenFileMenu();
    if (!menu)
        return AssertionFailure() << "clicking 檔案 opened no menu";
    // The menu has one item, 離開: Down selects it.
    return Keys({"Down", "Return"});
}

AssertionResult DemoProgram::ChooseAbout()
{
    std::optional<XWindow> fileMenu = OpenFileMenu();
    if (!fileMenu)
        return AssertionFailure() << "clicking 檔案 opened no menu";
    // Right goes on to the next title, 說明, and opens it with its first item, 關於作者, selected.
    if (auto right = Keys({"Right"}); !right)
        return right;
    XSession* x = XSession::Current();
    std::optional<XWindow> helpMenu;
    WaitFor([&] {
        std::vector<XWindow> popups = Popups();
        // While the first menu is still shown, another popup cannot be told for certain to be its
        // successor. Only when it has gone and something else is open is that taken as the next
        // menu; with none open, polling goes on.
        bool fileOpen = std::find(popups.begin(), popups.end(), *fileMenu) != popups.end();
        if (!fileOpen && !popups.empty())
            helpMenu = popups.front();
        return helpMenu.has_value();
    });
    if (!helpMenu)
        return AssertionFailure() << "Right in the 檔案 menu did not open the 說明 menu";
    if (auto chosen = Keys({"Return"}); !chosen)
        return chosen;
    if (!WaitFor([&] { return AboutBox().has_value(); }))
        return AssertionFailure() << "no window titled '" << kAboutCaption.toStdString() << "' appeared; windows shown: "
                                  << [&] {
                                         // Runs only on failure, and lists the titles that were
                                         // there so that a renamed window is easy to spot.
                                         std::string names;
                                         for (XWindow w : x->VisibleWindowsOf(FPid))
                                             names += "'" + x->NameOf(w).toStdString() + "' ";
                                         return names;
                                     }();
    return AssertionSuccess();
}

std::optional<XWindow> DemoProgram::AboutBox()
{
    XSession* x = XSession::Current();
    for (XWindow w : x->VisibleWindowsOf(FPid))
        if (w != FWindow && x->NameOf(w) == kAboutCaption)
            return w;
    return std::nullopt;
}
