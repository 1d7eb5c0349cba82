#pragma once
// The toolkit side of a canvas: a control's paint hands the canvas its
// painter for as long as the paint lasts.

#include <Graphics.h>

class QPainter;

struct TCanvasPainter {
    QPainter* painter;
};

// While it lives, the canvas draws through the painter, in the painter's
// coordinates, and its pen position starts at (0, 0). Scopes nest: the
// painter of an outer paint comes back when an inner one ends.
class CanvasPaintScope {
public:
    CanvasPaintScope(TCanvas& canvas, QPainter& painter);
    ~CanvasPaintScope();
    CanvasPaintScope(const CanvasPaintScope&) = delete;
    CanvasPaintScope& operator=(const CanvasPaintScope&) = delete;

private:
    TCanvas& FCanvas;
    TCanvasPainter FPainter;
    TCanvasPainter* FOuter;
    TPoint FOuterPenPos;
};
