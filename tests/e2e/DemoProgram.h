#pragma once
// The demonstration program as a person meets it: started as a process on the test's X server,
// driven with real input (xdotool) and looked at through real screen grabs.
// Points and rectangles named "client" are in the form's client coordinates; Grab() images
// are in the coordinates of the program's top-level X window (menu bar included).

#include "XSession.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// Where the form's layout puts the controls the tests look at (client coordinates).
namespace DemoLayout {
inline constexpr int ToolBarHeight = 57;
inline constexpr int ScrollBarLefts[3] = {472, 504, 544};
inline constexpr int ScrollBarTop = 88;
inline constexpr int ScrollBarWidth = 25;
inline constexpr int ScrollBarHeight = 257;
// The memo's and the grid's client areas start inside their 2-pixel borders.
inline const QRect Memo(8, 152, 220, 273);
inline const QRect Grid(248, 152, 201, 281);
inline constexpr int BorderWidth = 2;
// The whole device pixels a unit of the layout takes: LVEX_E2E_SCALE, 1 unless set. The program
// then runs at that QT_SCALE_FACTOR, and every place above is that many times as far.
int Scale();
inline QRect Scaled(const QRect& r) { return QRect(r.topLeft() * Scale(), r.size() * Scale()); }
} // namespace DemoLayout

// One overlay: the control it lies over, the scroll bar that drives it and its picture.
struct Overlay {
    const char* control;
    int scrollBar; // 0, 1, 2 for ScrollBar1..3
    QImage picture;
    QRect flat; // an area of one known colour, in picture pixels
};

// The three overlays in the order of their scroll bars: ToolBar1, Memo1, StringGrid1.
const std::vector<Overlay>& Overlays();

class DemoProgram {
public:
    DemoProgram() = default;
    DemoProgram(const DemoProgram&) = delete;
    DemoProgram& operator=(const DemoProgram&) = delete;
    ~DemoProgram();

    // Starts the program and waits until its window is up, active and painted.
    testing::AssertionResult Start();
    bool Running();
    // Ends the process without asking; for a run that already failed.
    void Kill();
    // Waits for the process to end; its exit code, or nothing if it did not end cleanly in time.
    std::optional<int> WaitForExit(int timeoutMs = 30000);
    QString ErrorOutput() const;
    qint64 Pid() const { return FPid; }

    XWindow Window() const { return FWindow; }
    // The window's area on screen now; the client origin is measured at Start and after moves.
    QRect WindowRect();
    // Where the client origin lies in Grab() images (the menu bar is above it).
    QPoint ClientOffset() const { return FClientOffset; }
    // Measures the client origin again, from the scroll bars' edges on screen.
    testing::AssertionResult LocateClient();

    // The program's window as it is on screen now.
    QImage Grab();
    // Grabs until accept(image) holds and the next grab is the same; the last grab if that does
    // not happen in time (then settled, if given, is false).
    QImage GrabSettled(const std::function<bool(const QImage&)>& accept = {}, bool* settled = nullptr);

    // Where an overlay lies and the picture pixels shown, in Grab() coordinates.
    QRect OverlayRect(const Overlay& overlay);
    QRect ScrollBarRect(int index) const;
    QRect ClientRect(); // in Grab() coordinates
    QPoint ThumbCentre(int index) const; // at position 128, in Grab() coordinates

    // Real input. Points are in Grab() coordinates; the pointer is parked off the window after a
    // click, so that no control keeps a hover look.
    testing::AssertionResult Xdo(const QStringList& arguments);
    testing::AssertionResult Click(QPoint at);
    testing::AssertionResult Keys(const QStringList& keys);
    testing::AssertionResult Type(const QString& text);
    testing::AssertionResult ParkPointer();
    QStringList PointerTo(QPoint at) const; // xdotool words for a move to a Grab() point

    // Clicks scroll bar index's thumb (at position 128) and proves it has the focus: one step down
    // shows on its overlay, one step up puts it back.
    testing::AssertionResult FocusScrollBar(int index);

    // Opens 檔案 by clicking its title; the menu's popup window.
    std::optional<XWindow> OpenFileMenu();
    // 檔案 → 離開, 說明 → 關於作者, through the menu bar.
    testing::AssertionResult ChooseExit();
    testing::AssertionResult ChooseAbout();
    // The About box, if it is shown.
    std::optional<XWindow> AboutBox();

private:
    std::vector<XWindow> Popups();

    QProcess FProcess;
    QTemporaryDir FDir;
    qint64 FPid = 0;
    XWindow FWindow = 0;
    QPoint FClientOffset;
};

// What the program wrote to its error output reports a sanitizer finding (a leak, a memory
// error or undefined behaviour).
bool ReportsSanitizerFinding(const QString& errorOutput);
// The leak checker could not do its check at exit (its tracer crashed while the process's threads
// were stopped, which a loaded machine brings about now and then) and so ended the process with
// its own exit code; it reported no leak.
bool LeakCheckCouldNotRun(const QString& errorOutput);
