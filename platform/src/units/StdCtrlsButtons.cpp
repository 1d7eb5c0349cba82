// The push button of the standard controls (TButton) and its widget.

#include "ButtonsPrivate.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <Forms.h>
#include <StdCtrls.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

// ---- ButtonFace ---------------------------------------------------------------

ButtonFace::ButtonFace()
{
    // The class library's buttons do not stretch with the style's size hint.
    setAutoDefault(false);
}

bool ButtonFace::DrawnDefault() const
{
    const QWidget* focus = window()->focusWidget();
    if (focus == this)
        return true;
    return isDefault() && !dynamic_cast<const ButtonFace*>(focus);
}

bool ButtonFace::event(QEvent* e)
{
    // The accelerator clicks the button where the focus is; the toolkit's own
    // way would move the focus to it and click it a moment later. Two buttons
    // with one accelerator take the focus in turn, as the toolkit has it.
    if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
        if (isEnabled())
            click();
        return true;
    }
    return QPushButton::event(e);
}

void ButtonFace::keyPressEvent(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void ButtonFace::focusInEvent(QFocusEvent* e)
{
    QPushButton::focusInEvent(e);
    RepaintButtonsOfWindow();
}

void ButtonFace::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    RepaintButtonsOfWindow();
}

void ButtonFace::RepaintButtonsOfWindow()
{
    for (ButtonFace* button : window()->findChildren<ButtonFace*>())
        button->update();
}

void ButtonFace::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (DrawnDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    else
        option.features &= ~QStyleOptionButton::DefaultButton;
    // The focus frame is drawn below, the same with every style and whether
    // the focus came by key or by mouse.
    option.state &= ~QStyle::State_HasFocus;
    if (drawContent || wordWrap) {
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        if (drawContent) {
            drawContent(painter, option, content);
        } else {
            painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
            painter.drawText(content, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
        }
    } else {
        painter.drawControl(QStyle::CE_PushButton, option);
    }
    if (hasFocus()) {
        const QRect mark = rect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1);
        if (mark.width() >= 2 && mark.height() >= 2) {
            // Whole device pixels wide: as many as the ratio holds, at least one.
            QPen pen(palette().color(QPalette::ButtonText), std::max(1.0, std::floor(devicePixelRatioF())), Qt::DotLine);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(mark);
        }
    }
}

void SetButtonFace(QWidget* widget, TColor caption)
{
    const QColor face = ToQColor(clBtnFace), text = ToQColor(caption);
    QPalette palette = widget->palette();
    // The face, and behind it; the caption's colour as the program gave it.
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Window, face);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, text);
    widget->setPalette(palette);
    widget->update();
}

// ---- TButton ------------------------------------------------------------------

namespace {

class ButtonWidget : public Carrier<ButtonFace> {};

ButtonFace* FaceOf(const TButton* button) { return dynamic_cast<ButtonFace*>(WidgetOf(button)); }

// The form the control is shown on, or null.
TForm* ParentFormOf(TControl* control)
{
    TControl* top = control;
    while (top->Parent())
        top = top->Parent();
    return dynamic_cast<TForm*>(top);
}

} // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 75;
    FHeight = 25;
    SetTabStop(true);
}

TButton::~TButton() { Destroying(); }

void TButton::SetDefault(bool value) { SetProperty<ButtonFace>(this, FDefault, value, &ButtonFace::setDefault); }

void TButton::SetCancel(bool value) { StoreProperty(FCancel, value); }

void TButton::SetWordWrap(bool value)
{
    SetProperty<ButtonFace>(this, FWordWrap, value, [](ButtonFace* face, bool wrap) {
        face->wordWrap = wrap;
        face->update();
    });
}

void TButton::Click()
{
    if (TForm* form = ParentFormOf(this))
        form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::WndProc(TMessage& message)
{
    if (message.Msg != CM_DIALOGKEY) {
        TWinControl::WndProc(message);
        return;
    }
    const bool mine = (message.WParam == VK_RETURN && FDefault) || (message.WParam == VK_ESCAPE && FCancel);
    if (!mine || !CanFocus() || !HandleAllocated())
        return;
    message.Result = 1;
    // The user's key: what the handler throws goes to the error box.
    RunGuarded([this] { Click(); });
}

TControlPeer* TButton::CreatePeer()
{
    auto* face = new ButtonWidget();
    QObject::connect(face, &QAbstractButton::clicked, face, [this] {
        if (!(ComponentState() & csDestroying))
            RunGuarded([this] { Click(); });
    });
    return new TControlPeer(this, face);
}

void TButton::SyncPeer()
{
    TWinControl::SyncPeer();
    if (ButtonFace* face = FaceOf(this)) {
        face->setDefault(FDefault);
        face->wordWrap = FWordWrap;
    }
}

void TButton::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this))
        SetButtonFace(w, CaptionColor());
}

void TButton::ColorChanged()
{
    TWinControl::ColorChanged();
    // Drawn in the button face whatever the parent's colour, as the system's buttons are.
    if (QWidget* w = WidgetOf(this))
        SetButtonFace(w, CaptionColor());
}

void TButton::CaptionChanged()
{
    // The toolkit takes the '&' as the accelerator, as the class library does.
    if (ButtonFace* face = FaceOf(this))
        face->setText(QString::fromStdString(Caption()));
}
