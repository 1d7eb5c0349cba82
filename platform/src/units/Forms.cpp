#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "MenusPrivate.h"
#include "Peer.h"
#include "ReadableText.h"
#include "WindowServices.h"

#include <Forms.h>
#include <Menus.h>

#include <QEvent>
#include <QMargins>
#include <QPointer>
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

QMargins FrameOf(const QWidget* w)
{
    if (w && w->isVisible() && w->testAttribute(Qt::WA_WState_Created)) {
        QRect f = w->frameGeometry(), g = w->geometry();
        if (f != g)
            return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    return kDefaultFrame;
}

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

void TForm::SetVisible(bool visible)
{
    if (!visible) {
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
    ApplyBounds();
    w->show();
    w->activateWindow();
    if (!wasVisible)
        RaiseEvent(OnShow, this);
    FocusFirstControl();
    // Showing a window activates it, window manager or not.
    Activated();
}

void TForm::Close()
{
    Hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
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

void TForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_CLOSE:
        // The window manager's close button closes the form as Close does.
        Close();
        return;
    case WM_ACTIVATE:
        TWinControl::WndProc(message);
        if (message.WParam != WA_INACTIVE && Visible())
            Activated();
        return;
    case WM_MOVE:
        TWinControl::WndProc(message);
        if (HandleAllocated())
            WindowServices::OwnerMoved(Handle());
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
    if (menu == FMenu)
        return;
    if (FMenu)
        RemoveFreeNotification(FMenu);
    FMenu = menu;
    if (FMenu)
        FreeNotification(FMenu);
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
    QMargins m = FrameOf(w);
    SetWidgetGeometry(w, QRect(FLeft + m.left(), FTop + m.top(), std::max(0, FWidth - m.left() - m.right()),
                               std::max(0, FHeight - m.top() - m.bottom())));
}

void TForm::BoundsFromPeer()
{
    QWidget* w = WidgetOf(this);
    // Until it is shown, the window is where the form put it.
    if (!w || !w->isVisible())
        return;
    QMargins m = FrameOf(w);
    QRect g = w->geometry();
    StoreBounds(g.x() - m.left(), g.y() - m.top(), g.width() + m.left() + m.right(), g.height() + m.top() + m.bottom());
    Realign();
}

TPoint TForm::ClientOrigin() const
{
    if (Peer())
        return TWinControl::ClientOrigin();
    return TPoint{Left() + kDefaultFrame.left(), Top() + kDefaultFrame.top()};
}

int TForm::ClientWidth() const
{
    if (Peer())
        return TWinControl::ClientWidth();
    return std::max(0, Width() - kDefaultFrame.left() - kDefaultFrame.right());
}

int TForm::ClientHeight() const
{
    if (Peer())
        return TWinControl::ClientHeight();
    return std::max(0, Height() - kDefaultFrame.top() - kDefaultFrame.bottom());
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
