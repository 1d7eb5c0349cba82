// The tree view: a tree view widget over a model that reads the nodes
// where they are kept. The widget opens and closes nodes itself; a node it
// opened or closed against the program's OnExpanding or OnCollapsing is put
// back before anything is drawn.

#include "ComCtrlsPrivate.h"
#include "FocusFramedView.h"
#include "GraphicsPrivate.h"
#include "ImageLink.h"
#include "Peer.h"
#include "Property.h"

#include <ComCtrls.h>
#include <ImgList.h>

#include <QAbstractItemModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

using Nodes = std::vector<std::unique_ptr<TTreeNode>>;

// Each index carries its TTreeNode pointer, and an invalid index stands for the level above the
// top nodes. The model stores no nodes of its own, so each change to the node vectors has to be
// wrapped in row signals or a reset, or the view would keep indexes to nodes that have moved or
// gone.
class NodeModel : public HeldModel<QAbstractItemModel> {
public:
    // tops: the tree's nodes at the top, read where they are kept.
    NodeModel(TTreeView* owner, const Nodes& tops, QObject* parent) : HeldModel(parent), tree(owner), roots(tops) {}

    static TTreeNode* NodeAt(const QModelIndex& index)
    {
        return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
    }

    QModelIndex IndexOf(const TTreeNode* node) const
    {
        // The row comes from a search among the siblings, so this costs more the more siblings a
        // node has. Null gives the invalid index, which is what Qt expects as the parent of a top
        // node.
        return node ? createIndex(node->Index(), 0, const_cast<TTreeNode*>(node)) : QModelIndex();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        // There is a single column, and a row out of range gives an invalid index rather than an
        // exception from Item.
        if (column != 0 || row < 0)
            return {};
        if (TTreeNode* p = NodeAt(parent))
            return row < p->Count() ? createIndex(row, 0, p->Item(row)) : QModelIndex();
        return row < RootCount() ? createIndex(row, 0, roots[static_cast<size_t>(row)].get()) : QModelIndex();
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        TTreeNode* node = NodeAt(child);
        return node ? IndexOf(node->Parent()) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // By Qt's convention for trees, children hang under column 0 alone.
        if (parent.column() > 0)
            return 0;
        if (TTreeNode* p = NodeAt(parent))
            return p->Count();
        return RootCount();
    }

    int columnCount(const QModelIndex&) const override { return 1; }

    bool hasChildren(const QModelIndex& parent) const override
    {
        TTreeNode* p = NodeAt(parent);
        // Asks the node's HasChildren property, which the program can set, rather than counting
        // rows. A node can thus offer to open before its children have been added, for instance in
        // OnExpanding.
        return p ? p->HasChildren() : rowCount(parent) > 0;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        TTreeNode* node = NodeAt(index);
        if (!node)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(node->Text());
        case Qt::DecorationRole: {
            const TImageList* images = tree->Images();
            // The image depends on the selection: with ImageIndex 2 and SelectedIndex 5 the node
            // shows 5 while selected and 2 otherwise, and a SelectedIndex of -1 leaves it at 2.
            // This is why a change of selection has to announce both the old and the new node as
            // changed.
            int image = node->Selected() && node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
            const TBitmap* bitmap = images && image >= 0 ? images->Image(image) : nullptr;
            return bitmap ? QVariant(QPixmap::fromImage(ImageOf(*bitmap))) : QVariant();
        }
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!tree->ReadOnly())
            result |= Qt::ItemIsEditable;
        return result;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void NodeChanged(const TTreeNode* node)
    {
        QModelIndex i = IndexOf(node);
        emit dataChanged(i, i);
    }

    // Set by CreatePeer. The model passes an edit on through it and does not write the node's text
    // itself.
    std::function<void(TTreeNode*, const std::string&)> edited;

private:
    int RootCount() const { return static_cast<int>(roots.size()); }

    TTreeView* tree;
    // A reference to the collection's own vector, so that vector must outlive the model and must
    // stay the same object; TTreeNodes::Clear empties it in place.
    const Nodes& roots;
};

bool NodeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TTreeNode* node = NodeAt(index);
    if (!node || role != Qt::EditRole || tree->ReadOnly())
        return false;
    // The text reaches the node by way of EditedFromUser, where OnEdited may still change it.
    // SetText then sends dataChanged through NodeChanged, so no signal is sent from here.
    if (edited)
        edited(node, value.toString().toStdString());
    return true;
}

// Draws a node as the toolkit does, and a dotted frame around the focused
// node while the tree has the focus.
class NodeDelegate : public QStyledItemDelegate {
public:
    NodeDelegate(TTreeView* owner, QTreeView* view) : QStyledItemDelegate(view), tree(owner), host(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        // Keeps the style from drawing its own focus mark, since the dotted frame is drawn below.
        o.state &= ~QStyle::State_HasFocus;
        // HideSelection: the selection shows only while the tree has the focus.
        if (tree->HideSelection() && !host->hasFocus())
            o.state &= ~QStyle::State_Selected;
        MakeItemTextReadable(o);
        QStyledItemDelegate::paint(p, o, index);
        if (host->hasFocus() && index == host->currentIndex()) {
            BeginFocusFrame(p, o, host);
            // The half pixels put the one pixel pen on pixel centres inside the item: a rectangle
            // 100 wide from 0 is framed from 0.5 to 99.5, so the frame does not spill into the
            // next row.
            p->drawRect(QRectF(o.rect).adjusted(0.5, 0.5, -0.5, -0.5));
            // Pairs with the save in BeginFocusFrame.
            p->restore();
        }
    }

private:
    TTreeView* tree;
    QTreeView* host;
};

// The tree view widget with two changes: its branch area can show dotted lines apart from the
// buttons, and a press on a button does not select. It keeps no node state, and reads the
// properties from the tree as it draws.
class TreeWidget : public FocusFramedView<QTreeView> {
public:
    explicit TreeWidget(TTreeView* owner) : tree(owner)
    {
        setHeaderHidden(true);
        // Lets Qt measure one row and use that height for the rest, which matters in large trees.
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setExpandsOnDoubleClick(true);
        setAnimated(false);
    }

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override
    {
        // The lines come first so that the buttons are painted over them.
        if (tree->ShowLines())
            DrawLines(painter, rect, index);
        // Without buttons the nodes still open by keys and double clicks.
        if (tree->ShowButtons())
            ScrollAreaCarrier<QTreeView>::drawBranches(painter, rect, index);
    }

    // Dotted lines from each node to its parent's line, and down the levels
    // whose nodes go on below.
    void DrawLines(QPainter* painter, const QRect& rect, const QModelIndex& index) const
    {
        const int step = indentation();
        if (step <= 0)
            return;
        // The branch area holds one column per level, rounded to the nearest whole one. With a
        // step of 20 and a rectangle 40 wide from x = 0, there are (40 + 10) / 20 = 2 columns,
        // with centres at 10.5 and 30.5. A rectangle without width gives 0 columns and no line for
        // the node itself.
        const int columns = (rect.width() + step / 2) / step;
        const qreal midY = rect.top() + rect.height() / 2 + 0.5;
        auto centre = [&](int column) { return rect.right() + 1 - (columns - column) * step + step / 2 + 0.5; };
        painter->save();
        QPen dots(ToQColor(clGrayText));
        dots.setStyle(Qt::DotLine);
        dots.setCosmetic(true);
        painter->setPen(dots);
        painter->setRenderHint(QPainter::Antialiasing, false);
        const bool below = index.sibling(index.row() + 1, 0).isValid();
        if (columns > 0) {
            const qreal x = centre(columns - 1);
            // The last of its siblings gets a line that stops at mid height, making a corner; the
            // others run on to the next row.
            painter->drawLine(QPointF(x, rect.top()), QPointF(x, below ? rect.bottom() + 1.0 : midY));
            painter->drawLine(QPointF(x, midY), QPointF(rect.right() + 1.0, midY));
        }
        // The node's own column is columns - 1, so its parent's is one to the left. Going up the
        // parents moves left in step, and a column is drawn through the full height where that
        // ancestor has a later sibling. The column of a last sibling stays blank, as nothing below
        // joins it.
        int column = columns - 2;
        for (QModelIndex up = index.parent(); up.isValid() && column >= 0; up = up.parent(), --column)
            if (up.sibling(up.row() + 1, 0).isValid()) {
                const qreal x = centre(column);
                painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom() + 1.0));
            }
        painter->restore();
    }
    // A click on a node's button opens or closes it and leaves the selection
    // where it is.
    void mousePressEvent(QMouseEvent* e) override
    {
        const QModelIndex i = indexAt(e->position().toPoint());
        const QRect r = i.isValid() ? visualRect(i) : QRect();
        const int x = e->position().toPoint().x();
        // The button takes the one indentation just left of the item: with the item at x = 40 and
        // a step of 20, x from 20 to 39 counts. Presses further left, in the columns of the
        // ancestors, go to the base class.
        if (e->button() == Qt::LeftButton && tree->ShowButtons() && i.isValid() && model()->hasChildren(i) &&
            x < r.left() && x >= r.left() - indentation()) {
            // This raises expanded or collapsed, so the click runs through ExpansionFromUser and
            // its events like any other. Returning before the base class is what keeps the
            // selection in place.
            setExpanded(i, !isExpanded(i));
            e->accept();
            return;
        }
        ScrollAreaCarrier<QTreeView>::mousePressEvent(e);
    }

private:
    TTreeView* tree;
};

// Null while the tree has no widget of this type. Properties and nodes can be set before then, so
// callers test the result and leave the rest to SyncPeer.
TreeWidget* TreeOf(const TTreeView* tree) { return dynamic_cast<TreeWidget*>(WidgetOf(tree)); }
NodeModel* ModelOf(const TTreeView* tree)
{
    TreeWidget* w = TreeOf(tree);
    return w ? dynamic_cast<NodeModel*>(w->model()) : nullptr;
}

} // namespace

// ---- TTreeNode ---------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent) : FOwner(owner), FParent(parent) {}

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(const std::string& value)
{
    if (StoreProperty(FText, value))
        FOwner->Owner()->NodeChanged(this);
}

void TTreeNode::SetImageIndex(int value)
{
    if (StoreProperty(FImageIndex, value))
        FOwner->Owner()->NodeChanged(this);
}

void TTreeNode::SetSelectedIndex(int value)
{
    if (StoreProperty(FSelectedIndex, value))
        FOwner->Owner()->NodeChanged(this);
}

TTreeNode* TTreeNode::Item(int index) const
{
    CheckIndex(index, Count());
    return FChildren[static_cast<size_t>(index)].get();
}

// The position is not stored, so inserting and deleting need not renumber siblings; the price is a
// linear search. Gives -1 for a node that is not in its parent's list, as while it is being
// inserted or after it was taken out.
int TTreeNode::Index() const
{
    const auto& siblings = FOwner->SiblingsOf(FParent);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// A top node is at level 0, its child at 1.
int TTreeNode::Level() const
{
    int level = 0;
    for (TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

void TTreeNode::SetExpanded(bool value) { FOwner->Owner()->ChangeExpanded(this, value); }

// The node itself opens first, so children that OnExpanding adds are opened too. The loop asks for
// the next sibling at each step instead of holding an iterator into the list, which such additions
// could invalidate. The children are visited even if the handler refused to open this node.
void TTreeNode::Expand(bool recurse)
{
    SetExpanded(true);
    if (recurse)
        for (TTreeNode* child = GetFirstChild(); child; child = child->GetNextSibling())
            child->Expand(true);
}

// Works from the top down: closing an open node moves a selection anywhere below it up to that
// node at once, and the nodes below then find no selection to move.
void TTreeNode::Collapse(bool recurse)
{
    SetExpanded(false);
    if (recurse)
        for (const auto& child : FChildren)
            child->Collapse(true);
}

void TTreeNode::SetHasChildren(bool value)
{
    if (StoreProperty(FHasChildren, value))
        FOwner->Owner()->NodesChanged();
}

bool TTreeNode::Selected() const { return FOwner->Owner()->Selected() == this; }

void TTreeNode::SetSelected(bool value)
{
    TTreeView* tree = FOwner->Owner();
    // Setting false clears the selection only if this node has it; otherwise another node's
    // selection would be lost.
    if (value)
        tree->SetSelected(this);
    else if (tree->Selected() == this)
        tree->SetSelected(nullptr);
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    const auto& siblings = FOwner->SiblingsOf(FParent);
    const int i = Index();
    return i + 1 < static_cast<int>(siblings.size()) ? siblings[static_cast<size_t>(i + 1)].get() : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const auto& siblings = FOwner->SiblingsOf(FParent);
    const int i = Index();
    return i > 0 ? siblings[static_cast<size_t>(i - 1)].get() : nullptr;
}

TTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren()
{
    if (FChildren.empty())
        return;
    // Drops the selection if it lies in one of these subtrees, while the parent links are still
    // there to follow.
    for (const auto& child : FChildren)
        FOwner->Owner()->NodeRemoving(child.get());
    // The children live on in gone until the function returns. The view may hold indexes with
    // pointers to them, and the reset in NodesChanged makes it forget those first.
    std::vector<std::unique_ptr<TTreeNode>> gone = std::move(FChildren);
    FChildren.clear();
    FOwner->Owner()->NodesChanged();
}

// ---- TTreeNodes --------------------------------------------------------------

TTreeNodes::~TTreeNodes() = default;

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* parent)
{
    return parent ? parent->FChildren : FRoots;
}

// The one place where nodes are made; the public adding methods differ in the parent and index
// they pass.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, int index, const std::string& text)
{
    auto& siblings = SiblingsOf(parent);
    // An index outside the list is brought to its nearer end: with three siblings, 10 becomes 3
    // and -1 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    auto node = std::make_unique<TTreeNode>(this, parent);
    // Written straight to the field, since SetText would announce a change of a node that is not
    // in the list yet.
    node->FText = text;
    // Qt must hear of the new row before the vector changes and again after it. If BeginRows
    // returns false, NodesChanged takes over; it does a full reset, or nothing while an update is
    // open or there is no widget.
    const bool told = FOwner->BeginRows(true, parent, index);
    TTreeNode* result = siblings.insert(siblings.begin() + index, std::move(node))->get();
    if (told)
        FOwner->EndRows(true, parent);
    else
        FOwner->NodesChanged();
    return result;
}

// Adds at the end of the sibling's level, not right behind the sibling.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& text)
{
    TTreeNode* parent = sibling ? sibling->Parent() : nullptr;
    return InsertAt(parent, static_cast<int>(SiblingsOf(parent).size()), text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const std::string& text)
{
    return InsertAt(sibling ? sibling->Parent() : nullptr, 0, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text)
{
    return InsertAt(parent, static_cast<int>(SiblingsOf(parent).size()), text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const std::string& text) { return InsertAt(parent, 0, text); }

// Puts the new node just before the given one, which moves down a row; without a node it goes to
// the end of the top level.
TTreeNode* TTreeNodes::Insert(TTreeNode* node, const std::string& text)
{
    if (!node)
        return Add(nullptr, text);
    return InsertAt(node->Parent(), node->Index(), text);
}

int TTreeNodes::Count() const
{
    // The nodes and the nodes under them.
    auto count = [](const auto& self, const Nodes& nodes) -> int {
        int n = 0;
        for (const auto& node : nodes)
            n += 1 + self(self, node->FChildren);
        return n;
    };
    // A lambda has no name for itself inside its body, so it is handed in as its own argument to
    // recurse.
    return count(count, FRoots);
}

TTreeNode* TTreeNodes::Item(int index) const
{
    // Counts down through the nodes in display order; left is what is left
    // of the count.
    int left = index;
    // With A holding B and C, followed by D, Item(2) counts 2 at A, 1 at B and 0 at C, and returns
    // C; Item(3) goes on to D. Closed nodes count too. As each call walks from the start, a loop
    // over Item costs the square of the number of nodes.
    auto walk = [&left](const auto& self, const Nodes& nodes) -> TTreeNode* {
        for (const auto& node : nodes) {
            if (left == 0)
                return node.get();
            --left;
            if (TTreeNode* found = self(self, node->FChildren))
                return found;
        }
        return nullptr;
    };
    // A negative index skips the walk, and one past the end comes back from it as null; both end
    // in the exception.
    TTreeNode* node = index >= 0 ? walk(walk, FRoots) : nullptr;
    if (!node)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return node;
}

void TTreeNodes::Delete(TTreeNode* node)
{
    // A node of another tree is ignored, since its index would point into the wrong list.
    if (!node || node->FOwner != this)
        return;
    // Has to come before the node leaves the list, so that FSelected cannot be left pointing at it
    // or at a node below it.
    FOwner->NodeRemoving(node);
    TTreeNode* parent = node->Parent();
    auto& siblings = SiblingsOf(parent);
    const int i = node->Index();
    const bool told = FOwner->BeginRows(false, parent, i);
    // Freed once the widget has let go of it.
    std::unique_ptr<TTreeNode> gone = std::move(siblings[static_cast<size_t>(i)]);
    // The move left an empty pointer in this slot, and the rows match again once it is erased. The
    // node and its subtree are freed when gone goes out of scope, after EndRows or NodesChanged.
    siblings.erase(siblings.begin() + i);
    if (told)
        FOwner->EndRows(false, parent);
    else
        FOwner->NodesChanged();
}

void TTreeNodes::Clear()
{
    if (FRoots.empty())
        return;
    for (const auto& node : FRoots)
        FOwner->NodeRemoving(node.get());
    // Moves the nodes out but keeps the vector object, which the model holds by reference. The
    // explicit clear matters because a moved-from vector is not promised to be empty.
    std::vector<std::unique_ptr<TTreeNode>> gone = std::move(FRoots);
    FRoots.clear();
    FOwner->NodesChanged();
}

void TTreeNodes::BeginUpdate()
{
    // Calls nest, and the outermost one holds the model. From there until the matching EndUpdate,
    // changes touch the nodes alone and the widget is not told.
    if (FUpdateCount++ == 0)
        FOwner->HoldModel(true);
}

void TTreeNodes::EndUpdate()
{
    // An EndUpdate without a BeginUpdate does nothing. The count is 0 before the two calls below,
    // as NodesChanged returns early while it is above 0, and the hold ends first because a held
    // model ignores Reset.
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        FOwner->HoldModel(false);
        FOwner->NodesChanged();
    }
}

// ---- TTreeView ---------------------------------------------------------------

TTreeView::TTreeView(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TTreeNodes>(this)), FImageChangeLink(std::make_unique<TChangeLink>())
{
    FWidth = 121;
    FHeight = 97;
    TControl::SetColor(clWindow);
    SetTabStop(true);
    FImageChangeLink->OnChange = TNotifyEvent::Bind<&TTreeView::ImageListChange>(this);
}

TTreeView::~TTreeView()
{
    Destroying();
    DestroyComponents();
    // The handle is destroyed in the body, while FItems still exists: the model reads the node
    // vector by reference, and members are destroyed after the body.
    DestroyHandle();
    FImageChangeLink.reset();
    // The image list would otherwise go on to notify a tree that no longer exists.
    if (FImages)
        RemoveFreeNotification(FImages);
}

void TTreeView::SetImages(TImageList* value)
{
    if (LinkImages(this, FImageChangeLink.get(), FImages, value))
        ImageListChange(nullptr);
}

void TTreeView::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FImages) {
        // Cleared first, because ImageListChange reads the size from FImages and must not ask a
        // list that is being destroyed.
        FImages = nullptr;
        if (!(ComponentState() & csDestroying))
            ImageListChange(nullptr);
    }
}

void TTreeView::ImageListChange(TObject*)
{
    if (TreeWidget* w = TreeOf(this)) {
        w->setIconSize(FImages ? QSize(FImages->Width(), FImages->Height()) : QSize(16, 16));
        w->viewport()->update();
    }
}

void TTreeView::SetShowLines(bool value)
{
    SetProperty<TreeWidget>(this, FShowLines, value, [](TreeWidget* w, bool) { w->viewport()->update(); });
}

void TTreeView::SetShowRoot(bool value)
{
    if (StoreProperty(FShowRoot, value))
        ApplyDecorations();
}

void TTreeView::SetShowButtons(bool value)
{
    SetProperty<TreeWidget>(this, FShowButtons, value, [](TreeWidget* w, bool) { w->viewport()->update(); });
}

void TTreeView::SetReadOnly(bool value)
{
    if (StoreProperty(FReadOnly, value))
        ApplyDecorations();
}

void TTreeView::SetHideSelection(bool value)
{
    SetProperty<TreeWidget>(this, FHideSelection, value, [](TreeWidget* w, bool) { w->viewport()->update(); });
}

// Applied from the setters and again from SyncPeer, so values set before there was a widget are
// not lost.
void TTreeView::ApplyDecorations()
{
    TreeWidget* w = TreeOf(this);
    if (!w)
        return;
    w->setRootIsDecorated(FShowRoot);
    // Editing starts with the platform's edit key or a click on a node already selected. The model
    // refuses edits on a read-only tree as well, in its flags and in setData.
    w->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    w->setIconSize(FImages ? QSize(FImages->Width(), FImages->Height()) : QSize(16, 16));
}

void TTreeView::SetSelected(TTreeNode* node)
{
    if (node == FSelected)
        return;
    TTreeNode* old = FSelected;
    // Set before PushSelection, which takes the node to select from this field.
    FSelected = node;
    PushSelection();
    if (NodeModel* m = ModelOf(this); m && FItems->FUpdateCount == 0) {
        if (old)
            m->NodeChanged(old);
        if (node)
            m->NodeChanged(node);
    }
    // Runs inside BeginUpdate too; the widget then catches up at EndUpdate. Called directly, since
    // the program made the change, whereas SelectionFromUser wraps the same event in RunGuarded.
    if (OnChange)
        OnChange(this, node);
}

void TTreeView::PushSelection()
{
    TreeWidget* w = TreeOf(this);
    NodeModel* m = ModelOf(this);
    if (!w || !m || FItems->FUpdateCount > 0)
        return;
    // The selection model reports this change like one by the user. The flag makes the handlers
    // ignore it, or OnChange could run twice.
    FPushing = true;
    if (FSelected) {
        QModelIndex i = m->IndexOf(FSelected);
        w->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        w->scrollTo(i);
    } else {
        w->selectionModel()->clearSelection();
    }
    FPushing = false;
}

// The way back from the widget. Its current item has moved already, so the field is updated and
// the nodes announced, but nothing is pushed to the widget again.
void TTreeView::SelectionFromUser(TTreeNode* node)
{
    if (FPushing || node == FSelected || (ComponentState() & csDestroying))
        return;
    TTreeNode* old = FSelected;
    FSelected = node;
    if (NodeModel* m = ModelOf(this)) {
        if (old)
            m->NodeChanged(old);
        if (node)
            m->NodeChanged(node);
    }
    if (OnChange)
        RunGuarded([&] { OnChange(this, node); });
}

// The program's way to open or close a node. The question is put to OnExpanding or OnCollapsing
// before anything changes, so a refusal leaves nothing to undo. Returns true if the state changed.
bool TTreeView::ChangeExpanded(TTreeNode* node, bool expand)
{
    if (node->FExpanded == expand)
        return false;
    bool allow = true;
    if (expand && OnExpanding)
        OnExpanding(this, node, allow);
    if (!expand && OnCollapsing)
        OnCollapsing(this, node, allow);
    if (!allow)
        return false;
    node->FExpanded = expand;
    // Follows the parents up from the selected node; meeting the closed node means the selection
    // would be hidden. A selection on the closed node itself stays.
    if (!expand && FSelected && FSelected != node)
        for (TTreeNode* p = FSelected->Parent(); p; p = p->Parent())
            if (p == node) {
                // The selection goes up to the node that hides it.
                SetSelected(node);
                break;
            }
    // During an update just FExpanded is kept, and NodesChanged passes it to the widget when the
    // update ends.
    if (TreeWidget* w = TreeOf(this); w && FItems->FUpdateCount == 0) {
        // Without the flag, the widget's expanded or collapsed signal would be handled as the
        // user's.
        FPushing = true;
        w->setExpanded(ModelOf(this)->IndexOf(node), expand);
        FPushing = false;
    }
    if (expand && OnExpanded)
        OnExpanded(this, node);
    if (!expand && OnCollapsed)
        OnCollapsed(this, node);
    return true;
}

// Runs after the widget has opened or closed the node, so here a refusal has to be undone in the
// widget. FExpanded still holds the old state until the handler has agreed.
void TTreeView::ExpansionFromUser(TTreeNode* node, bool expand)
{
    if (FPushing || (ComponentState() & csDestroying) || node->FExpanded == expand)
        return;
    bool allow = true;
    if (expand && OnExpanding)
        RunGuarded([&] { OnExpanding(this, node, allow); });
    if (!expand && OnCollapsing)
        RunGuarded([&] { OnCollapsing(this, node, allow); });
    TreeWidget* w = TreeOf(this);
    if (!allow) {
        // Put back before anything is painted.
        if (w) {
            FPushing = true;
            w->setExpanded(ModelOf(this)->IndexOf(node), !expand);
            FPushing = false;
        }
        return;
    }
    node->FExpanded = expand;
    // Closing a node over the selection selects the node (the toolkit moved
    // its current item there already).
    if (w && !expand) {
        TTreeNode* current = NodeModel::NodeAt(w->currentIndex());
        // SelectionFromUser fits here rather than SetSelected, as the widget's current item is
        // already right and only the tree has to follow.
        if (current != FSelected)
            SelectionFromUser(current);
    }
    if (expand && OnExpanded)
        RunGuarded([&] { OnExpanded(this, node); });
    if (!expand && OnCollapsed)
        RunGuarded([&] { OnCollapsed(this, node); });
}

void TTreeView::FullExpand()
{
    for (TTreeNode* node = FItems->GetFirstNode(); node; node = node->GetNextSibling())
        node->Expand(true);
}

void TTreeView::FullCollapse()
{
    for (TTreeNode* node = FItems->GetFirstNode(); node; node = node->GetNextSibling())
        node->Collapse(true);
}

// Walks up from the selection, not down through the subtree, so the cost is the depth of the
// selection. The field is cleared without an OnChange.
void TTreeView::NodeRemoving(TTreeNode* node)
{
    for (TTreeNode* n = FSelected; n; n = n->Parent())
        if (n == node) {
            FSelected = nullptr;
            break;
        }
}

void TTreeView::NodesChanged()
{
    if (FItems->FUpdateCount > 0)
        return;
    NodeModel* m = ModelOf(this);
    if (!m)
        return;
    // A reset makes the view forget which nodes are open and selected, so both are pushed again
    // from the nodes. Opening comes first, so that the rows above the selected node are laid out
    // when PushSelection scrolls to it.
    m->Reset();
    PushExpanded();
    PushSelection();
}

void TTreeView::HoldModel(bool hold)
{
    if (NodeModel* m = ModelOf(this))
        m->Hold(hold);
}

// True means that the change is announced and the caller must end it with EndRows, which also
// lowers FPushing. False means that nothing was started and the caller has to call NodesChanged
// instead.
bool TTreeView::BeginRows(bool insert, TTreeNode* parent, int row)
{
    NodeModel* m = ModelOf(this);
    if (!m || FItems->FUpdateCount > 0)
        return false;
    // The current node follows the rows; nothing the user did.
    FPushing = true;
    m->BeginRows(insert, m->IndexOf(parent), row);
    return true;
}

void TTreeView::EndRows(bool insert, TTreeNode* parent)
{
    NodeModel* m = ModelOf(this);
    if (m)
        m->EndRows(insert);
    // A node that was open before it had children opens now that it has one.
    if (TreeWidget* w = TreeOf(this); w && m && insert && parent && parent->FExpanded && parent->Count() == 1)
        w->setExpanded(m->IndexOf(parent), true);
    FPushing = false;
    // When the current row goes, Qt picks a neighbour as the current one. Pushing FSelected again,
    // which may be null by now, puts the widget back to what the tree holds. It comes after
    // FPushing is lowered because PushSelection raises and lowers the flag itself.
    if (!insert)
        PushSelection();
}

void TTreeView::NodeChanged(TTreeNode* node)
{
    if (FItems->FUpdateCount > 0)
        return;
    if (NodeModel* m = ModelOf(this))
        m->NodeChanged(node);
}

// Opens nodes and never closes one, so it counts on the Reset before it, after which the view has
// them all closed.
void TTreeView::PushExpanded()
{
    TreeWidget* w = TreeOf(this);
    NodeModel* m = ModelOf(this);
    if (!w || !m || FItems->FUpdateCount > 0)
        return;
    FPushing = true;
    std::vector<TTreeNode*> stack;
    for (const auto& node : FItems->FRoots)
        stack.push_back(node.get());
    while (!stack.empty()) {
        TTreeNode* node = stack.back();
        stack.pop_back();
        if (node->FExpanded)
            w->setExpanded(m->IndexOf(node), true);
        // Children of closed nodes are visited too, so a node left open inside a closed one is
        // still open when its parent opens again.
        for (const auto& child : node->FChildren)
            stack.push_back(child.get());
    }
    FPushing = false;
}

void TTreeView::EditedFromUser(TTreeNode* node, const std::string& text)
{
    // A copy that OnEdited can rewrite; what it leaves there becomes the node's text.
    std::string s = text;
    if (OnEdited)
        RunGuarded([&] { OnEdited(this, node, s); });
    node->SetText(s);
}

TControlPeer* TTreeView::CreatePeer()
{
    auto* w = new TreeWidget(this);
    // The model and the delegate have the widget as their parent, so they are deleted with it.
    auto* model = new NodeModel(this, FItems->FRoots, w);
    model->edited = [this](TTreeNode* node, const std::string& text) { EditedFromUser(node, text); };
    w->setModel(model);
    w->setItemDelegate(new NodeDelegate(this, w));
    // Has to follow setModel, which gives the view a new selection model; a connection to the
    // earlier one would hear nothing.
    QObject::connect(w->selectionModel(), &QItemSelectionModel::currentChanged, w,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         if (!FPushing)
                             SelectionFromUser(NodeModel::NodeAt(current));
                     });
    QObject::connect(w, &QTreeView::expanded, w,
                     [this](const QModelIndex& index) { ExpansionFromUser(NodeModel::NodeAt(index), true); });
    QObject::connect(w, &QTreeView::collapsed, w,
                     [this](const QModelIndex& index) { ExpansionFromUser(NodeModel::NodeAt(index), false); });
    return new TControlPeer(this, w, w->viewport());
}

void TTreeView::SyncPeer()
{
    TWinControl::SyncPeer();
    NodeModel* m = ModelOf(this);
    if (!m)
        return;
    // Nodes may have been added before this widget existed, so it starts from a reset and then
    // takes the open nodes and the selection from the tree.
    m->Reset();
    ApplyDecorations();
    PushExpanded();
    PushSelection();
}

void TTreeView::FontChanged()
{
    TWinControl::FontChanged();
    // This is the colour asked for. The delegate still adjusts it while painting if it does not
    // read on the Base colour that ColorChanged sets.
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::Text, Font()->Color());
}

void TTreeView::ColorChanged()
{
    TWinControl::ColorChanged();
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::Base, Color());
}
