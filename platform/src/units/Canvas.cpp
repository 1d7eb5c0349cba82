/*
 * Draws a canvas's shapes, lines, text and images through a QPainter that is there only while a
 * CanvasPaintScope lives. A drawing call reads brush, pen and font as they stand at that moment,
 * turns them into Qt values with the helpers here, and works in a rectangle whose right and bottom
 * edges are left out. Calls that change the painter's settings wrap them in a PainterState, so the
 * next call starts from the settings the paint began with. Without a painter the shapes do
 * nothing, while LineTo and TextOut still move the pen position.
 */
#include "CanvasPrivate.h"

#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <Graphics.h>

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

// ---- TBrush and TPen ------------------------------------------------------------

void TBrush::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TBrush::SetColor(TColor value)
{
    if (StoreProperty(FColor, value))
        Changed();
}

void TBrush::SetStyle(TBrushStyle value)
{
    if (StoreProperty(FStyle, value))
        Changed();
}

void TBrush::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TBrush*>(source)) {
        // An equal source raises no event. Otherwise all fields are copied before a single
        // Changed, so a handler never sees a half-copied brush; OnChange itself is not copied.
        if (other->FColor == FColor && other->FStyle == FStyle)
            return;
        FColor = other->FColor;
        FStyle = other->FStyle;
        Changed();
        return;
    }
    // A null source or one that is no brush ends here, and the base class throws.
    TPersistent::Assign(source);
}

void TPen::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TPen::SetColor(TColor value)
{
    if (StoreProperty(FColor, value))
        Changed();
}

void TPen::SetWidth(int value)
{
    if (StoreProperty(FWidth, value))
        Changed();
}

void TPen::SetStyle(TPenStyle value)
{
    if (StoreProperty(FStyle, value))
        Changed();
}

void TPen::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TPen*>(source)) {
        if (other->FColor == FColor && other->FWidth == FWidth && other->FStyle == FStyle)
            return;
        FColor = other->FColor;
        FWidth = other->FWidth;
        FStyle = other->FStyle;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

// ---- CanvasPaintScope -------------------------------------------------------------

CanvasPaintScope::CanvasPaintScope(TCanvas& canvas, QPainter& painter)
    : FCanvas(canvas), FPainter{&painter}, FOuter(canvas.FPainter), FOuterPenPos(canvas.FPenPos)
{
    // The outer painter and pen position were saved in the initialiser list, before these lines
    // overwrite them. The canvas now points at a member of this scope, which is why a scope cannot
    // be copied.
    canvas.FPainter = &FPainter;
    canvas.FPenPos = TPoint{0, 0};
}

CanvasPaintScope::~CanvasPaintScope()
{
    FCanvas.FPainter = FOuter;
    // After the outermost scope the pen position stays where the paint left it; only a nested
    // scope puts the old one back.
    if (FOuter)
        FCanvas.FPenPos = FOuterPenPos;
}

// ---- TCanvas ------------------------------------------------------------------------

namespace {

Qt::BrushStyle ToQtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsSolid: return Qt::SolidPattern;
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QBrush ToQBrush(const TBrush& brush) { return QBrush(ToQColor(brush.Color()), ToQtBrushStyle(brush.Style())); }

Qt::PenStyle ToQtPenStyle(TPenStyle style)
{
    switch (style) {
    // Both styles can share a solid line because the shapes below lay a pen of any style inside
    // their bounds.
    case psSolid:
    case psInsideFrame: return Qt::SolidLine;
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

// A width of 0 or less counts as 1. Qt would take 0 as a cosmetic pen, and the strips that
// Rectangle and LineTo fill would vanish.
int PenWidth(const TPen& pen) { return std::max(pen.Width(), 1); }

bool SolidPen(const TPen& pen) { return pen.Style() == psSolid || pen.Style() == psInsideFrame; }

QPen ToQPen(const TPen& pen)
{
    if (pen.Style() == psClear)
        return QPen(Qt::NoPen);
    // Flat caps end a line at its end point instead of half a pen width beyond, and mitred joins
    // keep the corners of a rectangle square.
    QPen result(QBrush(ToQColor(pen.Color())), PenWidth(pen), ToQtPenStyle(pen.Style()), Qt::FlatCap, Qt::MiterJoin);
    return result;
}

// Left, top, right, bottom in either order, as a rectangle of whole pixels.
QRect Normalised(int x1, int y1, int x2, int y2)
{
    // Corners (10, 8) and (4, 2) become left 4, top 2, size 6 by 6, so columns 4 to 9 and rows 2
    // to 7 are covered. Equal coordinates give an empty rectangle.
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return QRect(QPoint(x1, y1), QSize(x2 - x1, y2 - y1));
}

// The path a pen of width w strokes so that its line lies inside the bounds.
QRectF InsetForPen(const QRect& bounds, int w)
{
    // A pen strokes half its width to either side of its path. With bounds from 0 to 10 and a
    // width of 3 the path runs from 1.5 to 8.5, and the stroke reaches exactly 0 and 10.
    const qreal half = w / 2.0;
    return QRectF(bounds).adjusted(half, half, -half, -half);
}

// Keeps a drawing call's settings from the next one.
class PainterState {
public:
    explicit PainterState(QPainter& painter) : FPainter(painter) { painter.save(); }
    ~PainterState() { FPainter.restore(); }
    // A copy would call restore once more than save was called.
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& FPainter;
};

} // namespace

TCanvas::TCanvas() : FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()), FFont(std::make_unique<TFont>())
{
}

TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect& rect)
{
    if (!FPainter || FBrush->Style() == bsClear)
        return;
    FPainter->painter->fillRect(Normalised(rect.Left, rect.Top, rect.Right, rect.Bottom), ToQBrush(*FBrush));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!FPainter)
        return;
    QPainter& p = *FPainter->painter;
    const QRect r = Normalised(x1, y1, x2, y2);
    if (r.isEmpty())
        return;
    PainterState state(p);
    if (FBrush->Style() != bsClear)
        p.fillRect(r, ToQBrush(*FBrush));
    if (FPen->Style() == psClear)
        return;
    // A frame side takes at most half the rectangle, rounded up, so that opposite sides meet
    // without passing the far edge. A rectangle 5 wide with a pen of 10 gets w = 3: columns 0 to 2
    // and 2 to 4.
    const int w = std::min({PenWidth(*FPen), (r.width() + 1) / 2, (r.height() + 1) / 2});
    if (SolidPen(*FPen)) {
        // Whole pixels, so the frame stays sharp at any device pixel ratio.
        const QColor c = ToQColor(FPen->Color());
        p.fillRect(QRect(r.left(), r.top(), r.width(), w), c);
        // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 9 and w = 2 the
        // strip starts at row 8.
        p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), c);
        p.fillRect(QRect(r.left(), r.top(), w, r.height()), c);
        p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), c);
        return;
    }
    QPen pen = ToQPen(*FPen);
    pen.setWidth(w);
    p.setPen(pen);
    // The brush has filled the rectangle already, so the broken line is drawn without a fill and
    // its gaps show what lies below.
    p.setBrush(Qt::NoBrush);
    p.drawRect(InsetForPen(r, w));
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!FPainter)
        return;
    QPainter& p = *FPainter->painter;
    const QRect r = Normalised(x1, y1, x2, y2);
    if (r.isEmpty())
        return;
    PainterState state(p);
    p.setRenderHint(QPainter::Antialiasing);
    // A bsClear brush becomes Qt::NoBrush here, so the inside stays untouched without a test of
    // its own.
    p.setBrush(ToQBrush(*FBrush));
    if (FPen->Style() == psClear) {
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(r));
        return;
    }
    // The inset takes w / 2 from each side, so w may be as large as the smaller extent: the path
    // shrinks to nothing but never turns inside out.
    const int w = std::min({PenWidth(*FPen), r.width(), r.height()});
    QPen pen = ToQPen(*FPen);
    pen.setWidth(w);
    p.setPen(pen);
    p.drawEllipse(InsetForPen(r, w));
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (!FPainter)
        return;
    QPainter& p = *FPainter->painter;
    const QRect r = Normalised(x1, y1, x2, y2);
    if (r.isEmpty())
        return;
    PainterState state(p);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ToQBrush(*FBrush));
    // The corner ellipse is at most as large as the rectangle.
    const qreal rx = std::clamp(x3, 0, r.width()) / 2.0, ry = std::clamp(y3, 0, r.height()) / 2.0;
    if (FPen->Style() == psClear) {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(r), rx, ry);
        return;
    }
    const int w = std::min({PenWidth(*FPen), r.width(), r.height()});
    QPen pen = ToQPen(*FPen);
    pen.setWidth(w);
    p.setPen(pen);
    // The radii belong to the outer edge of the stroke, and the path lies half a pen further in.
    // An outer radius of 8 with a pen of 4 needs a path radius of 6; a thick pen can take it down
    // to 0, a square corner.
    const qreal half = w / 2.0;
    p.drawRoundedRect(InsetForPen(r, w), std::max<qreal>(rx - half, 0), std::max<qreal>(ry - half, 0));
}

void TCanvas::LineTo(int x, int y)
{
    // The position moves before any early return, so a clear pen or a missing painter still leaves
    // the next line starting at (x, y).
    const TPoint from = FPenPos;
    FPenPos = TPoint{x, y};
    if (!FPainter || FPen->Style() == psClear || (from.X == x && from.Y == y))
        return;
    QPainter& p = *FPainter->painter;
    PainterState state(p);
    const int w = PenWidth(*FPen);
    const QColor c = ToQColor(FPen->Color());
    // Level and upright solid lines as whole pixels: the last one is left out.
    if (SolidPen(*FPen) && (from.Y == y || from.X == x)) {
        // The width is spread around the line, the odd pixel out going below or to the right:
        // width 3 covers y - 1 to y + 1, width 2 covers y and y + 1.
        const int before = (w - 1) / 2;
        if (from.Y == y) {
            // From 4 to 10 fills columns 4 to 9; from 10 to 4 starts at 5 and fills 5 to 10. The
            // end point stays blank either way.
            const int left = from.X < x ? from.X : x + 1;
            p.fillRect(QRect(left, y - before, std::abs(x - from.X), w), c);
        } else {
            const int top = from.Y < y ? from.Y : y + 1;
            p.fillRect(QRect(x - before, top, w, std::abs(y - from.Y)), c);
        }
        return;
    }
    p.setPen(ToQPen(*FPen));
    // Half a pixel is added to run the line through pixel centres.
    p.drawLine(QPointF(from.X + 0.5, from.Y + 0.5), QPointF(x + 0.5, y + 0.5));
}

namespace {

// Draws the text and returns its width, as TextWidth measures it.
int DrawText(QPainter& p, const TFont& font, const TBrush& brush, int x, int y, const QString& text)
{
    const QFont qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);
    const int width = metrics.horizontalAdvance(text);
    // Only a solid brush backs the text; a clear or patterned one leaves the ground as it is.
    if (brush.Style() == bsSolid)
        p.fillRect(QRect(x, y, width, metrics.height()), ToQColor(brush.Color()));
    p.setFont(qfont);
    p.setPen(ToQColor(font.Color()));
    // Callers give the top of the text, while Qt draws from the baseline, which lies the font's
    // ascent lower.
    p.drawText(QPoint(x, y + metrics.ascent()), text);
    return width;
}

} // namespace

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    // While painting, the font is made and measured once, for drawing and pen position alike.
    int width;
    if (FPainter) {
        PainterState state(*FPainter->painter);
        width = DrawText(*FPainter->painter, *FFont, *FBrush, x, y, QString::fromStdString(text));
    } else {
        width = TextWidth(text);
    }
    FPenPos = TPoint{x + width, y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text)
{
    if (!FPainter)
        return;
    QPainter& p = *FPainter->painter;
    const QRect r = Normalised(rect.Left, rect.Top, rect.Right, rect.Bottom);
    PainterState state(p);
    // The whole rectangle is filled, also where no text lands. Unlike TextOut, this call does not
    // move the pen position.
    if (FBrush->Style() == bsSolid)
        p.fillRect(r, ToQColor(FBrush->Color()));
    // Intersecting keeps a clip the painter already has; replacing it could let text out of the
    // area being painted.
    p.setClipRect(r, Qt::IntersectClip);
    DrawText(p, *FFont, *FBrush, x, y, QString::fromStdString(text));
}

int TCanvas::TextWidth(const std::string& text) const
{
    // Font metrics need Qt's application object, and text may be measured outside any paint.
    EnsureToolkit();
    return QFontMetrics(ToQFont(*FFont)).horizontalAdvance(QString::fromStdString(text));
}

// The text is ignored: the result is the height of one line of the font, for an empty string too.
int TCanvas::TextHeight(const std::string&) const
{
    EnsureToolkit();
    return QFontMetrics(ToQFont(*FFont)).height();
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic)
{
    if (!FPainter || !graphic || graphic->Empty())
        return;
    FPainter->painter->drawImage(QPoint(x, y), ImageOf(*graphic));
}
