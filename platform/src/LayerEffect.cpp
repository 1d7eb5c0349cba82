#include "LayerEffect.h"

#include "Peer.h"
#include "PixelBlend.h"

#include <QBackingStore>
#include <QEvent>
#include <QTimerEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace {

// Formats whose pixels blend byte by byte: one byte a channel, no alpha.
bool BlendsByteWise(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return true;
    default:
        return false;
    }
}

// Every pixel of r on the surface made from what lies under it and the layer
// over it at alpha, each picture placed at its point on the surface. The
// pictures have the surface's format; under may be the surface itself.
void Lerp(QImage& surface, const QRect& r, const QImage& under, QPoint underAt, const QImage& over, QPoint overAt,
          std::uint8_t alpha)
{
    const int pixelBytes = surface.depth() / 8;
    const auto at = [pixelBytes](const QImage& image, QPoint p) {
        return image.constBits() + p.y() * image.bytesPerLine() + p.x() * pixelBytes;
    };
    const auto bytes = static_cast<std::size_t>(r.width() * pixelBytes);
    uchar* to = surface.bits() + r.top() * surface.bytesPerLine() + r.left() * pixelBytes;
    const uchar* below = at(under, r.topLeft() - underAt);
    const uchar* layer = at(over, r.topLeft() - overAt);
    for (int y = 0; y < r.height(); ++y) {
        LerpBytes(to, below, layer, bytes, alpha);
        to += surface.bytesPerLine();
        below += under.bytesPerLine();
        layer += over.bytesPerLine();
    }
}

// The device as an image whose pixels are written in place, at one pixel a
// unit; none for any other device.
QImage* PlainImage(QPaintDevice* device)
{
    if (!device || device->devType() != QInternal::Image || device->devicePixelRatioF() != 1.0)
        return nullptr;
    return static_cast<QImage*>(device);
}

} // namespace

LayerEffect::LayerEffect(QWidget* layered) : QGraphicsEffect(layered), FLayered(layered)
{
    const auto* carrier = dynamic_cast<const CarrierBase*>(layered);
    FPaintsAllPixels = carrier && carrier->PaintsAllPixels();
}

void LayerEffect::SetAlpha(std::uint8_t alpha)
{
    if (alpha == FAlpha)
        return;
    FAlpha = alpha;
    Schedule();
}

void LayerEffect::ContentChanged()
{
    FContentStale = true;
    Schedule();
}

// A timer of no delay runs on the next turn of the loop as a posted event
// would, without a write to wake the loop that a posted event costs.
void LayerEffect::Schedule()
{
    if (FTimer.isActive())
        return;
    FTimer.start(0, this);
}

bool LayerEffect::event(QEvent* event)
{
    if (event->type() != QEvent::Timer || static_cast<QTimerEvent*>(event)->timerId() != FTimer.timerId())
        return QGraphicsEffect::event(event);
    FTimer.stop();
    Compose();
    return true;
}

// The toolkit paints the window: what lies under it was painted on the device
// just before. On the surface's own buffer both that and the content painted
// afresh are kept.
void LayerEffect::draw(QPainter* painter)
{
    // The source is never asked for a pixmap here, so it has none cached and
    // paints the widget itself.
    if (FPaintingContent) {
        drawSource(painter);
        return;
    }
    const QTransform& toDevice = painter->deviceTransform();
    QImage* pixels = toDevice.type() <= QTransform::TxTranslate ? PlainImage(painter->device()) : nullptr;
    const QRect area(toDevice.map(QPoint()), FLayered->size());
    // The toolkit paints only the part it was asked to; elsewhere the device
    // holds this window's own earlier composition.
    const QRegion painted = pixels && painter->paintEngine()
                                ? painter->paintEngine()->systemClip() & area & pixels->rect()
                                : QRegion();
    if (!painted.isEmpty() && IsSurface(painter->device(), area)) {
        KeepBelow(*pixels, painted, area);
        ClearLayer();
        RenderContent(FLayer);
        FContentStale = false;
        if (CanLerp(*pixels)) {
            for (const QRect& r : painted)
                Lerp(*pixels, r, FBelow, FBelowAt, FLayer, FBelowAt, FAlpha);
            return;
        }
        painter->save();
        painter->setWorldTransform(QTransform());
        DrawLayer(*painter, area.topLeft());
        painter->restore();
        return;
    }
    // Anywhere else, composed the same way without keeping anything.
    if (!painted.isEmpty() && BlendsByteWise(pixels->format())) {
        QImage layer = pixels->copy(area);
        RenderContent(layer);
        for (const QRect& r : painted)
            Lerp(*pixels, r, *pixels, QPoint(), layer, area.topLeft(), FAlpha);
        return;
    }
    if (FAlpha == 0)
        return;
    QImage content(FLayered->size(), QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    RenderContent(content);
    painter->save();
    painter->setOpacity(FAlpha / 255.0);
    painter->drawImage(QPoint(), content);
    painter->restore();
}

// Inside draw() the toolkit paints the widget as it is, without its effect.
void LayerEffect::RenderContent(QImage& image) const
{
    QPainter p(&image);
    FLayered->render(&p, QPoint(), QRegion(FLayered->rect()), QWidget::DrawChildren);
}

bool LayerEffect::CanLerp(const QImage& surface) const
{
    return BlendsByteWise(surface.format()) && FBelow.format() == surface.format() &&
           FLayer.format() == surface.format() && FLayer.size() == FBelow.size();
}

// Only a paint on the surface's own buffer, at the window's place, shows what
// lies below; a grab or a render elsewhere keeps nothing.
bool LayerEffect::IsSurface(QPaintDevice* device, const QRect& area) const
{
    QWidget* surface = FLayered->window();
    QBackingStore* store = surface->backingStore();
    return store && device == store->paintDevice() && area == FLayered->geometry() &&
           FLayered->parentWidget() == surface;
}

void LayerEffect::KeepBelow(const QImage& pixels, const QRegion& painted, const QRect& area)
{
    if (area.topLeft() != FBelowAt || FBelow.size() != area.size() || FBelow.format() != pixels.format()) {
        FBelow = QImage(area.size(), pixels.format());
        FBelow.fill(Qt::transparent);
        FBelowAt = area.topLeft();
        FBelowKept = QRegion();
    }
    QPainter p(&FBelow);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : painted)
        p.drawImage(r.topLeft() - FBelowAt, pixels, r);
    p.end();
    FBelowKept += painted;
}

bool LayerEffect::CanCompose(QWidget* surface, const QRect& area) const
{
    // A window not shown yet may have a buffer without pixels.
    QBackingStore* store = surface->backingStore();
    if (!store || !PlainImage(store->paintDevice()) || store->size() != surface->size() ||
        !surface->windowHandle() || !surface->windowHandle()->isExposed() || FLayered->parentWidget() != surface)
        return false;
    if (FBelowAt != FLayered->pos() || FBelow.size() != FLayered->size() || !(QRegion(area) - FBelowKept).isEmpty())
        return false;
    // A window raised above this one would be painted over.
    const QObjectList& siblings = surface->children();
    for (qsizetype i = siblings.indexOf(FLayered) + 1; i < siblings.size(); ++i) {
        QObject* o = siblings[i];
        if (o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (!w->isWindow() && w->isVisible() && w->geometry().intersects(area))
                return false;
        }
    }
    return true;
}

// The toolkit paints a widget with an effect only through its effect: the
// render leads to draw(), which has the widget paint itself onto the layer.
void LayerEffect::PaintContent()
{
    ClearLayer();
    FPaintingContent = true;
    FLayered->render(&FLayer, QPoint(), QRegion(), QWidget::DrawChildren);
    FPaintingContent = false;
    FContentStale = false;
}

void LayerEffect::ClearLayer()
{
    if (!FBelow.isNull() && !FBelow.hasAlphaChannel()) {
        const bool made = FLayer.size() != FBelow.size() || FLayer.format() != FBelow.format();
        if (made)
            FLayer = QImage(FBelow.size(), FBelow.format());
        // A window that paints all its pixels hides what lay below anyway.
        if (made || !FPaintsAllPixels)
            std::memcpy(FLayer.bits(), FBelow.constBits(), static_cast<size_t>(FBelow.sizeInBytes()));
        return;
    }
    if (FLayer.size() != FLayered->size() || FLayer.format() != QImage::Format_ARGB32_Premultiplied)
        FLayer = QImage(FLayered->size(), QImage::Format_ARGB32_Premultiplied);
    FLayer.fill(Qt::transparent);
}

void LayerEffect::DrawLayer(QPainter& painter, QPoint at) const
{
    if (FAlpha == 0)
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(FAlpha / 255.0);
    painter.drawImage(at, FLayer);
}

// The window's layer blended again straight into the surface's buffer and
// handed to the window system; what the toolkit has still to paint there it
// paints over this in the same turn of the loop.
void LayerEffect::Compose()
{
    QWidget* surface = FLayered->window();
    if (surface == FLayered || !FLayered->isVisible() || !surface->isVisible())
        return;
    const QRect area = FLayered->geometry() & surface->rect();
    if (area.isEmpty())
        return;
    if (!CanCompose(surface, area)) {
        FLayered->update();
        return;
    }
    if (FContentStale)
        PaintContent();
    QBackingStore* store = surface->backingStore();
    const QRegion region(area);
    store->beginPaint(region);
    QImage& pixels = *PlainImage(store->paintDevice());
    if (CanLerp(pixels)) {
        Lerp(pixels, area, FBelow, FBelowAt, FLayer, FBelowAt, FAlpha);
    } else {
        QPainter p(&pixels);
        p.setClipRect(area);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(FBelowAt, FBelow);
        DrawLayer(p, FLayered->pos());
    }
    store->endPaint();
    store->flush(region, surface->windowHandle());
}
