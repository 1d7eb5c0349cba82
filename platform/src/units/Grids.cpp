// The draw grid (and the string grid on it) over a table view. The fixed rows and columns are not the
// view's headers: they are ordinary cells drawn like the class library's
// fixed cells, and three small views laid over the top, the left and the
// top-left corner keep showing them while the cells under them scroll (the
// view's headers stay hidden).

#include "ClientEdge.h"
#include "FocusFramedView.h"
#include "FontMatch.h"
#include "CanvasPrivate.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <Grids.h>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>
#include <array>

// What the widget's classes ask of the grid beyond its public face.
class GridDrawing {
public:
    // Called from GridModel::setData when the user finishes editing a cell. Going through this
    // class lets the model reach SetEditText, and the call runs inside RunGuarded because it hands
    // control to the grid's own code in the middle of Qt's event handling.
    static void Edit(TDrawGrid& grid, int col, int row, const std::string& text)
    {
        RunGuarded([&] { grid.SetEditText(col, row, text); });
    }
    // Raises OnDrawCell for a cell being painted, on the painter.
    static void DrawCell(TDrawGrid& grid, QPainter& painter, int col, int row, const QRect& cell, TGridDrawState state,
                         const QColor& background)
    {
        // With no handler the painter is left untouched, so a grid that draws by default pays
        // nothing for this step.
        if (!grid.OnDrawCell)
            return;
        TCanvas& canvas = *grid.FCanvas;
        // The painter is saved outside the block and restored after it, so the canvas scope ends
        // first, while the painter is still in the state the scope left it in.
        painter.save();
        {
            CanvasPaintScope scope(canvas, painter);
            // IntersectClip narrows a clip that is already set instead of replacing it, so the
            // handler can draw neither outside the cell nor outside that earlier clip.
            painter.setClipRect(cell, Qt::IntersectClip);
            // The canvas is shared by the cells, so its font and brush are set again here.
            // Otherwise what a handler chose for one cell would carry over to the next.
            canvas.SetFont(grid.Font());
            canvas.Brush()->SetColor(static_cast<TColor>(RGB(background.red(), background.green(), background.blue())));
            // QRect's right() and bottom() are the last pixels inside, while TRect's edges lie
            // outside, hence the + 1. A cell at left 10 with width 64 has right() 73 and becomes
            // Left 10, Right 74.
            const TRect rect = Rect(cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1);
            RunGuarded([&] { grid.OnDrawCell(&grid, col, row, rect, state); });
        }
        painter.restore();
    }
};

namespace {

// A default column width or row height over the limit, refused before it is used.
void CheckCellSize(int value)
{
    // Only the upper limit is tested here. A negative size passes, and the setters raise it to 0
    // afterwards.
    if (value > TDrawGrid::MaxGridCellSize)
        throw EInvalidGridOperation("Grid cell size too large: " + std::to_string(value) + " pixels (at most " +
                                    std::to_string(TDrawGrid::MaxGridCellSize) + ")");
}

// One fixed coordinate is enough: with one fixed row and one fixed column, cell (0, 5) and cell
// (5, 0) are both fixed, and (1, 1) is the first that is not.
bool IsFixed(const TDrawGrid& grid, int col, int row) { return col < grid.FixedCols() || row < grid.FixedRows(); }

// The pixel after each cell is reserved for a grid line when the option is set.
int VertLineWidth(const TDrawGrid& grid) { return (grid.Options() & goVertLine) ? 1 : 0; }
int HorzLineWidth(const TDrawGrid& grid) { return (grid.Options() & goHorzLine) ? 1 : 0; }

// Holds no cells of its own. Counts, text and permissions are read from the grid at the moment a
// view asks, so a change in the grid has to be announced through Reset or CellChanged for the
// views to notice it.
class GridModel : public QAbstractTableModel {
public:
    GridModel(TDrawGrid* owner, QObject* parent) : QAbstractTableModel(parent), grid(owner) {}

    // A valid parent would be a cell, and the cells of a table have no children, so the answer is
    // 0 there.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid->RowCount(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid->ColCount(); }

    // The text serves both display and editing, so the editor opens with what the cell shows.
    // Other roles get an empty value, and the delegate takes colours from the grid instead.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return QString::fromStdString(grid->CellText(index.column(), index.row()));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Fixed cells are enabled but neither selectable nor editable, which keeps them out of the
        // selection and stops an editor from opening on them.
        if (IsFixed(*grid, index.column(), index.row()))
            return Qt::ItemIsEnabled;
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid->Options() & goEditing)
            result |= Qt::ItemIsEditable;
        return result;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // The flags are asked again here, so a fixed cell, or a grid without goEditing, refuses
        // the text even if a caller gets this far.
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        GridDrawing::Edit(*grid, index.column(), index.row(), value.toString().toStdString());
        return true;
    }

    // A reset makes the attached views read counts and flags again, but it also drops their
    // current cell. Callers therefore follow it with PushCurrent.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

    void CellChanged(int col, int row)
    {
        // Qt's index takes the row first, while the grid's own methods take the column first.
        // Swapping them would announce the wrong cell.
        QModelIndex cell = index(row, col);
        emit dataChanged(cell, cell);
    }

private:
    TDrawGrid* grid;
};

// Draws a cell the way the class library's grid does: the cell, then its
// grid lines in the reserved pixel to the right and below.
class CellDelegate : public QStyledItemDelegate {
public:
    // The view passed in is the main grid view even when the delegate paints for one of the fixed
    // views, because focus and the current cell belong to the main one.
    CellDelegate(TDrawGrid* owner, const QTableView* mainView, QObject* parent)
        : QStyledItemDelegate(parent), grid(owner), view(mainView)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TDrawGrid& g = *grid;
        const TGridOptions o = g.Options();
        const bool fixed = IsFixed(g, index.column(), index.row());
        const QRect r = option.rect;
        const int vline = VertLineWidth(g), hline = HorzLineWidth(g);
        // The line pixels are cut off the section, leaving the cell proper. With both lines on, a
        // section of 65 by 25 gives a cell of 64 by 24. The lower bound of 0 covers sections too
        // small to hold even their line.
        const QRect cell(r.left(), r.top(), std::max(0, r.width() - vline), std::max(0, r.height() - hline));

        // Indexes from the main view and the fixed views can be compared because they share one
        // model.
        const bool current = !fixed && index == view->currentIndex();
        const bool focused = current && view->hasFocus();
        // The focused cell stays unhighlighted (it gets a focus frame instead)
        // unless asked otherwise.
        const bool highlighted = !fixed && (option.state & QStyle::State_Selected) &&
                                 (!focused || (o & (goDrawFocusSelected | goRowSelect)));
        const QColor background = ToQColor(fixed ? g.FixedColor() : g.Color());
        QColor line = fixed ? QColor(Qt::black) : ToQColor(clSilver);
        // Silver lines would vanish on a silver grid, so gray is used there. The colour is
        // compared after conversion by ColorToRGB, so it is the resulting colour that counts, not
        // how it was given.
        if (!fixed && ColorToRGB(g.Color()) == clSilver)
            line = ToQColor(clGray);
        // Whether the pixel exists depends on goVertLine alone, for fixed cells too.
        // goFixedVertLine decides just whether a fixed cell's pixel shows the line or the
        // background, so with goVertLine off a fixed cell has no line at all.
        const bool drawVert = fixed ? (o & goFixedVertLine) : (o & goVertLine);
        const bool drawHorz = fixed ? (o & goFixedHorzLine) : (o & goHorzLine);

        p->save();
        // Both strips run the full length of the section, so they overlap in its bottom right
        // pixel, where the horizontal one, painted second, wins.
        if (vline)
            p->fillRect(QRect(cell.right() + 1, r.top(), vline, r.height()), drawVert ? line : background);
        if (hline)
            p->fillRect(QRect(r.left(), cell.bottom() + 1, r.width(), hline), drawHorz ? line : background);
        const QColor cellColour = highlighted ? ToQColor(clHighlight) : background;
        // Default drawing comes before OnDrawCell, so a handler draws over the finished cell. With
        // DefaultDrawing off the cell's area is left entirely to the handler, while the grid lines
        // above are still painted.
        if (g.DefaultDrawing()) {
            p->fillRect(cell, cellColour);
            if (fixed && (o & goFixedVertLine) && (o & goFixedHorzLine) && cell.width() > 1 && cell.height() > 1) {
                // The raised look of a heading.
                p->setPen(ToQColor(clBtnHighlight));
                // The light edges go first. The dark ones share the bottom left and top right
                // corner pixels with them and, being drawn later, end up on top there.
                p->drawLine(cell.topLeft(), cell.topRight());
                p->drawLine(cell.topLeft(), cell.bottomLeft());
                p->setPen(ToQColor(clBtnShadow));
                p->drawLine(cell.bottomLeft(), cell.bottomRight());
                p->drawLine(cell.topRight(), cell.bottomRight());
            }
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty()) {
                // Long text is cut at the cell's edge instead of running into its neighbour.
                // Clipping is turned off again afterwards, and DrawCell sets its own clip for the
                // handler.
                p->setClipRect(cell);
                p->setFont(option.font);
                p->setPen(highlighted ? ToQColor(clHighlightText) : ToQColor(g.Font()->Color()));
                // The text is moved in by 2 pixels at the left and top only: a cell of 64 by 24
                // leaves 62 by 22 for it.
                p->drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
                p->setClipping(false);
            }
        }
        // The focused cell is in the selection too, drawn highlighted or not.
        const bool selected = !fixed && (option.state & QStyle::State_Selected);
        // gdSelected can be set on a cell that is not drawn highlighted, namely the focused one.
        // gdFixed does not combine with the other two, since both of them require a cell that is
        // not fixed.
        const TGridDrawState state =
            (selected ? gdSelected : 0u) | (focused ? gdFocused : 0u) | (fixed ? gdFixed : 0u);
        // The brush handed to the handler has the colour the cell was filled with, highlight
        // included, so text it writes blends in with the background.
        GridDrawing::DrawCell(*grid, *p, index.column(), index.row(), cell, state, cellColour);
        // The focus frame comes after the handler so that its drawing cannot cover the frame. With
        // goRowSelect there is no frame, because the highlighted row marks the place.
        if (g.DefaultDrawing() && focused && !(o & goRowSelect)) {
            QPen dots(ToQColor(clWindowText));
            dots.setStyle(Qt::DotLine);
            p->setPen(dots);
            p->setBrush(Qt::NoBrush);
            // A rectangle outlined with a one pixel pen covers one pixel more than its size in
            // both directions. Shrinking 64 by 24 to 63 by 23 puts the frame exactly on the cell's
            // outermost pixels.
            p->drawRect(cell.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

private:
    TDrawGrid* grid;
    const QTableView* view;
};

class GridWidget;

// One of the views laid over the grid that keep the fixed cells on view. It
// shows the same cells, scrolled along one axis (or none) with the grid.
class FixedView : public QTableView {
public:
    FixedView(GridWidget* mainView, bool followCols, bool followRows);
    // Scrolls to where the grid is, along the axes this view follows.
    void Follow();

protected:
    // Input here is input to the grid: it goes through the grid's window procedure.
    bool viewportEvent(QEvent* e) override;
    // The base class works out the scroll ranges again, and a scroll bar limits its value to its
    // range, so the position is taken from the grid once more afterwards.
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        Follow();
    }
    void wheelEvent(QWheelEvent* e) override;
    // Clicking a fixed cell selects nothing; it focuses the grid.
    void mousePressEvent(QMouseEvent* e) override;
    // Release, double click and move are accepted without calling the base class, so no selection,
    // drag or editor starts here and the event does not go on to the parent view.
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }

private:
    // A plain function that leads back to Qt's own handling once the peer has seen the event. The
    // qualified call matters: a virtual one would land in viewportEvent again and dispatch the
    // same event without end.
    static bool CallViewport(void* self, QEvent* e) { return static_cast<FixedView*>(self)->QTableView::viewportEvent(e); }

    GridWidget* host;
    bool followsCols;
    bool followsRows;
};

// The main view scrolls all cells, fixed ones included, and the three views laid over it hide its
// first rows and columns on screen. With one fixed row and the vertical bar at 3, the main view
// starts at row 3, the overlay with row 0 covers that one, and row 4 is the first to show below
// it.
class GridWidget : public FocusFramedView<QTableView> {
public:
    explicit GridWidget(TDrawGrid* owner) : grid(owner)
    {
        SetSunkenClientEdge(this);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setShowGrid(false);
        setCornerButtonEnabled(false);
        setWordWrap(false);
        // Scrolling by item makes a scroll bar's value a number of whole columns or rows. LeftCol,
        // TopRow and scrollTo do their arithmetic on that.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        model = new GridModel(owner, this);
        // The model has to be in place before the fixed views are made, because their constructor
        // takes it from here.
        setModel(model);
        setItemDelegate(new CellDelegate(owner, this, this));
        // The top view moves sideways with the columns, the left one up and down with the rows,
        // and the corner stays put.
        top = new FixedView(this, true, false);
        left = new FixedView(this, false, true);
        corner = new FixedView(this, false, false);
        for (FixedView* v : FixedViews()) {
            // Both bars are connected to all three views, and Follow sorts out which axis matters.
            // Naming the view as context ends the connection when the view is deleted.
            QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, v, [v] { v->Follow(); });
            QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, v, [v] { v->Follow(); });
        }
    }

    std::array<FixedView*, 3> FixedViews() const { return {top, left, corner}; }

    // Every column its width plus its line, every row likewise.
    void ApplySizes()
    {
        const int vline = VertLineWidth(*grid), hline = HorzLineWidth(*grid);
        const int width = grid->DefaultColWidth() + vline;
        const int height = grid->DefaultRowHeight() + hline;
        // The overlays need the same section sizes as the main view, or their cells would not line
        // up with those they stand for.
        std::array<QTableView*, 4> views{this, top, left, corner};
        for (QTableView* v : views) {
            QHeaderView* columns = v->horizontalHeader();
            QHeaderView* rows = v->verticalHeader();
            // Qt's default minimum would keep narrow sections from shrinking, and a width or
            // height of 0 is allowed here as a way to hide a column or row.
            columns->setMinimumSectionSize(0);
            columns->setDefaultSectionSize(width);
            rows->setMinimumSectionSize(0);
            rows->setDefaultSectionSize(height);
            // The header keeps a size given once: every section is set.
            for (int c = 0; c < grid->ColCount() && c < columns->count(); ++c)
                if (columns->sectionSize(c) != grid->ColWidths(c) + vline)
                    columns->resizeSection(c, grid->ColWidths(c) + vline);
            for (int r = 0; r < grid->RowCount() && r < rows->count(); ++r)
                if (rows->sectionSize(r) != grid->RowHeights(r) + hline)
                    rows->resizeSection(r, grid->RowHeights(r) + hline);
        }
        PlaceFixedViews();
    }

    void PlaceFixedViews()
    {
        // updateGeometries can get here while the constructor is still running. The corner is
        // created last, so once it is set the other two are as well.
        if (!corner)
            return;
        // The viewport's geometry is in the coordinates of this widget, the parent of the fixed
        // views, so they land inside the frame and beside the scroll bars.
        const QRect area = viewport()->geometry();
        int fixedWidth = 0, fixedHeight = 0;
        // Adding up stops once the visible width is filled, so a large number of fixed columns
        // costs no more than those that fit. Two fixed columns of 64 plus a line pixel give 130,
        // cut to the area's width if that is smaller.
        for (int c = 0; c < std::min(grid->FixedCols(), model->columnCount({})) && fixedWidth < area.width(); ++c)
            fixedWidth += columnWidth(c);
        for (int r = 0; r < std::min(grid->FixedRows(), model->rowCount({})) && fixedHeight < area.height(); ++r)
            fixedHeight += rowHeight(r);
        fixedWidth = std::min(fixedWidth, area.width());
        fixedHeight = std::min(fixedHeight, area.height());
        top->setGeometry(area.x(), area.y(), area.width(), fixedHeight);
        left->setGeometry(area.x(), area.y(), fixedWidth, area.height());
        corner->setGeometry(area.x(), area.y(), fixedWidth, fixedHeight);
        // With no fixed rows the top view's height is 0 and it is hidden. The corner needs both a
        // width and a height.
        top->setVisible(fixedHeight > 0);
        left->setVisible(fixedWidth > 0);
        corner->setVisible(fixedWidth > 0 && fixedHeight > 0);
        for (FixedView* v : FixedViews()) {
            // Raised in the order top, left, corner, so the corner ends up above the other two,
            // which both reach into the area it covers.
            v->raise();
            v->Follow();
        }
    }

    // The fixed views have viewports of their own, so updating the main one is not enough to
    // repaint them.
    void UpdateAll()
    {
        viewport()->update();
        for (FixedView* v : FixedViews())
            v->viewport()->update();
    }

    // Typing in a grid that cannot be edited does nothing, as in the class library.
    void keyboardSearch(const QString&) override {}

    // Rows and columns under the fixed ones cannot be seen: the current cell
    // is scrolled to just below or beside them instead.
    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        ScrollAreaCarrier<QTableView>::scrollTo(index, hint);
        if (!index.isValid())
            return;
        QScrollBar* v = verticalScrollBar();
        // Qt counts a row as visible even when a fixed view covers it. With one fixed row and the
        // bar at 5, row 5 lies under the overlay: 5 is less than 6, so the bar goes to 4 and row 5
        // becomes the first below the fixed one. A fixed row fails the first test and moves
        // nothing.
        if (index.row() >= grid->FixedRows() && index.row() < v->value() + grid->FixedRows())
            v->setValue(index.row() - grid->FixedRows());
        QScrollBar* h = horizontalScrollBar();
        if (index.column() >= grid->FixedCols() && index.column() < h->value() + grid->FixedCols())
            h->setValue(index.column() - grid->FixedCols());
    }

    TDrawGrid* grid;
    GridModel* model = nullptr;
    FixedView* top = nullptr;
    FixedView* left = nullptr;
    FixedView* corner = nullptr;

protected:
    // Runs when the layout changes, as on a resize or when a scroll bar appears, and the overlays
    // have to be fitted to the new viewport.
    void updateGeometries() override
    {
        ScrollAreaCarrier<QTableView>::updateGeometries();
        PlaceFixedViews();
    }

    // The keys never move the current cell into the fixed ones.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        QModelIndex next = ScrollAreaCarrier<QTableView>::moveCursor(action, modifiers);
        if (!next.isValid())
            return next;
        // Home, for example, may lead to column 0. With one fixed column the result is raised to
        // column 1, and the row is kept. An invalid index is passed on above, since raising it
        // would turn it into a real cell.
        return model->index(std::max(next.row(), grid->FixedRows()), std::max(next.column(), grid->FixedCols()));
    }
};

FixedView::FixedView(GridWidget* mainView, bool followCols, bool followRows)
    : QTableView(mainView), host(mainView), followsCols(followCols), followsRows(followRows)
{
    // The keyboard focus stays with the main view, which is also the one the delegate asks about
    // focus.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(mainView->model);
    setItemDelegate(new CellDelegate(mainView->grid, mainView, this));
}

void FixedView::Follow()
{
    // The bars of this view are hidden but still hold its scroll position. An axis it does not
    // follow is put back to 0 so that the fixed cells, which come first, stay on view.
    horizontalScrollBar()->setValue(followsCols ? host->horizontalScrollBar()->value() : 0);
    verticalScrollBar()->setValue(followsRows ? host->verticalScrollBar()->value() : 0);
}

bool FixedView::viewportEvent(QEvent* e)
{
    // Until the host has a peer there is nobody to dispatch to, and Qt handles the event directly.
    if (!host->peer)
        return QTableView::viewportEvent(e);
    return host->peer->Dispatch(e, BaseCall{&CallViewport, this});
}

void FixedView::wheelEvent(QWheelEvent* e)
{
    // The wheel moves the main view's bars, and their valueChanged signal brings the fixed views
    // along. The horizontal bar is chosen only for a purely sideways turn; a mixed one goes to the
    // vertical bar.
    bool sideways = e->angleDelta().x() != 0 && e->angleDelta().y() == 0;
    QCoreApplication::sendEvent(sideways ? host->horizontalScrollBar() : host->verticalScrollBar(), e);
}

void FixedView::mousePressEvent(QMouseEvent* e)
{
    if (host->focusPolicy() & Qt::ClickFocus)
        host->setFocus(Qt::MouseFocusReason);
    e->accept();
}

// Gives null when there is no widget of this kind, so callers test the result. The grid's fields
// hold the truth meanwhile, and SyncPeer carries them over to the widget.
GridWidget* GridOf(const TDrawGrid* grid) { return dynamic_cast<GridWidget*>(WidgetOf(grid)); }

void ApplyOptions(GridWidget* w, TGridOptions o)
{
    w->setSelectionBehavior((o & goRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    w->setSelectionMode((o & goRangeSelect) ? QAbstractItemView::ContiguousSelection
                                            : QAbstractItemView::SingleSelection);
    // The triggers say which actions start an editor, while GridModel::flags says which cells
    // accept one. Both depend on goEditing.
    w->setEditTriggers((o & goEditing) ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    // Without goTabs, Tab leaves the grid for the next control.
    w->setTabKeyNavigation(o & goTabs);
    // Without thumb tracking the cells follow the thumb once it is let go.
    w->horizontalScrollBar()->setTracking(o & goThumbTracking);
    w->verticalScrollBar()->setTracking(o & goThumbTracking);
}

void ApplyScrollBars(GridWidget* w, TScrollStyle style)
{
    // Switching a bar off hides it but does not stop scrolling: the keys still move the view, and
    // LeftCol and TopRow still read the bar's value.
    bool horizontal = style == ssHorizontal || style == ssBoth;
    bool vertical = style == ssVertical || style == ssBoth;
    w->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

} // namespace

TDrawGrid::TDrawGrid(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 320;
    FHeight = 120;
    TControl::SetColor(clWindow);
    SetTabStop(true);
    // GridDrawing::DrawCell uses the canvas without testing it, so it exists from construction on.
    FCanvas = std::make_unique<TCanvas>();
}

TDrawGrid::~TDrawGrid()
{
    // The widget has to go here and not in the base destructor, because by then the fields its
    // model and delegate read through the grid would be destroyed.
    Destroying();
    // The views read the cells until they are gone.
    DestroyComponents();
    DestroyHandle();
}

void TDrawGrid::CheckSize(int cols, int rows) const
{
    if (cols > MaxGridCount)
        throw EInvalidGridOperation("Grid too large: " + std::to_string(cols) + " columns (at most " +
                                    std::to_string(MaxGridCount) + ")");
    if (rows > MaxGridCount)
        throw EInvalidGridOperation("Grid too large: " + std::to_string(rows) + " rows (at most " +
                                    std::to_string(MaxGridCount) + ")");
    // The product is formed in long long because it may exceed an int even when both factors are
    // in range: 50,000 by 50,000 is 2.5 billion.
    if (static_cast<long long>(cols) * rows > MaxGridCells)
        throw EInvalidGridOperation("Grid too large: " + std::to_string(cols) + " columns by " + std::to_string(rows) +
                                    " rows make more than " + std::to_string(MaxGridCells) + " cells");
}

void TDrawGrid::SetColCount(int value)
{
    value = std::max(value, 1);
    if (value == FColCount)
        return;
    // The size is checked and SizeChanging called while FColCount still has its old value, so a
    // refused size leaves the count alone.
    CheckSize(value, FRowCount);
    SizeChanging(value, FRowCount);
    FColCount = value;
    // Individual widths past the new end are dropped, so that columns added later start with the
    // default width and not with an old one.
    if (FColWidths.size() > static_cast<size_t>(value))
        FColWidths.resize(static_cast<size_t>(value));
    // At least one column stays free to scroll. Going from 5 columns with 3 fixed to 2 columns
    // leaves 1 fixed, and going to 1 column leaves none.
    FFixedCols = std::min(FFixedCols, value - 1);
    ChangeStructure();
}

void TDrawGrid::SetRowCount(int value)
{
    value = std::max(value, 1);
    if (value == FRowCount)
        return;
    // The same order as in SetColCount: refuse first, then resize the contents, and change the
    // count last.
    CheckSize(FColCount, value);
    SizeChanging(FColCount, value);
    FRowCount = value;
    if (FRowHeights.size() > static_cast<size_t>(value))
        FRowHeights.resize(static_cast<size_t>(value));
    FFixedRows = std::min(FFixedRows, value - 1);
    ChangeStructure();
}

void TDrawGrid::SetFixedCols(int value)
{
    if (value < 0)
        throw EInvalidGridOperation("Fixed column count cannot be negative");
    // Here a value out of range raises an error, whereas shrinking the grid lowers the fixed count
    // silently. Either way it stays below the column count.
    if (value >= FColCount)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    if (value == FFixedCols)
        return;
    FFixedCols = value;
    ChangeStructure();
}

void TDrawGrid::SetFixedRows(int value)
{
    if (value < 0)
        throw EInvalidGridOperation("Fixed row count cannot be negative");
    if (value >= FRowCount)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    if (value == FFixedRows)
        return;
    FFixedRows = value;
    ChangeStructure();
}

void TDrawGrid::ChangeStructure()
{
    // The fixed count is below the column count, so the range is not empty. If the current column
    // is 0 and two columns become fixed, it moves to 2. This comes before PushCurrent, which hands
    // the result to the view.
    FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
    FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
    if (GridWidget* w = GridOf(this)) {
        // Which cells are fixed changed too: the views ask again.
        w->model->Reset();
        PushCurrent();
        w->PlaceFixedViews();
        w->UpdateAll();
    }
}

void TDrawGrid::SetDefaultColWidth(int value)
{
    // The upper limit raises an error, while a negative width becomes 0.
    CheckCellSize(value);
    value = std::max(value, 0);
    if (value == FDefaultColWidth)
        return;
    FDefaultColWidth = value;
    // A new default replaces the widths given to single columns as well. Setting the default it
    // already has returns earlier and leaves them alone.
    FColWidths.clear();
    if (GridWidget* w = GridOf(this))
        w->ApplySizes();
}

void TDrawGrid::SetDefaultRowHeight(int value)
{
    CheckCellSize(value);
    value = std::max(value, 0);
    if (value == FDefaultRowHeight)
        return;
    FDefaultRowHeight = value;
    FRowHeights.clear();
    if (GridWidget* w = GridOf(this))
        w->ApplySizes();
}

void TDrawGrid::SetOptions(TGridOptions value)
{
    if (value == FOptions)
        return;
    FOptions = value;
    if (GridWidget* w = GridOf(this)) {
        // Editing changes what the cells allow.
        w->model->Reset();
        ApplyOptions(w, FOptions);
        // The line options add or remove the reserved pixel, so the sections are sized again. The
        // current cell, lost in the reset, is put back after that.
        w->ApplySizes();
        PushCurrent();
        w->UpdateAll();
    }
}

void TDrawGrid::SetFixedColor(TColor value)
{
    if (value == FFixedColor)
        return;
    FFixedColor = value;
    if (GridWidget* w = GridOf(this))
        w->UpdateAll();
}

void TDrawGrid::SetScrollBars(TScrollStyle value)
{
    if (value == FScrollBars)
        return;
    FScrollBars = value;
    if (GridWidget* w = GridOf(this))
        ApplyScrollBars(w, value);
}

void TDrawGrid::CheckCell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        throw EInvalidGridOperation("Grid index out of range (column " + std::to_string(col) + ", row " +
                                    std::to_string(row) + ")");
}

void TDrawGrid::SetCol(int value)
{
    // Stricter than CheckCell: a fixed column exists but cannot be the current one.
    if (value < FFixedCols || value >= FColCount)
        throw EInvalidGridOperation("Grid index out of range (column " + std::to_string(value) + ")");
    if (value == FCol)
        return;
    FCol = value;
    // The view answers with currentChanged, which reaches CurrentFromUser with the same cell and
    // stores the same values again, so the exchange ends there.
    PushCurrent();
}

void TDrawGrid::SetRow(int value)
{
    if (value < FFixedRows || value >= FRowCount)
        throw EInvalidGridOperation("Grid index out of range (row " + std::to_string(value) + ")");
    if (value == FRow)
        return;
    FRow = value;
    PushCurrent();
}

int TDrawGrid::LeftCol() const
{
    GridWidget* w = GridOf(this);
    // The bar's value is the number of columns scrolled away. With one fixed column and a value of
    // 3, the first scrolling column on view is 4. Without a widget nothing is scrolled, and it is
    // the first column after the fixed ones.
    return FFixedCols + (w ? w->horizontalScrollBar()->value() : 0);
}

int TDrawGrid::TopRow() const
{
    GridWidget* w = GridOf(this);
    return FFixedRows + (w ? w->verticalScrollBar()->value() : 0);
}

void TDrawGrid::SetDefaultDrawing(bool value)
{
    if (!StoreProperty(FDefaultDrawing, value))
        return;
    if (GridWidget* w = GridOf(this))
        w->UpdateAll();
}

int TDrawGrid::ColWidths(int col) const
{
    CheckCell(col, 0);
    const size_t i = static_cast<size_t>(col);
    // The list reaches only as far as a width was ever set. A column beyond its end, or marked -1,
    // uses the default, while 0 is a real width.
    return i < FColWidths.size() && FColWidths[i] >= 0 ? FColWidths[i] : FDefaultColWidth;
}

void TDrawGrid::SetColWidths(int col, int value)
{
    CheckCell(col, 0);
    CheckCellSize(value);
    value = std::max(value, 0);
    if (value == ColWidths(col))
        return;
    // The gap is filled with -1, meaning the default. Setting column 3 to 80 on an empty list
    // gives -1, -1, -1, 80.
    if (FColWidths.size() <= static_cast<size_t>(col))
        FColWidths.resize(static_cast<size_t>(col) + 1, -1);
    FColWidths[static_cast<size_t>(col)] = value;
    if (GridWidget* w = GridOf(this))
        w->ApplySizes();
}

int TDrawGrid::RowHeights(int row) const
{
    CheckCell(0, row);
    const size_t i = static_cast<size_t>(row);
    return i < FRowHeights.size() && FRowHeights[i] >= 0 ? FRowHeights[i] : FDefaultRowHeight;
}

void TDrawGrid::SetRowHeights(int row, int value)
{
    CheckCell(0, row);
    CheckCellSize(value);
    value = std::max(value, 0);
    if (value == RowHeights(row))
        return;
    if (FRowHeights.size() <= static_cast<size_t>(row))
        FRowHeights.resize(static_cast<size_t>(row) + 1, -1);
    FRowHeights[static_cast<size_t>(row)] = value;
    if (GridWidget* w = GridOf(this))
        w->ApplySizes();
}

long long TDrawGrid::ColumnsWidth(int from, int to) const
{
    // Adds the columns from the first up to, not including, the last, with their line pixels. An
    // empty range gives 0, and long long keeps the sum from overflowing in a wide grid.
    long long total = 0;
    for (int c = from; c < to; ++c)
        total += ColWidths(c) + VertLineWidth(*this);
    return total;
}

long long TDrawGrid::RowsHeight(int from, int to) const
{
    long long total = 0;
    for (int r = from; r < to; ++r)
        total += RowHeights(r) + HorzLineWidth(*this);
    return total;
}

TRect TDrawGrid::CellRect(int col, int row) const
{
    CheckCell(col, row);
    const int left = LeftCol(), top = TopRow();
    // A cell that is scrolled away, and so lies under the fixed ones, has no place on screen and
    // gets an empty rectangle.
    if ((col >= FFixedCols && col < left) || (row >= FFixedRows && row < top))
        return Rect(0, 0, 0, 0);
    // A scrolling column starts after the fixed ones plus those on view before it. With widths of
    // 64 plus a line pixel, one fixed column and LeftCol 3, column 4 starts at 65 + 65 = 130 and
    // its right edge is 194, without the line.
    const long long x = col < FFixedCols ? ColumnsWidth(0, col) : ColumnsWidth(0, FFixedCols) + ColumnsWidth(left, col);
    const long long y = row < FFixedRows ? RowsHeight(0, row) : RowsHeight(0, FFixedRows) + RowsHeight(top, row);
    // A cell starting past the client area is empty too, but one that is partly visible is
    // returned at full size. After this test x and y are small enough for the casts to int.
    if (x >= ClientWidth() || y >= ClientHeight())
        return Rect(0, 0, 0, 0);
    return Rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + ColWidths(col),
                static_cast<int>(y) + RowHeights(row));
}

void TDrawGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    col = row = -1;
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight())
        return;
    // Along one axis: the fixed cells, then the scrolling ones from the first on view.
    auto find = [](int at, int fixed, int first, int count, auto size) -> int {
        long long edge = 0;
        // The edge includes the line pixel, so a point on a line belongs to the cell before it.
        // With sections of 65, one fixed column and LeftCol 3, x = 70 passes the first edge at 65
        // and falls below the next at 130, giving column 3.
        for (int i = 0; i < fixed && i < count; ++i) {
            edge += size(i);
            if (at < edge)
                return i;
        }
        for (int i = std::max(first, fixed); i < count; ++i) {
            edge += size(i);
            if (at < edge)
                return i;
        }
        return -1;
    };
    const int vline = VertLineWidth(*this), hline = HorzLineWidth(*this);
    col = find(x, FFixedCols, LeftCol(), FColCount, [&](int c) { return ColWidths(c) + vline; });
    row = find(y, FFixedRows, TopRow(), FRowCount, [&](int r) { return RowHeights(r) + hline; });
    // A point beyond the last column or row is in no cell, even if the other axis found one, so
    // both results become -1 together.
    if (col < 0 || row < 0)
        col = row = -1;
}

// A plain draw grid stores no text, so default drawing just fills its cells and OnDrawCell
// supplies the contents.
std::string TDrawGrid::CellText(int, int) const { return {}; }

// Called with the new size before the count changes, for a descendant that keeps contents per
// cell.
void TDrawGrid::SizeChanging(int, int) {}

void TDrawGrid::SetEditText(int, int, const std::string&) {}

void TDrawGrid::InvalidateCell(int col, int row)
{
    if (GridWidget* w = GridOf(this))
        w->model->CellChanged(col, row);
}

void TDrawGrid::PushCurrent()
{
    // Without a widget nothing is lost, because SyncPeer pushes the stored cell later.
    if (GridWidget* w = GridOf(this))
        w->setCurrentIndex(w->model->index(FRow, FCol));
}

void TDrawGrid::CurrentFromUser(int col, int row)
{
    // The view has already moved to a fixed cell, so it is sent back to the stored one. FCol and
    // FRow are not touched before that, so they still name the last allowed cell.
    if (col < FFixedCols || row < FFixedRows) {
        PushCurrent();
        return;
    }
    FCol = col;
    FRow = row;
}

TControlPeer* TDrawGrid::CreatePeer()
{
    auto* w = new GridWidget(this);
    // The selection model exists because the widget's constructor has set the model already. An
    // invalid index is ignored below, since its -1 coordinates are no cell, and so are changes
    // while the grid is being destroyed.
    QObject::connect(w->selectionModel(), &QItemSelectionModel::currentChanged, w,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (current.isValid() && !(ComponentState() & csDestroying))
                             CurrentFromUser(current.column(), current.row());
                     });
    // The client area lies inside the edge and beside the scroll bars.
    return new TControlPeer(this, w, w->viewport());
}

void TDrawGrid::SyncPeer()
{
    TWinControl::SyncPeer();
    GridWidget* w = GridOf(this);
    if (!w)
        return;
    // The reset goes first, as the headers need the current counts before sizes can be applied and
    // it clears the current cell, which is pushed last.
    w->model->Reset();
    ApplyOptions(w, FOptions);
    ApplyScrollBars(w, FScrollBars);
    w->ApplySizes();
    PushCurrent();
}

void TDrawGrid::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::Text, Font()->Color());
}

void TDrawGrid::ColorChanged()
{
    TWinControl::ColorChanged();
    if (GridWidget* w = GridOf(this)) {
        // The delegate reads the grid's colour by itself. The palette's Base covers the part of
        // the viewport that no cell fills.
        SetPaletteColour(w, QPalette::Base, Color());
        w->UpdateAll();
    }
}

// ---- TStringGrid ------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) { SizeChanging(ColCount(), RowCount()); }

TStringGrid::~TStringGrid()
{
    // The same steps as in the base destructor, needed here as well because FCells is destroyed
    // before that one runs.
    Destroying();
    // The views read the cells until they are gone.
    DestroyComponents();
    DestroyHandle();
}

// Allocates first, so that running out of memory leaves the grid as it was.
void TStringGrid::SizeChanging(int cols, int rows)
{
    // The cells are kept by row, so the lookup is row first and then column, the reverse of the
    // order in which the methods take them.
    std::vector<std::vector<std::string>> cells(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        auto& row = cells[static_cast<size_t>(r)];
        row.reserve(static_cast<size_t>(cols));
        if (static_cast<size_t>(r) < FCells.size()) {
            auto& old = FCells[static_cast<size_t>(r)];
            // Text is kept where the old and new sizes overlap. Going from 5 columns by 5 rows to
            // 3 by 6 keeps the first three of every old row, and the sixth row starts empty.
            // Limits come from FCells itself, which is still empty when the constructor calls
            // this.
            for (int c = 0; c < cols && static_cast<size_t>(c) < old.size(); ++c)
                row.push_back(std::move(old[static_cast<size_t>(c)]));
        }
        row.resize(static_cast<size_t>(cols));
    }
    FCells = std::move(cells);
}

std::string TStringGrid::Cells(int col, int row) const
{
    // The check throws before the indexing below, which relies on FCells having exactly the grid's
    // size.
    CheckCell(col, row);
    return FCells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, const std::string& text)
{
    CheckCell(col, row);
    std::string& cell = FCells[static_cast<size_t>(row)][static_cast<size_t>(col)];
    // Setting the same text again causes no repaint.
    if (cell == text)
        return;
    cell = text;
    InvalidateCell(col, row);
}

