// Check boxes, radio buttons and group boxes of the unit StdCtrls.

#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <StdCtrls.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The text is drawn in the font's colour; the box or circle, which the
// style fills with Base and marks with Text, stays black on white as the
// class library draws it, so that its mark reads whatever the desktop's
// palette (a dark one has a dark Base) and whatever the control's face.
void ApplyTextColour(QWidget* widget, TColor fontColour)
{
    SetPaletteColour(widget, QPalette::WindowText, fontColour);
}

void ApplyIndicatorColours(QWidget* widget)
{
    // Starts from a copy of the widget's own palette, so the other roles keep their colours. The
    // Disabled group is left out of the loop, so a disabled control keeps the greyed indicator of
    // its palette.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, ToQColor(clWindow));
        palette.setColor(group, QPalette::Text, ToQColor(clWindowText));
    }
    widget->setPalette(palette);
}

// What the style draws a button of each kind with.
template <class Button>
struct ButtonElements;
// The primary template is declared without a body, so using ButtonCarrier's painting with another
// button type fails at compile time until it gets a specialisation like these two.
template <>
struct ButtonElements<QCheckBox> {
    static constexpr QStyle::SubElement indicator = QStyle::SE_CheckBoxIndicator;
    static constexpr QStyle::SubElement contents = QStyle::SE_CheckBoxContents;
    static constexpr QStyle::PrimitiveElement mark = QStyle::PE_IndicatorCheckBox;
    static constexpr QStyle::ControlElement label = QStyle::CE_CheckBoxLabel;
};
template <>
struct ButtonElements<QRadioButton> {
    static constexpr QStyle::SubElement indicator = QStyle::SE_RadioButtonIndicator;
    static constexpr QStyle::SubElement contents = QStyle::SE_RadioButtonContents;
    static constexpr QStyle::PrimitiveElement mark = QStyle::PE_IndicatorRadioButton;
    static constexpr QStyle::ControlElement label = QStyle::CE_RadioButtonLabel;
};

// The buttons' common toolkit behaviour as the class library has it.
template <class Button>
class ButtonCarrier : public Carrier<Button> {
public:
    // The user asked for the next state (click, Space, accelerator).
    std::function<void()> onNextState;
    // The box at the right edge and the caption from the left one
    // (taLeftJustify); the style draws the box at the left.
    bool boxAtRight = false;

protected:
    // A click anywhere on the control counts, not only on the box and text.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

    void nextCheckState() override
    {
        // With a handler set, the toolkit does not advance the state itself. The handler works out
        // the new state in the control and pushes it back to the widget, so the control's field
        // stays the master copy.
        if (onNextState)
            onNextState();
        else
            Carrier<Button>::nextCheckState();
    }

    // The focus is drawn whenever the control has it, not only once a key
    // has moved it there.
    void initStyleOption(QStyleOptionButton* option) const override
    {
        // The base class fills the whole option, state included, so the focus flags have to be
        // added after it.
        Carrier<Button>::initStyleOption(option);
        if (this->hasFocus())
            option->state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    }

    void paintEvent(QPaintEvent* e) override
    {
        // With the box at the left the toolkit's own painting will do; the rest of the method lays
        // out the mirrored form by hand.
        if (!boxAtRight) {
            Carrier<Button>::paintEvent(e);
            return;
        }
        using Elements = ButtonElements<Button>;
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        QStyle* style = this->style();
        const int width = this->width();
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a control
        // 97 wide, a box over pixels 0 to 12 gets the left edge 97 - 12 - 1 = 84 and covers 84 to
        // 96.
        const auto mirrored = [width](const QRect& r) { return QRect(width - r.right() - 1, r.top(), r.width(), r.height()); };
        const QRect indicator = mirrored(style->subElementRect(Elements::indicator, &option, this));
        // A copy, because option must keep the full widget rectangle: the style is asked for the
        // contents area from it further down, after part.rect has been narrowed to the box.
        QStyleOptionButton part = option;
        part.rect = indicator;
        painter.drawPrimitive(Elements::mark, part);
        part.rect = mirrored(style->subElementRect(Elements::contents, &option, this));
        painter.drawControl(Elements::label, part);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Takes over the fields common to all style options, such as state and palette; the
            // rectangle is replaced just below.
            focus.QStyleOption::operator=(option);
            const QString text = this->text();
            // Without a caption the frame goes round the box. Otherwise it goes round the text,
            // widened by 2 pixels at the sides and 1 above and below, then clipped to the widget;
            // the clipping belongs to the text branch alone.
            focus.rect = text.isEmpty() ? indicator
                                        : style->itemTextRect(this->fontMetrics(), part.rect,
                                                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                                                              this->isEnabled(), text)
                                              .adjusted(-2, -1, 2, 1) &
                                              this->rect();
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

class CheckBoxWidget : public ButtonCarrier<QCheckBox> {};

class RadioButtonWidget : public ButtonCarrier<QRadioButton> {
public:
    // TRadioButton::ChangeChecked unchecks the siblings itself. With the toolkit's exclusion on, a
    // widget would refuse to have its last check removed, and PushChecked could not bring it in
    // line with FChecked.
    RadioButtonWidget() { setAutoExclusive(false); }

    // Returns true if it handled the key.
    std::function<bool(int key)> onKey;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // The keypad flag is masked out so that arrow keys on the keypad count too. Keys with
        // Shift, Ctrl or Alt, and those the handler declines, go on to the toolkit.
        if (onKey && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && onKey(e->key()))
            e->accept();
        else
            ButtonCarrier<QRadioButton>::keyPressEvent(e);
    }
};

Qt::CheckState ToCheckState(TCheckBoxState state)
{
    switch (state) {
    case cbChecked: return Qt::Checked;
    case cbGrayed: return Qt::PartiallyChecked;
    case cbUnchecked: break;
    }
    // Reached for cbUnchecked and also for a value outside the enumeration.
    return Qt::Unchecked;
}

// Takes an int because that is what the toolkit's stateChanged signal delivers.
TCheckBoxState FromCheckState(int state)
{
    switch (state) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

template <class Button>
void ApplyBoxSide(Button* button, TAlignment alignment)
{
    // Works on the template's own carrier class, where boxAtRight lives; a widget of another class
    // is left as it is.
    if (auto* carrier = dynamic_cast<ButtonCarrier<Button>*>(button)) {
        carrier->boxAtRight = alignment == taLeftJustify;
        carrier->update();
    }
}

} // namespace

// ---- TCheckBox --------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 97;
    FHeight = 17;
    SetTabStop(true);
}

// Copies FState to the widget, if there is one. FPushing is set meanwhile because setCheckState
// emits stateChanged at once, and the slot connected in CreatePeer would otherwise take the
// program's change for the user's.
void TCheckBox::PushState()
{
    if (auto* box = WidgetAs<QCheckBox>(this)) {
        FPushing = true;
        box->setCheckState(ToCheckState(FState));
        FPushing = false;
    }
}

void TCheckBox::SetState(TCheckBoxState value)
{
    // The setter ignores its arguments and goes through PushState, so that the FPushing guard
    // covers changes made by the program as well.
    SetProperty<QCheckBox>(this, FState, value, [this](QCheckBox*, TCheckBoxState) { PushState(); }, OnClick);
}

void TCheckBox::SetAlignment(TAlignment value)
{
    SetProperty<QCheckBox>(this, FAlignment, value, &ApplyBoxSide<QCheckBox>);
}

void TCheckBox::Toggle()
{
    // With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked
    // and checked alternate. A box that is grayed goes to checked either way.
    switch (FState) {
    case cbUnchecked: UserState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: UserState(cbUnchecked); break;
    case cbGrayed: UserState(cbChecked); break;
    }
}

void TCheckBox::UserState(TCheckBoxState value)
{
    // When nothing changed there is no OnClick, but the widget is still set again so that it shows
    // FState.
    if (!StoreProperty(FState, value)) {
        PushState();
        return;
    }
    // The widget is brought up to date before the event, so a handler finds the box and FState in
    // agreement.
    PushState();
    RaiseEvent(OnClick, this);
}

TControlPeer* TCheckBox::CreatePeer()
{
    auto* box = new CheckBoxWidget();
    box->onNextState = [this] { Toggle(); };
    // A state set on the widget by other means (assistive technology's toggle).
    QObject::connect(box, &QCheckBox::stateChanged, box, [this](int state) {
        // Skips the echo of PushState and signals that arrive while the control is being
        // destroyed. After a click through Toggle the widget is changed under FPushing, so OnClick
        // is not raised a second time from here.
        if (!FPushing && !(ComponentState() & csDestroying))
            UserState(FromCheckState(state));
    });
    return new TControlPeer(this, box);
}

void TCheckBox::SyncPeer()
{
    TWinControl::SyncPeer();
    if (auto* box = WidgetAs<QCheckBox>(this)) {
        // The alignment and state may have been set before the widget existed, so both are handed
        // over here.
        ApplyBoxSide(box, FAlignment);
        PushState();
    }
}

void TCheckBox::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this))
        ApplyTextColour(w, Font()->Color());
}

void TCheckBox::ColorChanged()
{
    TWinControl::ColorChanged();
    // Done after the base class's handling, so that the indicator's two colours are set last.
    if (QWidget* w = WidgetOf(this))
        ApplyIndicatorColours(w);
}

void TCheckBox::CaptionChanged()
{
    if (auto* box = WidgetAs<QCheckBox>(this))
        box->setText(QString::fromStdString(Caption()));
}

// ---- TRadioButton -----------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    // No tab stop is set here, unlike in TCheckBox: ChangeChecked switches it together with the
    // check.
    FWidth = 113;
    FHeight = 17;
}

// The counterpart of TCheckBox::PushState: FPushing keeps the toggled slot from treating this
// change as the user's.
void TRadioButton::PushChecked()
{
    if (auto* button = WidgetAs<QRadioButton>(this)) {
        FPushing = true;
        button->setChecked(FChecked);
        FPushing = false;
    }
}

// Common path for program and user; raises no click itself and returns whether the value changed.
// If B is checked while A is, B calls ChangeChecked(false) on A, which clears A and stops there,
// since a false value does not reach the sibling loop.
bool TRadioButton::ChangeChecked(bool value)
{
    if (!SetProperty<QRadioButton>(this, FChecked, value, [this](QRadioButton*, bool) { PushChecked(); }))
        return false;
    // The tab stop follows the check, so that Tab enters a group at its checked button and the
    // arrow keys move within it.
    SetTabStop(value);
    // The group is the radio buttons directly under the same parent; without a parent there is
    // nothing to uncheck.
    if (value && Parent()) {
        TWinControl* parent = Parent();
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
                sibling->ChangeChecked(false);
    }
    return true;
}

void TRadioButton::SetChecked(bool value)
{
    // Clicks just when the button goes from unchecked to checked. Unchecking, or checking it
    // again, stays silent, and so do the siblings, which are cleared through ChangeChecked.
    if (ChangeChecked(value) && value)
        Click();
}

void TRadioButton::SetAlignment(TAlignment value)
{
    SetProperty<QRadioButton>(this, FAlignment, value, &ApplyBoxSide<QRadioButton>);
}

void TRadioButton::UserCheck()
{
    // A click on a button already checked raises no event, but the widget is set again from
    // FChecked.
    if (ChangeChecked(true))
        RaiseEvent(OnClick, this);
    else
        PushChecked();
}

TRadioButton* TRadioButton::Sibling(bool forward) const
{
    TWinControl* parent = Parent();
    if (!parent)
        return nullptr;
    std::vector<TRadioButton*> group;
    // The button itself is taken in even when it cannot have the focus, because its place in the
    // order is needed to find its neighbour.
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* button = dynamic_cast<TRadioButton*>(parent->Controls(i)); button && (button == this || button->CanFocus()))
            group.push_back(button);
    // Controls() need not be in tab order, and the arrow keys are to follow that order.
    std::sort(group.begin(), group.end(),
              [](const TRadioButton* a, const TRadioButton* b) { return a->TabOrder() < b->TabOrder(); });
    const auto at = std::find(group.begin(), group.end(), this);
    if (group.size() < 2 || at == group.end())
        return nullptr;
    const auto count = static_cast<std::ptrdiff_t>(group.size());
    // Wraps round at both ends. Of three buttons, forward from index 2 gives (2 + 1) % 3 = 0 and
    // back from index 0 gives (0 + 2) % 3 = 2; adding count - 1 avoids a negative remainder.
    const std::ptrdiff_t index = ((at - group.begin()) + (forward ? 1 : count - 1)) % count;
    return group[static_cast<size_t>(index)];
}

void TRadioButton::MoveToSibling(bool forward)
{
    TRadioButton* next = Sibling(forward);
    if (!next)
        return;
    // The focus moves first, so that OnClick, raised by UserCheck, runs after the focus change.
    next->SetFocus();
    next->UserCheck();
}

TControlPeer* TRadioButton::CreatePeer()
{
    auto* button = new RadioButtonWidget();
    button->onNextState = [this] { UserCheck(); };
    // An arrow key counts as handled even when there is no sibling to go to; otherwise the toolkit
    // would apply its own arrow key navigation.
    button->onKey = [this](int key) {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Left: MoveToSibling(false); return true;
        case Qt::Key_Down:
        case Qt::Key_Right: MoveToSibling(true); return true;
        default: return false;
        }
    };
    // Checked or unchecked on the widget by other means (assistive
    // technology's toggle): a radio button is only ever checked by the user.
    QObject::connect(button, &QRadioButton::toggled, button, [this](bool checked) {
        if (FPushing || (ComponentState() & csDestroying))
            return;
        // An uncheck is undone by pushing FChecked back; the toggled signal this causes is dropped
        // by the FPushing test above.
        if (checked)
            UserCheck();
        else
            PushChecked();
    });
    return new TControlPeer(this, button);
}

void TRadioButton::SyncPeer()
{
    TWinControl::SyncPeer();
    if (auto* button = WidgetAs<QRadioButton>(this))
        ApplyBoxSide(button, FAlignment);
    // Needs no widget test of its own, as PushChecked looks the widget up itself.
    PushChecked();
}

void TRadioButton::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this))
        ApplyTextColour(w, Font()->Color());
}

void TRadioButton::ColorChanged()
{
    TWinControl::ColorChanged();
    if (QWidget* w = WidgetOf(this))
        ApplyIndicatorColours(w);
}

void TRadioButton::CaptionChanged()
{
    if (auto* button = WidgetAs<QRadioButton>(this))
        button->setText(QString::fromStdString(Caption()));
}

// ---- TGroupBox --------------------------------------------------------------

namespace {

// The accelerator reaches the box as a shortcut event, through its window
// procedure like every other event.
class AcceleratedGroupBox : public QGroupBox {
public:
    std::function<void()> onAccelerator;

protected:
    bool event(QEvent* e) override
    {
        // Returning true ends the handling here, so the group box's own response to its shortcut
        // does not run as well.
        if (e->type() == QEvent::Shortcut && onAccelerator) {
            onAccelerator();
            return true;
        }
        return QGroupBox::event(e);
    }
};

using GroupBoxWidget = Carrier<AcceleratedGroupBox>;

} // namespace

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 185;
    FHeight = 105;
}

void TGroupBox::SelectFirst()
{
    // A null start with the forward flag asks for the first control in tab order, and the next
    // flag limits the search to tab stops. Among radio buttons that favours the checked one. If
    // none is found the focus stays where it is.
    if (TWinControl* first = FindNextControl(nullptr, true, true, false))
        first->SetFocus();
}

TControlPeer* TGroupBox::CreatePeer()
{
    auto* box = new GroupBoxWidget();
    // Moving the focus can run the program's handlers; the guard keeps what they throw from
    // passing through the toolkit's event code.
    box->onAccelerator = [this] { RunGuarded([this] { SelectFirst(); }); };
    return new TControlPeer(this, box);
}

void TGroupBox::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this)) {
        // The style draws the caption in Text, the frame's edges from Window.
        QPalette palette = w->palette();
        const QColor colour = ToQColor(Font()->Color());
        // Given without a colour group, a colour applies to the active, inactive and disabled
        // states alike.
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Text, colour);
        w->setPalette(palette);
    }
}

void TGroupBox::CaptionChanged()
{
    // An '&' in the title makes the toolkit register the shortcut that reaches
    // AcceleratedGroupBox::event.
    if (auto* box = WidgetAs<QGroupBox>(this))
        box->setTitle(QString::fromStdString(Caption()));
}
