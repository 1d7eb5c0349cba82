// TSpinEdit over QSpinBox: the number lives in the text, as the class
// library keeps it; the spin box steps it and checks what is typed.

#include "EditsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <Spin.h>

#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <string>

namespace {

class SpinWidget : public Carrier<QSpinBox> {
public:
    SpinWidget()
    {
        // Typing a number changes the value at once, not when the box is left.
        setKeyboardTracking(true);
        setAccelerated(false);
    }
};

// Equal limits leave the value free, as the class library's MinValue and MaxValue do.
void SetSpinRange(QSpinBox* spin, int min, int max)
{
    if (min == max)
        spin->setRange(INT_MIN, INT_MAX);
    else
        spin->setRange(std::min(min, max), std::max(min, max));
}

} // namespace

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FWidth = 121;
    FHeight = 22;
    FText = std::to_string(0);
}

int TSpinEdit::Value() const
{
    bool number = false;
    const int value = ToQString(Text()).trimmed().toInt(&number);
    return number ? value : FMinValue;
}

int TSpinEdit::CheckValue(int value) const
{
    if (FMaxValue == FMinValue)
        return value;
    if (value < FMinValue)
        return FMinValue;
    if (value > FMaxValue)
        return FMaxValue;
    return value;
}

void TSpinEdit::SetValue(int value) { SetText(std::to_string(CheckValue(value))); }

void TSpinEdit::SetMinValue(int value)
{
    if (StoreProperty(FMinValue, value))
        PushRange();
}

void TSpinEdit::SetMaxValue(int value)
{
    if (StoreProperty(FMaxValue, value))
        PushRange();
}

void TSpinEdit::SetIncrement(int value)
{
    SetProperty<QSpinBox>(this, FIncrement, value, &QSpinBox::setSingleStep);
}

void TSpinEdit::SetEditorEnabled(bool value)
{
    if (StoreProperty(FEditorEnabled, value))
        ApplyReadOnly();
}

void TSpinEdit::ApplyReadOnly()
{
    QSpinBox* spin = WidgetAs<QSpinBox>(this);
    if (!spin)
        return;
    spin->setReadOnly(ReadOnly());
    if (QLineEdit* line = LineOf(this))
        line->setReadOnly(ReadOnly() || !FEditorEnabled);
}

void TSpinEdit::PushRange()
{
    QSpinBox* spin = WidgetAs<QSpinBox>(this);
    if (!spin)
        return;
    FPushing = true;
    SetSpinRange(spin, FMinValue, FMaxValue);
    FPushing = false;
    // A value outside the new limits was brought inside them.
    TextFromWidget();
}

void TSpinEdit::PushText()
{
    QSpinBox* spin = WidgetAs<QSpinBox>(this);
    QLineEdit* line = LineOf(this);
    if (!spin || !line)
        return;
    FPushing = true;
    bool number = false;
    const int value = ToQString(FText).trimmed().toInt(&number);
    if (number)
        spin->setValue(value);
    // The text as given, even where it is no number (Value then reads MinValue).
    if (line->text() != ToQString(FText))
        line->setText(ToQString(FText));
    FPushing = false;
}

TControlPeer* TSpinEdit::CreatePeer()
{
    auto* spin = new SpinWidget();
    // What is typed reaches the line; a step sets the line's text with its
    // signals held, and the spin box tells of it itself.
    if (QLineEdit* line = LineIn(spin))
        QObject::connect(line, &QLineEdit::textChanged, spin, [this] { TextFromWidget(); });
    QObject::connect(spin, &QSpinBox::textChanged, spin, [this] { TextFromWidget(); });
    return new TControlPeer(this, spin);
}

void TSpinEdit::SyncPeer()
{
    if (QSpinBox* spin = WidgetAs<QSpinBox>(this)) {
        FPushing = true;
        spin->setSingleStep(FIncrement);
        SetSpinRange(spin, FMinValue, FMaxValue);
        FPushing = false;
    }
    TCustomEdit::SyncPeer();
}
