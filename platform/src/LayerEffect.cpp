#include "LayerEffect.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

namespace {

QEvent::Type ComposeEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

LayerEffect::LayerEffect(QWidget* layered) : QGraphicsEffect(layered), FLayered(layered) {}

void LayerEffect::SetOpacity(qreal opacity)
{
    if (opacity == FOpacity)
        return;
    FOpacity = opacity;
    Schedule();
}

void LayerEffect::ContentChanged()
{
    FContentStale = true;
    Schedule();
}

void LayerEffect::Schedule()
{
    if (FPosted)
        return;
    FPosted = true;
    QCoreApplication::postEvent(this, new QEvent(ComposeEvent()));
}

bool LayerEffect::event(QEvent* event)
{
    if (event->type() != ComposeEvent())
        return QGraphicsEffect::event(event);
    FPosted = false;
    Compose();
    return true;
}

// The toolkit paints the window: what lies under it was painted on the device
// just before, and the content is painted afresh; both are kept.
void LayerEffect::draw(QPainter* painter)
{
    if (FPaintingContent) {
        PaintContentHere();
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const QImage content = pixmap.toImage();
    if (KeepBelow(painter, QRect(offset, content.size()))) {
        FContent = content;
        FContentStale = false;
    }
    if (FOpacity <= 0)
        return;
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(FOpacity);
    painter->drawImage(offset, content);
    painter->restore();
}

// Only a paint on the surface's own buffer, at its size, shows what lies
// below; a grab or a render elsewhere keeps nothing.
bool LayerEffect::KeepBelow(QPainter* painter, const QRect& area)
{
    QWidget* surface = FLayered->window();
    QBackingStore* store = surface->backingStore();
    QPaintDevice* device = painter->device();
    if (!store || device != store->paintDevice() || device->devType() != QInternal::Image ||
        device->devicePixelRatioF() != 1.0 || area != FLayered->geometry() || FLayered->parentWidget() != surface)
        return false;
    const QImage& pixels = *static_cast<const QImage*>(device);
    // The toolkit paints only the part it was asked to; elsewhere the device
    // holds this window's own earlier composition.
    const QRegion painted = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    if (painted.isEmpty())
        return false;
    if (area.topLeft() != FBelowAt || FBelow.size() != area.size() || FBelow.format() != pixels.format()) {
        FBelow = QImage(area.size(), pixels.format());
        FBelowAt = area.topLeft();
        FBelowKept = QRegion();
    }
    const QRegion fresh = painted & area & pixels.rect();
    QPainter p(&FBelow);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : fresh)
        p.drawImage(r.topLeft() - FBelowAt, pixels, r);
    p.end();
    FBelowKept += fresh;
    return true;
}

bool LayerEffect::CanCompose(QWidget* surface, const QRect& area) const
{
    // A window not shown yet may have a buffer without pixels.
    QBackingStore* store = surface->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || store->size() != surface->size() ||
        !surface->windowHandle() || !surface->windowHandle()->isExposed() || FLayered->parentWidget() != surface ||
        surface->devicePixelRatioF() != 1.0)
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

// The toolkit paints a widget with an effect only through its effect, so the
// content is taken inside draw(), from a grab of one pixel that leads there.
void LayerEffect::PaintContent()
{
    FPaintingContent = true;
    (void)FLayered->grab(QRect(0, 0, 1, 1));
    FPaintingContent = false;
}

// Inside the effect's draw() the toolkit paints the widget as it is, so the
// content goes straight into the picture kept from the last time.
void LayerEffect::PaintContentHere()
{
    if (FContent.size() != FLayered->size() || FContent.format() != QImage::Format_ARGB32_Premultiplied)
        FContent = QImage(FLayered->size(), QImage::Format_ARGB32_Premultiplied);
    FContent.fill(Qt::transparent);
    QPainter p(&FContent);
    FLayered->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    FContentStale = false;
}

// The window's pictures blended again straight into the surface's buffer and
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
    QPainter p(store->paintDevice());
    p.setClipRect(area);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(FBelowAt, FBelow);
    if (FOpacity > 0) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setOpacity(FOpacity);
        p.drawImage(FLayered->pos(), FContent);
    }
    p.end();
    store->endPaint();
    store->flush(region, surface->windowHandle());
}
