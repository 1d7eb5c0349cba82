#pragma once
// Colours, fonts and pictures.

#include <Classes.h>
#include <Types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A colour: 0x00BBGGRR, or a system colour (clSystemColor + index).
using TColor = std::int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;

constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

// Resolves a system colour to its RGB value (0x00BBGGRR).
TColor ColorToRGB(TColor color);
inline constexpr std::uint8_t GetRValue(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
inline constexpr std::uint8_t GetGValue(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
inline constexpr std::uint8_t GetBValue(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }
inline constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// Names as a layout writes them ("clBtnFace"); false for an unknown name.
bool IdentToColor(const std::string& ident, TColor& color);

enum TFontCharset : std::uint8_t {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    SHIFTJIS_CHARSET = 128,
    HANGEUL_CHARSET = 129,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    OEM_CHARSET = 255,
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TFont : public TPersistent {
public:
    TFont();
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    // Negative: the character height in pixels; positive: the cell height.
    // At most MaxFontHeight pixels either way: a larger height (or a Size
    // that makes one) raises ERangeError and leaves the font as it was.
    static constexpr int MaxFontHeight = 4096;
    int Height() const { return FHeight; }
    void SetHeight(int height);
    // Points at 96 dots per inch.
    int Size() const;
    void SetSize(int points);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset charset);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

private:
    void Changed();
    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle = 0;
};

// The pixel data behind a graphic (internal to the toolkit side).
struct TGraphicData;

// A picture in memory. A picture is at most MaxGraphicSide pixels a side and
// MaxGraphicPixels pixels in all (256 MB at four bytes a pixel): a larger
// size, asked for or claimed by a picture's header, raises ERangeError and
// leaves the graphic as it was.
class TGraphic : public TPersistent {
public:
    static constexpr int MaxGraphicSide = 16384;
    static constexpr long long MaxGraphicPixels = 1LL << 26;
    // Raises ERangeError for a size over the limits above; what names the
    // picture in the message ("Bitmap").
    static void CheckSize(long long width, long long height, const char* what);

    TGraphic();
    ~TGraphic() override;
    int Width() const;
    int Height() const;
    bool Empty() const;
    // One pixel as 0xAARRGGBB; 0 outside the picture.
    std::uint32_t PixelARGB(int x, int y) const;
    TGraphicData& Data() const { return *FData; }
    void Assign(const TPersistent* source) override;
    virtual std::string ClassName() const = 0;

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    std::unique_ptr<TGraphicData> FData;
};

// The picture stream could not be decoded.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TBitmap : public TGraphic {
public:
    std::string ClassName() const override { return "TBitmap"; }
    // A picture of this size filled with the colour. Negative sizes become
    // 0; a size over the limits of TGraphic raises ERangeError.
    void SetSize(int width, int height, TColor fill = clWhite);
    void SetPixel(int x, int y, TColor color);
    // Reads any picture format the toolkit knows (PNG, BMP, ...). Throws
    // EInvalidGraphic if the data is not a picture, ERangeError if its size
    // is over the limits of TGraphic; the bitmap is then unchanged.
    void LoadFromData(const std::vector<std::uint8_t>& bytes);
    // Writes the picture to a file in the format its extension names (.png,
    // .bmp, .jpg). Throws EInvalidGraphic for an extension with no format,
    // EFCreateError if the file cannot be written.
    void SaveToFile(const std::string& fileName) const;
};

// An icon: keeps its .ico stream, which may hold several sizes, and shows the
// stream's first image as its picture. A form's window icon takes every size.
class TIcon : public TGraphic {
public:
    std::string ClassName() const override { return "TIcon"; }
    // Decodes an .ico stream; throws EInvalidGraphic if it is not an icon,
    // ERangeError if its first image is over the limits of TGraphic. The
    // icon is unchanged when it throws.
    void LoadFromData(const std::vector<std::uint8_t>& ico);
    // Empty for an icon that was given no stream.
    const std::vector<std::uint8_t>& Stream() const { return FStream; }
    void Assign(const TPersistent* source) override;

private:
    std::vector<std::uint8_t> FStream;
};

// A picture kept as its JFIF stream and decoded for drawing.
class TJPEGImage;

// Holds one graphic of any class; TImage shows its picture through it.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    TGraphic* Graphic() const { return FGraphic.get(); }
    // Copies the graphic (null clears the picture).
    void SetGraphic(const TGraphic* graphic);
    // Takes ownership of the graphic.
    void TakeGraphic(std::unique_ptr<TGraphic> graphic);
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

// ---- Painting: brushes, pens and the canvas ---------------------------------

// How a brush fills: solid, not at all, or with hatch lines in its colour over
// what lies below.
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// What fills shapes and the background of text. Solid white by default.
class TBrush : public TPersistent {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value);
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// The style of a pen's line. psClear draws no line; psInsideFrame draws a
// solid one (every outline lies inside its bounds here).
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// What draws lines and outlines. A solid black line one pixel wide by
// default; a width below 1 draws as 1.
class TPen : public TPersistent {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle value);
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
};

// The drawing in progress behind a canvas (internal to the toolkit side).
struct TCanvasPainter;

// Draws on a control while it paints (a paint box's OnPaint, a shape, a
// grid's OnDrawCell), in the control's client coordinates. Rectangles are
// given as left, top, right, bottom with the right and bottom edges outside:
// Rectangle(0, 0, 10, 10) covers the pixels 0 to 9 either way. Outlines lie
// inside those bounds, as wide as the pen. Outside a paint, drawing shows
// nothing (what it drew would be painted over by the control's next paint);
// only the pen position moves.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(const TBrush* brush) { FBrush->Assign(brush); }
    TPen* Pen() const { return FPen.get(); }
    void SetPen(const TPen* pen) { FPen->Assign(pen); }
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font) { FFont->Assign(font); }
    // Where LineTo starts; each paint starts it at (0, 0).
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint point) { FPenPos = point; }
    // Whether a paint is in progress, so that drawing shows.
    bool Painting() const { return FPainter != nullptr; }

    // Fills with the brush, no outline.
    void FillRect(const TRect& rect);
    // Filled with the brush and outlined with the pen.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& rect) { Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // A rectangle whose corners are quarters of an ellipse x3 wide and y3 high.
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }
    // A line with the pen from the pen position up to, not including, the
    // point, which becomes the pen position.
    void LineTo(int x, int y);
    // The text in the font with its top-left corner at the point, on the
    // brush's colour when the brush is solid (else on what lies below); the
    // pen position moves to the text's end.
    void TextOut(int x, int y, const std::string& text);
    // As TextOut, cut off at the rectangle, whose rest is filled with the
    // brush when it is solid.
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    // The graphic at its own size with its top-left corner at the point.
    void Draw(int x, int y, const TGraphic* graphic);

private:
    friend class CanvasPaintScope;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TFont> FFont;
    TPoint FPenPos;
    TCanvasPainter* FPainter = nullptr;
};
