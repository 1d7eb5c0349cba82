#pragma once
// How a layered window drawn inside its owner's surface is composed.
//
// The window keeps two pictures: its own content as it last painted, and what
// lay under it the last time the toolkit painted there. A new alpha, or a
// repaint of the window itself, then only blends the one over the other again
// and hands the result to the window system, as a compositing window system
// does; the controls below do not paint again. Whenever the toolkit paints
// the window for any other reason (something below changed, the window moved,
// a part of it was invalidated) both pictures are taken afresh from that
// paint, so neither can stay behind what is on the screen.

#include <QGraphicsEffect>
#include <QImage>
#include <QRegion>

class LayerEffect : public QGraphicsEffect {
public:
    explicit LayerEffect(QWidget* layered);

    // Composed with the new opacity on the next turn of the event loop.
    void SetOpacity(qreal opacity);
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
    void PaintContentHere();
    // Whether the paint was on the surface's buffer, and so was kept.
    bool KeepBelow(QPainter* painter, const QRect& area);

    QWidget* FLayered;
    qreal FOpacity = 0;
    QImage FContent;
    bool FContentStale = true;
    // What lay under the window, at FBelowAt on the surface; FBelowKept is
    // the part of it taken from a paint since the window last moved.
    QImage FBelow;
    QPoint FBelowAt;
    QRegion FBelowKept;
    bool FPosted = false;
    bool FPaintingContent = false;
};
