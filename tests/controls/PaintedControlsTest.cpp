// What bevels, shapes and paint boxes draw, pixel by pixel: the colours
// expected at known points come from each figure's geometry, on the form's
// window as shown and drawn at device pixel ratios 1.25, 1.5 and 2, where
// every sampled pixel must be the exact colour (nothing smeared).

#include "ChecksTesting.h"

#include <ExtCtrls.h>
#include <Graphics.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr qreal kPaintRatios[] = {1.25, 1.5, 2.0};

// A point of a control, in its own coordinates, and the colour it must have.
struct Expected {
    int x;
    int y;
    QColor colour;
};

class PaintedTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        form->SetColor(kFace);
    }

    // Checks the points on the shown window, then drawn at each ratio.
    void ExpectPixels(const TControl* control, const std::vector<Expected>& points)
    {
        const QImage grab = GrabWindow(form.get());
        for (const Expected& e : points) {
            const TPoint origin = control->ClientOrigin();
            const QColor seen = PixelAt(grab, form.get(), TPoint{origin.X + e.x, origin.Y + e.y});
            EXPECT_EQ(seen, e.colour) << "at (" << e.x << ", " << e.y << ") on screen: " << Describe(seen)
                                      << ", expected " << Describe(e.colour);
        }
        for (qreal ratio : kPaintRatios) {
            const QImage image = RenderAt(control, ratio, Rgb(kFace));
            for (const Expected& e : points) {
                const QColor seen = LogicalPixel(image, e.x, e.y);
                EXPECT_EQ(seen, e.colour) << "at (" << e.x << ", " << e.y << ") at ratio " << ratio << ": "
                                          << Describe(seen) << ", expected " << Describe(e.colour);
            }
        }
    }

    static constexpr TColor kFace = clYellow;
};

} // namespace

// ---- TBevel -----------------------------------------------------------------

namespace {

// What lies at each probe: the edge drawn first (shadow when lowered), the
// one drawn second, or the parent.
enum Tone { First, Second, Parent };

struct BevelCase {
    const char* name;
    TBevelShape shape;
    // At the middle of the top row, the row under it, the row above the
    // bottom one and the bottom row; then the same four columns from the left.
    Tone top, belowTop, aboveBottom, bottom, left, rightOfLeft, leftOfRight, right;
};

const BevelCase kBevels[] = {
    {"Box", bsBox, First, Parent, Parent, Second, First, Parent, Parent, Second},
    {"Frame", bsFrame, First, Second, First, Second, First, Second, First, Second},
    {"TopLine", bsTopLine, First, Second, Parent, Parent, Parent, Parent, Parent, Parent},
    {"BottomLine", bsBottomLine, Parent, Parent, First, Second, Parent, Parent, Parent, Parent},
    {"LeftLine", bsLeftLine, Parent, Parent, Parent, Parent, First, Second, Parent, Parent},
    {"RightLine", bsRightLine, Parent, Parent, Parent, Parent, Parent, Parent, First, Second},
    {"Spacer", bsSpacer, Parent, Parent, Parent, Parent, Parent, Parent, Parent, Parent},
};

} // namespace

TEST_F(PaintedTest, EachBevelShapeDrawsItsEdgesInShadowAndHighlight)
{
    ASSERT_TRUE(ShowActive());
    const int w = 41, h = 31;
    for (TBevelStyle style : {bsLowered, bsRaised}) {
        const QColor first = Rgb(style == bsLowered ? clBtnShadow : clBtnHighlight);
        const QColor second = Rgb(style == bsLowered ? clBtnHighlight : clBtnShadow);
        for (const BevelCase& c : kBevels) {
            SCOPED_TRACE(std::string(c.name) + (style == bsLowered ? ", lowered" : ", raised"));
            auto* bevel = new TBevel(form.get());
            bevel->SetParent(form.get());
            bevel->SetBounds(30, 40, w, h);
            bevel->SetShape(c.shape);
            bevel->SetStyle(style);
            auto tone = [&](Tone t) { return t == First ? first : t == Second ? second : Rgb(kFace); };
            ExpectPixels(bevel, {
                                    {w / 2, 0, tone(c.top)},
                                    {w / 2, 1, tone(c.belowTop)},
                                    {w / 2, h - 2, tone(c.aboveBottom)},
                                    {w / 2, h - 1, tone(c.bottom)},
                                    {0, h / 2, tone(c.left)},
                                    {1, h / 2, tone(c.rightOfLeft)},
                                    {w - 2, h / 2, tone(c.leftOfRight)},
                                    {w - 1, h / 2, tone(c.right)},
                                    {w / 2, h / 2, Rgb(kFace)},
                                });
            delete bevel;
        }
    }
}

// ---- TShape -----------------------------------------------------------------

namespace {

struct ShapeCase {
    const char* name;
    TShapeType type;
    // Where the figure lies in the 80 x 50 control: the square kinds take the
    // 50 x 50 square in the middle (15 to 64).
    int left, right;
    bool roundCorners;
};

const ShapeCase kShapes[] = {
    {"Rectangle", stRectangle, 0, 79, false}, {"Square", stSquare, 15, 64, false},
    {"RoundRect", stRoundRect, 0, 79, true},  {"RoundSquare", stRoundSquare, 15, 64, true},
    {"Ellipse", stEllipse, 0, 79, true},      {"Circle", stCircle, 15, 64, true},
};

} // namespace

TEST_F(PaintedTest, EachShapeIsFilledWithItsBrushAndOutlinedWithItsPenInsideItsBounds)
{
    ASSERT_TRUE(ShowActive());
    const QColor pen = Rgb(clRed), brush = Rgb(clBlue), parent = Rgb(kFace);
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        auto* shape = new TShape(form.get());
        shape->SetParent(form.get());
        shape->SetBounds(30, 40, 80, 50);
        shape->SetShape(c.type);
        shape->Brush()->SetColor(clBlue);
        shape->Pen()->SetColor(clRed);
        shape->Pen()->SetWidth(3);
        const int middle = (c.left + c.right) / 2;
        // The middle of the pen's three pixels on each side, and the fill.
        std::vector<Expected> points = {
            {c.left + 1, 25, pen}, {c.right - 1, 25, pen},  {middle, 1, pen},   {middle, 48, pen},
            {c.left + 5, 25, brush}, {middle, 25, brush},   {middle, 44, brush},
        };
        // Outside the figure: beside a square, and in the corners of round ones.
        if (c.left > 0)
            points.insert(points.end(), {{c.left - 2, 25, parent}, {c.right + 2, 25, parent}});
        // Straight edges are whole pixels, each exact; round ones are smoothed.
        if (c.roundCorners)
            points.insert(points.end(), {{c.left, 0, parent}, {c.right, 49, parent}});
        else
            points.insert(points.end(), {{c.left, 25, pen},  {c.left + 2, 25, pen},  {c.right, 25, pen},
                                         {c.right - 2, 25, pen}, {middle, 0, pen}, {middle, 49, pen},
                                         {c.left, 0, pen},   {c.right, 49, pen},     {c.left + 3, 3, brush},
                                         {middle, 46, brush}});
        ExpectPixels(shape, points);

        // A clear brush shows the parent inside; a clear pen leaves the fill to the edge.
        shape->Brush()->SetStyle(bsClear);
        ExpectPixels(shape, {{middle, 25, parent}, {c.left + 1, 25, pen}});
        shape->Brush()->SetStyle(bsSolid);
        shape->Pen()->SetStyle(psClear);
        ExpectPixels(shape, {{c.left + 1, 25, brush}, {middle, 1, brush}});
        delete shape;
    }
}

// ---- TPaintBox and TCanvas ----------------------------------------------------

namespace {

// Draws one figure of each kind, and remembers what the canvas was like.
struct Painter {
    TPaintBox* box = nullptr;
    TBitmap picture;
    int paints = 0;
    TObject* sender = nullptr;
    bool painting = false;
    TColor fontColour = clNone, brushColour = clNone;
    TPoint penAfterText;
    int textWidth = 0, textHeight = 0;

    void Paint(TObject* s)
    {
        ++paints;
        sender = s;
        TCanvas* canvas = box->Canvas();
        painting = canvas->Painting();
        fontColour = canvas->Font()->Color();
        brushColour = canvas->Brush()->Color();
        canvas->Brush()->SetColor(clNavy);
        canvas->FillRect(Rect(0, 0, 20, 10));
        canvas->Pen()->SetColor(clRed);
        canvas->MoveTo(0, 15);
        canvas->LineTo(30, 15);
        canvas->MoveTo(40, 29);
        canvas->LineTo(40, 12);
        canvas->Pen()->SetColor(clBlack);
        canvas->Brush()->SetColor(clLime);
        canvas->Rectangle(0, 20, 10, 30);
        canvas->Ellipse(Rect(50, 0, 90, 30));
        canvas->Draw(100, 0, &picture);
        canvas->Brush()->SetColor(clWhite);
        canvas->Font()->SetColor(clBlack);
        canvas->TextOut(0, 40, "MWMW");
        penAfterText = canvas->PenPos();
        textWidth = canvas->TextWidth("MWMW");
        textHeight = canvas->TextHeight("MWMW");
        // Cut off at its rectangle, whose rest takes the brush.
        canvas->Brush()->SetColor(clGreen);
        canvas->TextRect(Rect(120, 40, 130, 70), 115, 40, "MWMW");
        // A dashed outline: pen and fill take turns along the edge.
        canvas->Pen()->SetStyle(psDash);
        canvas->Pen()->SetColor(clRed);
        canvas->Brush()->SetColor(clWhite);
        canvas->Rectangle(0, 60, 60, 70);
        canvas->Pen()->SetStyle(psSolid);
    }
};

} // namespace

TEST_F(PaintedTest, APaintBoxRaisesOnPaintAndItsCanvasDrawsOnIt)
{
    auto* box = new TPaintBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(30, 40, 160, 80);
    box->SetColor(clAqua);
    box->Font()->SetColor(clMaroon);
    Painter painter;
    painter.box = box;
    painter.picture.SetSize(4, 4, clFuchsia);
    box->OnPaint = TNotifyEvent::Bind<&Painter::Paint>(&painter);
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(WaitUntil([&] { return painter.paints > 0; }));

    EXPECT_EQ(painter.sender, box);
    EXPECT_TRUE(painter.painting);
    EXPECT_FALSE(box->Canvas()->Painting());
    // Each paint starts with the control's font and colour.
    EXPECT_EQ(painter.fontColour, clMaroon);
    EXPECT_EQ(painter.brushColour, clAqua);
    const QColor parent = Rgb(kFace);
    ExpectPixels(box, {
                          // FillRect covers 0 to 19 and 0 to 9; the box paints nothing else.
                          {0, 0, Rgb(clNavy)},
                          {19, 9, Rgb(clNavy)},
                          {20, 5, parent},
                          {5, 10, parent},
                          {150, 70, parent},
                          // A line stops short of its end point, either way.
                          {0, 15, Rgb(clRed)},
                          {29, 15, Rgb(clRed)},
                          {30, 15, parent},
                          {40, 29, Rgb(clRed)},
                          {40, 13, Rgb(clRed)},
                          {40, 12, parent},
                          // Rectangle: filled, outlined inside 0 to 9.
                          {0, 25, Rgb(clBlack)},
                          {9, 25, Rgb(clBlack)},
                          {5, 20, Rgb(clBlack)},
                          {5, 25, Rgb(clLime)},
                          {10, 25, parent},
                          // Ellipse: the fill at its centre, the parent in its corners.
                          {70, 15, Rgb(clLime)},
                          {51, 1, parent},
                          // The picture at its own size.
                          {100, 0, Rgb(clFuchsia)},
                          {103, 3, Rgb(clFuchsia)},
                          {104, 3, parent},
                      });
    // The text on the white of a solid brush, as wide and high as measured.
    EXPECT_EQ(painter.penAfterText, (TPoint{painter.textWidth, 40}));
    ASSERT_GT(painter.textWidth, 20);
    ASSERT_GT(painter.textHeight, 8);
    const QImage grab = GrabWindow(form.get());
    int white = 0, dark = 0;
    for (int x = 0; x < painter.textWidth; ++x)
        for (int y = 40; y < 40 + painter.textHeight; ++y) {
            const QColor c = PixelAt(grab, form.get(), box->ClientToScreen(TPoint{x, y}));
            white += c == Qt::white ? 1 : 0;
            dark += c.lightness() < 80 ? 1 : 0;
        }
    EXPECT_GT(white, 0);
    EXPECT_GT(dark, 10);
    EXPECT_EQ(PixelAt(grab, form.get(), box->ClientToScreen(TPoint{painter.textWidth + 1, 41})), parent);
    // TextRect: nothing of the text outside its rectangle, the brush below the text.
    for (int y = 40; y < 40 + painter.textHeight; ++y) {
        EXPECT_EQ(PixelAt(grab, form.get(), box->ClientToScreen(TPoint{119, y})), parent) << y;
        EXPECT_EQ(PixelAt(grab, form.get(), box->ClientToScreen(TPoint{130, y})), parent) << y;
    }
    EXPECT_EQ(PixelAt(grab, form.get(), box->ClientToScreen(TPoint{129, 69})), Rgb(clGreen));
    int dashes = 0, gaps = 0;
    for (int x = 2; x < 58; ++x) {
        const QColor c = PixelAt(grab, form.get(), box->ClientToScreen(TPoint{x, 60}));
        dashes += c == Rgb(clRed) ? 1 : 0;
        gaps += c == Qt::white ? 1 : 0;
    }
    EXPECT_GT(dashes, 10);
    EXPECT_GT(gaps, 5);

    // Another paint raises it again; a click raises OnClick.
    const int before = painter.paints;
    box->Invalidate();
    EXPECT_TRUE(WaitUntil([&] { return painter.paints > before; }));
    EventCounter clicks;
    box->OnClick = clicks.Handler();
    ClickAt(form.get(), ScreenCentreOf(box));
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.lastSender, box);
}

TEST(Canvas, OutsideAPaintItDrawsNothingAndOnlyMovesThePen)
{
    TCanvas canvas;
    EXPECT_FALSE(canvas.Painting());
    canvas.FillRect(Rect(0, 0, 10, 10));
    canvas.Rectangle(0, 0, 10, 10);
    canvas.Ellipse(0, 0, 10, 10);
    canvas.RoundRect(0, 0, 10, 10, 4, 4);
    canvas.TextRect(Rect(0, 0, 10, 10), 0, 0, "text");
    canvas.Draw(0, 0, nullptr);
    canvas.MoveTo(3, 4);
    canvas.LineTo(20, 30);
    EXPECT_EQ(canvas.PenPos(), (TPoint{20, 30}));
    canvas.TextOut(5, 6, "abc");
    EXPECT_EQ(canvas.PenPos(), (TPoint{5 + canvas.TextWidth("abc"), 6}));
    EXPECT_GT(canvas.TextWidth("abc"), canvas.TextWidth("a"));
}
