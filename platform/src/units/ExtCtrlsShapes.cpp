// The painted controls of the unit ExtCtrls: bevels, shapes and paint boxes.

#include "CanvasPrivate.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <ExtCtrls.h>

#include <QPainter>

#include <algorithm>
#include <functional>

namespace {

// A control without a window that its class paints, with a painter on the
// widget (device pixel ratio and all).
class PaintedWidget : public Carrier<QWidget> {
public:
    // Set by each control's CreatePeer. While it is empty, the widget paints nothing.
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!paint)
            return;
        // Lives only for this event, as Qt allows painting on a widget only inside its paint
        // event.
        QPainter painter(this);
        paint(painter);
    }

};

// A one-pixel outline of the rectangle, as whole pixels.
void Outline(QPainter& p, const QRect& r, const QColor& c)
{
    // QRect's right and bottom are the last pixels inside (a width of 10 from 0 gives 9), so all
    // four strips stay within the rectangle.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

// Draws in the widget's own coordinates, from 0, 0 to w, h. Each shape but the spacer uses the
// same pair of colours, and swapping the pair is all that tells a lowered bevel from a raised one.
void DrawBevel(QPainter& p, int w, int h, TBevelShape shape, TBevelStyle style)
{
    if (w <= 0 || h <= 0)
        return;
    const QColor shadow = ToQColor(clBtnShadow), highlight = ToQColor(clBtnHighlight);
    // The edge drawn first (top, left) and the one drawn after it.
    const QColor first = style == bsLowered ? shadow : highlight;
    const QColor second = style == bsLowered ? highlight : shadow;
    switch (shape) {
    case bsBox:
        p.fillRect(QRect(0, 0, w, 1), first);
        p.fillRect(QRect(0, 0, 1, h), first);
        // Drawn over the first pair, so the top right and bottom left corners take the second
        // colour.
        p.fillRect(QRect(0, h - 1, w, 1), second);
        p.fillRect(QRect(w - 1, 0, 1, h), second);
        break;
    case bsFrame:
        // Two outlines a pixel apart: an etched groove (or ridge).
        Outline(p, QRect(0, 0, w - 1, h - 1), first);
        Outline(p, QRect(1, 1, w - 1, h - 1), second);
        break;
    case bsTopLine:
        p.fillRect(QRect(0, 0, w, 1), first);
        p.fillRect(QRect(0, 1, w, 1), second);
        break;
    case bsBottomLine:
        // The line takes the last two rows: 48 and 49 at a height of 50.
        p.fillRect(QRect(0, h - 2, w, 1), first);
        p.fillRect(QRect(0, h - 1, w, 1), second);
        break;
    case bsLeftLine:
        p.fillRect(QRect(0, 0, 1, h), first);
        p.fillRect(QRect(1, 0, 1, h), second);
        break;
    case bsRightLine:
        p.fillRect(QRect(w - 2, 0, 1, h), first);
        p.fillRect(QRect(w - 1, 0, 1, h), second);
        break;
    // Takes up room in the layout but draws nothing.
    case bsSpacer: break;
    }
}

} // namespace

// ---- TBevel -----------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 50;
    FHeight = 50;
}

void TBevel::SetShape(TBevelShape value)
{
    // The shape affects only the drawing, so a repaint is enough and the widget is kept.
    SetProperty<QWidget>(this, FShape, value, [](QWidget* w, TBevelShape) { w->update(); });
}

void TBevel::SetStyle(TBevelStyle value)
{
    SetProperty<QWidget>(this, FStyle, value, [](QWidget* w, TBevelStyle) { w->update(); });
}

TControlPeer* TBevel::CreatePeer()
{
    auto* widget = new PaintedWidget();
    // Reads the shape, style and size at each paint, so the setters have nothing to copy into the
    // widget.
    widget->paint = [this, widget](QPainter& p) { DrawBevel(p, widget->width(), widget->height(), FShape, FStyle); };
    return new TControlPeer(this, widget);
}

// ---- TShape -----------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()),
      FCanvas(std::make_unique<TCanvas>())
{
    FWidth = 65;
    FHeight = 65;
    // A brush or pen can be changed directly, without going through the shape. These handlers turn
    // such a change into a repaint.
    FBrush->OnChange = TNotifyEvent::Bind<&TShape::StyleChanged>(this);
    FPen->OnChange = TNotifyEvent::Bind<&TShape::StyleChanged>(this);
}

TShape::~TShape()
{
    Destroying();
    DestroyComponents();
    // The widget's paint function uses this object and its canvas. It goes here, in the
    // destructor's body, while the canvas, pen and brush still exist.
    DestroyPeer();
}

void TShape::SetShape(TShapeType value)
{
    SetProperty<QWidget>(this, FShape, value, [](QWidget* w, TShapeType) { w->update(); });
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::Paint()
{
    TCanvas& canvas = *FCanvas;
    // Handed over at each paint, so the canvas always draws with the shape's current pen and
    // brush.
    canvas.SetPen(FPen.get());
    canvas.SetBrush(FBrush.get());
    int x = 0, y = 0, w = Width(), h = Height();
    // The shorter side is the edge of the square shapes, which are centred: 100 by 60 gives a
    // square of 60 at 20, 0. A quarter of it, 15 here, sizes the round corners of both rounded
    // shapes.
    const int side = std::min(w, h);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x = (w - side) / 2;
        y = (h - side) / 2;
        w = h = side;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare: canvas.Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    case stRoundSquare: canvas.RoundRect(x, y, x + w, y + h, side / 4, side / 4); break;
    case stEllipse:
    case stCircle: canvas.Ellipse(x, y, x + w, y + h); break;
    }
}

TControlPeer* TShape::CreatePeer()
{
    auto* widget = new PaintedWidget();
    widget->paint = [this](QPainter& p) {
        // Ties the canvas to this event's painter, so it has to outlast the call to Paint.
        CanvasPaintScope scope(*FCanvas, p);
        Paint();
    };
    return new TControlPeer(this, widget);
}

// ---- TPaintBox --------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    FWidth = 105;
    FHeight = 105;
}

TPaintBox::~TPaintBox()
{
    // Same order as in TShape: the widget goes before the canvas that its paint function uses.
    Destroying();
    DestroyComponents();
    DestroyPeer();
}

void TPaintBox::Paint()
{
    // Font and brush colour are set again before each OnPaint, so what a handler did to them last
    // time does not carry over.
    FCanvas->SetFont(Font());
    FCanvas->Brush()->SetColor(Color());
    RaiseEvent(OnPaint, this);
}

TControlPeer* TPaintBox::CreatePeer()
{
    auto* widget = new PaintedWidget();
    widget->paint = [this](QPainter& p) {
        CanvasPaintScope scope(*FCanvas, p);
        Paint();
    };
    return new TControlPeer(this, widget);
}
