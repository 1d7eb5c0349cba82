/*
 * Implements a bevelled panel and a picture control, each drawn by a small widget that holds a
 * pointer back to its control. The widgets copy no state: a paint reads colours, bevels, caption
 * or picture from the control at that moment. Setters therefore only store a changed value and
 * call Invalidate, and a change inside the picture arrives at the same call through its OnChange
 * event.
 */
#include "FontMatch.h"
#include "GraphicData.h"
#include "Peer.h"

#include <ExtCtrls.h>

#include <QPaintEvent>
#include <QPainter>

namespace {

// Draws one ring per unit of width and shrinks r past each, so the caller goes on in the space
// left. A width of 2 turns 185 x 41 into 181 x 37. bvSpace shrinks without drawing; bvNone takes
// no room.
void DrawBevel(QPainter& p, QRect& r, TBevelCut cut, int width)
{
    if (cut == bvNone || width <= 0)
        return;
    QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    if (cut == bvLowered)
        std::swap(light, dark);
    for (int i = 0; i < width; ++i) {
        if (cut != bvSpace) {
            p.setPen(light);
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            p.setPen(dark);
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
        r.adjust(1, 1, -1, -1);
    }
}

class PanelWidget : public Carrier<QWidget> {
public:
    explicit PanelWidget(TPanel* owner) : panel(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect();
        p.fillRect(r, ToQColor(panel->Color()));
        DrawBevel(p, r, panel->BevelOuter(), panel->BevelWidth());
        // Continues in the rectangle the outer bevel left, and the caption is then centred in what
        // remains.
        DrawBevel(p, r, panel->BevelInner(), panel->BevelWidth());
        if (!panel->Caption().empty()) {
            p.setPen(ToQColor(panel->Font()->Color()));
            p.setFont(font());
            p.drawText(r, Qt::AlignCenter, QString::fromStdString(panel->Caption()));
        }
    }

private:
    TPanel* panel;
};

class ImageWidget : public Carrier<QWidget> {
public:
    explicit ImageWidget(TImage* owner) : image(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        TGraphic* graphic = image->Picture()->Graphic();
        if (!graphic || graphic->Empty())
            return;
        QPainter p(this);
        const QImage& pixels = ImageOf(*graphic);
        if (image->Stretch()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rect(), pixels);
        } else if (image->Center()) {
            // A picture larger than the control gets a negative offset and is cropped on both
            // sides: 205 pixels in a width of 105 start at -50.
            p.drawImage(QPoint((width() - pixels.width()) / 2, (height() - pixels.height()) / 2), pixels);
        } else {
            p.drawImage(QPoint(0, 0), pixels);
        }
    }

private:
    TImage* image;
};

} // namespace

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 185;
    FHeight = 41;
    TControl::SetColor(clBtnFace);
}

void TPanel::SetBevelOuter(TBevelCut value)
{
    if (value != FBevelOuter) {
        FBevelOuter = value;
        Invalidate();
    }
}

void TPanel::SetBevelInner(TBevelCut value)
{
    if (value != FBevelInner) {
        FBevelInner = value;
        Invalidate();
    }
}

void TPanel::SetBevelWidth(int value)
{
    if (value != FBevelWidth) {
        FBevelWidth = value;
        Invalidate();
    }
}

TControlPeer* TPanel::CreatePeer()
{
    return new TControlPeer(this, new PanelWidget(this));
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    FWidth = 105;
    FHeight = 105;
    FPicture->OnChange = TNotifyEvent::Bind<&TImage::PictureChanged>(this);
}

TImage::~TImage()
{
    Destroying();
    DestroyComponents();
    // The widget paints through this object's picture, so it has to go before FPicture is
    // destroyed after this body.
    DestroyPeer();
}

void TImage::SetStretch(bool value)
{
    if (value != FStretch) {
        FStretch = value;
        Invalidate();
    }
}

void TImage::SetCenter(bool value)
{
    if (value != FCenter) {
        FCenter = value;
        Invalidate();
    }
}

void TImage::PictureChanged(TObject*) { Invalidate(); }

TControlPeer* TImage::CreatePeer()
{
    auto* widget = new ImageWidget(this);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return new TControlPeer(this, widget);
}
