#pragma once
// How a layered window drawn inside its owner's surface is composed.
//
// The window keeps two pictures: what lay under it the last time the toolkit
// painted there, and the layer, which is its own content as it last painted,
// laid over that. A new alpha, or a repaint of the window itself, then only
// blends the layer over what lay below again and hands the result to the
// window system, as a compositing window system does; the controls below do
// not paint again. Whenever the toolkit paints the window for any other
// reason (something below changed, the window moved, a part of it was
// invalidated) both pictures are taken afresh from that paint, so neither can
// stay behind what is on the screen.
//
// The pictures are kept in the surface's device pixels, at its device pixel
// ratio, so that content is as sharp inside the window as outside it. In
// premultiplied colour, content laid over what is below and then blended at
// alpha a over it gives a * content + (1 - a * its coverage) * below: the
// same as the content itself blended at a, in one plain interpolation.
//
// The surface's buffer is touched only where the toolkit promises it: inside
// a paint of the window, or between QBackingStore::beginPaint() and
// endPaint() once the toolkit has painted the surface at least once.

#include <QBasicTimer>
#include <QGraphicsEffect>
#include <QImage>
#include <QRegion>

#include <cstdint>

class CarrierBase;

class LayerEffect : public QGraphicsEffect {
public:
    explicit LayerEffect(QWidget* layered);

    // Composed with the new alpha on the next turn of the event loop.
    void SetAlpha(std::uint8_t alpha);
    // The window was asked to repaint: its content is painted once into its
    // picture and composed on the next turn of the event loop, however many
    // repaints come before it.
    void ContentChanged();

protected:
    void draw(QPainter* painter) override;
    bool event(QEvent* event) override;

private:
    void Schedule();
    void Compose();
    bool CanCompose(QWidget* surface, const QRect& area) const;
    // The window's place on its surface, in device pixels at ratio.
    QRect DeviceArea(qreal ratio) const;
    bool IsSurface(QPaintDevice* device, const QRect& area, qreal ratio) const;
    void KeepBelow(const QImage& pixels, const QRegion& painted, const QRect& area, qreal ratio);
    // The layer made afresh: what lay below with the content painted over it.
    void PaintLayer();
    // Starts the layer from what lay below; a window that paints all its
    // pixels may skip that, since it hides what lay below anyway.
    void ClearLayer(bool copyBelow);
    // The window's content painted into image, at image's device pixel ratio.
    void RenderContent(QImage& image);

    QWidget* FLayered;
    CarrierBase* FCarrier;
    bool FPaintsAllPixels;
    std::uint8_t FAlpha = 0;
    QImage FLayer;
    bool FContentStale = true;
    // What lay under the window, at FBelowAt on the surface (device pixels at
    // FRatio); FBelowKept is the part of it taken from a paint since the
    // window last moved.
    QImage FBelow;
    QPoint FBelowAt;
    QRegion FBelowKept;
    qreal FRatio = 1;
    // The toolkit has painted the window on its surface's buffer, so that
    // buffer exists and holds pixels.
    bool FSurfacePainted = false;
    QBasicTimer FTimer;
    bool FPaintingContent = false;
};
