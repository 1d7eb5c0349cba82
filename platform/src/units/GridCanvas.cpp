/*
 * Carries out canvas drawing calls on a QPainter that is lent to the canvas for the life of a
 * CanvasPaintScope. Outside such a scope nothing is drawn, though LineTo and TextOut still move
 * the pen position and text can still be measured. Fills take the brush's colour, lines and frames
 * the pen's, and text the font's.
 */
#include "GridCanvas.h"

#include "FontMatch.h"
#include "GraphicsPrivate.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Takes the corners in either order and leaves out the right and bottom edges. QRect includes its
// second corner, hence the -1: 10 to 20 covers pixels 10 to 19.
QRect ToQRect(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

} // namespace

TCanvas::TCanvas()
    : FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()), FFont(std::make_unique<TFont>())
{
}

TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect& rect)
{
    if (FPainter)
        FPainter->fillRect(ToQRect(rect.Left, rect.Top, rect.Right, rect.Bottom), ToQColor(FBrush->Color()));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!FPainter)
        return;
    const QRect r = ToQRect(x1, y1, x2, y2);
    if (r.isEmpty())
        return;
    FPainter->fillRect(r, ToQColor(FPen->Color()));
    const int w = std::max(1, FPen->Width());
    // The frame is what the second fill leaves of the first: 10 x 10 with a pen of 1 leaves 8 x 8
    // inside. With nothing left inside, all stays in the pen's colour.
    const QRect inside = r.adjusted(w, w, -w, -w);
    if (!inside.isEmpty())
        FPainter->fillRect(inside, ToQColor(FBrush->Color()));
}

void TCanvas::LineTo(int x, int y)
{
    if (FPainter) {
        FPainter->save();
        QPen pen(ToQColor(FPen->Color()));
        pen.setWidth(std::max(1, FPen->Width()));
        // Qt's default square cap would reach half a pen width past the end point.
        pen.setCapStyle(Qt::FlatCap);
        FPainter->setPen(pen);
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        // Up to, not including, the end point.
        QLineF line(QPointF(FPenPos.X + 0.5, FPenPos.Y + 0.5), QPointF(x + 0.5, y + 0.5));
        FPainter->drawLine(line);
        FPainter->restore();
    }
    FPenPos = TPoint{x, y};
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    const QString s = QString::fromStdString(text);
    if (FPainter) {
        const QFont font = ToQFont(*FFont);
        const QFontMetrics metrics(font, FPainter->device());
        const QRect r(x, y, metrics.horizontalAdvance(s), metrics.height());
        FPainter->save();
        FPainter->fillRect(r, ToQColor(FBrush->Color()));
        FPainter->setFont(font);
        FPainter->setPen(ToQColor(FFont->Color()));
        // drawText wants the baseline, while y is the top of the text.
        FPainter->drawText(QPoint(x, y + metrics.ascent()), s);
        FPainter->restore();
    }
    FPenPos = TPoint{x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text)
{
    if (!FPainter)
        return;
    const QRect clip = ToQRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    FPainter->save();
    FPainter->fillRect(clip, ToQColor(FBrush->Color()));
    // Cuts the text at the rectangle and keeps any narrower clip already set.
    FPainter->setClipRect(clip, Qt::IntersectClip);
    const QFont font = ToQFont(*FFont);
    const QFontMetrics metrics(font, FPainter->device());
    FPainter->setFont(font);
    FPainter->setPen(ToQColor(FFont->Color()));
    FPainter->drawText(QPoint(x, y + metrics.ascent()), QString::fromStdString(text));
    FPainter->restore();
}

int TCanvas::TextWidth(const std::string& text) const
{
    return QFontMetrics(ToQFont(*FFont)).horizontalAdvance(QString::fromStdString(text));
}

int TCanvas::TextHeight(const std::string&) const { return QFontMetrics(ToQFont(*FFont)).height(); }

// Remembers the outer painter and pen position, so scopes can nest.
CanvasPaintScope::CanvasPaintScope(TCanvas& canvas, QPainter& painter)
    : FCanvas(canvas), FOuter(canvas.FPainter), FOuterPenPos(canvas.FPenPos)
{
    painter.save();
    canvas.FPainter = &painter;
    canvas.FPenPos = TPoint{0, 0};
}

CanvasPaintScope::~CanvasPaintScope()
{
    // Must come before the outer painter is put back, as it undoes the save made on this one,
    // which has to be alive still.
    FCanvas.FPainter->restore();
    FCanvas.FPainter = FOuter;
    FCanvas.FPenPos = FOuterPenPos;
}
