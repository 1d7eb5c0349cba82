// TDrawGrid: OnDrawCell raised for the cells painted, with each cell's
// rectangle and state and a canvas whose drawing shows on the window;
// DefaultDrawing; column widths and row heights, CellRect and MouseToCell
// with clicks and scrolling; text drawn on the canvas reads under light and
// dark desktop palettes, at device pixel ratios 1 to 2.

#include "StdCtrlsTesting.h"
#include "ViewsTesting.h"

#include <Grids.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records every cell drawn, and paints the cells it is told to.
struct CellPainter {
    struct Drawn {
        TRect rect;
        TGridDrawState state;
        TColor brush;
    };
    std::map<std::pair<int, int>, Drawn> drawn;
    std::map<std::pair<int, int>, TColor> fill;
    std::string text;
    TDrawGrid* grid = nullptr;

    void Draw(TObject* sender, int col, int row, TRect rect, TGridDrawState state)
    {
        EXPECT_EQ(sender, grid);
        drawn[{col, row}] = Drawn{rect, state, grid->Canvas()->Brush()->Color()};
        EXPECT_TRUE(grid->Canvas()->Painting());
        if (auto it = fill.find({col, row}); it != fill.end()) {
            grid->Canvas()->Brush()->SetColor(it->second);
            grid->Canvas()->FillRect(rect);
        }
        if (!text.empty())
            grid->Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, text);
    }
};

class DrawGridTest : public FormTest {
protected:
    void ShowGrid()
    {
        grid = new TDrawGrid(form.get());
        grid->SetBounds(20, 20, 300, 200);
        grid->SetColCount(8);
        grid->SetRowCount(12);
        painter.grid = grid;
        grid->OnDrawCell = TDrawCellEvent::Bind<&CellPainter::Draw>(&painter);
        grid->SetParent(form.get());
        ASSERT_TRUE(ShowActive());
        grid->SetFocus();
        ASSERT_TRUE(WaitUntil([this] { return grid->Focused(); }));
    }

    // Paints the window and waits for the cells to be drawn.
    void Repaint()
    {
        painter.drawn.clear();
        WidgetOf(grid)->update();
        for (QWidget* w : WidgetOf(grid)->findChildren<QWidget*>())
            w->update();
        ASSERT_TRUE(WaitUntil([this] { return painter.drawn.size() > 4; }));
        ProcessEvents();
    }

    // The screen point of a client point of the grid.
    TPoint Screen(int x, int y) const { return grid->ClientToScreen(TPoint{x, y}); }

    TDrawGrid* grid = nullptr;
    CellPainter painter;
};

TEST_F(DrawGridTest, EachCellPaintedRaisesOnDrawCellWithItsRectangleAndState)
{
    ShowGrid();
    Repaint();
    // With 64 + 1 pixel columns and 24 + 1 pixel rows, the cells on view.
    for (auto [col, row] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {3, 2}, {4, 7}}) {
        SCOPED_TRACE(testing::Message() << col << "," << row);
        ASSERT_TRUE(painter.drawn.count({col, row}));
        const CellPainter::Drawn& d = painter.drawn[{col, row}];
        EXPECT_EQ(d.rect, Rect(col * 65, row * 25, col * 65 + 64, row * 25 + 24));
        EXPECT_EQ(d.rect, grid->CellRect(col, row));
        const bool fixed = col == 0 || row == 0;
        EXPECT_EQ((d.state & gdFixed) != 0, fixed);
        // The current cell (1, 1) of the focused grid, the one selected.
        EXPECT_EQ((d.state & gdFocused) != 0, col == 1 && row == 1);
        EXPECT_EQ((d.state & gdSelected) != 0, col == 1 && row == 1);
        // The brush has the cell's colour.
        EXPECT_EQ(ColorToRGB(d.brush), ColorToRGB(fixed ? grid->FixedColor() : grid->Color()));
    }
    // A range chosen with Shift is selected, and drawn so.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Repaint();
    EXPECT_EQ(painter.drawn[std::make_pair(2, 2)].state, unsigned(gdSelected | gdFocused));
    EXPECT_EQ(painter.drawn[std::make_pair(1, 2)].state, unsigned(gdSelected));
    EXPECT_EQ(ColorToRGB(painter.drawn[std::make_pair(1, 2)].brush), ColorToRGB(clHighlight));
    EXPECT_EQ(painter.drawn[std::make_pair(3, 2)].state, 0u);
    // Cells beyond the client area are not drawn.
    EXPECT_FALSE(painter.drawn.count({7, 1}));
    EXPECT_FALSE(painter.drawn.count({1, 11}));
    EXPECT_EQ(grid->CellRect(7, 1), Rect(0, 0, 0, 0));
}

TEST_F(DrawGridTest, WhatTheHandlerDrawsShowsAndDefaultDrawingComesFirst)
{
    ShowGrid();
    painter.fill[{2, 3}] = clRed;
    painter.fill[{0, 2}] = clLime;
    Repaint();
    QImage shot = GrabWindow(form.get());
    const TRect red = grid->CellRect(2, 3), lime = grid->CellRect(0, 2), plain = grid->CellRect(3, 3);
    EXPECT_EQ(PixelAt(shot, form.get(), Screen(red.Left + 5, red.Top + 5)), QColor(Qt::red));
    EXPECT_EQ(PixelAt(shot, form.get(), Screen(red.Right - 1, red.Bottom - 1)), QColor(Qt::red));
    // The grid line after the cell is the grid's.
    EXPECT_EQ(PixelAt(shot, form.get(), Screen(red.Right, red.Top + 5)), Rgb(clSilver));
    EXPECT_EQ(PixelAt(shot, form.get(), Screen(lime.Left + 5, lime.Top + 5)), QColor(Qt::green));
    // Left alone, a cell has the grid's drawing.
    EXPECT_EQ(PixelAt(shot, form.get(), Screen(plain.Left + 5, plain.Top + 5)), Rgb(grid->Color()));

    // Without default drawing the handler is all there is: a fixed cell it
    // leaves alone no longer shows the fixed colour.
    grid->SetFixedColor(clYellow);
    Repaint();
    const TRect fixedCell = grid->CellRect(3, 0);
    EXPECT_EQ(PixelAt(GrabWindow(form.get()), form.get(), Screen(fixedCell.Left + 5, fixedCell.Top + 5)),
              QColor(Qt::yellow));
    grid->SetDefaultDrawing(false);
    Repaint();
    shot = GrabWindow(form.get());
    EXPECT_NE(PixelAt(shot, form.get(), Screen(fixedCell.Left + 5, fixedCell.Top + 5)), QColor(Qt::yellow));
    EXPECT_EQ(PixelAt(shot, form.get(), Screen(red.Left + 5, red.Top + 5)), QColor(Qt::red));
}

TEST_F(DrawGridTest, ColumnWidthsAndRowHeightsPlaceTheCellsAndClicksFindThem)
{
    ShowGrid();
    grid->SetColWidths(1, 100);
    grid->SetRowHeights(2, 40);
    EXPECT_EQ(grid->ColWidths(1), 100);
    EXPECT_EQ(grid->ColWidths(2), 64);
    EXPECT_EQ(grid->CellRect(2, 3), Rect(65 + 101, 25 + 25 + 41, 65 + 101 + 64, 25 + 25 + 41 + 24));
    EXPECT_THROW(grid->SetColWidths(8, 10), EInvalidGridOperation);
    EXPECT_THROW(grid->SetRowHeights(1, TDrawGrid::MaxGridCellSize + 1), EInvalidGridOperation);

    struct Case {
        int x, y, col, row;
    };
    const Case cases[] = {
        {0, 0, 0, 0},       {64, 24, 0, 0},    {65, 25, 1, 1},    {165, 49, 1, 1},
        {166, 50, 2, 2},    {166, 90, 2, 2},   {166, 91, 2, 3},   {240, 10, 3, 0},
        {-1, 10, -1, -1},   {10, 5000, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int col = 0, row = 0;
        grid->MouseToCell(c.x, c.y, col, row);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
    // Past the client area (inside the edge, beside the scroll bar) there is no cell.
    int col = 0, row = 0;
    grid->MouseToCell(grid->ClientWidth() - 1, 10, col, row);
    EXPECT_EQ(col, 3);
    grid->MouseToCell(grid->ClientWidth(), 10, col, row);
    EXPECT_EQ(col, -1);
    // A click lands where MouseToCell says.
    const TRect target = grid->CellRect(2, 3);
    ClickAt(form.get(), Screen(target.Left + 3, target.Top + 3));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    // The widget draws the cells at those places.
    Repaint();
    EXPECT_EQ(painter.drawn[std::make_pair(2, 3)].rect, target);
    // A new default width gives every column that width.
    grid->SetDefaultColWidth(50);
    EXPECT_EQ(grid->ColWidths(1), 50);
    EXPECT_EQ(grid->CellRect(2, 1).Left, 102);
}

TEST_F(DrawGridTest, ScrolledCellsLeaveTheViewAndTheFixedOnesStay)
{
    ShowGrid();
    ClickAt(form.get(), Screen(grid->CellRect(1, 1).Left + 3, grid->CellRect(1, 1).Top + 3));
    for (int i = 0; i < 9; ++i)
        Key(Qt::Key_Down);
    ASSERT_EQ(grid->Row(), 10);
    ASSERT_GT(grid->TopRow(), 1);
    const int top = grid->TopRow();
    EXPECT_EQ(grid->CellRect(1, top - 1), Rect(0, 0, 0, 0));
    EXPECT_EQ(grid->CellRect(1, top), Rect(65, 25, 65 + 64, 25 + 24));
    EXPECT_EQ(grid->CellRect(1, 0), Rect(65, 0, 65 + 64, 24));
    int col = 0, row = 0;
    grid->MouseToCell(70, 30, col, row);
    EXPECT_EQ(row, top);
    grid->MouseToCell(70, 10, col, row);
    EXPECT_EQ(row, 0);
    Repaint();
    EXPECT_EQ(painter.drawn[std::make_pair(1, top)].rect, grid->CellRect(1, top));
    EXPECT_TRUE(painter.drawn[std::make_pair(1, 0)].state & gdFixed);
    EXPECT_TRUE(painter.drawn[std::make_pair(1, 10)].state & gdFocused);
}

std::vector<std::string>* gCaughtDrawing = nullptr;

// A handler that fails on one cell: the failure goes to the application's
// error sink, and the other cells are still drawn.
struct FailingPainter {
    int drawn = 0;
    void Draw(TObject*, int col, int row, TRect, TGridDrawState)
    {
        if (col == 2 && row == 2)
            throw Exception("no paint for (2, 2)");
        ++drawn;
    }
};

TEST_F(DrawGridTest, AFailingHandlerReachesTheErrorSinkAndTheOtherCellsAreDrawn)
{
    ShowGrid();
    FailingPainter failing;
    grid->OnDrawCell = TDrawCellEvent::Bind<&FailingPainter::Draw>(&failing);
    std::vector<std::string> caught;
    gCaughtDrawing = &caught;
    SetExceptionSink([](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            gCaughtDrawing->push_back(error.what());
        }
    });
    WidgetOf(grid)->repaint();
    for (QWidget* w : WidgetOf(grid)->findChildren<QWidget*>())
        w->repaint();
    ProcessEvents();
    SetExceptionSink(nullptr);
    gCaughtDrawing = nullptr;
    ASSERT_FALSE(caught.empty());
    for (const std::string& what : caught)
        EXPECT_EQ(what, "no paint for (2, 2)");
    EXPECT_GT(failing.drawn, 20);
}

TEST_F(DrawGridTest, AssistiveTechnologyReadsATable)
{
    ShowGrid();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(grid));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    ASSERT_NE(iface->tableInterface(), nullptr);
    EXPECT_EQ(iface->tableInterface()->rowCount(), 12);
    EXPECT_EQ(iface->tableInterface()->columnCount(), 8);
}

using DrawGridPalette = OnDesktopPalette<DrawGridTest>;

TEST_P(DrawGridPalette, CanvasTextReadsAndFillsAreExactAtEveryRatio)
{
    ShowGrid();
    painter.text = "Ab";
    painter.fill[{2, 2}] = clRed;
    Repaint();
    QWidget* w = WidgetOf(grid);
    const QPoint client = static_cast<QTableView*>(w)->viewport()->pos();
    const TRect cell = grid->CellRect(3, 2), red = grid->CellRect(2, 2);
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = RenderAt(w, ratio);
        const QColor background = image.pixelColor(int((client.x() + cell.Right - 3) * ratio),
                                                   int((client.y() + cell.Bottom - 3) * ratio));
        double best = 1;
        for (int y = int((client.y() + cell.Top) * ratio); y < int((client.y() + cell.Bottom) * ratio); ++y)
            for (int x = int((client.x() + cell.Left) * ratio); x < int((client.x() + cell.Left + 30) * ratio); ++x)
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), background));
        EXPECT_GE(best, 4.5);
        // The filled cell covers its device pixels exactly, up to the grid line.
        const int right = int(std::lround((client.x() + red.Right) * ratio));
        const int y = int((client.y() + red.Bottom - 2) * ratio);
        EXPECT_EQ(image.pixelColor(right - 1, y), QColor(Qt::red));
        EXPECT_NE(image.pixelColor(right, y), QColor(Qt::red));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DrawGridPalette, ::testing::Values(false, true), DesktopName);

} // namespace
