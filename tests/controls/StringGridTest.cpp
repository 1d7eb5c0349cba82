// TStringGrid: cells and counts, fixed rows and columns that are drawn as
// headings and never scroll away, the cell pitch, no editing by default,
// keys and clicks, scroll bars and Tab.

#include "StdCtrlsTesting.h"

#include <Grids.h>
#include <StdCtrls.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <string>

namespace {

// The dynamic_cast gives null when the widget behind the grid is not a table view, so the test
// that looks into the view first asserts that it got one.
QTableView* GridView(const TStringGrid* grid) { return dynamic_cast<QTableView*>(WidgetOf(grid)); }

// A cell editor is open in the grid.
bool Editing(const QTableView* view)
{
    // findChildren searches the whole subtree, so an editor that sits on the view's viewport is
    // found too. Visibility decides, because Qt deletes a closed editor later, from the event
    // loop.
    for (const QLineEdit* editor : view->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return true;
    return false;
}

// With a 2-px edge and 1-px lines, a cell's left edge lies at 2 + col * 65
// and its top at 2 + row * 25 in the grid's widget (grid at its first view).
constexpr int kEdge = 2;
// A section of the view holds the cell and the line after it: 64 + 1 = 65, which is what
// columnWidth reports while the vertical lines are on.
constexpr int kColPitch = 64 + 1;
constexpr int kRowPitch = 24 + 1;
// Cell (2, 2) starts at (2 + 130, 2 + 50) = (132, 52). Once the grid has scrolled, the result
// names a place on the screen, not that cell.
QPoint CellOrigin(int col, int row) { return QPoint(kEdge + col * kColPitch, kEdge + row * kRowPitch); }

// The grid starts without a parent, so a test can set it up before any window shows it. Tests then
// either call ShowDemoGrid, or set the parent themselves and call ShowActive or just HandleNeeded.
class StringGridTest : public FormTest {
protected:
    void SetUp() override
    {
        // The base class makes the form, which the grid needs as its owner.
        FormTest::SetUp();
        grid = new TStringGrid(form.get());
    }

    // The demonstration window's grid, shown on the form.
    void ShowDemoGrid()
    {
        // Ten columns of 65 px need 650 px and twenty rows of 25 px need 500, so a grid of 201 by
        // 281 has to scroll both ways.
        grid->SetBounds(248, 152, 201, 281);
        grid->SetColCount(10);
        grid->SetRowCount(20);
        grid->SetParent(form.get());
        ASSERT_TRUE(ShowActive());
        // The grid takes the focus by being shown, as nothing else on the form competes for it.
        // The key tests rely on this.
        ASSERT_TRUE(grid->Focused());
    }

    // QWidget::grab renders the widget with its children, so the pixels are in the grid's own
    // coordinates, edge included, as CellOrigin expects.
    QImage Grab() { return WidgetOf(grid)->grab().toImage(); }

    TStringGrid* grid = nullptr;
};

TEST_F(StringGridTest, DefaultsAreTheClassLibrarys)
{
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->DefaultColWidth(), 64);
    EXPECT_EQ(grid->DefaultRowHeight(), 24);
    EXPECT_EQ(grid->Options(), DefaultGridOptions);
    EXPECT_FALSE(grid->Options() & goEditing);
    EXPECT_FALSE(grid->Options() & goTabs);
    EXPECT_EQ(grid->Color(), clWindow);
    EXPECT_EQ(grid->FixedColor(), clBtnFace);
    EXPECT_EQ(grid->ScrollBars(), ssBoth);
    EXPECT_TRUE(grid->TabStop());
    // With one fixed row and one fixed column, (1, 1) is the first cell that may be current.
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Width(), 320);
    EXPECT_EQ(grid->Height(), 120);
}

TEST_F(StringGridTest, CellsKeepTheirTextWithinTheGrid)
{
    grid->SetCells(0, 0, "corner");
    grid->SetCells(4, 4, "last");
    // The column comes first: this is column 2, row 3. The text outside ASCII must come back
    // unchanged.
    grid->SetCells(2, 3, "可應用");
    EXPECT_EQ(grid->Cells(0, 0), "corner");
    EXPECT_EQ(grid->Cells(4, 4), "last");
    EXPECT_EQ(grid->Cells(2, 3), "可應用");
    EXPECT_EQ(grid->Cells(1, 1), "");

    struct Case {
        int col, row;
    };
    // Valid indexes run from 0 to 4. Each case breaks just one bound, by one, and reading and
    // writing must both refuse it.
    for (const Case& c : {Case{5, 0}, Case{0, 5}, Case{-1, 0}, Case{0, -1}}) {
        SCOPED_TRACE(testing::Message() << "cell " << c.col << ", " << c.row);
        EXPECT_THROW(grid->Cells(c.col, c.row), EInvalidGridOperation);
        EXPECT_THROW(grid->SetCells(c.col, c.row, "x"), EInvalidGridOperation);
    }

    // Cells that fall outside are forgotten; new ones start empty.
    grid->SetColCount(3);
    // Going from 5 to 3 columns drops columns 3 and 4, so (4, 4) comes back empty, while column 2
    // stayed inside throughout and keeps its text.
    grid->SetColCount(6);
    EXPECT_EQ(grid->Cells(4, 4), "");
    EXPECT_EQ(grid->Cells(2, 3), "可應用");
}

TEST_F(StringGridTest, FixedCountsStayBelowTheCounts)
{
    // Five fixed columns out of five would leave no cell to be current; four is the highest count
    // allowed.
    EXPECT_THROW(grid->SetFixedCols(5), EInvalidGridOperation);
    EXPECT_THROW(grid->SetFixedRows(7), EInvalidGridOperation);
    EXPECT_THROW(grid->SetFixedCols(-1), EInvalidGridOperation);
    EXPECT_EQ(grid->FixedCols(), 1);
    // Columns 0 to 3 become fixed, which pushes the current cell from column 1 to column 4.
    grid->SetFixedCols(4);
    EXPECT_EQ(grid->FixedCols(), 4);
    EXPECT_EQ(grid->Col(), 4) << "the current cell is never a fixed one";
    // Three columns allow two fixed ones at most, so 4 is cut to 2, and the current cell moves to
    // column 2, the only one left that is not fixed.
    grid->SetColCount(3);
    EXPECT_EQ(grid->FixedCols(), 2) << "fewer columns take fixed ones with them";
    EXPECT_EQ(grid->Col(), 2);
    // A row count of 0 is raised to 1, and a single row cannot be fixed, since the fixed count
    // must stay below the count.
    grid->SetRowCount(0);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->FixedRows(), 0);
}

TEST_F(StringGridTest, TheCurrentCellIsNeverFixed)
{
    // Column 0 is fixed and row 5 is one past the end. Both setters throw instead of moving to the
    // nearest allowed cell.
    EXPECT_THROW(grid->SetCol(0), EInvalidGridOperation);
    EXPECT_THROW(grid->SetRow(5), EInvalidGridOperation);
    grid->SetCol(3);
    grid->SetRow(4);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 4);
}

TEST_F(StringGridTest, TheViewShowsTheCellsWithoutHeadersAndWithoutEditing)
{
    grid->SetCells(2, 1, "text");
    grid->SetParent(form.get());
    // This creates the widget without showing the form, which is why the headers are checked with
    // isVisibleTo: isVisible would be false for them in any case.
    grid->HandleNeeded();
    QTableView* view = GridView(grid);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->horizontalHeader()->isVisibleTo(view));
    EXPECT_FALSE(view->verticalHeader()->isVisibleTo(view));
    QAbstractItemModel* model = view->model();
    EXPECT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->rowCount(), 5);
    // The model takes the row first, so index(1, 2) is the grid's Cells(2, 1).
    EXPECT_EQ(model->index(1, 2).data().toString(), QString("text"));
    EXPECT_EQ(view->columnWidth(0), kColPitch);
    EXPECT_EQ(view->rowHeight(3), kRowPitch);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(view->tabKeyNavigation()) << "Tab leaves the grid";
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsSelectable) << "a fixed cell";
    EXPECT_FALSE(model->flags(model->index(2, 0)) & Qt::ItemIsSelectable) << "a fixed cell";
    EXPECT_TRUE(model->flags(model->index(2, 2)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(model->flags(model->index(2, 2)) & Qt::ItemIsEditable);

    // Later changes reach the view.
    grid->SetCells(2, 1, "changed");
    // The model pointer was taken before the change, so the grid must update the model it has
    // already given to the view.
    EXPECT_EQ(model->index(1, 2).data().toString(), QString("changed"));
    grid->SetDefaultColWidth(40);
    grid->SetDefaultRowHeight(18);
    EXPECT_EQ(view->columnWidth(4), 41);
    EXPECT_EQ(view->rowHeight(4), 19);
    grid->SetColCount(8);
    EXPECT_EQ(model->columnCount(), 8);
    // A column added later takes the current default width, 40 + 1, not the initial 64 + 1.
    EXPECT_EQ(view->columnWidth(7), 41);
}

TEST_F(StringGridTest, TypingDoesNotEditByDefault)
{
    ShowDemoGrid();
    grid->SetCells(1, 1, "keep");
    // A letter, F2 and a double click are the usual ways to open an editor in a Qt item view; each
    // is tried in turn.
    Key(Qt::Key_A, Qt::NoModifier, "a");
    Key(Qt::Key_F2);
    // The point (140, 60) lies in column 2, row 2, away from the current cell, so the keys and the
    // double click would each leave their trace in a different cell.
    TPoint cell = grid->ClientToScreen(TPoint{kColPitch * 2 + 10, kRowPitch * 2 + 10});
    SendMouse(form.get(), QEvent::MouseButtonDblClick, cell, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, cell, Qt::LeftButton, Qt::NoButton);
    ProcessEvents();
    EXPECT_FALSE(Editing(GridView(grid)));
    EXPECT_EQ(grid->Cells(1, 1), "keep");
    EXPECT_EQ(grid->Cells(2, 2), "");
}

TEST_F(StringGridTest, WithGoEditingTypingEditsTheCurrentCell)
{
    // The option is set before the grid has a parent, so it must still hold when the view is
    // shown.
    grid->SetOptions(grid->Options() | goEditing);
    ShowDemoGrid();
    grid->SetCol(2);
    grid->SetRow(3);
    // The first letter has to open the editor and also land in it; otherwise the cell would end up
    // with "k" alone.
    Type("ok");
    EXPECT_TRUE(Editing(GridView(grid)));
    // Return closes the editor and commits its text to the cell.
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(grid->Cells(2, 3), "ok");
}

TEST_F(StringGridTest, FixedCellsAreRaisedHeadingsAndOthersWhite)
{
    // The cells take 325 by 125 px, so nothing scrolls and there is bare area below row 4 for the
    // last probe.
    grid->SetBounds(10, 10, 400, 200);
    grid->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    QImage image = Grab();
    struct Probe {
        const char* where;
        QPoint at;
        TColor color;
    };
    const QPoint fixed = CellOrigin(0, 2), corner = CellOrigin(0, 0), cell = CellOrigin(2, 2);
    // Within a cell the offsets run from 0 to 63 across and 0 to 23 down. The bevel lies on the
    // first and last of these, and offsets 64 and 24 hit the line.
    const Probe probes[] = {
        {"inside a fixed cell", fixed + QPoint(30, 12), clBtnFace},
        {"fixed cell's top edge", fixed + QPoint(30, 0), clBtnHighlight},
        {"fixed cell's left edge", fixed + QPoint(0, 12), clBtnHighlight},
        {"fixed cell's bottom edge", fixed + QPoint(30, 23), clBtnShadow},
        {"fixed cell's right edge", fixed + QPoint(63, 12), clBtnShadow},
        {"line right of a fixed cell", fixed + QPoint(64, 12), clBlack},
        {"line below a fixed cell", fixed + QPoint(30, 24), clBlack},
        {"inside the corner cell", corner + QPoint(30, 12), clBtnFace},
        {"inside a fixed row's cell", CellOrigin(3, 0) + QPoint(30, 12), clBtnFace},
        {"inside a cell", cell + QPoint(30, 12), clWindow},
        {"line right of a cell", cell + QPoint(64, 12), clSilver},
        {"line below a cell", cell + QPoint(30, 24), clSilver},
        {"beyond the last row", CellOrigin(2, 5) + QPoint(30, 12), clWindow},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(image.pixelColor(p.at), Rgb(p.color));
    }
}

TEST_F(StringGridTest, TheCurrentCellIsHighlightedOnlyWithoutTheFocus)
{
    auto* other = new TScrollBar(form.get());
    other->SetParent(form.get());
    other->SetTop(300);
    grid->SetBounds(10, 10, 400, 200);
    grid->SetParent(form.get());
    // The scroll bar joined the form first, so the grid must be moved to the front of the tab
    // order to get the first focus.
    grid->SetTabOrder(0);
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(grid->Focused());
    const QPoint inside = CellOrigin(1, 1) + QPoint(30, 12);
    EXPECT_EQ(Grab().pixelColor(inside), Rgb(clWindow)) << "focused: a focus frame, no highlight";
    other->SetFocus();
    // The focus change may need the event loop, so the test waits for it before it grabs the
    // pixels.
    ASSERT_TRUE(WaitUntil([other] { return other->Focused(); }));
    EXPECT_EQ(Grab().pixelColor(inside), Rgb(clHighlight));
}

TEST_F(StringGridTest, ScrollBarsAppearOnlyWhenTheCellsDoNotFit)
{
    ShowDemoGrid();
    QTableView* view = GridView(grid);
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());

    auto* roomy = new TStringGrid(form.get());
    // Five cells each way take 325 by 125 px; the 20 px on top leave room for the edges, so
    // neither bar is needed.
    roomy->SetBounds(10, 10, 5 * kColPitch + 20, 5 * kRowPitch + 20);
    roomy->SetParent(form.get());
    ProcessEvents();
    EXPECT_FALSE(GridView(roomy)->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(GridView(roomy)->verticalScrollBar()->isVisible());
}

TEST_F(StringGridTest, FixedRowsAndColumnsDoNotScrollAway)
{
    // The headings up to H9 need ten columns now, before ShowDemoGrid sets the same count.
    grid->SetColCount(10);
    for (int c = 0; c < 10; ++c)
        grid->SetCells(c, 0, "H" + std::to_string(c));
    ShowDemoGrid();
    QTableView* view = GridView(grid);
    // The bars count whole rows and columns past the fixed ones: 6 puts row 1 + 6 = 7 on top, and
    // 3 puts column 1 + 3 = 4 at the left.
    view->verticalScrollBar()->setValue(6);
    view->horizontalScrollBar()->setValue(3);
    ProcessEvents();
    EXPECT_EQ(grid->TopRow(), 7);
    EXPECT_EQ(grid->LeftCol(), 4);
    QImage image = Grab();
    // The heading row and column are still there, in the fixed colour.
    EXPECT_EQ(image.pixelColor(CellOrigin(2, 0) + QPoint(50, 20)), Rgb(clBtnFace));
    EXPECT_EQ(image.pixelColor(CellOrigin(0, 3) + QPoint(50, 20)), Rgb(clBtnFace));
    EXPECT_EQ(image.pixelColor(CellOrigin(0, 0) + QPoint(50, 20)), Rgb(clBtnFace));
    EXPECT_EQ(image.pixelColor(CellOrigin(1, 1) + QPoint(50, 20)), Rgb(clWindow));
    // The heading over the first scrolling column is that column's own.
    QPoint heading = CellOrigin(1, 0) + QPoint(30, 12);
    QPoint globalHeading = WidgetOf(grid)->mapToGlobal(heading);
    // childAt returns the innermost widget, here a view's viewport, so its parent is the table
    // that draws the heading. It must be another table than the main view, which has scrolled.
    QWidget* shown = WidgetOf(grid)->window()->childAt(WidgetOf(grid)->window()->mapFromGlobal(globalHeading));
    auto* overlay = shown ? dynamic_cast<QTableView*>(shown->parentWidget()) : nullptr;
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay, view);
    // indexAt expects viewport coordinates, hence the way through global ones.
    QModelIndex under = overlay->indexAt(overlay->viewport()->mapFromGlobal(globalHeading));
    EXPECT_EQ(under.row(), 0);
    EXPECT_EQ(under.column(), 4);
    EXPECT_EQ(under.data().toString(), QString("H4"));
}

TEST_F(StringGridTest, KeysMoveTheCurrentCellButNotIntoTheFixedOnes)
{
    ShowDemoGrid();
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int col, row;
    };
    // Each case starts where the one before left the current cell, so their order matters: Down
    // goes from (1, 1) to (1, 2), then Right to (2, 2).
    const Case cases[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, 1, 2},     {"Right", Qt::Key_Right, Qt::NoModifier, 2, 2},
        {"Up", Qt::Key_Up, Qt::NoModifier, 2, 1},         {"Up at the top", Qt::Key_Up, Qt::NoModifier, 2, 1},
        {"Home", Qt::Key_Home, Qt::NoModifier, 1, 1},     {"Left at the left", Qt::Key_Left, Qt::NoModifier, 1, 1},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 9, 19}, {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Key(c.key, c.modifiers);
        EXPECT_EQ(grid->Col(), c.col);
        EXPECT_EQ(grid->Row(), c.row);
    }
}

TEST_F(StringGridTest, TheCurrentCellScrollsIntoViewBelowTheFixedRow)
{
    ShowDemoGrid();
    grid->SetRow(19);
    ProcessEvents();
    EXPECT_GT(grid->TopRow(), 1);
    grid->SetRow(3);
    ProcessEvents();
    // Scrolling back goes just far enough to put row 3 directly under the fixed row, which covers
    // the top of the view.
    EXPECT_EQ(grid->TopRow(), 3) << "not hidden under the fixed row";
    grid->SetCol(9);
    grid->SetCol(2);
    ProcessEvents();
    EXPECT_EQ(grid->LeftCol(), 2);
}

TEST_F(StringGridTest, ClicksSelectCellsAndGoThroughTheWindowProcedure)
{
    ShowDemoGrid();
    // The recorder is a local, so it puts the old window procedure back before TearDown frees the
    // grid.
    MessageRecorder recorder(grid);
    ClickAt(form.get(), grid->ClientToScreen(TPoint{kColPitch * 2 + 10, kRowPitch * 3 + 10}));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    // One click must arrive once, even though the view has inner widgets of its own.
    EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 1);

    // A click on a heading selects nothing, but is the grid's too.
    ClickAt(form.get(), grid->ClientToScreen(TPoint{kColPitch * 1 + 10, 10}));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 2);

    // The recorder now drops the press. The target is column 1, so a click that got through would
    // show as a change from column 2.
    recorder.swallow = WM_LBUTTONDOWN;
    ClickAt(form.get(), grid->ClientToScreen(TPoint{kColPitch * 1 + 10, kRowPitch * 1 + 10}));
    EXPECT_EQ(grid->Col(), 2) << "a swallowed click selects nothing";
}

TEST_F(StringGridTest, TheWheelScrollsTheRows)
{
    ShowDemoGrid();
    EXPECT_EQ(grid->TopRow(), 1);
    // An angle of -120 is one notch. How many rows it scrolls depends on the desktop's settings,
    // so only the direction is checked.
    Wheel(grid, -120);
    EXPECT_GT(grid->TopRow(), 1);
}

TEST_F(StringGridTest, TabLeavesTheGrid)
{
    ShowDemoGrid();
    auto* next = new TScrollBar(form.get());
    next->SetTop(440);
    next->SetParent(form.get());
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(FocusedControl(), next);
    EXPECT_EQ(grid->Col(), 1) << "the current cell did not move";
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), grid);
}

TEST_F(StringGridTest, OptionsReachTheView)
{
    grid->SetParent(form.get());
    grid->HandleNeeded();
    QTableView* view = GridView(grid);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ContiguousSelection);
    // Dropping goRangeSelect limits the selection to one item, goRowSelect widens that item to a
    // row, and goTabs keeps Tab inside the grid.
    grid->SetOptions((grid->Options() & ~goRangeSelect) | goRowSelect | goTabs);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(view->tabKeyNavigation());
    // Without the line options no pixel is kept for the lines.
    grid->SetOptions(grid->Options() & ~(goVertLine | goHorzLine));
    EXPECT_EQ(view->columnWidth(2), 64);
    EXPECT_EQ(view->rowHeight(2), 24);
}

} // namespace
