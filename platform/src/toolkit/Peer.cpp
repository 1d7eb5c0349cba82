/*
 * Turns toolkit events into window messages and runs them through a control's window procedure. A
 * carrier widget with a peer hands its events to Dispatch, which translates the event, records it
 * as pending and calls the window procedure. From there the default window procedure calls back
 * into the peer to let the widget handle the event, and the widget's answer becomes the result of
 * Dispatch. Dispatches nest, so the pending records form a stack that lives in their stack frames.
 * Free functions around this start the toolkit, translate keys, buttons and modifiers, and repaint
 * or place widgets.
 */
#include "Peer.h"

#include "Accessibility.h"
#include "LayerEffect.h"
#include "WindowServices.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdio>
#include <string>

namespace {

// Null until SetExceptionSink is called; HandleEventException prints to the error output
// meanwhile.
ExceptionSink gExceptionSink = nullptr;

// Rethrows the exception to learn its type, so error must not be null.
void PrintException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unknown exception\n");
    }
}

// The toolkit keeps pointers to argc and argv for its whole life.
int gArgc = 1;
// Static and writable because the toolkit keeps the pointer. The initial name stays when the
// executable's path cannot be resolved.
char gArgv0[4096] = "Project1";
char* gArgv[] = {gArgv0, nullptr};

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

LPARAM PointParam(QPoint p) { return MakeLParam(p.x(), p.y()); }

// The keys VirtualKey names by a table, both ways.
struct KeyPair {
    int key;
    WPARAM virtualKey;
};
// Searched from the top in both directions, so the first match wins. Keys that share a virtual key
// with another (Backtab, Enter) are left out and handled in VirtualKey; the way back therefore
// gives Key_Tab and Key_Return.
constexpr KeyPair kKeyPairs[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},        {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},  {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},      {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},      {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Menu, VK_APPS},
};

WPARAM VirtualKey(int key)
{
    // The toolkit's codes for letters and digits are their upper-case ASCII codes, the same as the
    // virtual key codes, so they pass unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<WPARAM>(key);
    // Both ranges are consecutive: Key_F5 is 4 past Key_F1 and becomes VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<WPARAM>(key - Qt::Key_F1);
    if (key == Qt::Key_Backtab)
        return VK_TAB;
    if (key == Qt::Key_Enter)
        return VK_RETURN;
    for (const KeyPair& pair : kKeyPairs)
        if (pair.key == key)
            return pair.virtualKey;
    return static_cast<WPARAM>(key & 0xFFFF);
}

// Picks one of three message numbers by button; 0 tells TranslateEvent that the button has none.
unsigned ButtonMessage(Qt::MouseButton button, unsigned left, unsigned right, unsigned middle)
{
    switch (button) {
    case Qt::LeftButton: return left;
    case Qt::RightButton: return right;
    case Qt::MiddleButton: return middle;
    default: return 0;
    }
}

} // namespace

int ToolkitKey(WPARAM virtualKey)
{
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return static_cast<int>(virtualKey);
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24)
        return Qt::Key_F1 + static_cast<int>(virtualKey - VK_F1);
    for (const KeyPair& pair : kKeyPairs)
        if (pair.virtualKey == virtualKey)
            return pair.key;
    return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

// Safe to call repeatedly: once an application object exists, only the accessibility set-up runs
// again. That path leaves the quit-on-last-window setting alone, so a program that made its own
// object sets it itself.
void EnsureToolkit()
{
    // A program may have made its application object itself; the class
    // library's own set-up runs for it all the same.
    if (QCoreApplication::instance()) {
        InstallAccessibility();
        return;
    }
    // Name the process after the executable, as the application title is.
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty()) {
        QByteArray bytes = exe.toLocal8Bit();
        // At most 4095 bytes are copied, which leaves room for the terminating zero.
        qsizetype n = std::min<qsizetype>(bytes.size(), sizeof(gArgv0) - 1);
        std::copy_n(bytes.constData(), n, gArgv0);
        gArgv0[n] = '\0';
    }
    // Comes after the name is in gArgv0, because the constructor reads the arguments.
    new QApplication(gArgc, gArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
}

void SetExceptionSink(ExceptionSink sink) { gExceptionSink = sink; }

void HandleEventException(std::exception_ptr error)
{
    if (gExceptionSink)
        gExceptionSink(error);
    else
        PrintException(error);
}

// Setting peer on a carrier routes its events to Dispatch from here on. A widget that is no
// carrier, or a null client, is simply not hooked.
TControlPeer::TControlPeer(TControl* control, QWidget* widget, QWidget* client)
    : FControl(control), FWidget(widget), FClient(client)
{
    if (auto* carrier = dynamic_cast<CarrierBase*>(widget))
        carrier->peer = this;
    if (auto* carrier = dynamic_cast<CarrierBase*>(client))
        carrier->peer = this;
}

TControlPeer::~TControlPeer()
{
    // Deleting the widget can still send events. The carrier widget is unhooked before that, and a
    // separate client still pointing here finds no control, so Dispatch gives its events straight
    // to the widget.
    FControl = nullptr;
    // Null when the toolkit has already deleted the widget, for instance along with its parent.
    if (FWidget) {
        if (auto* carrier = dynamic_cast<CarrierBase*>(FWidget.data()))
            carrier->peer = nullptr;
        delete FWidget.data();
    }
}

bool TControlPeer::Dispatch(QEvent* event, BaseCall base)
{
    TControl* control = FControl;
    if (!control || (control->ComponentState() & csDestroying))
        return base(event);

    TMessage message = TranslateEvent(ClientWidget(), event);
    // A window's WM_MOVE carries the client area's screen position, not the widget's position that
    // TranslateEvent filled in.
    if (event->type() == QEvent::Move && FWidget && FWidget->isWindow())
        message.LParam = PointParam(ClientScreenOrigin());
    // WM_SIZE carries the client area's size (a form's is under its menu bar).
    if (event->type() == QEvent::Resize && FClient && FClient != FWidget)
        message.LParam = MakeLParam(FClient->width(), FClient->height());
    // Valid only while the window procedure runs. A handler that causes another event nests a
    // second Dispatch, which puts its own record on top and restores this one afterwards.
    Pending pending{&message, event, base, false, false};
    Pending* outer = FPending;
    FPending = &pending;
    {
        WindowServices::MoveScope scope(message.Msg);
        // RunGuarded catches what the window procedure throws, so the restoring of the outer
        // record below is still reached.
        RunGuarded([&] { control->WindowProc()(message); });
    }
    FPending = outer;
    // A window procedure that did not pass the message on swallowed it.
    return pending.delivered ? pending.result : true;
}

bool TControlPeer::DeliverPending(TMessage& message)
{
    // Matching is by address: a copy of the message, or one the program sent itself, does not
    // deliver the event.
    Pending* pending = FPending;
    if (!pending || pending->message != &message || pending->delivered)
        return false;
    // Marked before the call, so that a second attempt during the widget's handling cannot deliver
    // the event twice.
    pending->delivered = true;
    pending->result = pending->base(pending->event);
    return true;
}

QEvent* TControlPeer::PendingEvent(const TMessage& message) const
{
    const Pending* pending = FPending;
    if (!pending || pending->message != &message || pending->delivered)
        return nullptr;
    return pending->event;
}

bool TControlPeer::DeliverPendingAs(TMessage& message, QEvent* replacement)
{
    Pending* pending = FPending;
    if (!pending || pending->message != &message || pending->delivered)
        return false;
    pending->delivered = true;
    pending->result = pending->base(replacement);
    // The toolkit looks at its own event, not the replacement, when deciding whether to pass it on
    // to the parent.
    pending->event->setAccepted(replacement->isAccepted());
    return true;
}

QPoint TControlPeer::ClientScreenOrigin() const
{
    // The positions up to the window, then the window's place on the screen:
    // what QWidget::mapToGlobal() gives for widgets without transformations, at
    // a fraction of its cost. The engine's hooks ask for it on every message.
    const QWidget* w = ClientWidget();
    if (!w)
        return QPoint();
    WindowServices::SettlePlacement(w);
    QPoint origin(0, 0);
    for (; !w->isWindow(); w = w->parentWidget())
        origin += w->pos();
    // geometry() leaves out the window frame, which pos() would include. A client at (0, 24) in a
    // window whose geometry starts at (100, 50) gives (100, 74).
    return origin + w->geometry().topLeft();
}

QWidget* WidgetOf(const TControl* control)
{
    return control && control->Peer() ? control->Peer()->Widget() : nullptr;
}

bool HasKeyFocus(const TControl* control)
{
    QWidget* w = WidgetOf(control);
    if (!w)
        return false;
    // The window hands its keys to the widget it keeps the focus in.
    QWidget* focus = w->window()->focusWidget();
    if (!focus)
        return w->isWindow();
    // Passes over plain inner widgets and carriers whose control is detached. The window itself is
    // still examined, then the walk ends.
    for (QWidget* f = focus; f; f = f->isWindow() ? nullptr : f->parentWidget())
        if (auto* carrier = dynamic_cast<CarrierBase*>(f); carrier && carrier->peer && carrier->peer->Control())
            return carrier->peer->Control() == control;
    return false;
}

void RepaintWidget(QWidget* widget)
{
    // The nearest effect from the widget up to its window decides: a layer schedules its own
    // repaint, another effect gets a deferred update, and without one the widget paints at once.
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (QGraphicsEffect* effect = w->graphicsEffect()) {
            if (auto* layer = dynamic_cast<LayerEffect*>(effect))
                layer->ContentChanged();
            else
                widget->update();
            return;
        }
    }
    widget->repaint();
}

void SetWidgetGeometry(QWidget* widget, const QRect& rect)
{
    // A widget never placed yet takes the whole rectangle, so that the
    // toolkit knows it was placed on purpose.
    if (widget->testAttribute(Qt::WA_Moved) && widget->geometry().topLeft() == rect.topLeft()) {
        if (widget->size() != rect.size())
            widget->resize(rect.size());
        return;
    }
    widget->setGeometry(rect);
}

// The widget may be null; position and enabled state are then not read from it.
TMessage TranslateEvent(const QWidget* widget, QEvent* event)
{
    TMessage m;
    switch (event->type()) {
    case QEvent::Move:
        m.Msg = WM_MOVE;
        if (widget)
            m.LParam = PointParam(widget->pos());
        break;
    case QEvent::Resize: {
        auto* e = static_cast<QResizeEvent*>(event);
        m.Msg = WM_SIZE;
        m.LParam = MakeLParam(e->size().width(), e->size().height());
        break;
    }
    case QEvent::Paint: m.Msg = WM_PAINT; break;
    case QEvent::Close: m.Msg = WM_CLOSE; break;
    case QEvent::Show:
        m.Msg = WM_SHOWWINDOW;
        m.WParam = 1;
        break;
    case QEvent::Hide: m.Msg = WM_SHOWWINDOW; break;
    case QEvent::FocusIn: m.Msg = WM_SETFOCUS; break;
    case QEvent::FocusOut: m.Msg = WM_KILLFOCUS; break;
    case QEvent::WindowActivate:
        m.Msg = WM_ACTIVATE;
        m.WParam = WA_ACTIVE;
        break;
    case QEvent::WindowDeactivate:
        m.Msg = WM_ACTIVATE;
        m.WParam = WA_INACTIVE;
        break;
    case QEvent::EnabledChange:
        m.Msg = WM_ENABLE;
        m.WParam = widget && widget->isEnabled() ? 1 : 0;
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        m.Msg = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
        m.WParam = VirtualKey(e->key());
        m.LParam = 1;
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        m.Msg = WM_MOUSEMOVE;
        m.WParam = MouseKeys(e->buttons(), e->modifiers());
        m.LParam = PointParam(e->position().toPoint());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress)
            m.Msg = ButtonMessage(e->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
        else if (event->type() == QEvent::MouseButtonRelease)
            m.Msg = ButtonMessage(e->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP);
        else
            m.Msg = ButtonMessage(e->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK);
        // Further buttons, such as back and forward, still reach the window procedure, under the
        // toolkit's event number.
        if (m.Msg == 0)
            m.Msg = CM_TOOLKIT + static_cast<unsigned>(event->type());
        // The buttons held after the event: a press includes its own button, a release no longer
        // does.
        m.WParam = MouseKeys(e->buttons(), e->modifiers());
        m.LParam = PointParam(e->position().toPoint());
        break;
    }
    case QEvent::ContextMenu: {
        // Screen coordinates of the pointer; -1, -1 when it came from the keyboard.
        auto* e = static_cast<QContextMenuEvent*>(event);
        m.Msg = WM_CONTEXTMENU;
        m.LParam = e->reason() == QContextMenuEvent::Keyboard ? MakeLParam(-1, -1) : PointParam(e->globalPos());
        break;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        m.Msg = WM_MOUSEWHEEL;
        // Going through 16 unsigned bits keeps a negative delta from spreading its sign over the
        // higher bits: -120 becomes 0xFF88, and WParam 0xFF880000 with no keys held.
        auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(e->angleDelta().y()));
        m.WParam = (static_cast<WPARAM>(delta) << 16) | MouseKeys(e->buttons(), e->modifiers());
        // Screen coordinates, unlike the other mouse messages, which are relative to the widget.
        m.LParam = PointParam(e->globalPosition().toPoint());
        break;
    }
    default: m.Msg = CM_TOOLKIT + static_cast<unsigned>(event->type()); break;
    }
    return m;
}
