#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "MenusPrivate.h"
#include "Peer.h"
#include "Property.h"
#include "ReadableText.h"
#include "WindowServices.h"

#include <Forms.h>
#include <Menus.h>
#include <Windows.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Frame, caption and borders, until the window manager reports the real ones.
const QMargins kDefaultFrame(4, 23, 4, 4);

TForm* gActiveForm = nullptr;

// The top-level widget of a form: the menu bar on top, the client area below.
class FormWidget : public Carrier<QWidget> {
public:
    FormWidget()
    {
        client = new QWidget(this);
        client->setAutoFillBackground(true);
    }

    void SetMenuBar(QWidget* bar)
    {
        delete menuBar.data();
        menuBar = bar;
        if (bar)
            bar->show();
        Arrange();
    }

    int MenuHeight() const { return menuBar ? menuBar->sizeHint().height() : 0; }

    void Arrange()
    {
        int h = MenuHeight();
        if (menuBar)
            menuBar->setGeometry(0, 0, width(), h);
        client->setGeometry(0, h, width(), std::max(0, height() - h));
        client->lower();
    }

    QWidget* client;
    QPointer<QWidget> menuBar;

protected:
    bool event(QEvent* e) override
    {
        // The client area takes its new size before the window procedure
        // hears of it, as a window's client area does.
        if (e->type() == QEvent::Resize)
            Arrange();
        return Carrier<QWidget>::event(e);
    }
};

FormWidget* FormWidgetOf(const TControl* control) { return dynamic_cast<FormWidget*>(WidgetOf(control)); }

// The frame around the form's widget: none for a frameless form, the
// window manager's once it reports one, else the usual one.
QMargins FrameOf(const TForm* form)
{
    if (form->BorderStyle() == bsNone)
        return QMargins();
    const QWidget* w = WidgetOf(form);
    if (w && w->isVisible() && w->testAttribute(Qt::WA_WState_Created)) {
        QRect f = w->frameGeometry(), g = w->geometry();
        if (f != g)
            return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    return kDefaultFrame;
}

// The user cannot resize a window with any frame but a sizeable one.
bool FixedSize(TFormBorderStyle style) { return style != bsSizeable && style != bsSizeToolWin; }

// The window's kind and the buttons on its caption. As on the class
// library's platform, the caption buttons need the system menu, a dialog or
// tool window has only the close (and help) button, and help shows only
// where there is neither minimise nor maximise.
Qt::WindowFlags WindowFlagsOf(TFormBorderStyle style, TBorderIcons icons, TFormStyle formStyle)
{
    Qt::WindowFlags flags = Qt::Window;
    if (style == bsDialog)
        flags = Qt::Dialog;
    else if (style == bsToolWindow || style == bsSizeToolWin)
        flags = Qt::Tool;
    if (style == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (icons & biSystemMenu) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool plain = style == bsSingle || style == bsSizeable;
            if (plain && (icons & biMinimize))
                flags |= Qt::WindowMinimizeButtonHint;
            if (plain && (icons & biMaximize))
                flags |= Qt::WindowMaximizeButtonHint;
            if ((icons & biHelp) && (style == bsDialog || (plain && !(icons & (biMinimize | biMaximize)))))
                flags |= Qt::WindowContextHelpButtonHint;
        }
    }
    if (formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

Qt::WindowStates WindowStatesOf(TWindowState state, Qt::WindowStates others)
{
    others &= ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    switch (state) {
    case wsMinimized: return others | Qt::WindowMinimized;
    case wsMaximized: return others | Qt::WindowMaximized;
    case wsNormal: break;
    }
    return others;
}

TRect MarginsRect(const QMargins& m) { return TRect{m.left(), m.top(), m.right(), m.bottom()}; }

} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    FLeft = 100;
    FTop = 100;
    FWidth = 320;
    FHeight = 240;
    SetVisible(false);
    TControl::SetColor(clBtnFace);
    FIcon = std::make_unique<TIcon>();
    FIcon->OnChange = TNotifyEvent::Bind<&TForm::IconChanged>(this);
}

TForm::~TForm()
{
    // A form that was not deleted (one on the stack) raises OnDestroy here.
    DoDestroy();
    DestroyComponents();
}

void TForm::BeforeDestruction()
{
    TWinControl::BeforeDestruction();
    DoDestroy();
}

void TForm::DoDestroy()
{
    if (FDestroyRaised)
        return;
    FDestroyRaised = true;
    Destroying();
    if (gActiveForm == this)
        gActiveForm = nullptr;
    RaiseEvent(OnDestroy, this);
}

TForm* TForm::ActiveForm() { return gActiveForm; }

bool TForm::Active() const { return gActiveForm == this; }

TControlPeer* TForm::CreatePeer()
{
    auto* widget = new FormWidget();
    widget->setAttribute(Qt::WA_QuitOnClose, false);
    widget->setWindowFlags(WindowFlagsOf(FBorderStyle, FBorderIcons, FFormStyle));
    auto* peer = new TControlPeer(this, widget, widget->client);
    if (!FIcon->Empty())
        widget->setWindowIcon(WindowIconOf(*FIcon));
    return peer;
}

void TForm::SetIcon(const TIcon* icon)
{
    if (icon == FIcon.get())
        return;
    TIcon empty;
    FIcon->Assign(icon ? icon : &empty);
}

void TForm::IconChanged(TObject*)
{
    if (QWidget* w = WidgetOf(this))
        w->setWindowIcon(WindowIconOf(*FIcon));
}

void TForm::CreateHandle()
{
    if (HandleAllocated())
        return;
    TWinControl::CreateHandle();
    FormWidget* w = FormWidgetOf(this);
    if (!w)
        return;
    if (FWindowState != wsNormal)
        w->setWindowState(WindowStatesOf(FWindowState, w->windowState()));
    ApplySizeLimits();
    ApplyAlphaBlend();
}

void TForm::SetVisible(bool visible)
{
    if (!visible) {
        FCentring = false;
        TControl::SetVisible(false);
        if (QWidget* w = WidgetOf(this))
            w->hide();
        RaiseEvent(OnHide, this);
        return;
    }
    HandleNeeded();
    UpdateMenuBar();
    bool wasVisible = Visible();
    TControl::SetVisible(true);
    QWidget* w = WidgetOf(this);
    if (!wasVisible)
        AdjustSize();
    if (!FShownOnce) {
        FShownOnce = true;
        PlaceForShow();
    } else {
        ApplyBounds();
    }
    w->show();
    w->activateWindow();
    if (!wasVisible)
        RaiseEvent(OnShow, this);
    FocusFirstControl();
    // Showing a window activates it, window manager or not.
    Activated();
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close()
{
    if (FModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    if (Application && Application->MainForm() == this) {
        Hide();
        Application->Terminate();
        return;
    }
    switch (action) {
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: Hide(); break;
    }
}

void TForm::Release()
{
    Hide();
    HandleNeeded();
    // The form is deleted once the event at hand (often its own handler's)
    // is done with it; if something deletes it first, nothing happens.
    QPointer<QWidget> alive(WidgetOf(this));
    QTimer::singleShot(0, qApp, [alive, this] {
        if (alive)
            delete this;
    });
}

void TForm::SetModalResult(TModalResult value) { FModalResult = value; }

bool TForm::CloseModal()
{
    if (!CloseQuery())
        return false;
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return false;
    if (action == caFree)
        Release();
    return true;
}

TModalResult TForm::ShowModal()
{
    if (Visible() || FModal)
        throw EInvalidOperation("Cannot make a visible window modal");
    HandleNeeded();
    QWidget* w = WidgetOf(this);
    QPointer<QWidget> alive(w);
    w->setWindowModality(Qt::ApplicationModal);
    FModal = true;
    FModalResult = mrNone;
    struct Restore {
        TForm* form;
        QPointer<QWidget>& alive;
        ~Restore()
        {
            if (!alive)
                return;
            form->FModal = false;
            form->Hide();
            alive->setWindowModality(Qt::NonModal);
        }
    } restore{this, alive};
    Show();
    for (;;) {
        while (alive && FModalResult == mrNone && Visible() && !(Application && Application->Terminated()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Deleted by one of its handlers: nothing of it is left to ask.
        if (!alive)
            return mrCancel;
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        // The application is ending, or the program hid the form: no asking.
        if ((Application && Application->Terminated()) || !Visible() || CloseModal())
            break;
        FModalResult = mrNone;
    }
    return FModalResult;
}

void TForm::Activated()
{
    if (gActiveForm == this)
        return;
    TForm* previous = gActiveForm;
    gActiveForm = this;
    // The window system raises these, not the program: what escapes them goes
    // to the application's error box, and showing or activating goes on.
    if (previous)
        RaiseEvent(previous->OnDeactivate, previous);
    RaiseEvent(OnActivate, this);
}

namespace {

// Offers an Enter or Escape that no control took to the controls of the form,
// nested ones included, until one acts on it (a default or a cancel button).
bool OfferDialogKey(const TWinControl* parent, WPARAM key)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* control = parent->Controls(i);
        if (control->Perform(CM_DIALOGKEY, key) != 0)
            return true;
        if (auto* inner = dynamic_cast<const TWinControl*>(control); inner && OfferDialogKey(inner, key))
            return true;
    }
    return false;
}

} // namespace

void TForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN: {
        // A key the focused control and its parents left alone ends here.
        auto* event = static_cast<QKeyEvent*>(Peer() ? Peer()->PendingEvent(message) : nullptr);
        TWinControl::WndProc(message);
        const bool plain = event && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && !event->isAccepted() && (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE) &&
            OfferDialogKey(this, message.WParam))
            event->accept();
        return;
    }
    case WM_CLOSE: {
        // The window manager's close button closes the form as Close does;
        // the form hides itself, or stays, as Close decides.
        if (QEvent* event = Peer() ? Peer()->PendingEvent(message) : nullptr)
            event->ignore();
        Close();
        return;
    }
    case WM_ACTIVATE:
        TWinControl::WndProc(message);
        // The window manager may have framed the window without moving it:
        // the form's bounds are its frame.
        if (Visible()) {
            BoundsFromPeer();
            KeepCentred();
        }
        if (message.WParam != WA_INACTIVE && Visible())
            Activated();
        return;
    case WM_MOVE:
        TWinControl::WndProc(message);
        KeepCentred();
        if (HandleAllocated())
            WindowServices::OwnerMoved(Handle());
        return;
    case WM_SIZE:
    case WM_SHOWWINDOW:
        TWinControl::WndProc(message);
        KeepCentred();
        return;
    default: TWinControl::WndProc(message); return;
    }
}

void TForm::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FMenu) {
        FMenu = nullptr;
        UpdateMenuBar();
    }
    if (operation == opRemove && component == FActiveControl)
        FActiveControl = nullptr;
}

TWinControl* TForm::ActiveControl() const
{
    // The window remembers its focus widget, also while inactive.
    QWidget* w = WidgetOf(this);
    for (QWidget* f = w ? w->focusWidget() : nullptr; f && f != w; f = f->parentWidget()) {
        auto* carrier = dynamic_cast<CarrierBase*>(f);
        if (!carrier || !carrier->peer)
            continue;
        auto* control = dynamic_cast<TWinControl*>(carrier->peer->Control());
        if (control && control != this)
            return control;
    }
    return FActiveControl;
}

void TForm::SetActiveControl(TWinControl* control)
{
    if (control) {
        const TWinControl* p = control->Parent();
        while (p && p != this)
            p = p->Parent();
        if (!p)
            throw EInvalidOperation("Control '" + control->Name() + "' is not on form '" + Name() + "'");
        if (!(ComponentState() & csLoading) && !control->CanFocus())
            throw EInvalidOperation("Cannot focus a disabled or invisible window");
    }
    if (FActiveControl && FActiveControl != control)
        RemoveFreeNotification(FActiveControl);
    FActiveControl = control;
    if (!control)
        return;
    FreeNotification(control);
    if (Visible() && HandleAllocated())
        control->SetFocus();
}

void TForm::FocusFirstControl()
{
    TWinControl* target = ActiveControl();
    if (!target || !target->CanFocus())
        target = FindNextControl(nullptr, true, true, false);
    if (target)
        target->SetFocus();
}

void TForm::SetMenu(TMainMenu* menu)
{
    if (StoreReference(this, FMenu, menu))
        UpdateMenuBar();
}

void TForm::UpdateMenuBar()
{
    FormWidget* w = FormWidgetOf(this);
    if (!w)
        return;
    w->SetMenuBar(FMenu && !(ComponentState() & csDestroying) ? CreateMenuBar(FMenu, w) : nullptr);
    Realign();
}

int TForm::MenuBarHeight() const
{
    FormWidget* w = FormWidgetOf(this);
    return w ? w->MenuHeight() : 0;
}

void TForm::ApplyBounds()
{
    QWidget* w = WidgetOf(this);
    if (!w)
        return;
    QMargins m = FrameOf(this);
    ApplySizeLimits();
    SetWidgetGeometry(w, QRect(FLeft + m.left(), FTop + m.top(), std::max(0, FWidth - m.left() - m.right()),
                               std::max(0, FHeight - m.top() - m.bottom())));
    // A hidden window hears of its new size only when shown: its client area
    // takes the size now, so that the controls in it are laid out for it.
    if (!w->isVisible())
        FormWidgetOf(this)->Arrange();
}

void TForm::BoundsFromPeer()
{
    QWidget* w = WidgetOf(this);
    // Until it is shown, the window is where the form put it.
    if (!w || !w->isVisible())
        return;
    QMargins m = FrameOf(this);
    QRect g = w->geometry();
    StoreBounds(g.x() - m.left(), g.y() - m.top(), g.width() + m.left() + m.right(), g.height() + m.top() + m.bottom());
    Realign();
    // The window manager's frame is known now: the limits on the outer size,
    // and a client area fitted to the controls, are worked out again with it.
    if (const TRect frame = MarginsRect(m); frame != FFittedFrame) {
        FFittedFrame = frame;
        const bool centring = FCentring;
        ApplySizeLimits();
        AdjustSize();
        FCentring = centring;
    }
}

TPoint TForm::ClientOrigin() const
{
    if (Peer())
        return TWinControl::ClientOrigin();
    QMargins m = FrameOf(this);
    return TPoint{Left() + m.left(), Top() + m.top()};
}

int TForm::ClientWidth() const
{
    if (Peer())
        return TWinControl::ClientWidth();
    QMargins m = FrameOf(this);
    return std::max(0, Width() - m.left() - m.right());
}

int TForm::ClientHeight() const
{
    if (Peer())
        return TWinControl::ClientHeight();
    QMargins m = FrameOf(this);
    return std::max(0, Height() - m.top() - m.bottom());
}

void TForm::ColorChanged()
{
    TWinControl::ColorChanged();
    if (FormWidget* w = FormWidgetOf(this))
        SetFace(w->client, ToQColor(Color()), ToQColor(Font()->Color()));
}

void TForm::CaptionChanged()
{
    if (QWidget* w = WidgetOf(this))
        w->setWindowTitle(QString::fromStdString(Caption()));
}

void TForm::DoCreate() { RaiseEvent(OnCreate, this); }

void TForm::SetBounds(int left, int top, int width, int height)
{
    // The program places the form: a centring Position is done with.
    FCentring = false;
    TWinControl::SetBounds(left, top, width, height);
}

void TForm::ConstraintsChanged()
{
    const bool centring = FCentring;
    TWinControl::SetBounds(FLeft, FTop, FWidth, FHeight);
    FCentring = centring;
    ApplySizeLimits();
}

void TForm::ApplySizeLimits()
{
    QWidget* w = WidgetOf(this);
    if (!w)
        return;
    const QMargins m = FrameOf(this);
    const int frameWidth = m.left() + m.right(), frameHeight = m.top() + m.bottom();
    if (FixedSize(FBorderStyle)) {
        const QSize size(std::max(0, FWidth - frameWidth), std::max(0, FHeight - frameHeight));
        w->setMinimumSize(size);
        w->setMaximumSize(size);
        return;
    }
    const TSizeConstraints& c = *Constraints();
    auto inner = [](int limit, int frame, int none) { return limit ? std::max(0, limit - frame) : none; };
    w->setMinimumSize(inner(c.MinWidth(), frameWidth, 0), inner(c.MinHeight(), frameHeight, 0));
    w->setMaximumSize(inner(c.MaxWidth(), frameWidth, QWIDGETSIZE_MAX), inner(c.MaxHeight(), frameHeight, QWIDGETSIZE_MAX));
}

void TForm::ApplyWindowFlags()
{
    QWidget* w = WidgetOf(this);
    if (!w)
        return;
    const Qt::WindowFlags flags = WindowFlagsOf(FBorderStyle, FBorderIcons, FFormStyle);
    if (w->windowFlags() == flags)
        return;
    // New flags make a new window; a shown one is shown again.
    const bool shown = w->isVisible();
    w->setWindowFlags(flags);
    ApplySizeLimits();
    ApplyBounds();
    if (shown)
        w->show();
}

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    ApplyWindowFlags();
    ApplySizeLimits();
}

void TForm::SetBorderIcons(TBorderIcons value)
{
    value &= biSystemMenu | biMinimize | biMaximize | biHelp;
    if (value == FBorderIcons)
        return;
    FBorderIcons = value;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle value)
{
    if (value == FFormStyle)
        return;
    FFormStyle = value;
    ApplyWindowFlags();
}

TWindowState TForm::WindowState() const
{
    const QWidget* w = WidgetOf(this);
    if (!w)
        return FWindowState;
    const Qt::WindowStates states = w->windowState();
    if (states & Qt::WindowMinimized)
        return wsMinimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState value)
{
    FWindowState = value;
    // A hidden window takes the state when it is shown.
    if (QWidget* w = WidgetOf(this))
        w->setWindowState(WindowStatesOf(value, w->windowState()));
}

void TForm::SetAlphaBlend(bool value)
{
    if (value == FAlphaBlend)
        return;
    FAlphaBlend = value;
    ApplyAlphaBlend();
}

void TForm::SetAlphaBlendValue(int value)
{
    if (value < 0 || value > 255)
        throw ERangeError("AlphaBlendValue out of range: " + std::to_string(value) + " (0 to 255)");
    if (value == FAlphaBlendValue)
        return;
    FAlphaBlendValue = value;
    ApplyAlphaBlend();
}

void TForm::ApplyAlphaBlend()
{
    if (!HandleAllocated())
        return;
    // As the class library does it: the layered style and its constant
    // alpha. The window services draw a top-level layered window with the
    // window system's own opacity.
    const HWND h = Handle();
    const LONG style = GetWindowLongA(h, GWL_EXSTYLE);
    if (FAlphaBlend) {
        if (!(style & WS_EX_LAYERED))
            SetWindowLongA(h, GWL_EXSTYLE, style | WS_EX_LAYERED);
        SetLayeredWindowAttributes(h, 0, static_cast<BYTE>(FAlphaBlendValue), LWA_ALPHA);
    } else if (style & WS_EX_LAYERED) {
        SetWindowLongA(h, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
    }
}

bool TForm::CanAutoSize(int& newWidth, int& newHeight)
{
    int right = 0, bottom = 0;
    bool any = false;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible())
            continue;
        any = true;
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    if (!any)
        return false;
    // From the frame, not from the client area: a window not shown yet has
    // not laid its client area out.
    const QMargins m = FrameOf(this);
    newWidth = right + m.left() + m.right();
    newHeight = bottom + m.top() + m.bottom() + MenuBarHeight();
    return true;
}

TPoint TForm::CentredPosition() const
{
    QRect area;
    const TForm* over = nullptr;
    if (FPosition == poOwnerFormCenter)
        over = dynamic_cast<const TForm*>(Owner());
    if ((FPosition == poOwnerFormCenter && !over) || FPosition == poMainFormCenter)
        over = Application ? Application->MainForm() : nullptr;
    if (over && over != this && over->Visible()) {
        const TRect r = over->BoundsRect();
        area = QRect(r.Left, r.Top, r.Width(), r.Height());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        if (FPosition == poDesktopCenter) {
            area = screen->availableVirtualGeometry();
        } else {
            QScreen* at = QGuiApplication::screenAt(QPoint(FLeft + FWidth / 2, FTop + FHeight / 2));
            area = (at ? at : screen)->availableGeometry();
        }
    }
    return TPoint{area.left() + (area.width() - FWidth) / 2, area.top() + (area.height() - FHeight) / 2};
}

void TForm::PlaceForShow()
{
    QWidget* w = WidgetOf(this);
    switch (FPosition) {
    case poDesigned: ApplyBounds(); return;
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly: {
        // The window system's choice: three quarters of the screen for the
        // size, and the window manager's placement for the position.
        if (FPosition != poDefaultPosOnly) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                SetBounds(FLeft, FTop, area.width() * 3 / 4, area.height() * 3 / 4);
            }
        }
        ApplyBounds();
        if (FPosition != poDefaultSizeOnly && !w->testAttribute(Qt::WA_WState_Created))
            w->setAttribute(Qt::WA_Moved, false);
        return;
    }
    default: {
        const TPoint at = CentredPosition();
        SetBounds(at.X, at.Y, FWidth, FHeight);
        ApplyBounds();
        FCentring = true;
        FCentredFrame = MarginsRect(FrameOf(this));
        return;
    }
    }
}

void TForm::KeepCentred()
{
    if (!FCentring || !Visible())
        return;
    // The window manager framed the window: centre the frame it has now.
    const TRect frame = MarginsRect(FrameOf(this));
    if (frame == FCentredFrame)
        return;
    FCentredFrame = frame;
    // The outer size with the frame the window has now.
    BoundsFromPeer();
    const TPoint at = CentredPosition();
    if (at.X != FLeft || at.Y != FTop) {
        TWinControl::SetBounds(at.X, at.Y, FWidth, FHeight);
    }
}
