#pragma once
// Grids: the string grid, a table of text cells whose first rows and
// columns can be fixed (drawn as headings, never scrolled away).

#include <Controls.h>
#include <Graphics.h>
#include <StdCtrls.h>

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

// Cells are drawn with a 1-px grid line to their right and below when the
// matching option is set, so a column takes DefaultColWidth + 1 pixels.
// Fixed cells are drawn in FixedColor with a raised edge and black lines;
// the others in Color (clWindow) with silver lines. The grid scrolls by
// whole cells; scroll bars appear when the cells do not fit.
//
// Supported options: the four line options, goRangeSelect, goRowSelect,
// goDrawFocusSelected, goEditing, goTabs and goThumbTracking. Sizing and
// moving rows or columns are not supported.
class TStringGrid : public TWinControl {
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    // Every cell is kept in memory, so a grid has at most MaxGridCount
    // columns and as many rows, and at most MaxGridCells cells in all (for
    // instance 100000 rows of 40 columns); a larger count raises
    // EInvalidGridOperation and leaves the grid as it was. A count below 1
    // becomes 1. Fewer columns than FixedCols + 1 lower FixedCols; cells
    // that fall outside are forgotten.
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
    // EInvalidGridOperation.
    static constexpr int MaxGridCellSize = 10000;
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);

    // The text of a cell; "" until set. Raises EInvalidGridOperation for a
    // cell outside the grid.
    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);

    // The current cell, never a fixed one.
    int Col() const { return FCol; }
    void SetCol(int value);
    int Row() const { return FRow; }
    void SetRow(int value);
    // The first scrolling column and row on view.
    int LeftCol() const;
    int TopRow() const;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    void ResizeCells(int cols, int rows);
    void CheckSize(int cols, int rows) const;
    void ChangeStructure();
    void CheckCell(int col, int row) const;
    void CurrentFromUser(int col, int row);
    void PushCurrent();

    // Row-major: FCells[row][col].
    std::vector<std::vector<std::string>> FCells;
    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    TGridOptions FOptions = DefaultGridOptions;
    TColor FFixedColor = clBtnFace;
    TScrollStyle FScrollBars = ssBoth;
    int FCol = 1;
    int FRow = 1;
};
