#pragma once
// A small canvas for the grid's OnDrawCell: a brush, a pen and a font over
// the painter of the paint in progress. Its names and their meaning are those
// of the class library's canvas (rectangles as left, top, right, bottom with
// the right and bottom edges outside), so that a program's drawing code reads
// the same.

#include <Classes.h>
#include <Graphics.h>
#include <Types.h>

#include <memory>
#include <string>

class QPainter;

class TBrush : public TPersistent {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }

private:
    TColor FColor = clWhite;
};

class TPen : public TPersistent {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    // Below 1 draws as 1.
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }

private:
    TColor FColor = clBlack;
    int FWidth = 1;
};

// Outside a paint, drawing shows nothing; only the pen position moves.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush* Brush() const { return FBrush.get(); }
    TPen* Pen() const { return FPen.get(); }
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font) { FFont->Assign(font); }
    TPoint PenPos() const { return FPenPos; }
    bool Painting() const { return FPainter != nullptr; }

    // Fills with the brush, no outline.
    void FillRect(const TRect& rect);
    // Filled with the brush and outlined with the pen, inside the bounds.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }
    // A line from the pen position up to, not including, the point.
    void LineTo(int x, int y);
    // The text in the font with its top-left corner at the point, on the
    // brush's colour.
    void TextOut(int x, int y, const std::string& text);
    // As TextOut, cut off at the rectangle, whose rest is filled with the brush.
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

private:
    friend class CanvasPaintScope;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TFont> FFont;
    TPoint FPenPos;
    QPainter* FPainter = nullptr;
};

// While it lives, the canvas draws with the painter; the pen position starts
// at (0, 0). The painter's state is put back afterwards.
class CanvasPaintScope {
public:
    CanvasPaintScope(TCanvas& canvas, QPainter& painter);
    ~CanvasPaintScope();
    CanvasPaintScope(const CanvasPaintScope&) = delete;
    CanvasPaintScope& operator=(const CanvasPaintScope&) = delete;

private:
    TCanvas& FCanvas;
    QPainter* FOuter;
    TPoint FOuterPenPos;
};
