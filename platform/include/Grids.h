#pragma once
// Grids: the string grid, a table of text cells whose first rows and
// columns can be fixed (drawn as headings, never scrolled away).

#include <Controls.h>
#include <Graphics.h>
#include <StdCtrls.h>

#include <memory>
#include <string>
#include <vector>

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;

constexpr TGridOptions DefaultGridOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

// A grid property was given a value it cannot take (a cell outside the grid,
// as many fixed columns as columns).
class EInvalidGridOperation : public Exception {
public:
    using Exception::Exception;
};

// The states a cell is drawn in: gdSelected (highlighted), gdFocused (the
// current cell of the focused grid), gdFixed (a heading).
enum TGridDrawStateItem : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
using TGridDrawState = unsigned;

using TDrawCellEvent =
    TMethod<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;

// Cells are drawn with a 1-px grid line to their right and below when the
// matching option is set, so a column takes its width + 1 pixels.
// Fixed cells are drawn in FixedColor with a raised edge and black lines;
// the others in Color (clWindow) with silver lines. The grid scrolls by
// whole cells; scroll bars appear when the cells do not fit.
//
// Supported options: the four line options, goRangeSelect, goRowSelect,
// goDrawFocusSelected, goEditing, goTabs and goThumbTracking. Sizing and
// moving rows or columns by the user are not supported (ColWidths and
// RowHeights size them in code).
//
// A draw grid keeps no content: each cell it paints is drawn by OnDrawCell,
// after the grid's own drawing of the cell when DefaultDrawing is true (the
// background in the cell's colour and, in a string grid, the text), and
// before the focus frame.
class TDrawGrid : public TWinControl {
public:
    explicit TDrawGrid(TComponent* AOwner);
    ~TDrawGrid() override;

    // A grid has at most MaxGridCount columns and as many rows, and at most
    // MaxGridCells cells in all (for instance 100000 rows of 40 columns); a
    // larger count raises EInvalidGridOperation and leaves the grid as it
    // was. A count below 1 becomes 1. Fewer columns than FixedCols + 1
    // lower FixedCols.
    static constexpr int MaxGridCount = 100000;
    static constexpr long long MaxGridCells = 4000000;
    int ColCount() const { return FColCount; }
    void SetColCount(int value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int value);
    // Must stay below ColCount (RowCount), else EInvalidGridOperation.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value);
    // Width and height of a cell, grid line not included: 0 to
    // MaxGridCellSize pixels (so that a full grid still measures less than
    // 2^31 pixels). A negative value becomes 0; a larger one raises
    // EInvalidGridOperation. A new default gives every column (row) that size.
    static constexpr int MaxGridCellSize = 10000;
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    // One column's width (one row's height), with the same limits; an index
    // outside the grid raises EInvalidGridOperation.
    int ColWidths(int col) const;
    void SetColWidths(int col, int value);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool value);

    // The current cell, never a fixed one.
    int Col() const { return FCol; }
    void SetCol(int value);
    int Row() const { return FRow; }
    void SetRow(int value);
    // The first scrolling column and row on view.
    int LeftCol() const;
    int TopRow() const;

    // Where a cell lies in the client area, grid lines left out; an empty
    // rectangle (0, 0, 0, 0) for a cell scrolled out of view or beyond the
    // client area. Raises EInvalidGridOperation for a cell outside the grid.
    TRect CellRect(int col, int row) const;
    // The cell under a client point; -1 and -1 outside every cell.
    void MouseToCell(int x, int y, int& col, int& row) const;

    // What OnDrawCell draws on while a cell is painted (the grid's client
    // coordinates; the brush has the cell's colour and the font the grid's).
    TCanvas* Canvas() const { return FCanvas.get(); }

    TDrawCellEvent OnDrawCell;

    // The text the grid draws in a cell: none in a draw grid.
    virtual std::string CellText(int col, int row) const;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;
    // The cells' storage follows the new size; the grid calls this before it
    // takes the size (an exception leaves the grid as it was).
    virtual void SizeChanging(int cols, int rows);
    // The user finished editing a cell (goEditing).
    virtual void SetEditText(int col, int row, const std::string& text);
    // A cell's content changed: it is drawn again.
    void InvalidateCell(int col, int row);
    void CheckCell(int col, int row) const;

private:
    friend class GridDrawing;
    void CheckSize(int cols, int rows) const;
    void ChangeStructure();
    void CurrentFromUser(int col, int row);
    void PushCurrent();
    // Sum of the widths (with lines) of columns [from, to).
    long long ColumnsWidth(int from, int to) const;
    long long RowsHeight(int from, int to) const;

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    // Sizes that differ from the default, by index (empty: none).
    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    TGridOptions FOptions = DefaultGridOptions;
    TColor FFixedColor = clBtnFace;
    TScrollStyle FScrollBars = ssBoth;
    bool FDefaultDrawing = true;
    int FCol = 1;
    int FRow = 1;
    std::unique_ptr<TCanvas> FCanvas;
};

// A draw grid that keeps a text in every cell, and draws it.
class TStringGrid : public TDrawGrid {
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    // Every cell is kept in memory, within the grid's limits above; cells
    // that fall outside a smaller grid are forgotten.
    // The text of a cell; "" until set. Raises EInvalidGridOperation for a
    // cell outside the grid.
    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);

    std::string CellText(int col, int row) const override { return Cells(col, row); }

protected:
    void SizeChanging(int cols, int rows) override;
    void SetEditText(int col, int row, const std::string& text) override { SetCells(col, row, text); }

private:
    // Row-major: FCells[row][col].
    std::vector<std::vector<std::string>> FCells;
};
