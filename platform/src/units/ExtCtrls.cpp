#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "Peer.h"

#include <ExtCtrls.h>

#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>

namespace {

void DrawBevel(QPainter& p, QRect& r, TBevelCut cut, int width)
{
    if (cut == bvNone || width <= 0)
        return;
    QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    if (cut == bvLowered)
        std::swap(light, dark);
    // A bevel wider than the panel stops where nothing is left to draw.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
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

class ImageWidget : public Carrier<QWidget> {
public:
    explicit ImageWidget(TImage* owner) : image(owner) {}

    // Whether the picture covers the whole widget with opaque pixels; the panel
    // it lies on then leaves what it hides unpainted. (The toolkit's own notion
    // of opaque widgets is not used: it also counts widgets inside a window
    // drawn through an opacity, which would hide what shows through.)
    bool Covers() const { return FCovers; }
    void UpdateCover()
    {
        bool covers = false;
        TGraphic* graphic = image->Picture()->Graphic();
        if (graphic && !graphic->Empty()) {
            const QImage& pixels = ImageOf(*graphic);
            covers = !pixels.hasAlphaChannel() &&
                     (image->Stretch() || (pixels.width() >= width() && pixels.height() >= height()));
        }
        FCovers = covers;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Carrier<QWidget>::resizeEvent(event);
        UpdateCover();
    }

    void paintEvent(QPaintEvent* event) override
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
            p.drawImage(QPoint((width() - pixels.width()) / 2, (height() - pixels.height()) / 2), AtRatio(pixels));
        } else {
            p.drawImage(QPoint(0, 0), AtRatio(pixels));
        }
        // A picture that covers the panel it lies on paints all of that panel.
        if (FCovers && (QRegion(rect()) - event->region()).isEmpty()) {
            auto* panel = dynamic_cast<CarrierBase*>(parentWidget());
            if (panel && geometry().contains(parentWidget()->rect()))
                ++panel->fullPaints;
        }
    }

private:
    // The picture at the screen's device pixel ratio, scaled as the toolkit
    // scales a picture it draws there (nearest pixel), once for as long as
    // picture and ratio stay: every paint is then a plain copy.
    const QImage& AtRatio(const QImage& pixels)
    {
        const qreal ratio = devicePixelRatioF();
        if (ratio == 1.0)
            return pixels;
        if (FScaledKey != pixels.cacheKey() || FScaled.devicePixelRatio() != ratio) {
            FScaled = pixels.scaled((QSizeF(pixels.size()) * ratio).toSize(), Qt::IgnoreAspectRatio,
                                    Qt::FastTransformation);
            FScaled.setDevicePixelRatio(ratio);
            FScaledKey = pixels.cacheKey();
        }
        return FScaled;
    }

    TImage* image;
    bool FCovers = false;
    QImage FScaled;
    qint64 FScaledKey = 0;
};

class PanelWidget : public Carrier<QWidget> {
public:
    explicit PanelWidget(TPanel* owner) : panel(owner) {}

    // Its colour, or a picture that covers it.
    bool PaintsAllPixels() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // What pictures hide is not painted.
        QRegion painted = event->region();
        for (QObject* child : children()) {
            auto* picture = dynamic_cast<ImageWidget*>(child);
            if (picture && picture->isVisible() && picture->Covers())
                painted -= picture->geometry();
        }
        if (painted.isEmpty())
            return;
        QPainter p(this);
        QRect r = rect();
        p.fillRect(r, ToQColor(panel->Color()));
        if ((QRegion(r) - event->region()).isEmpty())
            ++fullPaints;
        DrawBevel(p, r, panel->BevelOuter(), panel->BevelWidth());
        DrawBevel(p, r, panel->BevelInner(), panel->BevelWidth());
        if (!panel->Caption().empty())
            DrawCaption(p, r, painted);
    }

private:
    // The caption centred in the area inside the bevels and clipped to it. Its
    // layout is kept between paints: a panel repaints far more often than its
    // caption or font change.
    void DrawCaption(QPainter& p, const QRect& r, const QRegion& painted)
    {
        const std::string& caption = panel->Caption();
        if (caption != FLaidOut || font() != FLaidOutFont) {
            FLaidOut = caption;
            FLaidOutFont = font();
            FText.setText(QString::fromStdString(caption));
            FText.setTextFormat(Qt::PlainText);
            FText.prepare(QTransform(), FLaidOutFont);
        }
        const QSizeF size = FText.size();
        const QPointF at(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2);
        const QRectF area(at, size);
        if (!painted.intersects(area.toAlignedRect()))
            return;
        if (!QRectF(r).contains(area))
            p.setClipRect(r, Qt::IntersectClip);
        p.setPen(ToQColor(panel->Font()->Color()));
        p.setFont(FLaidOutFont);
        p.drawStaticText(at, FText);
    }

    TPanel* panel;
    QStaticText FText;
    std::string FLaidOut;
    QFont FLaidOutFont;
};

} // namespace

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 185;
    FHeight = 41;
    TControl::SetColor(clBtnFace);
}

TPlaceholder::TPlaceholder(TComponent* AOwner) : TPanel(AOwner)
{
    // Two bevels, so the frame shows whatever the parent's colour.
    SetBevelOuter(bvLowered);
    SetBevelInner(bvRaised);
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
    DestroyPeer();
}

void TImage::SetStretch(bool value)
{
    if (value != FStretch) {
        FStretch = value;
        PictureChanged(nullptr);
    }
}

void TImage::SetCenter(bool value)
{
    if (value != FCenter) {
        FCenter = value;
        PictureChanged(nullptr);
    }
}

void TImage::PictureChanged(TObject*)
{
    if (Peer())
        static_cast<ImageWidget*>(Peer()->Widget())->UpdateCover();
    Invalidate();
}

TControlPeer* TImage::CreatePeer()
{
    auto* widget = new ImageWidget(this);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    widget->UpdateCover();
    return new TControlPeer(this, widget);
}
