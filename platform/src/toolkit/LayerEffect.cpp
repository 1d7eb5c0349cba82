#include "LayerEffect.h"

#include "Peer.h"
#include "PixelBlend.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
#include <QtMath>

#include <cstring>

namespace {

// Formats whose pixels blend byte by byte: one byte a channel, and no alpha
// or premultiplied alpha (which interpolates like any other channel).
bool BlendsByteWise(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

// The device pixels a rectangle in device coordinates covers: its edges
// rounded to the nearest pixel boundary, as the toolkit rounds a window's
// edges on a surface whose device pixel ratio is not whole.
QRect DevicePixels(const QRectF& r)
{
    return QRect(QPoint(qRound(r.left()), qRound(r.top())), QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

// Every pixel of r on the surface made from what lies under it and the layer
// over it at alpha, each picture placed at its point on the surface (device
// pixels). The pictures have the surface's format; under may be the surface
// itself.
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

// The device as an image whose pixels can be written in place; none for any
// other device.
QImage* PixelImage(QPaintDevice* device)
{
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    return BlendsByteWise(image->format()) ? image : nullptr;
}

} // namespace

LayerEffect::LayerEffect(QWidget* layered)
    : QGraphicsEffect(layered), FLayered(layered), FCarrier(dynamic_cast<CarrierBase*>(layered))
{
    FPaintsAllPixels = FCarrier && FCarrier->PaintsAllPixels();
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

QRect LayerEffect::DeviceArea(qreal ratio) const
{
    const QRectF g(FLayered->geometry());
    return DevicePixels(QRectF(g.topLeft() * ratio, g.size() * ratio));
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
    QPaintDevice* device = painter->device();
    const qreal ratio = device->devicePixelRatioF();
    const QTransform& toDevice = painter->deviceTransform();
    // Pixels are written in place where the painter only moves, and scales by
    // the device's own ratio.
    const bool plain = toDevice.type() <= QTransform::TxScale && qFuzzyCompare(toDevice.m11(), ratio) &&
                       qFuzzyCompare(toDevice.m22(), ratio);
    QImage* pixels = plain ? PixelImage(device) : nullptr;
    const QRect area = DevicePixels(toDevice.mapRect(QRectF(QPointF(), QSizeF(FLayered->size()))));
    // The toolkit paints only the part it was asked to; elsewhere the device
    // holds this window's own earlier composition.
    const QRegion painted = pixels && painter->paintEngine()
                                ? painter->paintEngine()->systemClip() & area & pixels->rect()
                                : QRegion();
    if (!painted.isEmpty()) {
        if (IsSurface(device, area, ratio)) {
            KeepBelow(*pixels, painted, area, ratio);
            FSurfacePainted = true;
            PaintLayer();
            for (const QRect& r : painted)
                Lerp(*pixels, r, FBelow, FBelowAt, FLayer, FBelowAt, FAlpha);
            return;
        }
        // Anywhere else, composed the same way without keeping anything.
        QImage layer = pixels->copy(area);
        layer.setDevicePixelRatio(ratio);
        RenderContent(layer);
        for (const QRect& r : painted)
            Lerp(*pixels, r, *pixels, QPoint(), layer, area.topLeft(), FAlpha);
        return;
    }
    // Any other device: the content drawn through the alpha, painted at the
    // device's own resolution.
    if (FAlpha == 0)
        return;
    QImage content(qCeil(FLayered->width() * ratio), qCeil(FLayered->height() * ratio),
                   QImage::Format_ARGB32_Premultiplied);
    content.setDevicePixelRatio(ratio);
    content.fill(Qt::transparent);
    RenderContent(content);
    painter->save();
    painter->setOpacity(FAlpha / 255.0);
    painter->drawImage(QPoint(), content);
    painter->restore();
}

void LayerEffect::RenderContent(QImage& image)
{
    const bool outer = FPaintingContent;
    FPaintingContent = true;
    QPainter p(&image);
    FLayered->render(&p, QPoint(), QRegion(FLayered->rect()), QWidget::DrawChildren);
    p.end();
    FPaintingContent = outer;
}

// Only a paint of the surface's own buffer by the toolkit, at the window's
// place, shows what lies below; a grab or a render elsewhere keeps nothing.
bool LayerEffect::IsSurface(QPaintDevice* device, const QRect& area, qreal ratio) const
{
    QWidget* surface = FLayered->window();
    if (FLayered->parentWidget() != surface || !SurfacePaintScope::Painting(surface) || area != DeviceArea(ratio))
        return false;
    QBackingStore* store = surface->backingStore();
    return store && device == store->paintDevice();
}

void LayerEffect::KeepBelow(const QImage& pixels, const QRegion& painted, const QRect& area, qreal ratio)
{
    if (area.topLeft() != FBelowAt || FBelow.size() != area.size() || FBelow.format() != pixels.format() ||
        FRatio != ratio) {
        FBelow = QImage(area.size(), pixels.format());
        FBelow.fill(Qt::transparent);
        FBelowAt = area.topLeft();
        FBelowKept = QRegion();
        FRatio = ratio;
    }
    const int pixelBytes = pixels.depth() / 8;
    for (const QRect& r : painted) {
        const QPoint to = r.topLeft() - FBelowAt;
        const auto bytes = static_cast<std::size_t>(r.width() * pixelBytes);
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(FBelow.scanLine(to.y() + y) + to.x() * pixelBytes,
                        pixels.constScanLine(r.top() + y) + r.left() * pixelBytes, bytes);
    }
    FBelowKept += painted;
}

bool LayerEffect::CanCompose(QWidget* surface, const QRect& area) const
{
    // Before the toolkit has painted the surface, its buffer may not exist.
    QBackingStore* store = surface->backingStore();
    if (!FSurfacePainted || !store || store->size() != surface->size() || !surface->windowHandle() ||
        !surface->windowHandle()->isExposed() || FLayered->parentWidget() != surface ||
        surface->devicePixelRatioF() != FRatio)
        return false;
    const QRect whole = DeviceArea(FRatio);
    if (FBelowAt != whole.topLeft() || FBelow.size() != whole.size() || !(QRegion(area) - FBelowKept).isEmpty())
        return false;
    // A window raised above this one would be painted over.
    const QRect logical = FLayered->geometry();
    const QObjectList& siblings = surface->children();
    for (qsizetype i = siblings.indexOf(FLayered) + 1; i < siblings.size(); ++i) {
        QObject* o = siblings[i];
        if (o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (!w->isWindow() && w->isVisible() && w->geometry().intersects(logical))
                return false;
        }
    }
    return true;
}

void LayerEffect::PaintLayer()
{
    const unsigned fullPaints = FCarrier ? FCarrier->fullPaints : 0;
    ClearLayer(!FPaintsAllPixels);
    RenderContent(FLayer);
    // A window that paints all its pixels but did not this time (a window
    // procedure swallowed the paint) shows what lay below where it did not.
    if (FPaintsAllPixels && FCarrier->fullPaints == fullPaints) {
        ClearLayer(true);
        RenderContent(FLayer);
    }
    FContentStale = false;
}

void LayerEffect::ClearLayer(bool copyBelow)
{
    const bool made = FLayer.size() != FBelow.size() || FLayer.format() != FBelow.format();
    if (made)
        FLayer = QImage(FBelow.size(), FBelow.format());
    FLayer.setDevicePixelRatio(FRatio);
    if (made || copyBelow)
        std::memcpy(FLayer.bits(), FBelow.constBits(), static_cast<size_t>(FBelow.sizeInBytes()));
}

// The window's layer blended again straight into the surface's buffer and
// handed to the window system; what the toolkit has still to paint there it
// paints over this in the same turn of the loop.
void LayerEffect::Compose()
{
    QWidget* surface = FLayered->window();
    if (surface == FLayered || !FLayered->isVisible() || !surface->isVisible())
        return;
    const QRect logical = FLayered->geometry() & surface->rect();
    if (logical.isEmpty())
        return;
    const QRect area = DeviceArea(FRatio) & DevicePixels(QRectF(QPointF(), QSizeF(surface->size()) * FRatio));
    if (!CanCompose(surface, area)) {
        FLayered->update();
        return;
    }
    if (FContentStale)
        PaintLayer();
    QBackingStore* store = surface->backingStore();
    const QRegion region(logical);
    store->beginPaint(region);
    // Between beginPaint() and endPaint() the buffer's paint device is the
    // toolkit's promise; anything but the kind of picture kept is painted the
    // toolkit's way instead.
    QImage* pixels = PixelImage(store->paintDevice());
    if (!pixels || pixels->format() != FBelow.format() || pixels->devicePixelRatioF() != FRatio ||
        !pixels->rect().contains(area)) {
        store->endPaint();
        FLayered->update();
        return;
    }
    Lerp(*pixels, area, FBelow, FBelowAt, FLayer, FBelowAt, FAlpha);
    store->endPaint();
    store->flush(region, surface->windowHandle());
}
