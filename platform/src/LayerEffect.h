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
// Over an opaque surface the layer is opaque too: content laid over what is
// below and then blended at alpha a over it gives a * content + (1 - a * its
// coverage) * below, the same as the content itself blended at a, and an
// opaque picture blends at a constant alpha in one plain interpolation.

#include <QBasicTimer>
#include <QGraphicsEffect>
#include <QImage>
#include <QRegion>

#include <cstdint>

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
    void PaintContent();
    bool IsSurface(QPaintDevice* device, const QRect& area) const;
    void KeepBelow(const QImage& pixels, const QRegion& painted, const QRect& area);
    // Starts the layer afresh: what lay below, or clear over a surface that
    // is not opaque; the content is then painted over it.
    void ClearLayer();
    // The layer at the window's alpha, at the window's place on the device.
    void DrawLayer(QPainter& painter, QPoint at) const;
    void RenderContent(QImage& image) const;
    // Whether the surface's pixels can be made byte by byte from what lay
    // below and the layer.
    bool CanLerp(const QImage& surface) const;

    QWidget* FLayered;
    bool FPaintsAllPixels;
    std::uint8_t FAlpha = 0;
    QImage FLayer;
    bool FContentStale = true;
    // What lay under the window, at FBelowAt on the surface; FBelowKept is
    // the part of it taken from a paint since the window last moved.
    QImage FBelow;
    QPoint FBelowAt;
    QRegion FBelowKept;
    QBasicTimer FTimer;
    bool FPaintingContent = false;
};
