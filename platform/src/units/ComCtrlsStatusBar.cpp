/*
 * Paints a status bar either as one simple text or as a row of bevelled panels, and keeps its
 * widget in step with the bar's properties. A setter that stores a new value on a panel tells the
 * collection, which tells the bar, and PanelsChanged there repaints the widget and renews the
 * accessible name. The widget keeps no copy of the panels: each paint reads them from the bar
 * again. The size grip is a child widget with its own geometry, so it has to be placed again after
 * a resize, a change of SizeGrip or a sync of the peer.
 */
#include "Accessibility.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <ComCtrls.h>

#include <QPainter>
#include <QResizeEvent>
#include <QSizeGrip>

#include <algorithm>

namespace {

// Space between panels, and between a panel's bevel and its text.
constexpr int kPanelGap = 2;
constexpr int kTextInset = 3;

class StatusBarWidget : public Carrier<QWidget> {
public:
    // PlaceGrip reads both members, so they are set in the initialiser list, before the body runs.
    explicit StatusBarWidget(TStatusBar* owner) : bar(owner), grip(new QSizeGrip(this))
    {
        setAutoFillBackground(true);
        // The grip sizes the window; assistive technology has nothing to read there.
        SetDecoration(grip, true);
        PlaceGrip();
    }

    void PlaceGrip()
    {
        const QSize hint = grip->sizeHint();
        // The grip is a square no taller than the bar: a hint 13 wide gives 13 on a bar 19 high,
        // but 10 on a bar 10 high.
        const int side = std::min(hint.width(), height());
        grip->setGeometry(width() - side, height() - side, side, side);
        grip->setVisible(bar->SizeGrip());
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        Carrier<QWidget>::resizeEvent(e);
        PlaceGrip();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor ink = palette().color(QPalette::WindowText);
        // The x at which text has to stop. A bar 150 wide with a 13 pixel grip gives 137, so the
        // simple text gets 137 - 3 = 134 pixels from x = 3.
        const int right = width() - (bar->SizeGrip() ? grip->width() : 0);
        if (bar->SimplePanel()) {
            p.setPen(ink);
            p.drawText(QRect(kTextInset, 0, std::max(0, right - kTextInset), height()), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(bar->SimpleText()));
            return;
        }
        const TStatusPanels* panels = bar->Panels();
        int x = 0;
        for (int i = 0; i < panels->Count(); ++i) {
            const TStatusPanel* panel = panels->Items(i);
            // The last panel reaches the end of the bar.
            const bool last = i == panels->Count() - 1;
            // The last panel's own Width is ignored. With widths 50 and 60 before it on a bar of
            // 150, x runs 0, 52, 114 and the last panel gets 36. It gets 0 when the others already
            // pass the end.
            const int w = last ? std::max(0, width() - x) : panel->Width();
            const QRect r(x, kPanelGap, w, std::max(0, height() - kPanelGap));
            DrawBevel(p, r, panel->Bevel());
            // A panel of another style gets its bevel here and no text.
            if (panel->Style() == psText) {
                Qt::Alignment align = Qt::AlignLeft;
                if (panel->Alignment() == taCenter)
                    align = Qt::AlignHCenter;
                else if (panel->Alignment() == taRightJustify)
                    align = Qt::AlignRight;
                // The last panel's bevel runs on under the grip, but its text must not. For that
                // panel at 114, 36 wide, the inset text would end at 146, and the grip pulls it
                // back to 137 - 3 = 134.
                QRect text = r.adjusted(kTextInset, 0, -kTextInset, 0);
                if (last)
                    text.setRight(std::min(text.right(), right - kTextInset));
                p.setPen(ink);
                p.drawText(text, align | Qt::AlignVCenter, QString::fromStdString(panel->Text()));
            }
            x += w + kPanelGap;
        }
    }

private:
    static void DrawBevel(QPainter& p, const QRect& r, TStatusPanelBevel bevel)
    {
        // Below two pixels either way there is no room for two opposite edges.
        if (bevel == pbNone || r.width() < 2 || r.height() < 2)
            return;
        // Shadow at the top left and highlight at the bottom right make the panel look sunken;
        // swapping the two makes it look raised.
        QColor topLeft = ToQColor(clBtnShadow), bottomRight = ToQColor(clBtnHighlight);
        if (bevel == pbRaised)
            std::swap(topLeft, bottomRight);
        const QRect e = r.adjusted(0, 0, -1, -1);
        p.setPen(topLeft);
        p.drawLine(e.topLeft(), e.topRight());
        p.drawLine(e.topLeft(), e.bottomLeft());
        // Drawn second, so the two corners that both pairs of lines share take this colour.
        p.setPen(bottomRight);
        p.drawLine(e.bottomLeft(), e.bottomRight());
        p.drawLine(e.topRight(), e.bottomRight());
    }

    TStatusBar* bar;

public:
    QSizeGrip* grip;
};

} // namespace

// ---- TStatusPanel, TStatusPanels ----------------------------------------------------

void TStatusPanel::SetText(const std::string& value)
{
    if (StoreProperty(FText, value))
        Changed();
}

void TStatusPanel::SetWidth(int value)
{
    // Too large a width throws before anything is stored, so the panel keeps its old width. A
    // negative one is quietly taken as 0.
    if (value > TControl::MaxControlExtent)
        throw ERangeError("Status panel width out of range: " + std::to_string(value) + " (at most " +
                          std::to_string(TControl::MaxControlExtent) + ")");
    if (StoreProperty(FWidth, std::max(value, 0)))
        Changed();
}

void TStatusPanel::SetAlignment(TAlignment value)
{
    if (StoreProperty(FAlignment, value))
        Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle value)
{
    if (StoreProperty(FStyle, value))
        Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel value)
{
    if (StoreProperty(FBevel, value))
        Changed();
}

// Searched for on each call rather than stored, so deleting a panel needs no renumbering of those
// after it.
int TStatusPanel::Index() const
{
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i) == this)
            return i;
    return -1;
}

void TStatusPanel::Changed() { FCollection->Changed(); }

TStatusPanel* TStatusPanels::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Status panel index out of bounds (" + std::to_string(index) + ")");
    return FItems[static_cast<size_t>(index)].get();
}

TStatusPanel* TStatusPanels::Add()
{
    // The collection owns the panel. The pointer handed out stays good while the vector grows,
    // because the panel itself is on the heap.
    TStatusPanel* panel = FItems.emplace_back(std::make_unique<TStatusPanel>(this)).get();
    Changed();
    return panel;
}

void TStatusPanels::Delete(int index)
{
    // Called for its range check alone: a bad index throws here, before erase could be given an
    // iterator outside the list.
    Items(index);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStatusPanels::Clear()
{
    FItems.clear();
    Changed();
}

void TStatusPanels::Changed() { FBar->PanelsChanged(); }

// ---- TStatusBar -----------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    FWidth = 150;
    FHeight = 19;
    TControl::SetColor(clBtnFace);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() { Destroying(); }

void TStatusBar::SetSimplePanel(bool value)
{
    if (StoreProperty(FSimplePanel, value))
        PanelsChanged();
}

void TStatusBar::SetSimpleText(const std::string& value)
{
    if (StoreProperty(FSimpleText, value))
        PanelsChanged();
}

void TStatusBar::SetSizeGrip(bool value)
{
    // A change of the grip also moves the limit of the text, so the bar is repainted as well as
    // the grip placed.
    SetProperty<StatusBarWidget>(this, FSizeGrip, value, [](StatusBarWidget* widget, bool) {
        widget->PlaceGrip();
        widget->update();
    });
}

std::string TStatusBar::ShownText() const
{
    if (FSimplePanel)
        return FSimpleText;
    std::string text;
    for (int i = 0; i < FPanels->Count(); ++i) {
        const TStatusPanel* panel = FPanels->Items(i);
        if (panel->Style() != psText || panel->Text().empty())
            continue;
        if (!text.empty())
            text += "  ";
        text += panel->Text();
    }
    return text;
}

TControlPeer* TStatusBar::CreatePeer() { return new TControlPeer(this, new StatusBarWidget(this)); }

void TStatusBar::SyncPeer()
{
    TWinControl::SyncPeer();
    PanelsChanged();
    if (auto* widget = WidgetAs<StatusBarWidget>(this))
        widget->PlaceGrip();
}

void TStatusBar::ColorChanged()
{
    TWinControl::ColorChanged();
    Invalidate();
}

void TStatusBar::PanelsChanged()
{
    // Nothing is repainted or renamed for a bar that is being torn down.
    if (ComponentState() & csDestroying)
        return;
    Invalidate();
    // Without a Hint, the bar is read out by what it shows.
    UpdateAccessibleName(this);
}
