#pragma once
// Shared helpers for tests that drive the platform through the toolkit:
// a fixture that makes sure the toolkit exists, a grab of a form's composed
// window, input sent through the form's top-level window the way the window
// system delivers it, and a bounded wait for the event loop.
//
// Link the test with platform_qt_access (it puts the toolkit side's headers
// on the include path).

#include <Controls.h>
#include <Forms.h>
#include <Graphics.h>

#include "Peer.h"
#include "WindowServices.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointingDevice>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

// A colour of the class library (a system colour too) as the pixel it paints.
inline QColor Rgb(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// A file's bytes; throws if it cannot be read.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One channel of a colour drawn at an opacity of 0 to 255 over another, rounded.
inline int Blend(int over, int under, int alpha)
{
    return static_cast<int>(std::lround((over * alpha + under * (255 - alpha)) / 255.0));
}

// How many pixels differ between two images of one size; -1 if their sizes differ.
inline int Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Runs the events waiting in the queue, deferred deletions included.
inline void ProcessEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Turns the event loop until the condition holds or the time is up; returns
// the condition's last value. Not a timing test: the limit only keeps a
// broken build from hanging.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!condition())
            QThread::msleep(1);
    }
    return true;
}

// Makes sure the toolkit's application object exists before every test and
// drains the event queue after it, so nothing spills into the next test.
class ToolkitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureToolkit(); }
    void SetUp() override { EnsureToolkit(); }
    void TearDown() override { ProcessEvents(); }
};

// How many windows the window services hold.
inline std::size_t LiveWindowCount() { return WindowServices::All().size(); }

// As ToolkitTest, and fails a test that leaves a window behind once its
// forms and controls are gone (a window that outlives its control is a
// dangling entry in the services' table).
class WindowCheckedTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        FWindowsBefore = LiveWindowCount();
    }
    void TearDown() override
    {
        ToolkitTest::TearDown();
        EXPECT_EQ(LiveWindowCount(), FWindowsBefore) << "a window outlived the test's forms and controls";
    }

private:
    std::size_t FWindowsBefore = 0;
};

// The accessible object a screen reader reads for the control's window, if it has one.
inline QAccessibleInterface* AccessibleOf(const TControl* control)
{
    QWidget* widget = WidgetOf(control);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// The top-level widget that shows the control (a form's own widget for a
// form), or null if the control has no widget.
inline QWidget* TopLevelWidgetOf(const TControl* control)
{
    QWidget* w = WidgetOf(control);
    return w ? w->window() : nullptr;
}

// The window-system window of the control's top-level widget; created if
// needed.
inline QWindow* TopLevelWindowOf(const TControl* control)
{
    QWidget* top = TopLevelWidgetOf(control);
    if (!top)
        return nullptr;
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

// The composed pixels of the form's whole top-level window (menu bar and
// client area, without the frame), as the window system holds them once the
// pending paints ran, in device pixels (the image's device pixel ratio is the
// window's). Nothing is repainted by force: a change that never asked for a
// paint shows up stale, as it would on screen. Falls back to rendering the
// widget tree where the platform cannot read back a window.
inline QImage GrabWindowPixels(TForm* form)
{
    QWidget* top = TopLevelWidgetOf(form);
    if (!top)
        return QImage();
    ProcessEvents();
    ProcessEvents();
    const qreal ratio = top->devicePixelRatioF();
    const QSize device(qCeil(top->width() * ratio), qCeil(top->height() * ratio));
    QImage image;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // What the offscreen platform shows is its buffer; its own grab cuts
        // it at the window's size in units.
        if (QBackingStore* store = top->backingStore(); store && top->isVisible()) {
            store->beginPaint(QRegion());
            if (store->paintDevice()->devType() == QInternal::Image)
                image = static_cast<QImage*>(store->paintDevice())->copy(QRect(QPoint(), device));
            store->endPaint();
        }
    } else if (QScreen* screen = top->screen()) {
        image = screen->grabWindow(top->winId()).toImage();
    }
    if (image.isNull() || (image.size() != device && image.size() != top->size()))
        image = top->grab().toImage();
    image.setDevicePixelRatio(image.width() == top->width() ? 1.0 : ratio);
    return image.convertToFormat(QImage::Format_RGB32);
}

// GrabWindowPixels at one pixel a unit: each pixel is the device pixel at its
// centre, so that tests of what lies where read the same at any device pixel
// ratio.
inline QImage GrabWindow(TForm* form)
{
    QImage image = GrabWindowPixels(form);
    QWidget* top = TopLevelWidgetOf(form);
    if (image.isNull() || image.devicePixelRatio() == 1.0)
        return image;
    const qreal ratio = image.devicePixelRatio();
    QImage plain(top->size(), QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y) {
        const int sy = std::min(image.height() - 1, int((y + 0.5) * ratio));
        auto* to = reinterpret_cast<QRgb*>(plain.scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(sy));
        for (int x = 0; x < plain.width(); ++x)
            to[x] = from[std::min(image.width() - 1, int((x + 0.5) * ratio))];
    }
    return plain;
}

// The widget (children included) drawn into an image at a device pixel
// ratio, over a background of the colour given.
inline QImage RenderAt(QWidget* widget, qreal ratio, const QColor& background = Qt::magenta)
{
    QImage image(QSize(int(std::ceil(widget->width() * ratio)), int(std::ceil(widget->height() * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixel of a grab (see GrabWindow) at a screen point; invalid outside.
inline QColor PixelAt(const QImage& grab, TForm* form, TPoint screenPoint)
{
    QWidget* top = TopLevelWidgetOf(form);
    if (!top)
        return QColor();
    QPoint p = top->mapFromGlobal(QPoint(screenPoint.X, screenPoint.Y));
    return grab.valid(p) ? grab.pixelColor(p) : QColor();
}

// Where a screen point lies in the form's top-level window.
inline QPointF WindowPointOf(const QWindow* window, TPoint screenPoint)
{
    QPoint origin = window->mapToGlobal(QPoint(0, 0));
    return QPointF(screenPoint.X - origin.x(), screenPoint.Y - origin.y());
}

// Sends one mouse event to the form's top-level window, at a screen point.
// The window hit-tests it as it does real input: the event goes to the widget
// under the point that takes the mouse.
inline bool SendMouse(TForm* form, QEvent::Type type, TPoint screenPoint, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* window = TopLevelWindowOf(form);
    if (!window)
        return false;
    QPointF local = WindowPointOf(window, screenPoint);
    QMouseEvent event(type, local, local, QPointF(screenPoint.X, screenPoint.Y), button, buttons, modifiers,
                      QPointingDevice::primaryPointingDevice());
    QGuiApplication::sendEvent(window, &event);
    return event.isAccepted();
}

// A press and a release of the button at a screen point.
inline void ClickAt(TForm* form, TPoint screenPoint, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SendMouse(form, QEvent::MouseButtonPress, screenPoint, button, button, modifiers);
    SendMouse(form, QEvent::MouseButtonRelease, screenPoint, button, Qt::NoButton, modifiers);
}

inline void MouseMoveTo(TForm* form, TPoint screenPoint, Qt::MouseButtons buttons = Qt::NoButton)
{
    SendMouse(form, QEvent::MouseMove, screenPoint, Qt::NoButton, buttons);
}

// The centre of a control on screen.
inline TPoint ScreenCentreOf(const TControl* control)
{
    TPoint origin = control->ClientOrigin();
    return TPoint{origin.X + control->Width() / 2, origin.Y + control->Height() / 2};
}

// The key a character is typed with: a letter's key (the character is the
// event's text), else the character's own code.
inline int KeyOf(QChar c) { return c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode(); }

// A press and a release of a key, sent to the form's top-level window; the
// window hands them to its focus widget.
inline void PressKey(TForm* form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString())
{
    QWindow* window = TopLevelWindowOf(form);
    if (!window)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QGuiApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QGuiApplication::sendEvent(window, &release);
}

// While it lives, runs an action from the control's window procedure each
// time the control has handled a WM_MOVE, as a program's handler would.
class MoveHandler {
public:
    MoveHandler(TControl* control, std::function<void()> action)
        : FControl(control), FNext(control->WindowProc()), FAction(std::move(action))
    {
        control->SetWindowProc(TWndMethod::Bind<&MoveHandler::Proc>(this));
    }
    ~MoveHandler() { FControl->SetWindowProc(FNext); }
    MoveHandler(const MoveHandler&) = delete;
    MoveHandler& operator=(const MoveHandler&) = delete;
    void Proc(TMessage& message)
    {
        FNext(message);
        if (message.Msg != WM_MOVE)
            return;
        ++moves;
        FAction();
    }
    int moves = 0;

private:
    TControl* FControl;
    TWndMethod FNext;
    std::function<void()> FAction;
};

// Shows the form and waits until its window is exposed, so that it paints
// and takes input.
inline bool ShowAndWait(TForm* form)
{
    form->Show();
    QWidget* top = TopLevelWidgetOf(form);
    return top && WaitUntil([top] { return top->windowHandle() && top->windowHandle()->isExposed(); });
}

// Makes the form's window the active one and waits until it is, so that
// keys reach the focused control.
inline bool ActivateAndWait(TForm* form)
{
    QWidget* top = TopLevelWidgetOf(form);
    if (!top)
        return false;
    top->activateWindow();
    return WaitUntil([top] { return top->isActiveWindow(); });
}
