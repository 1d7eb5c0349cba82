// The list box over QListWidget, and what it shares with the combo box: the
// items over the widget's model and the colours of a list field. The widget
// holds the items and the selection; the control keeps them in fields only
// while it has no widget (before its window is made, or after it went with a
// parent that has none).

#include "ListsPrivate.h"

#include "ClientEdge.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"
#include "ReadableText.h"

#include <StdCtrls.h>

#include <QAbstractItemView>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <utility>

// ---- Colours ------------------------------------------------------------------

void SetFieldColours(QWidget* widget, TColor colour, TColor fontColour)
{
    QPalette palette = widget->palette();
    const QColor base = ToQColor(colour);
    const QColor text = ReadableOn(ToQColor(fontColour), base);
    const QColor highlight = ToQColor(clHighlight);
    const QColor highlighted = ReadableOn(ToQColor(clHighlightText), highlight);
    // The Disabled group keeps what the widget's palette already holds, so these colours show
    // while the field is enabled, with or without the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
        // A pick-only combo box draws its box as a button, in the field's colours.
        palette.setColor(group, QPalette::Button, base);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, highlighted);
    }
    widget->setPalette(palette);
}

// Rectangles under two units either way get no frame. The painter's pen and brush are put back, so
// a caller can go on drawing with its own.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour)
{
    if (rect.width() < 2 || rect.height() < 2)
        return;
    painter.save();
    // A one-unit pen along the middle of the edge units: the frame lies
    // inside the rectangle, whole, at any pixel ratio.
    painter.setPen(QPen(colour, 1, Qt::DotLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // A rectangle of 10 by 5 at the origin gives lines from 0.5 to 9.5 across and 0.5 to 4.5 down.
    // The pen reaches half a unit to each side, so it covers 0 to 1 and 9 to 10.
    painter.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

// ---- The items ------------------------------------------------------------------

void CheckItemIndex(int index, int limit)
{
    // The limit itself is allowed: callers pass Count() - 1 to name an existing item and Count()
    // for a place to insert. For an empty list Count() - 1 is -1, so no index passes.
    if (index < 0 || index > limit)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Add and Sort both order by this, so an item added to a sorted list lands where a sort would
// accept it. "apple" and "Apple" compare as equal.
int CompareItems(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
}

// The model is asked for anew at each use and not kept, because the widget comes and goes during
// the control's life. A null answer sends the call to FPending instead. The pushing flag belongs
// to the control and is taken by reference, so both sides see the same one.
TListControlItems::TListControlItems(std::function<QAbstractItemModel*()> model, std::function<bool()> sorted,
                                     bool& pushing)
    : FModel(std::move(model)), FSorted(std::move(sorted)), FPushing(pushing)
{
}


int TListControlItems::Count() const
{
    if (QAbstractItemModel* model = FModel())
        return model->rowCount();
    return static_cast<int>(FPending.size());
}

std::string TListControlItems::Get(int index) const
{
    CheckItemIndex(index, Count() - 1);
    if (QAbstractItemModel* model = FModel())
        return model->index(index, 0).data(Qt::DisplayRole).toString().toStdString();
    return FPending[static_cast<size_t>(index)];
}

void TListControlItems::Put(int index, const std::string& text)
{
    CheckItemIndex(index, Count() - 1);
    if (QAbstractItemModel* model = FModel()) {
        // Changing the model can make the widget report a selection change. TListBox::UserSelected
        // looks at this flag and raises no OnClick while it is set.
        Pushing push(FPushing);
        model->setData(model->index(index, 0), QString::fromStdString(text), Qt::DisplayRole);
    } else {
        FPending[static_cast<size_t>(index)] = text;
    }
    Changed();
}

void TListControlItems::Insert(int index, const std::string& text)
{
    // Count() is a valid place here and appends.
    CheckItemIndex(index, Count());
    if (QAbstractItemModel* model = FModel()) {
        Pushing push(FPushing);
        model->insertRow(index);
        model->setData(model->index(index, 0), QString::fromStdString(text), Qt::DisplayRole);
    } else {
        FPending.insert(FPending.begin() + index, text);
    }
    Changed();
}

int TListControlItems::Add(const std::string& text)
{
    int index = Count();
    if (FSorted()) {
        // After the last item that sorts before or with it, as a sorted list adds.
        int low = 0, high = index;
        // Needs items already in CompareItems order. Adding "C" to a, c, c, e: middle 2 holds "c",
        // which compares equal, so low becomes 3; middle 3 holds "e", so high becomes 3, and the
        // item goes in at 3.
        while (low < high) {
            int middle = (low + high) / 2;
            if (CompareItems(Get(middle), text) <= 0)
                low = middle + 1;
            else
                high = middle;
        }
        index = low;
    }
    Insert(index, text);
    return index;
}

void TListControlItems::Delete(int index)
{
    CheckItemIndex(index, Count() - 1);
    if (QAbstractItemModel* model = FModel()) {
        Pushing push(FPushing);
        model->removeRow(index);
    } else {
        FPending.erase(FPending.begin() + index);
    }
    Changed();
}

void TListControlItems::Clear()
{
    if (QAbstractItemModel* model = FModel()) {
        Pushing push(FPushing);
        model->removeRows(0, model->rowCount());
    } else {
        FPending.clear();
    }
    Changed();
}

// Sorts a copy and writes back the texts that differ, so rows stay where they are and texts move
// between them. From b, a, c, rows 0 and 1 are written and row 2 is left alone. The stable sort
// keeps items that differ just in case in their earlier order.
void TListControlItems::Sort()
{
    std::vector<std::string> items;
    for (int i = 0; i < Count(); ++i)
        items.push_back(Get(i));
    std::stable_sort(items.begin(), items.end(),
                     [](const std::string& a, const std::string& b) { return CompareItems(a, b) < 0; });
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (Get(i) != items[static_cast<size_t>(i)])
            Put(i, items[static_cast<size_t>(i)]);
}

// Hands the kept items over to a new widget and empties FPending, as the model holds them from
// then on. The widget's own rows are removed first, so a second call with no TakeBack in between
// would leave the list empty.
void TListControlItems::PushToWidget()
{
    QAbstractItemModel* model = FModel();
    if (!model)
        return;
    Pushing push(FPushing);
    model->removeRows(0, model->rowCount());
    model->insertRows(0, static_cast<int>(FPending.size()));
    for (int i = 0; i < static_cast<int>(FPending.size()); ++i)
        model->setData(model->index(i, 0), QString::fromStdString(FPending[static_cast<size_t>(i)]), Qt::DisplayRole);
    FPending.clear();
}

// The model is passed in because this runs from the widget's destructor, when the lookup through
// FModel can't be relied on to find it. Changed is not called; the caller restores the selection
// fields itself.
void TListControlItems::TakeBack(QAbstractItemModel* model)
{
    FPending.clear();
    for (int i = 0; i < model->rowCount(); ++i)
        FPending.push_back(model->index(i, 0).data(Qt::DisplayRole).toString().toStdString());
}

void TListControlItems::Changed()
{
    if (OnChanged)
        OnChanged();
}

// ---- TListBox -------------------------------------------------------------------

namespace {

// Every item as high as the list box says.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Kept equal to the control's FItemHeight by CreatePeer and SetItemHeight.
    int height = 16;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height);
        return size;
    }
};

class ListBoxWidget : public ScrollAreaCarrier<QListWidget> {
public:
    ListBoxWidget()
    {
        SetSunkenClientEdge(this);
        // The view does not take ownership of a delegate, so it can be a plain member.
        setItemDelegate(&delegate);
        setUniformItemSizes(true);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }

    ~ListBoxWidget() override
    {
        // The signals are cut first, so that tearing down the list can't call into the control.
        // onGoing then runs while the QListWidget base, with its items and selection, still exists
        // to be read.
        for (const QMetaObject::Connection& c : connections)
            QObject::disconnect(c);
        if (onGoing)
            onGoing(this);
    }

    ItemHeightDelegate delegate;
    std::vector<QMetaObject::Connection> connections;
    std::function<void(ListBoxWidget*)> onGoing;
    std::function<void()> onResized;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        // The base goes first, so that onResized works out column widths from the new size.
        ScrollAreaCarrier<QListWidget>::resizeEvent(e);
        if (onResized)
            onResized();
    }

    // The item with the focus has a dotted frame while the list has the
    // focus, as the class library's list box draws it.
    void paintEvent(QPaintEvent* e) override
    {
        ScrollAreaCarrier<QListWidget>::paintEvent(e);
        if (!hasFocus())
            return;
        QRect frame;
        QColor colour = palette().color(QPalette::Text);
        if (QListWidgetItem* item = currentItem()) {
            frame = visualItemRect(item);
            if (item->isSelected())
                colour = palette().color(QPalette::HighlightedText);
        } else {
            // An empty list, or nothing picked: the frame goes round the first row's place.
            frame = QRect(0, 0, viewport()->width(), delegate.height);
        }
        // Painted after the base class has finished, so the frame lies over the item's background
        // and text.
        QPainter painter(viewport());
        DrawFocusFrame(painter, frame, colour);
    }
};

ListBoxWidget* ListOf(const TListBox* list) { return dynamic_cast<ListBoxWidget*>(WidgetOf(list)); }

} // namespace

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TListControlItems>(
          [this]() -> QAbstractItemModel* {
              ListBoxWidget* list = ListOf(this);
              return list ? list->model() : nullptr;
          },
          [this] { return FSorted; }, FPushing))
{
    FWidth = 121;
    FHeight = 97;
    TControl::SetColor(clWindow);
    SetTabStop(true);
    FItems->OnChanged = [this] {
        // Without a widget, the selection follows the items as the widget's would.
        if (!ListOf(this)) {
            // Keeps one flag for each item, which Selected, SetSelected and SetItemIndex rely on
            // when they index this vector after checking against Count(). New places start
            // unselected. With index 4 of five items, Clear leaves no flags and index -1.
            FPendingSelected.resize(static_cast<size_t>(FItems->Count()));
            if (FPendingIndex >= FItems->Count())
                FPendingIndex = -1;
        }
    };
}

TListBox::~TListBox()
{
    // Destroying comes first because onGoing and UserSelected test csDestroying. The widget is
    // destroyed here and not left to the base destructor, since its callbacks use fields of this
    // class.
    Destroying();
    DestroyComponents();
    DestroyHandle();
}

TStrings* TListBox::Items() const { return FItems.get(); }

void TListBox::SetItems(const TStrings* items) { FItems->Assign(items); }

int TListBox::ItemIndex() const
{
    if (ListBoxWidget* list = ListOf(this))
        return list->currentRow();
    return FPendingIndex;
}

void TListBox::SetItemIndex(int value)
{
    // The items may not have been read yet, so the index can't be checked; Loaded applies it.
    if (ComponentState() & (csLoading | csReading)) {
        FLoadedIndex = value;
        return;
    }
    // -1 means no item and skips the check; other negative values throw.
    if (value != -1)
        CheckItemIndex(value, FItems->Count() - 1);
    ListBoxWidget* list = ListOf(this);
    if (!list) {
        FPendingIndex = value;
        if (!FMultiSelect)
            std::fill(FPendingSelected.begin(), FPendingSelected.end(), false);
        if (!FMultiSelect && value >= 0)
            FPendingSelected[static_cast<size_t>(value)] = true;
        return;
    }
    FPushing = true;
    if (value < 0) {
        if (!FMultiSelect)
            list->clearSelection();
        // NoUpdate moves the current row without touching the selection. With MultiSelect the
        // current item and the selected ones are independent, so the selection must survive this.
        list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    } else {
        list->setCurrentRow(value, FMultiSelect ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(value));
    }
    FPushing = false;
}

void TListBox::Loaded()
{
    // Must come before SetItemIndex, which just stores the value again while the component counts
    // as loading.
    TWinControl::Loaded();
    const int index = FLoadedIndex;
    // -2 lies below the range tested next, so a later call applies nothing. A stored -1 passes and
    // clears the index; a 5 with three items is dropped without an error.
    FLoadedIndex = -2;
    if (index >= -1 && index < FItems->Count())
        SetItemIndex(index);
}

void TListBox::SetSorted(bool value)
{
    if (StoreProperty(FSorted, value) && value) {
        // Sorting moves texts between rows, so the current item is remembered by its text and
        // looked up again afterwards. Turning Sorted off leaves the order as it is.
        const int index = ItemIndex();
        const std::string current = index >= 0 ? FItems->Get(index) : std::string();
        FItems->Sort();
        if (index >= 0)
            SetItemIndex(FItems->IndexOf(current));
    }
}

void TListBox::SetMultiSelect(bool value)
{
    if (StoreProperty(FMultiSelect, value))
        ApplySelectionMode();
}

void TListBox::SetExtendedSelect(bool value)
{
    if (StoreProperty(FExtendedSelect, value))
        ApplySelectionMode();
}

// ExtendedSelect counts only together with MultiSelect. With MultiSelect alone each click toggles
// an item; with both, Ctrl and Shift extend the selection.
void TListBox::ApplySelectionMode()
{
    ListBoxWidget* list = ListOf(this);
    if (!list)
        return;
    FPushing = true;
    if (!FMultiSelect)
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    else
        list->setSelectionMode(FExtendedSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::MultiSelection);
    FPushing = false;
}

bool TListBox::Selected(int index) const
{
    CheckItemIndex(index, FItems->Count() - 1);
    if (ListBoxWidget* list = ListOf(this))
        return list->item(index)->isSelected();
    return FPendingSelected[static_cast<size_t>(index)];
}

void TListBox::SetSelected(int index, bool value)
{
    CheckItemIndex(index, FItems->Count() - 1);
    ListBoxWidget* list = ListOf(this);
    if (!list) {
        if (!FMultiSelect && value)
            std::fill(FPendingSelected.begin(), FPendingSelected.end(), false);
        FPendingSelected[static_cast<size_t>(index)] = value;
        // In single selection the index follows the flag. With item 2 current, deselecting 2 gives
        // -1, while deselecting 1 leaves 2.
        if (!FMultiSelect)
            FPendingIndex = value ? index : (FPendingIndex == index ? -1 : FPendingIndex);
        return;
    }
    FPushing = true;
    if (FMultiSelect) {
        list->item(index)->setSelected(value);
    } else if (value) {
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else if (list->currentRow() == index) {
        list->clearSelection();
        list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    }
    FPushing = false;
}

int TListBox::SelCount() const
{
    // -1 says that there is no count in single selection, even when an item is selected.
    if (!FMultiSelect)
        return -1;
    int count = 0;
    for (int i = 0; i < FItems->Count(); ++i)
        count += Selected(i) ? 1 : 0;
    return count;
}

void TListBox::SetColumns(int value)
{
    if (value < 0)
        throw ERangeError("Columns must not be below 0 (was " + std::to_string(value) + ")");
    if (StoreProperty(FColumns, value))
        ApplyColumns();
}

void TListBox::ApplyColumns()
{
    ListBoxWidget* list = ListOf(this);
    if (!list)
        return;
    if (FColumns <= 0) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(false);
        list->setGridSize(QSize());
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return;
    }
    // Items run down one column and then on to the next, so the list scrolls sideways and needs no
    // vertical bar.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A viewport 119 wide with 3 columns gives cells of 39. The lower bound of 1 matters when the
    // viewport is narrower than the column count, as an empty grid size would turn the grid off.
    list->setGridSize(QSize(std::max(1, list->viewport()->width() / FColumns), FItemHeight));
}

void TListBox::SetItemHeight(int value)
{
    if (value < 1)
        throw ERangeError("ItemHeight must be at least 1 (was " + std::to_string(value) + ")");
    if (!StoreProperty(FItemHeight, value))
        return;
    if (ListBoxWidget* list = ListOf(this)) {
        list->delegate.height = value;
        // The view measures its rows again.
        list->setUniformItemSizes(false);
        list->setUniformItemSizes(true);
        // The grid cells carry the item height too, so they are set again.
        ApplyColumns();
        list->doItemsLayout();
    }
}

int TListBox::TopIndex() const
{
    ListBoxWidget* list = ListOf(this);
    if (!list)
        return 0;
    // The top item is the one under a point just inside the viewport's corner; an empty list gives
    // 0.
    QListWidgetItem* item = list->itemAt(2, 2);
    return item ? list->row(item) : 0;
}

void TListBox::SetTopIndex(int value)
{
    ListBoxWidget* list = ListOf(this);
    if (list && value >= 0 && value < list->count())
        list->scrollToItem(list->item(value), QAbstractItemView::PositionAtTop);
}

void TListBox::UserSelected()
{
    // The widget reports selection changes made by the program as well as the user's. Those made
    // under FPushing end here.
    if (FPushing || (ComponentState() & csDestroying))
        return;
    RaiseEvent(OnClick, this);
}

TControlPeer* TListBox::CreatePeer()
{
    auto* list = new ListBoxWidget();
    list->delegate.height = FItemHeight;
    list->connections.push_back(
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { UserSelected(); }));
    list->onResized = [this] {
        if (FColumns > 0)
            ApplyColumns();
    };
    // The items and the selection outlive the widget.
    list->onGoing = [this](ListBoxWidget* going) {
        if (ComponentState() & csDestroying)
            return;
        FItems->TakeBack(going->model());
        FPendingIndex = going->currentRow();
        // TakeBack has just refilled the items, so the flags are sized to the same count.
        FPendingSelected.assign(static_cast<size_t>(going->count()), false);
        for (int i = 0; i < going->count(); ++i)
            FPendingSelected[static_cast<size_t>(i)] = going->item(i)->isSelected();
    };
    return new TControlPeer(this, list, list->viewport());
}

void TListBox::SyncPeer()
{
    TWinControl::SyncPeer();
    ListBoxWidget* list = ListOf(this);
    if (!list)
        return;
    // The order matters: the mode first, as single selection would not hold several selected
    // items; then the items, as the flags need rows to go on; then the current row, with NoUpdate
    // so that it leaves the flags alone.
    ApplySelectionMode();
    FItems->PushToWidget();
    FPushing = true;
    for (int i = 0; i < list->count() && i < static_cast<int>(FPendingSelected.size()); ++i)
        list->item(i)->setSelected(FPendingSelected[static_cast<size_t>(i)]);
    if (FPendingIndex >= 0 && FPendingIndex < list->count())
        list->setCurrentRow(FPendingIndex, QItemSelectionModel::NoUpdate);
    FPushing = false;
    ApplyColumns();
}

void TListBox::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this))
        SetFieldColours(w, Color(), Font()->Color());
}

void TListBox::ColorChanged()
{
    TWinControl::ColorChanged();
    // The text colour is worked out against the background, so a change of either colour sets both
    // again.
    if (QWidget* w = WidgetOf(this))
        SetFieldColours(w, Color(), Font()->Color());
}

