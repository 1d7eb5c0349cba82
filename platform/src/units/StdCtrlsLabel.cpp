// TCustomLabel: text painted on its parent, with an accelerator that hands
// the focus to the control it labels.

#include "Accessibility.h"
#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <StdCtrls.h>

#include <QFontMetrics>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcut>

#include <climits>

namespace {

// The text flags a label draws and measures its caption with.
int TextFlags(const TCustomLabel& label)
{
    int flags = 0;
    switch (label.Alignment()) {
    case taLeftJustify: flags |= Qt::AlignLeft; break;
    case taRightJustify: flags |= Qt::AlignRight; break;
    case taCenter: flags |= Qt::AlignHCenter; break;
    }
    switch (label.Layout()) {
    case tlTop: flags |= Qt::AlignTop; break;
    case tlCenter: flags |= Qt::AlignVCenter; break;
    case tlBottom: flags |= Qt::AlignBottom; break;
    }
    if (label.WordWrap())
        flags |= Qt::TextWordWrap;
    // Without ShowAccelChar a '&' is drawn as it is.
    if (label.ShowAccelChar())
        flags |= Qt::TextShowMnemonic;
    return flags;
}

class LabelWidget : public Carrier<QWidget> {
public:
    explicit LabelWidget(TCustomLabel* owner) : label(owner) {}

    // Alt with the caption's accelerator; made while there is one to take.
    QShortcut* accelerator = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!label->Transparent())
            p.fillRect(rect(), palette().color(QPalette::Window));
        const QString text = QString::fromStdString(label->Caption());
        if (text.isEmpty())
            return;
        p.setFont(font());
        const int flags = TextFlags(*label);
        if (!label->Enabled()) {
            // Disabled text is embossed: a white copy one pixel down and right
            // under the grey one.
            p.setPen(ToQColor(clBtnHighlight));
            p.drawText(rect().translated(1, 1), flags, text);
            p.setPen(ToQColor(clBtnShadow));
        } else {
            p.setPen(palette().color(QPalette::WindowText));
        }
        p.drawText(rect(), flags, text);
    }

private:
    TCustomLabel* label;
};

LabelWidget* LabelWidgetOf(const TCustomLabel* label) { return dynamic_cast<LabelWidget*>(WidgetOf(label)); }

} // namespace

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 65;
    FHeight = 17;
    FAutoSize = true;
}

TCustomLabel::~TCustomLabel()
{
    // Its control no longer takes its name from this caption.
    SetFocusControl(nullptr);
    Destroying();
    DestroyComponents();
    DestroyPeer();
}

void TCustomLabel::SetAlignment(TAlignment value)
{
    if (StoreProperty(FAlignment, value))
        Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value)
{
    if (StoreProperty(FLayout, value))
        Invalidate();
}

void TCustomLabel::SetWordWrap(bool value)
{
    if (!StoreProperty(FWordWrap, value))
        return;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool value)
{
    SetProperty<LabelWidget>(this, FTransparent, value, [](LabelWidget* w, bool) { w->update(); });
}

void TCustomLabel::SetShowAccelChar(bool value)
{
    if (!StoreProperty(FShowAccelChar, value))
        return;
    ApplyAccelerator();
    AdjustBounds();
    Invalidate();
    UpdateAccessibleName(this);
    UpdateAccessibleName(FFocusControl);
}

void TCustomLabel::SetFocusControl(TWinControl* control)
{
    TWinControl* previous = FFocusControl;
    if (!StoreReference(this, FFocusControl, control))
        return;
    ApplyAccelerator();
    UpdateAccessibleName(previous);
    UpdateAccessibleName(control);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == FFocusControl) {
        FFocusControl = nullptr;
        ApplyAccelerator();
    }
}

void TCustomLabel::Loaded()
{
    // The shared AutoSize keeps the left edge; a right-justified label keeps its right one.
    const int right = Left() + Width();
    TGraphicControl::Loaded();
    if (AutoSize() && FAlignment == taRightJustify && !FWordWrap)
        SetLeft(right - Width());
    AdjustBounds();
}

bool TCustomLabel::CanAutoSize(int& newWidth, int& newHeight)
{
    EnsureToolkit();
    QFontMetrics metrics(ToQFont(*Font()));
    QString text = QString::fromStdString(Caption());
    // An empty caption still takes a line, as a space does.
    if (text.isEmpty() || (FShowAccelChar && text == QLatin1String("&")))
        text += QLatin1Char(' ');
    const int flags = TextFlags(*this) & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    if (FWordWrap) {
        newWidth = Width();
        newHeight = metrics.boundingRect(QRect(0, 0, std::max(newWidth, 1), INT_MAX / 2), flags, text).height();
    } else {
        const QSize size = metrics.size(flags, text);
        newWidth = size.width();
        newHeight = size.height();
    }
    return true;
}

void TCustomLabel::AdjustBounds()
{
    // While a layout is read, the size comes once everything is known.
    if (!AutoSize() || (ComponentState() & (csLoading | csReading | csDestroying)))
        return;
    int width = Width(), height = Height();
    if (!CanAutoSize(width, height))
        return;
    const int left = FAlignment == taRightJustify && !FWordWrap ? Left() + Width() - width : Left();
    SetBounds(left, Top(), width, height);
}

void TCustomLabel::ApplyAccelerator()
{
    LabelWidget* widget = LabelWidgetOf(this);
    if (!widget)
        return;
    const QKeySequence key = FShowAccelChar && FFocusControl
                                 ? QKeySequence::mnemonic(QString::fromStdString(Caption()))
                                 : QKeySequence();
    if (key.isEmpty()) {
        delete widget->accelerator;
        widget->accelerator = nullptr;
        return;
    }
    if (!widget->accelerator) {
        widget->accelerator = new QShortcut(widget);
        QObject::connect(widget->accelerator, &QShortcut::activated, widget, [this] {
            if (FFocusControl && FFocusControl->CanFocus())
                RunGuarded([this] { FFocusControl->SetFocus(); });
        });
    }
    widget->accelerator->setKey(key);
}

TControlPeer* TCustomLabel::CreatePeer()
{
    return new TControlPeer(this, new LabelWidget(this));
}

void TCustomLabel::SyncPeer()
{
    TGraphicControl::SyncPeer();
    ApplyAccelerator();
}

void TCustomLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    // The text is drawn in the font's colour, as the program asked.
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::WindowText, Font()->Color());
    AdjustBounds();
}

void TCustomLabel::CaptionChanged()
{
    TGraphicControl::CaptionChanged();
    ApplyAccelerator();
    AdjustBounds();
    UpdateAccessibleName(FFocusControl);
}
