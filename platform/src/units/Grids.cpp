// The string grid over a table view. The fixed rows and columns are not the
// view's headers: they are ordinary cells drawn like the class library's
// fixed cells, and three small views laid over the top, the left and the
// top-left corner keep showing them while the cells under them scroll (the
// view's headers stay hidden).

#include "ClientEdge.h"
#include "GraphicsPrivate.h"
#include "Peer.h"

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

namespace {

// A default column width or row height over the limit, refused before it is used.
void CheckCellSize(int value)
{
    if (value > TStringGrid::MaxGridCellSize)
        throw EInvalidGridOperation("Grid cell size too large: " + std::to_string(value) + " pixels (at most " +
                                    std::to_string(TStringGrid::MaxGridCellSize) + ")");
}

bool IsFixed(const TStringGrid& grid, int col, int row) { return col < grid.FixedCols() || row < grid.FixedRows(); }

// The pixel after each cell is reserved for a grid line when the option is set.
int VertLineWidth(const TStringGrid& grid) { return (grid.Options() & goVertLine) ? 1 : 0; }
int HorzLineWidth(const TStringGrid& grid) { return (grid.Options() & goHorzLine) ? 1 : 0; }

class GridModel : public QAbstractTableModel {
public:
    GridModel(TStringGrid* owner, QObject* parent) : QAbstractTableModel(parent), grid(owner) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid->RowCount(); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : grid->ColCount(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return QString::fromStdString(grid->Cells(index.column(), index.row()));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        if (IsFixed(*grid, index.column(), index.row()))
            return Qt::ItemIsEnabled;
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid->Options() & goEditing)
            result |= Qt::ItemIsEditable;
        return result;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        grid->SetCells(index.column(), index.row(), value.toString().toStdString());
        return true;
    }

    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

    void CellChanged(int col, int row)
    {
        QModelIndex cell = index(row, col);
        emit dataChanged(cell, cell);
    }

private:
    TStringGrid* grid;
};

// Draws a cell the way the class library's grid does: the cell, then its
// grid lines in the reserved pixel to the right and below.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(TStringGrid* owner, const QTableView* mainView, QObject* parent)
        : QStyledItemDelegate(parent), grid(owner), view(mainView)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TStringGrid& g = *grid;
        const TGridOptions o = g.Options();
        const bool fixed = IsFixed(g, index.column(), index.row());
        const QRect r = option.rect;
        const int vline = VertLineWidth(g), hline = HorzLineWidth(g);
        const QRect cell(r.left(), r.top(), std::max(0, r.width() - vline), std::max(0, r.height() - hline));

        const bool current = !fixed && index == view->currentIndex();
        const bool focused = current && view->hasFocus();
        // The focused cell stays unhighlighted (it gets a focus frame instead)
        // unless asked otherwise.
        const bool highlighted = !fixed && (option.state & QStyle::State_Selected) &&
                                 (!focused || (o & (goDrawFocusSelected | goRowSelect)));
        const QColor background = ToQColor(fixed ? g.FixedColor() : g.Color());
        QColor line = fixed ? QColor(Qt::black) : ToQColor(clSilver);
        if (!fixed && ColorToRGB(g.Color()) == clSilver)
            line = ToQColor(clGray);
        const bool drawVert = fixed ? (o & goFixedVertLine) : (o & goVertLine);
        const bool drawHorz = fixed ? (o & goFixedHorzLine) : (o & goHorzLine);

        p->save();
        if (vline)
            p->fillRect(QRect(cell.right() + 1, r.top(), vline, r.height()), drawVert ? line : background);
        if (hline)
            p->fillRect(QRect(r.left(), cell.bottom() + 1, r.width(), hline), drawHorz ? line : background);
        p->fillRect(cell, highlighted ? ToQColor(clHighlight) : background);
        if (fixed && (o & goFixedVertLine) && (o & goFixedHorzLine) && cell.width() > 1 && cell.height() > 1) {
            // The raised look of a heading.
            p->setPen(ToQColor(clBtnHighlight));
            p->drawLine(cell.topLeft(), cell.topRight());
            p->drawLine(cell.topLeft(), cell.bottomLeft());
            p->setPen(ToQColor(clBtnShadow));
            p->drawLine(cell.bottomLeft(), cell.bottomRight());
            p->drawLine(cell.topRight(), cell.bottomRight());
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            p->setClipRect(cell);
            p->setFont(option.font);
            p->setPen(highlighted ? ToQColor(clHighlightText) : ToQColor(g.Font()->Color()));
            p->drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
            p->setClipping(false);
        }
        if (focused && !(o & goRowSelect)) {
            QPen dots(ToQColor(clWindowText));
            dots.setStyle(Qt::DotLine);
            p->setPen(dots);
            p->setBrush(Qt::NoBrush);
            p->drawRect(cell.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

private:
    TStringGrid* grid;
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
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        Follow();
    }
    void wheelEvent(QWheelEvent* e) override;
    // Clicking a fixed cell selects nothing; it focuses the grid.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }

private:
    static bool CallViewport(void* self, QEvent* e) { return static_cast<FixedView*>(self)->QTableView::viewportEvent(e); }

    GridWidget* host;
    bool followsCols;
    bool followsRows;
};

class GridWidget : public ScrollAreaCarrier<QTableView> {
public:
    explicit GridWidget(TStringGrid* owner) : grid(owner)
    {
        SetSunkenClientEdge(this);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setShowGrid(false);
        setCornerButtonEnabled(false);
        setWordWrap(false);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        model = new GridModel(owner, this);
        setModel(model);
        setItemDelegate(new CellDelegate(owner, this, this));
        top = new FixedView(this, true, false);
        left = new FixedView(this, false, true);
        corner = new FixedView(this, false, false);
        for (FixedView* v : FixedViews()) {
            QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, v, [v] { v->Follow(); });
            QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, v, [v] { v->Follow(); });
        }
    }

    std::array<FixedView*, 3> FixedViews() const { return {top, left, corner}; }

    // Every column DefaultColWidth wide plus its line, every row likewise.
    void ApplySizes()
    {
        const int width = grid->DefaultColWidth() + VertLineWidth(*grid);
        const int height = grid->DefaultRowHeight() + HorzLineWidth(*grid);
        std::array<QTableView*, 4> views{this, top, left, corner};
        for (QTableView* v : views) {
            v->horizontalHeader()->setMinimumSectionSize(0);
            v->horizontalHeader()->setDefaultSectionSize(width);
            v->verticalHeader()->setMinimumSectionSize(0);
            v->verticalHeader()->setDefaultSectionSize(height);
        }
        PlaceFixedViews();
    }

    void PlaceFixedViews()
    {
        if (!corner)
            return;
        const QRect area = viewport()->geometry();
        int fixedWidth = 0, fixedHeight = 0;
        for (int c = 0; c < std::min(grid->FixedCols(), model->columnCount({})) && fixedWidth < area.width(); ++c)
            fixedWidth += columnWidth(c);
        for (int r = 0; r < std::min(grid->FixedRows(), model->rowCount({})) && fixedHeight < area.height(); ++r)
            fixedHeight += rowHeight(r);
        fixedWidth = std::min(fixedWidth, area.width());
        fixedHeight = std::min(fixedHeight, area.height());
        top->setGeometry(area.x(), area.y(), area.width(), fixedHeight);
        left->setGeometry(area.x(), area.y(), fixedWidth, area.height());
        corner->setGeometry(area.x(), area.y(), fixedWidth, fixedHeight);
        top->setVisible(fixedHeight > 0);
        left->setVisible(fixedWidth > 0);
        corner->setVisible(fixedWidth > 0 && fixedHeight > 0);
        for (FixedView* v : FixedViews()) {
            v->raise();
            v->Follow();
        }
    }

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
        if (index.row() >= grid->FixedRows() && index.row() < v->value() + grid->FixedRows())
            v->setValue(index.row() - grid->FixedRows());
        QScrollBar* h = horizontalScrollBar();
        if (index.column() >= grid->FixedCols() && index.column() < h->value() + grid->FixedCols())
            h->setValue(index.column() - grid->FixedCols());
    }

    TStringGrid* grid;
    GridModel* model = nullptr;
    FixedView* top = nullptr;
    FixedView* left = nullptr;
    FixedView* corner = nullptr;

protected:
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
        return model->index(std::max(next.row(), grid->FixedRows()), std::max(next.column(), grid->FixedCols()));
    }

    // The current cell loses or gains its focus frame.
    void focusInEvent(QFocusEvent* e) override
    {
        ScrollAreaCarrier<QTableView>::focusInEvent(e);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        ScrollAreaCarrier<QTableView>::focusOutEvent(e);
        viewport()->update();
    }
};

FixedView::FixedView(GridWidget* mainView, bool followCols, bool followRows)
    : QTableView(mainView), host(mainView), followsCols(followCols), followsRows(followRows)
{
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
    horizontalScrollBar()->setValue(followsCols ? host->horizontalScrollBar()->value() : 0);
    verticalScrollBar()->setValue(followsRows ? host->verticalScrollBar()->value() : 0);
}

bool FixedView::viewportEvent(QEvent* e)
{
    if (!host->peer)
        return QTableView::viewportEvent(e);
    return host->peer->Dispatch(e, BaseCall{&CallViewport, this});
}

void FixedView::wheelEvent(QWheelEvent* e)
{
    bool sideways = e->angleDelta().x() != 0 && e->angleDelta().y() == 0;
    QCoreApplication::sendEvent(sideways ? host->horizontalScrollBar() : host->verticalScrollBar(), e);
}

void FixedView::mousePressEvent(QMouseEvent* e)
{
    if (host->focusPolicy() & Qt::ClickFocus)
        host->setFocus(Qt::MouseFocusReason);
    e->accept();
}

GridWidget* GridOf(const TStringGrid* grid) { return dynamic_cast<GridWidget*>(WidgetOf(grid)); }

void ApplyOptions(GridWidget* w, TGridOptions o)
{
    w->setSelectionBehavior((o & goRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    w->setSelectionMode((o & goRangeSelect) ? QAbstractItemView::ContiguousSelection
                                            : QAbstractItemView::SingleSelection);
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
    bool horizontal = style == ssHorizontal || style == ssBoth;
    bool vertical = style == ssVertical || style == ssBoth;
    w->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

} // namespace

TStringGrid::TStringGrid(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 320;
    FHeight = 120;
    TControl::SetColor(clWindow);
    SetTabStop(true);
    ResizeCells(FColCount, FRowCount);
}

TStringGrid::~TStringGrid()
{
    Destroying();
    // The views read the cells until they are gone.
    DestroyComponents();
    DestroyHandle();
}

void TStringGrid::CheckSize(int cols, int rows) const
{
    if (cols > MaxGridCount)
        throw EInvalidGridOperation("Grid too large: " + std::to_string(cols) + " columns (at most " +
                                    std::to_string(MaxGridCount) + ")");
    if (rows > MaxGridCount)
        throw EInvalidGridOperation("Grid too large: " + std::to_string(rows) + " rows (at most " +
                                    std::to_string(MaxGridCount) + ")");
    if (static_cast<long long>(cols) * rows > MaxGridCells)
        throw EInvalidGridOperation("Grid too large: " + std::to_string(cols) + " columns by " + std::to_string(rows) +
                                    " rows make more than " + std::to_string(MaxGridCells) + " cells");
}

// Allocates first, so that running out of memory leaves the grid as it was.
void TStringGrid::ResizeCells(int cols, int rows)
{
    std::vector<std::vector<std::string>> cells(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        auto& row = cells[static_cast<size_t>(r)];
        row.reserve(static_cast<size_t>(cols));
        if (static_cast<size_t>(r) < FCells.size()) {
            auto& old = FCells[static_cast<size_t>(r)];
            for (int c = 0; c < cols && static_cast<size_t>(c) < old.size(); ++c)
                row.push_back(std::move(old[static_cast<size_t>(c)]));
        }
        row.resize(static_cast<size_t>(cols));
    }
    FCells = std::move(cells);
}

void TStringGrid::SetColCount(int value)
{
    value = std::max(value, 1);
    if (value == FColCount)
        return;
    CheckSize(value, FRowCount);
    ResizeCells(value, FRowCount);
    FColCount = value;
    FFixedCols = std::min(FFixedCols, value - 1);
    ChangeStructure();
}

void TStringGrid::SetRowCount(int value)
{
    value = std::max(value, 1);
    if (value == FRowCount)
        return;
    CheckSize(FColCount, value);
    ResizeCells(FColCount, value);
    FRowCount = value;
    FFixedRows = std::min(FFixedRows, value - 1);
    ChangeStructure();
}

void TStringGrid::SetFixedCols(int value)
{
    if (value < 0)
        throw EInvalidGridOperation("Fixed column count cannot be negative");
    if (value >= FColCount)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    if (value == FFixedCols)
        return;
    FFixedCols = value;
    ChangeStructure();
}

void TStringGrid::SetFixedRows(int value)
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

void TStringGrid::ChangeStructure()
{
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

void TStringGrid::SetDefaultColWidth(int value)
{
    CheckCellSize(value);
    value = std::max(value, 0);
    if (value == FDefaultColWidth)
        return;
    FDefaultColWidth = value;
    if (GridWidget* w = GridOf(this))
        w->ApplySizes();
}

void TStringGrid::SetDefaultRowHeight(int value)
{
    CheckCellSize(value);
    value = std::max(value, 0);
    if (value == FDefaultRowHeight)
        return;
    FDefaultRowHeight = value;
    if (GridWidget* w = GridOf(this))
        w->ApplySizes();
}

void TStringGrid::SetOptions(TGridOptions value)
{
    if (value == FOptions)
        return;
    FOptions = value;
    if (GridWidget* w = GridOf(this)) {
        // Editing changes what the cells allow.
        w->model->Reset();
        ApplyOptions(w, FOptions);
        w->ApplySizes();
        PushCurrent();
        w->UpdateAll();
    }
}

void TStringGrid::SetFixedColor(TColor value)
{
    if (value == FFixedColor)
        return;
    FFixedColor = value;
    if (GridWidget* w = GridOf(this))
        w->UpdateAll();
}

void TStringGrid::SetScrollBars(TScrollStyle value)
{
    if (value == FScrollBars)
        return;
    FScrollBars = value;
    if (GridWidget* w = GridOf(this))
        ApplyScrollBars(w, value);
}

void TStringGrid::CheckCell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        throw EInvalidGridOperation("Grid index out of range (column " + std::to_string(col) + ", row " +
                                    std::to_string(row) + ")");
}

std::string TStringGrid::Cells(int col, int row) const
{
    CheckCell(col, row);
    return FCells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, const std::string& text)
{
    CheckCell(col, row);
    std::string& cell = FCells[static_cast<size_t>(row)][static_cast<size_t>(col)];
    if (cell == text)
        return;
    cell = text;
    if (GridWidget* w = GridOf(this))
        w->model->CellChanged(col, row);
}

void TStringGrid::SetCol(int value)
{
    if (value < FFixedCols || value >= FColCount)
        throw EInvalidGridOperation("Grid index out of range (column " + std::to_string(value) + ")");
    if (value == FCol)
        return;
    FCol = value;
    PushCurrent();
}

void TStringGrid::SetRow(int value)
{
    if (value < FFixedRows || value >= FRowCount)
        throw EInvalidGridOperation("Grid index out of range (row " + std::to_string(value) + ")");
    if (value == FRow)
        return;
    FRow = value;
    PushCurrent();
}

int TStringGrid::LeftCol() const
{
    GridWidget* w = GridOf(this);
    return FFixedCols + (w ? w->horizontalScrollBar()->value() : 0);
}

int TStringGrid::TopRow() const
{
    GridWidget* w = GridOf(this);
    return FFixedRows + (w ? w->verticalScrollBar()->value() : 0);
}

void TStringGrid::PushCurrent()
{
    if (GridWidget* w = GridOf(this))
        w->setCurrentIndex(w->model->index(FRow, FCol));
}

void TStringGrid::CurrentFromUser(int col, int row)
{
    if (col < FFixedCols || row < FFixedRows) {
        PushCurrent();
        return;
    }
    FCol = col;
    FRow = row;
}

TControlPeer* TStringGrid::CreatePeer()
{
    auto* w = new GridWidget(this);
    QObject::connect(w->selectionModel(), &QItemSelectionModel::currentChanged, w,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (current.isValid() && !(ComponentState() & csDestroying))
                             CurrentFromUser(current.column(), current.row());
                     });
    // The client area lies inside the edge and beside the scroll bars.
    return new TControlPeer(this, w, w->viewport());
}

void TStringGrid::SyncPeer()
{
    TWinControl::SyncPeer();
    GridWidget* w = GridOf(this);
    if (!w)
        return;
    w->model->Reset();
    ApplyOptions(w, FOptions);
    ApplyScrollBars(w, FScrollBars);
    w->ApplySizes();
    PushCurrent();
}

void TStringGrid::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this)) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Text, ToQColor(Font()->Color()));
        w->setPalette(palette);
    }
}

void TStringGrid::ColorChanged()
{
    TWinControl::ColorChanged();
    if (GridWidget* w = GridOf(this)) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, ToQColor(Color()));
        w->setPalette(palette);
        w->UpdateAll();
    }
}
