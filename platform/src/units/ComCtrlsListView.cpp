// The list view: one model over the items, shown by a table view with a
// header in vsReport and by a list view in the other styles. Changing
// between the two kinds of view makes the control's window anew.

#include "Accessibility.h"
#include "ComCtrlsPrivate.h"
#include "FocusFramedView.h"
#include "GraphicsPrivate.h"
#include "ImageLink.h"
#include "Peer.h"
#include "Property.h"

#include <ComCtrls.h>
#include <ImgList.h>

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <functional>

namespace {

// The sub-items of an item: every change redraws the item's row.
class SubItemStrings : public TStringList {
public:
    SubItemStrings() = default;
    void Put(int index, const std::string& text) override
    {
        TStringList::Put(index, text);
        Changed();
    }
    void Insert(int index, const std::string& text) override
    {
        TStringList::Insert(index, text);
        Changed();
    }
    void Delete(int index) override
    {
        TStringList::Delete(index);
        Changed();
    }
    void Clear() override
    {
        TStringList::Clear();
        Changed();
    }
    // Empty until the owning item sets it, so edits made before then go unreported instead of
    // calling an empty function.
    std::function<void()> changed;

private:
    void Changed()
    {
        if (changed)
            changed();
    }
};

// With no list, or no image at the index, the result is a null pixmap, which draws nothing.
QPixmap ImagePixmap(const TImageList* list, int index)
{
    if (!list)
        return {};
    const TBitmap* image = list->Image(index);
    return image ? QPixmap::fromImage(ImageOf(*image)) : QPixmap();
}

// A column's alignment as the text's, centred in the row's height.
int CellAlignment(TAlignment a)
{
    const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    return int(h | Qt::AlignVCenter);
}

// Keeps no copy of the items: each call reads the control's own lists. Column 0 is the caption and
// column n is sub-item n - 1. Because rows are read live, a change to the item list has to reach
// the widget through a row notice or a reset.
class ListModel : public HeldModel<QAbstractTableModel> {
public:
    ListModel(TListView* owner, QObject* parent) : HeldModel(parent), view(owner) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : view->Items()->Count(); }
    int columnCount(const QModelIndex& parent) const override
    {
        if (parent.isValid())
            return 0;
        // A report without columns still has one, so captions show: 0 columns give 1, 3 give 3.
        // The other styles show the caption alone.
        return view->ViewStyle() == vsReport ? std::max(1, view->Columns()->Count()) : 1;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The widget can ask for a row it knew before the list shrank; such a row yields nothing
        // rather than an index error.
        if (!index.isValid() || index.row() >= view->Items()->Count())
            return {};
        const TListItem* item = view->Items()->Item(index.row());
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column == 0)
                return QString::fromStdString(item->Caption());
            // An item may have fewer sub-items than there are columns. With one sub-item, column 1
            // shows it and column 2 falls through to empty text.
            if (column - 1 < item->SubItems()->Count())
                return QString::fromStdString(item->SubItems()->Get(column - 1));
            return QString();
        case Qt::DecorationRole:
            // A negative image index means the item has no image.
            if (column != 0 || item->ImageIndex() < 0)
                return {};
            return ImagePixmap(view->ViewStyle() == vsIcon ? view->LargeImages() : view->SmallImages(),
                               item->ImageIndex());
        case Qt::CheckStateRole:
            // An invalid value leaves the check box out altogether; returning Unchecked here would
            // draw an empty box.
            if (column != 0 || !view->Checkboxes())
                return {};
            return item->Checked() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            if (view->ViewStyle() == vsIcon)
                return int(Qt::AlignHCenter | Qt::AlignTop);
            // The first column is left-aligned whatever its Alignment holds, and headerData does
            // the same so that header and cells agree.
            return CellAlignment(column > 0 && column < view->Columns()->Count()
                                     ? view->Columns()->Items(column)->Alignment()
                                     : taLeftJustify);
        }
        case Qt::AccessibleTextRole:
            return data(index, Qt::DisplayRole);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The model reports one column even when the column list is empty, so section 0 can be
        // asked for with no column behind it.
        if (orientation != Qt::Horizontal || section >= view->Columns()->Count())
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(view->Columns()->Items(section)->Caption());
        if (role == Qt::TextAlignmentRole)
            return CellAlignment(section > 0 ? view->Columns()->Items(section)->Alignment() : taLeftJustify);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (index.column() == 0 && !view->ReadOnly())
            result |= Qt::ItemIsEditable;
        if (index.column() == 0 && view->Checkboxes())
            result |= Qt::ItemIsUserCheckable;
        return result;
    }

    // Emits no dataChanged itself: the item's setter calls the view's ItemChanged, which comes
    // back to RowChanged. An edit in the widget thus takes the same path as an assignment in code,
    // sorting and OnChange included.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || index.column() != 0 || index.row() >= view->Items()->Count())
            return false;
        TListItem* item = view->Items()->Item(index.row());
        if (role == Qt::EditRole && !view->ReadOnly()) {
            const std::string text = value.toString().toStdString();
            RunGuarded([&] { item->SetCaption(text); });
            return true;
        }
        if (role == Qt::CheckStateRole && view->Checkboxes()) {
            // Anything but a full check counts as unchecked, a partial check included.
            const bool checked = value.toInt() == Qt::Checked;
            RunGuarded([&] { item->SetChecked(checked); });
            return true;
        }
        return false;
    }

    // Covers the row from the first to the last column, since a caption, an image or any sub-item
    // may have changed.
    void RowChanged(int row)
    {
        emit dataChanged(index(row, 0), index(row, columnCount({}) - 1));
    }

    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1); }

private:
    TListView* view;
};

// Draws an item as the toolkit does, then what the class library adds: the
// selection kept to the caption unless RowSelect, and a dotted
// frame around the focused item while the view has the focus.
class ItemDelegate : public QStyledItemDelegate {
public:
    // The item view is the delegate's parent and so deletes it; the control is merely referred to.
    ItemDelegate(TListView* owner, QAbstractItemView* itemView) : QStyledItemDelegate(itemView), view(owner), host(itemView)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        const bool report = view->ViewStyle() == vsReport;
        // Sub-item cells lose the selected look here. The row stays selected in the selection
        // model; what changes is this copy of the drawing options.
        if (report && !view->RowSelect() && index.column() > 0)
            o.state &= ~QStyle::State_Selected;
        if (view->HideSelection() && !host->hasFocus())
            o.state &= ~QStyle::State_Selected;
        // The table paints a selected row's panel before the cell: a cell
        // shown unselected covers it.
        if ((option.state & QStyle::State_Selected) && !(o.state & QStyle::State_Selected))
            p->fillRect(o.rect, o.palette.brush(host->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
        // Takes away the toolkit's own focus mark, so that the dotted frame below is the one
        // drawn.
        o.state &= ~QStyle::State_HasFocus;
        MakeItemTextReadable(o);
        // Unfocused, the selection stays visible in the inactive colours.
        QStyledItemDelegate::paint(p, o, index);
        const QModelIndex current = host->currentIndex();
        // Compares rows, not indexes: the current index sits in one column, while each cell of a
        // RowSelect row must draw its part of the frame.
        const bool focusedItem = host->hasFocus() && current.isValid() && current.row() == index.row();
        if (focusedItem && (index.column() == 0 || (report && view->RowSelect()))) {
            BeginFocusFrame(p, o, host);
            // The half-pixel inset puts one-pixel lines on pixel centres. A cell of 100 by 20 at
            // the origin gets lines from 0.5 to 99.5 across and 0.5 to 19.5 down.
            const QRectF r = QRectF(o.rect).adjusted(0.5, 0.5, -0.5, -0.5);
            // A whole row has one frame: its cells draw their parts of it.
            const bool row = report && view->RowSelect();
            const bool first = index.column() == 0;
            // Of three cells in a row frame, the first closes the left side, the middle one draws
            // top and bottom alone, and the third closes the right. This holds because the
            // header's sections can't be moved, so column order is screen order.
            const bool last = !row || index.column() == index.model()->columnCount() - 1;
            p->drawLine(r.topLeft(), r.topRight());
            p->drawLine(r.bottomLeft(), r.bottomRight());
            if (first)
                p->drawLine(r.topLeft(), r.bottomLeft());
            if (last)
                p->drawLine(r.topRight(), r.bottomRight());
            p->restore();
        }
    }

private:
    TListView* view;
    QAbstractItemView* host;
};

// A report is a table of rows: the keys move between rows, never between
// the cells of a row, and Tab leaves for the next control.
class ReportWidget : public FocusFramedView<QTableView> {
public:
    ReportWidget()
    {
        // Hidden, the vertical header still decides the height of the rows; ApplyRowHeight sets it
        // there.
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setStretchLastSection(false);
        horizontalHeader()->setSectionsMovable(false);
        horizontalHeader()->setHighlightSections(false);
        setWordWrap(false);
        setTabKeyNavigation(false);
        setCornerButtonEnabled(false);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }

    // Reads the font and the icon size, so it must run after setIconSize. A font 15 pixels high
    // with 16-pixel icons gives rows of 16 + 4 = 20.
    void ApplyRowHeight()
    {
        const int height = std::max(fontMetrics().height(), iconSize().height()) + 4;
        // Lifts the header's own lower limit, so that it doesn't stand against the height computed
        // here.
        verticalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setDefaultSectionSize(height);
    }

protected:
    // Home, End and the vertical moves land in column 0, which keeps the current index on the
    // caption, the one editable cell. An empty report has no place to go and returns an invalid
    // index.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        const int rows = model()->rowCount();
        if (rows == 0)
            return {};
        // With no current item, movement is reckoned from the first row.
        const int row = current.isValid() ? current.row() : 0;
        switch (action) {
        case MoveHome:
            return model()->index(0, 0);
        case MoveEnd:
            return model()->index(rows - 1, 0);
        case MoveLeft:
        case MoveRight:
            // Sideways the report scrolls; the item stays.
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                            (action == MoveLeft ? -1 : 1) * horizontalScrollBar()->singleStep());
            return current;
        // Returning the current index makes these moves stay where they are.
        case MoveNext:
        case MovePrevious:
            return current;
        default: {
            // The toolkit works out the row, page steps included, and its column is dropped. If it
            // finds nowhere to go, the present row is kept.
            QModelIndex next = ScrollAreaCarrier<QTableView>::moveCursor(action, modifiers);
            return next.isValid() ? model()->index(next.row(), 0) : model()->index(row, 0);
        }
        }
    }
};

// Captions differ in length, so each item is measured instead of taking the first one's size for
// all.
class IconWidget : public FocusFramedView<QListView> {
public:
    IconWidget() { setUniformItemSizes(false); }
};

// Null when there is no widget or it is no item view. The methods below take that as nothing to
// update: the values stay in the control and reach the next widget through SyncPeer.
QAbstractItemView* ViewOf(const TListView* list) { return dynamic_cast<QAbstractItemView*>(WidgetOf(list)); }
ListModel* ModelOf(const TListView* list)
{
    QAbstractItemView* v = ViewOf(list);
    return v ? dynamic_cast<ListModel*>(v->model()) : nullptr;
}

} // namespace

// ---- Columns -----------------------------------------------------------------

void TListColumn::SetCaption(const std::string& value)
{
    if (StoreProperty(FCaption, value))
        FOwner->Owner()->ColumnsChanged();
}

void TListColumn::SetWidth(int value)
{
    // A negative width is stored as 0, so -5 and 0 have the same effect.
    if (StoreProperty(FWidth, std::max(value, 0)))
        FOwner->Owner()->ColumnsChanged();
}

void TListColumn::SetAlignment(TAlignment value)
{
    if (StoreProperty(FAlignment, value))
        FOwner->Owner()->ColumnsChanged();
}

// Searches by address, so the answer follows insertions and deletions. A column that isn't in the
// list gives -1.
int TListColumn::Index() const
{
    for (int i = 0; i < FOwner->Count(); ++i)
        if (FOwner->FItems[static_cast<size_t>(i)].get() == this)
            return i;
    return -1;
}

TListColumns::~TListColumns() = default;

TListColumn* TListColumns::Add()
{
    // The list owns the column through a pointer, so the address returned stays valid when later
    // additions make the vector grow.
    TListColumn* column = FItems.emplace_back(std::make_unique<TListColumn>(this)).get();
    FOwner->ColumnsChanged();
    return column;
}

TListColumn* TListColumns::Items(int index) const
{
    CheckIndex(index, Count());
    return FItems[static_cast<size_t>(index)].get();
}

void TListColumns::Delete(int index)
{
    CheckIndex(index, Count());
    FItems.erase(FItems.begin() + index);
    FOwner->ColumnsChanged();
}

void TListColumns::Clear()
{
    // An empty list returns early and spares the widget a needless reset.
    if (FItems.empty())
        return;
    FItems.clear();
    FOwner->ColumnsChanged();
}

// ---- Items -------------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : FOwner(owner)
{
    auto strings = std::make_unique<SubItemStrings>();
    // Set while the concrete type is still at hand. Capturing this is sound because the item owns
    // the strings, and the callback goes when they do.
    strings->changed = [this] { SubItemsChanged(); };
    FSubItems = std::move(strings);
}

TListItem::~TListItem() = default;

// The order is redraw, sort, then OnChange, so a handler sees the item at its sorted place. A
// changed caption sorts by caption even if the user last sorted by another column.
void TListItem::SetCaption(const std::string& value)
{
    if (!StoreProperty(FCaption, value))
        return;
    TListView* view = FOwner->Owner();
    view->ItemChanged(this);
    if (view->SortType() != stNone)
        view->AlphaSort();
    if (view->OnChange)
        view->OnChange(view, this, ctText);
}

void TListItem::SetSubItems(const TStrings* value) { FSubItems->Assign(value); }

// A sub-item edit redraws the row but neither sorts again nor raises OnChange, unlike a caption
// edit.
void TListItem::SubItemsChanged() { FOwner->Owner()->ItemChanged(this); }

void TListItem::SetImageIndex(int value)
{
    if (!StoreProperty(FImageIndex, value))
        return;
    TListView* view = FOwner->Owner();
    view->ItemChanged(this);
    if (view->OnChange)
        view->OnChange(view, this, ctImage);
}

void TListItem::SetChecked(bool value)
{
    if (!StoreProperty(FChecked, value))
        return;
    TListView* view = FOwner->Owner();
    view->ItemChanged(this);
    if (view->OnChange)
        view->OnChange(view, this, ctState);
}

void TListItem::SetSelected(bool value)
{
    TListView* view = FOwner->Owner();
    // Selecting in single-selection mode goes through the view, which first deselects the others.
    // Deselecting, or selecting with MultiSelect, touches this item alone and then brings the
    // widget in line.
    if (value && !view->MultiSelect()) {
        view->SetSelected(this);
        return;
    }
    view->SelectItem(this, value, true);
    view->PushSelection();
}

int TListItem::Index() const { return FOwner->IndexOf(this); }

TListView* TListItem::ListView() const { return FOwner->Owner(); }

// Destroys this item, so nothing of it may be used after the call.
void TListItem::Delete() { FOwner->Delete(Index()); }

TListItems::~TListItems() = default;

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index)
{
    // The end is a valid place to insert: with 3 items, 0 to 3 are accepted, and Add passes 3.
    CheckIndex(index, Count() + 1);
    auto item = std::make_unique<TListItem>(this);
    TListItem* result = item.get();
    // Sorted, the new item may not stay where it is put: the widget asks again.
    const bool told = FOwner->SortType() == stNone && FOwner->BeginRows(true, index);
    // The vector has to change between BeginRows and EndRows, as the toolkit's model rules
    // require. When BeginRows was not used or declined, ItemsChanged resets the whole model
    // instead.
    FItems.insert(FItems.begin() + index, std::move(item));
    if (told)
        FOwner->EndRows(true);
    else
        FOwner->ItemsChanged();
    return result;
}

TListItem* TListItems::Item(int index) const
{
    CheckIndex(index, Count());
    return FItems[static_cast<size_t>(index)].get();
}

// A linear search, which makes TListItem::Index and each ItemChanged cost time in proportion to
// the number of items.
int TListItems::IndexOf(const TListItem* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

void TListItems::Delete(int index)
{
    CheckIndex(index, Count());
    // Taking the item out of its slot first keeps it alive until this method returns, after the
    // widget has been told that the row is gone.
    std::unique_ptr<TListItem> item = std::move(FItems[static_cast<size_t>(index)]);
    const bool told = FOwner->BeginRows(false, index);
    FItems.erase(FItems.begin() + index);
    if (told)
        FOwner->EndRows(false);
    else
        FOwner->ItemsChanged();
}

void TListItems::Clear()
{
    if (FItems.empty())
        return;
    // The old items are held here until the end, so they are destroyed after the widget has been
    // reset to no rows.
    std::vector<std::unique_ptr<TListItem>> items = std::move(FItems);
    // A moved-from vector has no promised content; clearing it makes the count 0 for the reset
    // that follows.
    FItems.clear();
    FOwner->ItemsChanged();
}

// Calls nest, and the outermost one holds the model. Until the matching EndUpdate, changes to
// items are stored without telling the widget.
void TListItems::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        FOwner->HoldModel(true);
}

void TListItems::EndUpdate()
{
    // After two BeginUpdate calls the first EndUpdate lowers the count to 1 and does nothing more;
    // the second does the work. An EndUpdate without a BeginUpdate is ignored.
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        // The count is already 0 here, which SortIfNeeded and ItemsChanged both test before
        // acting. The model is released first so that their resets reach the widget.
        FOwner->HoldModel(false);
        FOwner->SortIfNeeded();
        FOwner->ItemsChanged();
    }
}

// ---- TListView ---------------------------------------------------------------

TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner), FColumns(std::make_unique<TListColumns>(this)), FItems(std::make_unique<TListItems>(this)),
      FImageChangeLink(std::make_unique<TChangeLink>()), FLargeImageChangeLink(std::make_unique<TChangeLink>())
{
    FWidth = 250;
    FHeight = 150;
    TControl::SetColor(clWindow);
    SetTabStop(true);
    // Both image links share one handler, which works out anew which list the present style uses.
    FImageChangeLink->OnChange = TNotifyEvent::Bind<&TListView::ImageListChange>(this);
    FLargeImageChangeLink->OnChange = TNotifyEvent::Bind<&TListView::ImageListChange>(this);
}

TListView::~TListView()
{
    // Marks the control as being destroyed. The selection, header and image-list paths test that
    // mark and stay quiet while the widget is taken down.
    Destroying();
    // The widget reads the items until it is gone.
    DestroyComponents();
    DestroyHandle();
    FImageChangeLink.reset();
    FLargeImageChangeLink.reset();
    if (FSmallImages)
        RemoveFreeNotification(FSmallImages);
    // One list may serve as both small and large images; its notification is then removed once.
    if (FLargeImages && FLargeImages != FSmallImages)
        RemoveFreeNotification(FLargeImages);
}

void TListView::SetViewStyle(TViewStyle value)
{
    if (value == FViewStyle)
        return;
    // From vsIcon to vsList the widget is kept; from vsReport to vsIcon, or back, it has to be
    // replaced.
    const bool kindChanges = (value == vsReport) != (FViewStyle == vsReport);
    // Stored before the widget is remade, because CreatePeer picks the kind of widget by this
    // field.
    FViewStyle = value;
    if (!HandleAllocated())
        return;
    if (kindChanges) {
        // A report and the other styles are different widgets.
        DestroyHandle();
        UpdatePeer();
        return;
    }
    // The reset makes the widget ask again for images and alignment, which depend on the style. It
    // also drops the widget's selection, so PushSelection follows.
    if (ListModel* m = ModelOf(this))
        m->Reset();
    ApplyStyle();
    PushSelection();
}

void TListView::SetRowSelect(bool value)
{
    // The delegate reads RowSelect each time it paints, so a repaint is enough.
    SetProperty<QAbstractItemView>(this, FRowSelect, value, [](QAbstractItemView* v, bool) { v->viewport()->update(); });
}

void TListView::SetMultiSelect(bool value)
{
    if (!StoreProperty(FMultiSelect, value))
        return;
    // Keeps the first selected item in list order: of rows 2, 5 and 7, row 2 stays and the others
    // are reported as deselected. This comes before the widget's selection mode changes.
    if (!value && SelCount() > 1)
        SetSelected(Selected());
    ApplyStyle();
}

void TListView::SetReadOnly(bool value)
{
    if (StoreProperty(FReadOnly, value))
        ApplyStyle();
}

void TListView::SetGridLines(bool value)
{
    // Grid lines exist in the report's table alone. In another style the value waits in the field
    // until ApplyStyle hands it to a new report.
    SetProperty<QTableView>(this, FGridLines, value, &QTableView::setShowGrid);
}

void TListView::SetCheckboxes(bool value)
{
    // Check boxes alter the flags and the drawing of every row, so the model is reset instead of
    // redrawn row by row.
    if (StoreProperty(FCheckboxes, value))
        ItemsChanged();
}

void TListView::SetColumnClick(bool value)
{
    if (StoreProperty(FColumnClick, value))
        ApplyStyle();
}

void TListView::SetHideSelection(bool value)
{
    SetProperty<QAbstractItemView>(this, FHideSelection, value, [](QAbstractItemView* v, bool) { v->viewport()->update(); });
}

void TListView::SetShowColumnHeaders(bool value)
{
    if (StoreProperty(FShowColumnHeaders, value))
        ApplyStyle();
}

void TListView::SetSortType(TSortType value)
{
    // Turning sorting off leaves the items in their present order.
    if (StoreProperty(FSortType, value))
        SortIfNeeded();
}

void TListView::SetSmallImages(TImageList* value)
{
    TImageList* old = FSmallImages;
    if (!LinkImages(this, FImageChangeLink.get(), FSmallImages, value))
        return;
    // A free notification is not counted: the large images still need it.
    if (old && old == FLargeImages)
        FreeNotification(old);
    ImageListChange(nullptr);
}

void TListView::SetLargeImages(TImageList* value)
{
    TImageList* old = FLargeImages;
    if (!LinkImages(this, FLargeImageChangeLink.get(), FLargeImages, value))
        return;
    // The mirror of SetSmallImages: the list dropped here may still be in use as the small images,
    // so its notification is asked for again.
    if (old && old == FSmallImages)
        FreeNotification(old);
    ImageListChange(nullptr);
}

void TListView::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    bool changed = false;
    // Two separate tests, since the same list may fill both roles and both pointers must be
    // cleared. They are cleared before ImageListChange, which reads them by way of ApplyStyle.
    if (component == FSmallImages) {
        FSmallImages = nullptr;
        changed = true;
    }
    if (component == FLargeImages) {
        FLargeImages = nullptr;
        changed = true;
    }
    if (changed && !(ComponentState() & csDestroying))
        ImageListChange(nullptr);
}

void TListView::ImageListChange(TObject*)
{
    // An image list can change its size as well as its pictures, so icon size and row height are
    // set again before the repaint.
    ApplyStyle();
    if (QAbstractItemView* v = ViewOf(this))
        v->viewport()->update();
}

// With several items selected, this is the first in list order, not the one selected last.
TListItem* TListView::Selected() const
{
    for (const auto& item : FItems->FItems)
        if (item->FSelected)
            return item.get();
    return nullptr;
}

void TListView::SetSelected(TListItem* item)
{
    // Deselections first, then the new one, as the user's click reports them.
    std::vector<TListItem*> all;
    // SelectItem runs event handlers, and a handler that adds items would invalidate iterators
    // into the list; the loop below therefore walks a copy.
    for (const auto& i : FItems->FItems)
        all.push_back(i.get());
    for (TListItem* other : all)
        if (other != item)
            SelectItem(other, false, true);
    if (item)
        SelectItem(item, true, true);
    PushSelection();
    // During an update the widget's rows may not match the items, so the current index is left
    // alone. NoUpdate moves the focus without altering the selection just pushed.
    if (item && FItems->FUpdateCount == 0)
        if (QAbstractItemView* v = ViewOf(this)) {
            FPushing = true;
            v->selectionModel()->setCurrentIndex(v->model()->index(item->Index(), 0), QItemSelectionModel::NoUpdate);
            FPushing = false;
        }
}

int TListView::SelCount() const
{
    return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                          [](const auto& item) { return item->FSelected; }));
}

int TListView::ItemIndex() const
{
    TListItem* item = Selected();
    return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int value)
{
    // Any negative index clears the selection; one past the end meets the range check in Item.
    if (value < 0) {
        SetSelected(nullptr);
        return;
    }
    SetSelected(FItems->Item(value));
}

// The focus lives in the widget, not in the items, so without a widget there is none. The row is
// checked against the count because the list may have shrunk during an update.
TListItem* TListView::ItemFocused() const
{
    QAbstractItemView* v = ViewOf(this);
    if (!v)
        return nullptr;
    QModelIndex current = v->currentIndex();
    return current.isValid() && current.row() < FItems->Count() ? FItems->Item(current.row()) : nullptr;
}

// Changes the item's flag and raises the events, but leaves the widget alone: callers follow up
// with PushSelection. An item already in the wanted state raises nothing.
void TListView::SelectItem(TListItem* item, bool selected, bool raise)
{
    if (!StoreProperty(item->FSelected, selected))
        return;
    if (raise && OnSelectItem)
        OnSelectItem(this, item, selected);
    if (raise && OnChange)
        OnChange(this, item, ctState);
}

void TListView::PushSelection()
{
    QAbstractItemView* v = ViewOf(this);
    ListModel* m = ModelOf(this);
    if (!v || !m || FItems->FUpdateCount > 0)
        return;
    QItemSelection selection;
    // Each range spans the whole row, for example (2, 0) to (2, 2) with three columns.
    // SelectionFromUser asks isRowSelected, which wants all the row's cells selected.
    for (int row = 0; row < FItems->Count(); ++row)
        if (FItems->Item(row)->FSelected)
            selection.select(m->index(row, 0), m->index(row, m->columnCount({}) - 1));
    // The toolkit signals this change just as it does a click. The flag makes SelectionFromUser
    // ignore it, so no event is raised twice.
    FPushing = true;
    v->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    FPushing = false;
    v->viewport()->update();
}

// The way back from PushSelection: compares the widget's rows with the items' flags and reports
// the differences. They are collected before any handler runs, since a handler may itself change
// the selection.
void TListView::SelectionFromUser()
{
    QAbstractItemView* v = ViewOf(this);
    if (FPushing || !v || (ComponentState() & csDestroying))
        return;
    QItemSelectionModel* s = v->selectionModel();
    std::vector<TListItem*> gone, come;
    for (int row = 0; row < FItems->Count(); ++row) {
        TListItem* item = FItems->Item(row);
        const bool now = s->isRowSelected(row, QModelIndex());
        // A click that moves the selection from row 1 to row 4 puts item 1 in gone and item 4 in
        // come.
        if (now != item->FSelected)
            (now ? come : gone).push_back(item);
    }
    for (TListItem* item : gone) {
        // Stored before the handlers run, so they read the new state. No PushSelection is needed,
        // as the widget already shows it.
        item->FSelected = false;
        RunGuarded([&] {
            if (OnSelectItem)
                OnSelectItem(this, item, false);
            if (OnChange)
                OnChange(this, item, ctState);
        });
    }
    for (TListItem* item : come) {
        item->FSelected = true;
        RunGuarded([&] {
            if (OnSelectItem)
                OnSelectItem(this, item, true);
            if (OnChange)
                OnChange(this, item, ctState);
        });
    }
}

void TListView::ItemsChanged()
{
    // Changes within an update are not shown one at a time; EndUpdate calls here once at the end.
    if (FItems->FUpdateCount > 0)
        return;
    ListModel* m = ModelOf(this);
    if (!m)
        return;
    m->Reset();
    // A reset clears the toolkit's selection; the items' flags are the lasting record and restore
    // it.
    PushSelection();
}

void TListView::HoldModel(bool hold)
{
    if (ListModel* m = ModelOf(this))
        m->Hold(hold);
}

// True means the toolkit has been told and EndRows must follow, since FPushing stays set until
// then. False, with no widget or during an update, sends the caller to ItemsChanged.
bool TListView::BeginRows(bool insert, int row)
{
    ListModel* m = ModelOf(this);
    if (!m || FItems->FUpdateCount > 0)
        return false;
    // The selection follows the rows; nothing the user did.
    FPushing = true;
    m->BeginRows(insert, QModelIndex(), row);
    return true;
}

void TListView::EndRows(bool insert)
{
    if (ListModel* m = ModelOf(this))
        m->EndRows(insert);
    FPushing = false;
    // When a row goes, the toolkit may select a neighbour by itself; pushing the items' flags
    // undoes that. An insertion just shifts the rows already selected.
    if (!insert)
        PushSelection();
}

void TListView::ItemChanged(TListItem* item)
{
    if (FItems->FUpdateCount > 0)
        return;
    if (ListModel* m = ModelOf(this))
        m->RowChanged(item->Index());
}

void TListView::ColumnsChanged()
{
    QAbstractItemView* v = ViewOf(this);
    ListModel* m = ModelOf(this);
    if (!v || !m)
        return;
    // The reset comes first because the header has to know its sections before ApplyStyle can size
    // them. The selection comes last, as its ranges depend on the new column count.
    m->Reset();
    ApplyStyle();
    PushSelection();
}

void TListView::SortIfNeeded()
{
    if (FSortType != stNone && FItems->FUpdateCount == 0)
        AlphaSort();
}

// Sorts by caption, ascending, and leaves the column and direction remembered for header clicks as
// they were.
void TListView::AlphaSort() { Reorder(0, false); }

void TListView::SortByColumn(int column, bool descending)
{
    FSortColumn = column;
    FSortDescending = descending;
    Reorder(column, descending);
}

// Sorts the item list itself, so Index values change. Column 0 or less compares captions and
// column 2 compares sub-item 1; an item lacking that sub-item counts as empty text.
void TListView::Reorder(int column, bool descending)
{
    auto key = [column](const TListItem& item) {
        if (column <= 0)
            return QString::fromStdString(item.Caption());
        return column - 1 < item.SubItems()->Count() ? QString::fromStdString(item.SubItems()->Get(column - 1))
                                                     : QString();
    };
    auto& items = FItems->FItems;
    // The focused item keeps the focus wherever it goes.
    TListItem* focused = ItemFocused();
    // Stable and strict both ways, so items that compare equal keep their order. Captions b, A, a
    // become A, a, b ascending and b, A, a descending.
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        const int order = QString::compare(key(*a), key(*b), Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
    // Within an update the items are in order already; the widget learns of it at EndUpdate.
    if (FItems->FUpdateCount > 0)
        return;
    ItemsChanged();
    // The reset in ItemsChanged loses the current index. It is set again from the item remembered
    // before the sort, because its old row may now hold another item.
    if (QAbstractItemView* v = ViewOf(this); v && focused) {
        FPushing = true;
        v->selectionModel()->setCurrentIndex(v->model()->index(focused->Index(), 0), QItemSelectionModel::NoUpdate);
        FPushing = false;
    }
}

void TListView::HeaderClicked(int section)
{
    if (section < 0 || section >= FColumns->Count())
        return;
    TListColumn* column = FColumns->Items(section);
    if (OnColumnClick)
        RunGuarded([&] { OnColumnClick(this, column); });
    // The handler may have begun to destroy the control, in which case sorting would be pointless.
    if (ComponentState() & csDestroying)
        return;
    // A first click on column 2 sorts ascending, a second descending, a third ascending again.
    // Another column starts ascending.
    const bool descending = FSortColumn == section && !FSortDescending;
    RunGuarded([&] { SortByColumn(section, descending); });
    // The view is looked up again here, as the handler may have replaced it. This call just draws
    // the arrow, the sorting being done above.
    if (auto* table = dynamic_cast<QTableView*>(ViewOf(this)))
        table->horizontalHeader()->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Carries the stored properties over to the widget. It can be repeated freely, so setters call it
// whole, and SyncPeer calls it for a new widget.
void TListView::ApplyStyle()
{
    QAbstractItemView* v = ViewOf(this);
    if (!v)
        return;
    v->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    const TImageList* images = FViewStyle == vsIcon ? FLargeImages : FSmallImages;
    // Without an image list the size falls back to 32 by 32 for vsIcon and 16 by 16 otherwise,
    // which keeps row and grid sizes sensible.
    const QSize iconSize = images ? QSize(images->Width(), images->Height())
                                  : (FViewStyle == vsIcon ? QSize(32, 32) : QSize(16, 16));
    v->setIconSize(iconSize);
    if (auto* report = dynamic_cast<ReportWidget*>(v)) {
        report->setShowGrid(FGridLines);
        report->setGridStyle(Qt::SolidLine);
        // Comes after setIconSize, whose value it reads.
        report->ApplyRowHeight();
        QHeaderView* header = report->horizontalHeader();
        header->setVisible(FShowColumnHeaders);
        header->setSectionsClickable(FColumnClick);
        // A negative sort column means that no column has been sorted by, so no arrow is shown.
        header->setSortIndicatorShown(FColumnClick && FSortColumn >= 0);
        for (int i = 0; i < FColumns->Count(); ++i)
            header->resizeSection(i, FColumns->Items(i)->Width());
    }
    if (auto* list = dynamic_cast<QListView*>(v)) {
        list->setViewMode(FViewStyle == vsIcon ? QListView::IconMode : QListView::ListMode);
        // vsList fills a column downwards before starting the next; the other styles fill a line
        // from left to right.
        list->setFlow(FViewStyle == vsList ? QListView::TopToBottom : QListView::LeftToRight);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setMovement(QListView::Static);
        list->setSpacing(FViewStyle == vsIcon ? 4 : 1);
        // Leaves room for an icon and two lines of caption. With 32-pixel icons and a font 15 high
        // the cell is max(64, 72) = 72 wide and 32 + 30 + 8 = 70 high; 48-pixel icons give 80 by
        // 86.
        if (FViewStyle == vsIcon)
            list->setGridSize(QSize(std::max(iconSize.width() + 32, 72), iconSize.height() + 2 * list->fontMetrics().height() + 8));
        else
            list->setGridSize(QSize());
    }
}

TControlPeer* TListView::CreatePeer()
{
    QAbstractItemView* view = nullptr;
    if (FViewStyle == vsReport) {
        auto* tree = new ReportWidget();
        // The widget is the connection's context, so the connection ends with it and can't outlive
        // a change of style.
        QObject::connect(tree->horizontalHeader(), &QHeaderView::sectionClicked, tree, [this](int section) {
            if (!(ComponentState() & csDestroying))
                HeaderClicked(section);
        });
        // Keeps the column's width in step when the user drags its edge. The field is written
        // directly because SetWidth would reset the model in the middle of the drag. Sizes set by
        // SyncPeer are skipped through FPushing.
        QObject::connect(tree->horizontalHeader(), &QHeaderView::sectionResized, tree, [this](int section, int, int size) {
            if (!FPushing && section < FColumns->Count())
                FColumns->Items(section)->FWidth = size;
        });
        view = tree;
    } else {
        view = new IconWidget();
    }
    // The widget is the model's parent, so destroying the window destroys both, while the items
    // remain with the control.
    auto* model = new ListModel(this, view);
    view->setModel(model);
    view->setItemDelegate(new ItemDelegate(this, view));
    // Connected after setModel, which creates the selection model; a connection made earlier would
    // have none to attach to.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [this] { SelectionFromUser(); });
    // The focus frame can span a whole row, so moving the focus repaints the view rather than the
    // two cells concerned.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [view] { view->viewport()->update(); });
    // The client area lies inside the edge and beside the scroll bars.
    return new TControlPeer(this, view, view->viewport());
}

TPoint TListView::ClientOrigin() const
{
    auto* view = dynamic_cast<QAbstractScrollArea*>(WidgetOf(this));
    if (!view)
        return TWinControl::ClientOrigin();
    // Measured inside the frame but above the header, so in a report the origin is the header's
    // top left corner, not the first row's.
    const QPoint origin = view->mapToGlobal(view->contentsRect().topLeft());
    return TPoint{origin.x(), origin.y()};
}

void TListView::SyncPeer()
{
    TWinControl::SyncPeer();
    ListModel* m = ModelOf(this);
    if (!m)
        return;
    m->Reset();
    // While the stored widths are applied, the header's resize signals must not write back into
    // the columns. FPushing is a plain flag that PushSelection leaves false, so the selection is
    // pushed after this stretch, not within it.
    FPushing = true;
    ApplyStyle();
    FPushing = false;
    PushSelection();
}

void TListView::FontChanged()
{
    TWinControl::FontChanged();
    // The base class runs first, then the font's colour goes in as the palette's text colour,
    // since a toolkit font carries none.
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::Text, Font()->Color());
}

void TListView::ColorChanged()
{
    TWinControl::ColorChanged();
    // Base is the role that ItemDelegate fills with when it covers a selected row's panel, so that
    // patch follows the control's colour too.
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::Base, Color());
}
