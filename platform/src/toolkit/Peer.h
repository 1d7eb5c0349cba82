#pragma once
// The toolkit side of a control: the widget that carries it, and the one
// place where toolkit events become messages.

#include <Controls.h>

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <exception>

class QEvent;

// Makes sure the toolkit's application object exists; every widget is made
// after this.
void EnsureToolkit();

// What an exception escaping a window procedure turns into. The application
// object installs its error box here; the default prints the message.
using ExceptionSink = void (*)(std::exception_ptr);
void SetExceptionSink(ExceptionSink sink);
void HandleEventException(std::exception_ptr error);

// Runs program code that the class library calls on its own account (a
// window procedure, an event handler raised by the window system or by the
// user's input): what escapes goes to the sink, the application's error box,
// and the class library goes on. It never unwinds through the toolkit or out
// of the message loop. Code that the program calls itself (a property setter
// raising OnChange) lets the exception reach its caller instead.
template <class Code>
void RunGuarded(Code&& code)
{
    try {
        code();
    } catch (...) {
        HandleEventException(std::current_exception());
    }
}

// Raises a notify event on the class library's account, guarded as above.
inline void RaiseEvent(const TNotifyEvent& event, TObject* sender)
{
    if (event)
        RunGuarded([&] { event(sender); });
}

// The widget's own handling of an event, called by the control's default
// window procedure.
struct BaseCall {
    bool (*function)(void* context, QEvent* event) = nullptr;
    void* context = nullptr;
    bool operator()(QEvent* event) const { return function(context, event); }
};

class TControlPeer;

// Mixed into every widget class that carries a control.
class CarrierBase {
public:
    virtual ~CarrierBase() = default;
    // Whether a paint of the widget may cover all its pixels with opaque
    // colour (children included), so that nothing behind it needs painting
    // first when it is drawn into a layer. Whether one did is fullPaints.
    virtual bool PaintsAllPixels() const { return false; }
    TControlPeer* peer = nullptr;
    // Counts the paints that did cover all the widget's pixels. A paint that
    // a window procedure swallowed covers nothing.
    unsigned fullPaints = 0;
};

// The toolkit brings a top-level widget's buffer up to date while it handles
// the widget's update request: only then is that buffer's paint device sure
// to exist, so only then may a paint on it be recognised as one.
class SurfacePaintScope {
public:
    // Inline: every event of every control passes here.
    SurfacePaintScope(const QWidget* widget, const QEvent* event) : FOuter(FCurrent)
    {
        if (event->type() == QEvent::UpdateRequest && widget->isWindow())
            FCurrent = widget;
    }
    ~SurfacePaintScope() { FCurrent = FOuter; }
    SurfacePaintScope(const SurfacePaintScope&) = delete;
    SurfacePaintScope& operator=(const SurfacePaintScope&) = delete;

    static bool Painting(const QWidget* surface) { return surface && surface == FCurrent; }

private:
    static inline const QWidget* FCurrent = nullptr;
    const QWidget* FOuter;
};

class TControlPeer {
public:
    // Takes ownership of the widget. The client widget, if given, is where
    // children's widgets go (a form's area under its menu bar).
    TControlPeer(TControl* control, QWidget* widget, QWidget* client = nullptr);
    virtual ~TControlPeer();
    TControlPeer(const TControlPeer&) = delete;
    TControlPeer& operator=(const TControlPeer&) = delete;

    TControl* Control() const { return FControl; }
    QWidget* Widget() const { return FWidget; }
    QWidget* ClientWidget() const { return FClient ? FClient.data() : FWidget.data(); }

    // Runs one toolkit event through the control's window procedure.
    bool Dispatch(QEvent* event, BaseCall base);
    // Called by the default window procedure: lets the toolkit handle the
    // event behind this message. False if the message came from elsewhere.
    bool DeliverPending(TMessage& message);
    // The toolkit event behind this message while it waits for the default
    // window procedure, or null (the message came from elsewhere, or was
    // passed on already).
    QEvent* PendingEvent(const TMessage& message) const;
    // As DeliverPending, with another event of the same kind in place of the
    // toolkit's (a key changed by a handler); the toolkit's event takes its
    // accepted state.
    bool DeliverPendingAs(TMessage& message, QEvent* replacement);
    // No more messages: the control is going away.
    void Detach() { FControl = nullptr; }

    // Screen position of the client area's top-left corner.
    QPoint ClientScreenOrigin() const;

private:
    struct Pending {
        TMessage* message;
        QEvent* event;
        BaseCall base;
        bool delivered;
        bool result;
    };

    TControl* FControl;
    QPointer<QWidget> FWidget;
    QPointer<QWidget> FClient;
    Pending* FPending = nullptr;
};

template <class Base>
class Carrier : public Base, public CarrierBase {
public:
    using Base::Base;

protected:
    bool event(QEvent* e) override
    {
        SurfacePaintScope painting(this, e);
        if (!peer)
            return Base::event(e);
        return peer->Dispatch(e, BaseCall{&CallBase, this});
    }

private:
    static bool CallBase(void* self, QEvent* e) { return static_cast<Carrier*>(self)->Base::event(e); }
};

// For widgets built on a scroll area (text boxes, tables): most input
// arrives at the viewport, so its events take the same way as the widget's.
template <class Base>
class ScrollAreaCarrier : public Carrier<Base> {
public:
    using Carrier<Base>::Carrier;

protected:
    bool viewportEvent(QEvent* e) override
    {
        if (!this->peer)
            return Base::viewportEvent(e);
        return this->peer->Dispatch(e, BaseCall{&CallViewport, this});
    }

private:
    static bool CallViewport(void* self, QEvent* e)
    {
        return static_cast<ScrollAreaCarrier*>(self)->Base::viewportEvent(e);
    }
};

// The widget carrying a control, or null.
QWidget* WidgetOf(const TControl* control);
// Whether a key comes to the control first: its widget is the nearest of the
// class library's widgets around the focus (the window itself when nothing in
// it has the focus). A key travels up from there through the parents' widgets
// until one takes it, so only this control raises the key events, and once.
bool HasKeyFocus(const TControl* control);
// Paints a widget now. A widget inside a layered window is drawn through that
// window's opacity onto its owner; the window system composes such a window
// once it has painted, so the window's content is painted into its picture
// once on the next turn of the event loop, however many repaints come before
// it, and blended over what lay below it (see LayerEffect).
void RepaintWidget(QWidget* widget);
// Moves and sizes a widget as the window system moves a window: a move
// message only when the position changes, a size message only when the size
// does. (QWidget::setGeometry reports a move even when the position stays.)
void SetWidgetGeometry(QWidget* widget, const QRect& rect);
// The message for a toolkit event (CM_TOOLKIT + type where there is no
// window-system number).
TMessage TranslateEvent(const QWidget* widget, QEvent* event);
// The toolkit's key for a virtual key code, or 0 if it has none.
int ToolkitKey(WPARAM virtualKey);
// The modifier keys and mouse buttons held, as a shift state.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
