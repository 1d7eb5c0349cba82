// TTreeView: nodes added and deleted in code and shown, the keys and clicks
// that move the selection and open and close nodes, OnExpanding and
// OnCollapsing refusing, the text edited in place, what assistive technology
// reads, the focus frame, and text that reads under a dark desktop palette at
// device pixel ratios 1 to 2.

#include "StdCtrlsTesting.h"
#include "ViewsTesting.h"

#include <ComCtrls.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTreeView>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives a TTreeView through a shown form and compares what the node objects, the Qt model and
// view beneath them, and the logged events say after each action. The helpers turn a node into a
// model index and that into a screen point, so clicks land where the node is drawn. ShowTree
// builds the shared tree, binds the log, gives the tree the focus and empties the log, so every
// test calls it first and starts with Fruit selected and closed.
QTreeView* ViewOf(const TTreeView* tree) { return dynamic_cast<QTreeView*>(WidgetOf(tree)); }

// Climbs through Parent to the top, then asks the model on the way back for row Index() under each
// parent. For Conference that is row 0 (Fruit), row 1 (Pear), row 0. It holds only while a node's
// Index equals its model row. The tests call it anew after each change, because a QModelIndex must
// not be kept once the model changes.
QModelIndex IndexOf(const TTreeView* tree, const TTreeNode* node)
{
    QTreeView* v = ViewOf(tree);
    // Ends the recursion: Qt takes the invalid index as the parent of the top-level rows.
    if (!node)
        return {};
    return v->model()->index(node->Index(), 0, IndexOf(tree, node->Parent()));
}

// The node must be on view: under a closed parent visualRect is empty and the point means nothing.
TPoint NodePoint(const TTreeView* tree, const TTreeNode* node)
{
    QTreeView* v = ViewOf(tree);
    QRect r = v->visualRect(IndexOf(tree, node));
    // visualRect counts from the viewport's corner, not the view's, so the viewport does the
    // mapping.
    QPoint p = v->viewport()->mapToGlobal(r.center());
    return TPoint{p.x(), p.y()};
}

// The node's expand button, left of its text.
TPoint ButtonPoint(const TTreeView* tree, const TTreeNode* node)
{
    QTreeView* v = ViewOf(tree);
    QRect r = v->visualRect(IndexOf(tree, node));
    // The row's rectangle starts right of the branch column, so half an indentation back is that
    // column's middle. With an indentation of 20 and a rectangle starting at 20, x is 10.
    QPoint p = v->viewport()->mapToGlobal(QPoint(r.left() - v->indentation() / 2, r.center().y()));
    return TPoint{p.x(), p.y()};
}

// What the program sees, one line per event.
struct TreeLog {
    std::vector<std::string> lines;
    // The answers the two asking handlers give; a test flips them before it acts.
    bool allowExpand = true;
    bool allowCollapse = true;
    // A null node gets a name of its own, so a change to no selection would show in the log
    // instead of crashing.
    static std::string Name(TTreeNode* node) { return node ? node->Text() : "(none)"; }
    void Change(TObject*, TTreeNode* node) { lines.push_back("change " + Name(node)); }
    void Expanding(TObject*, TTreeNode* node, bool& allow)
    {
        lines.push_back("expanding " + Name(node));
        allow = allowExpand;
    }
    void Collapsing(TObject*, TTreeNode* node, bool& allow)
    {
        lines.push_back("collapsing " + Name(node));
        allow = allowCollapse;
    }
    void Expanded(TObject*, TTreeNode* node) { lines.push_back("expanded " + Name(node)); }
    void Collapsed(TObject*, TTreeNode* node) { lines.push_back("collapsed " + Name(node)); }
    void Edited(TObject*, TTreeNode* node, std::string& s)
    {
        lines.push_back("edited " + Name(node) + " -> " + s);
        // The event passes the text by reference. Adding a mark after logging tells the typed
        // text, in the log, from the text the node takes.
        s += "!";
    }
};

using Lines = std::vector<std::string>;

// The node pointers are borrowed from the tree. After a test deletes a node or clears the items,
// the pointers into that part must not be used again.
class TreeViewTest : public FormTest {
protected:
    // Fruit (Apple, Pear (Conference)), Vegetables (Leek), Nuts.
    void ShowTree()
    {
        tree = new TTreeView(form.get());
        tree->SetBounds(10, 10, 220, 240);
        TTreeNodes* items = tree->Items();
        // Add puts a node at the end of its argument's level, and null means the top level. So
        // Add(fruit, ...) below makes Vegetables a sibling of Fruit, not a child.
        fruit = items->Add(nullptr, "Fruit");
        apple = items->AddChild(fruit, "Apple");
        pear = items->AddChild(fruit, "Pear");
        items->AddChild(pear, "Conference");
        veg = items->Add(fruit, "Vegetables");
        items->AddChild(veg, "Leek");
        nuts = items->Add(nullptr, "Nuts");
        // Bound before the tree is shown and focused, so the selection made on gaining the focus
        // is logged too.
        tree->OnChange = TTVChangedEvent::Bind<&TreeLog::Change>(&log);
        tree->OnExpanding = TTVExpandingEvent::Bind<&TreeLog::Expanding>(&log);
        tree->OnCollapsing = TTVCollapsingEvent::Bind<&TreeLog::Collapsing>(&log);
        tree->OnExpanded = TTVExpandedEvent::Bind<&TreeLog::Expanded>(&log);
        tree->OnCollapsed = TTVExpandedEvent::Bind<&TreeLog::Collapsed>(&log);
        tree->OnEdited = TTVEditedEvent::Bind<&TreeLog::Edited>(&log);
        tree->SetParent(form.get());
        // A failed ASSERT returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_TRUE(ShowActive());
        tree->SetFocus();
        // The focus may arrive with later window events, so it is waited for instead of checked at
        // once.
        ASSERT_TRUE(WaitUntil([this] { return tree->Focused(); }));
        // Focused with nothing selected, the tree selects its first node.
        EXPECT_EQ(tree->Selected(), fruit);
        EXPECT_EQ(log.lines, Lines{"change Fruit"});
        // Emptied so that a test's expected lines hold only what the test itself causes.
        log.lines.clear();
    }

    TTreeView* tree = nullptr;
    TTreeNode* fruit = nullptr;
    TTreeNode* apple = nullptr;
    TTreeNode* pear = nullptr;
    TTreeNode* veg = nullptr;
    TTreeNode* nuts = nullptr;
    TreeLog log;
};

// Sets the node list, which numbers the whole tree in one run, against the model, which counts
// rows under each parent.
TEST_F(TreeViewTest, NodesAddedInCodeKeepTheirPlacesAndShow)
{
    ShowTree();
    TTreeNodes* items = tree->Items();
    // Three top-level nodes, three children (Apple, Pear, Leek) and one grandchild (Conference).
    EXPECT_EQ(items->Count(), 7);
    std::vector<std::string> order;
    for (int i = 0; i < items->Count(); ++i)
        order.push_back(items->Item(i)->Text());
    EXPECT_EQ(order, (Lines{"Fruit", "Apple", "Pear", "Conference", "Vegetables", "Leek", "Nuts"}));
    // Valid indexes run from 0 to 6, so 7 is the first one past the end.
    EXPECT_THROW(items->Item(7), EListError);
    EXPECT_EQ(pear->Parent(), fruit);
    // Levels start at 0: Fruit is 0, Pear 1, Conference 2.
    EXPECT_EQ(pear->Item(0)->Level(), 2);
    // A node counts its direct children only; Conference belongs to Pear.
    EXPECT_EQ(fruit->Count(), 2);
    EXPECT_TRUE(fruit->HasChildren());
    EXPECT_FALSE(nuts->HasChildren());

    QTreeView* v = ViewOf(tree);
    EXPECT_EQ(v->model()->rowCount(), 3);
    EXPECT_EQ(IndexOf(tree, pear).data().toString(), "Pear");
    EXPECT_EQ(v->model()->rowCount(IndexOf(tree, pear)), 1);

    // The argument names a level, not a place: Nuts is last there, yet Berries goes to the front.
    TTreeNode* first = items->AddFirst(nuts, "Berries");
    EXPECT_EQ(items->GetFirstNode(), first);
    EXPECT_EQ(v->model()->index(0, 0).data().toString(), "Berries");
    TTreeNode* before = items->Insert(veg, "Herbs");
    EXPECT_EQ(before->GetNextSibling(), veg);
    items->AddChildFirst(fruit, "Fig");
    EXPECT_EQ(fruit->GetFirstChild()->Text(), "Fig");

    // A node asked to show a button before it has children.
    nuts->SetHasChildren(true);
    // Nuts has no child yet. The model must still say it has, since that is what makes a view draw
    // the button.
    EXPECT_TRUE(v->model()->hasChildren(IndexOf(tree, nuts)));

    // Takes Leek along. Seven nodes plus Berries, Herbs and Fig make 10, less these two is 8;
    // Berries, Fruit, Herbs and Nuts remain at the top.
    veg->Delete();
    EXPECT_EQ(items->Count(), 8);
    EXPECT_EQ(v->model()->rowCount(), 4);
    items->BeginUpdate();
    for (int i = 0; i < 50; ++i)
        items->AddChild(nuts, "Nut " + std::to_string(i));
    // Nothing reaches the widget until the update ends.
    ProcessEvents();
    items->EndUpdate();
    // Nuts had no children before, so all 50 rows come from the one update.
    EXPECT_EQ(v->model()->rowCount(IndexOf(tree, nuts)), 50);
    // From here on the fixture's node pointers are dead; the rest uses only the new Seeds node.
    items->Clear();
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(v->model()->rowCount(), 0);
    // A node opened before it has children shows them open once it has.
    TTreeNode* seeds = items->Add(nullptr, "Seeds");
    seeds->Expand(false);
    // The node remembers that it is open while the view has no child row to show. The first child
    // must then open the row in the view as well.
    EXPECT_TRUE(seeds->Expanded());
    items->AddChild(seeds, "Sunflower");
    EXPECT_TRUE(v->isExpanded(IndexOf(tree, seeds)));
    EXPECT_EQ(IndexOf(tree, seeds->Item(0)).data().toString(), "Sunflower");
}

TEST_F(TreeViewTest, ArrowsMoveTheSelectionAndRightAndLeftOpenAndClose)
{
    ShowTree();
    // Starts away from Fruit, so that Home has a selection change to log.
    ClickAt(form.get(), NodePoint(tree, nuts));
    ASSERT_EQ(tree->Selected(), nuts);
    EXPECT_EQ(log.lines, Lines{"change Nuts"});
    log.lines.clear();
    Key(Qt::Key_Home);
    // Fruit is closed, so Down passes over its children to Vegetables.
    Key(Qt::Key_Down);
    EXPECT_EQ(tree->Selected(), veg);
    Key(Qt::Key_Up);
    EXPECT_EQ(tree->Selected(), fruit);
    // On a closed node Right opens it and leaves the selection; on an open one, as below, it goes
    // to the first child.
    Key(Qt::Key_Right);
    EXPECT_TRUE(fruit->Expanded());
    EXPECT_TRUE(ViewOf(tree)->isExpanded(IndexOf(tree, fruit)));
    Key(Qt::Key_Right);
    EXPECT_EQ(tree->Selected(), apple);
    Key(Qt::Key_End);
    EXPECT_EQ(tree->Selected(), nuts);
    Key(Qt::Key_Home);
    EXPECT_EQ(tree->Selected(), fruit);
    // The five rows fit into the tree's height, so one page reaches the last row.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(tree->Selected(), nuts);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(tree->Selected(), fruit);
    Key(Qt::Key_Down);
    Key(Qt::Key_Left); // from Apple to its parent
    EXPECT_EQ(tree->Selected(), fruit);
    Key(Qt::Key_Left); // closes Fruit
    EXPECT_FALSE(fruit->Expanded());
    // Comparing the whole list also rules out extra events: opening and closing Fruit add no
    // change line, as Fruit is selected both times.
    EXPECT_EQ(log.lines, (Lines{"change Fruit", "change Vegetables", "change Fruit", "expanding Fruit", "expanded Fruit",
                                "change Apple", "change Nuts", "change Fruit", "change Nuts", "change Fruit",
                                "change Apple", "change Fruit", "collapsing Fruit", "collapsed Fruit"}));
}

TEST_F(TreeViewTest, OnExpandingAndOnCollapsingMayRefuse)
{
    ShowTree();
    log.allowExpand = false;
    // The button, a double click, the keys and code all ask first.
    ClickAt(form.get(), ButtonPoint(tree, fruit));
    EXPECT_FALSE(fruit->Expanded());
    // Node and view are both asked, because a view that opened the row by itself would show
    // children the node calls closed.
    EXPECT_FALSE(ViewOf(tree)->isExpanded(IndexOf(tree, fruit)));
    ClickAt(form.get(), NodePoint(tree, veg));
    Key(Qt::Key_Right);
    Key(Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_FALSE(veg->Expanded());
    veg->SetExpanded(true);
    EXPECT_FALSE(veg->Expanded());
    // One line for the button, one for the click that selects, then one each for Right, plus and
    // SetExpanded. No "expanded" line follows a refusal.
    EXPECT_EQ(log.lines, (Lines{"expanding Fruit", "change Vegetables", "expanding Vegetables",
                                "expanding Vegetables", "expanding Vegetables"}));

    log.allowExpand = true;
    log.lines.clear();
    ClickAt(form.get(), ButtonPoint(tree, fruit));
    EXPECT_TRUE(fruit->Expanded());
    EXPECT_TRUE(ViewOf(tree)->isExpanded(IndexOf(tree, fruit)));
    // No change line: a click on the button leaves the selection on Vegetables.
    EXPECT_EQ(log.lines, (Lines{"expanding Fruit", "expanded Fruit"}));

    log.allowCollapse = false;
    log.lines.clear();
    ClickAt(form.get(), ButtonPoint(tree, fruit));
    EXPECT_TRUE(fruit->Expanded());
    EXPECT_TRUE(ViewOf(tree)->isExpanded(IndexOf(tree, fruit)));
    fruit->Collapse(false);
    EXPECT_TRUE(fruit->Expanded());
    // One line from the button and one from Collapse, neither followed by "collapsed".
    EXPECT_EQ(log.lines, (Lines{"collapsing Fruit", "collapsing Fruit"}));

    log.allowCollapse = true;
    log.lines.clear();
    fruit->SetExpanded(false);
    EXPECT_FALSE(ViewOf(tree)->isExpanded(IndexOf(tree, fruit)));
    EXPECT_EQ(log.lines, (Lines{"collapsing Fruit", "collapsed Fruit"}));
}

TEST_F(TreeViewTest, ADoubleClickOpensANodeAndClosingItMovesTheSelectionUp)
{
    ShowTree();
    // Pear's parent is Fruit, so this is the middle of Fruit's text, not its button.
    const TPoint p = NodePoint(tree, pear->Parent());
    // Qt delivers a double click as press, release, double click, release. The last argument is
    // the set of buttons still held, hence none on release.
    SendMouse(form.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    SendMouse(form.get(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    ProcessEvents();
    EXPECT_TRUE(fruit->Expanded());
    // Pear has a place on screen only now that Fruit is open, so its point can't be taken earlier.
    ClickAt(form.get(), NodePoint(tree, pear));
    EXPECT_TRUE(pear->Selected());
    log.lines.clear();
    // Closing Fruit from code hides Pear: the selection goes to Fruit.
    fruit->Collapse(false);
    EXPECT_EQ(tree->Selected(), fruit);
    // The selection moves between the two events, so an OnCollapsed handler already finds it on a
    // visible node.
    EXPECT_EQ(log.lines, (Lines{"collapsing Fruit", "change Fruit", "collapsed Fruit"}));
    // The view's current index has to follow, as the next arrow key starts from there.
    EXPECT_EQ(ViewOf(tree)->currentIndex(), IndexOf(tree, fruit));
}

TEST_F(TreeViewTest, DeletingTheSelectedNodeLeavesNoSelection)
{
    ShowTree();
    tree->SetSelected(pear);
    EXPECT_EQ(ViewOf(tree)->currentIndex(), IndexOf(tree, pear));
    // A node added before it leaves the selection where it was.
    log.lines.clear();
    tree->Items()->AddChildFirst(fruit, "Cherry");
    EXPECT_EQ(tree->Selected(), pear);
    // Pear's row went from 1 to 2, so the view's current index has to move with the node and not
    // stay on the row number.
    EXPECT_EQ(ViewOf(tree)->currentIndex(), IndexOf(tree, pear));
    EXPECT_EQ(pear->Index(), 2);
    EXPECT_TRUE(log.lines.empty());
    // Deletes the whole branch with the selected Pear in it; fruit, apple and pear are dead
    // pointers afterwards.
    fruit->Delete();
    EXPECT_EQ(tree->Selected(), nullptr);
    // Eight nodes with Cherry, less Fruit, Cherry, Apple, Pear and Conference, leave Vegetables,
    // Leek and Nuts.
    EXPECT_EQ(tree->Items()->Count(), 3);
    // Losing the selection through a deletion raises no OnChange.
    EXPECT_TRUE(log.lines.empty());
    // The widget draws what is left without reaching a deleted node.
    ViewOf(tree)->viewport()->repaint();
    EXPECT_EQ(ViewOf(tree)->model()->index(0, 0).data().toString(), "Vegetables");
}

TEST_F(TreeViewTest, F2EditsTheTextWithOnEditedUnlessReadOnly)
{
    ShowTree();
    ClickAt(form.get(), NodePoint(tree, nuts));
    log.lines.clear();
    Key(Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The editor is a line edit somewhere below the view and may take a moment to appear; only a
    // visible one counts.
    ASSERT_TRUE(WaitUntil([&] {
        for (QLineEdit* e : ViewOf(tree)->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        return editor != nullptr;
    }));
    // Makes the typed text replace "Nuts" instead of adding to it.
    editor->selectAll();
    Type("seeds");
    Key(Qt::Key_Return);
    // The node takes the text as the handler left it: "seeds" typed, "!" added.
    EXPECT_EQ(nuts->Text(), "seeds!");
    // The log still says Nuts, so the event comes before the node's text changes.
    EXPECT_EQ(log.lines, Lines{"edited Nuts -> seeds"});
    EXPECT_EQ(IndexOf(tree, nuts).data().toString(), "seeds!");

    tree->SetReadOnly(true);
    Key(Qt::Key_F2);
    ProcessEvents();
    // Tests for visibility, not existence, because Qt may not yet have destroyed the editor used
    // above.
    for (QLineEdit* e : ViewOf(tree)->findChildren<QLineEdit*>())
        EXPECT_FALSE(e->isVisible());
}

TEST_F(TreeViewTest, AssistiveTechnologyReadsNodesAsExpandable)
{
    ShowTree();
    fruit->Expand(false);
    tree->SetSelected(apple);
    // Qt keeps the interfaces it hands out, so the test does not delete them.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(ViewOf(tree));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Tree);
    // Qt offers a tree as a table whose rows are the visible ones from the top, whatever their
    // level. Pear is therefore row 2, and Conference and Leek have none.
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    // Rows on view: Fruit, Apple, Pear, Vegetables, Nuts.
    EXPECT_EQ(table->rowCount(), 5);
    QAccessibleInterface* fruitCell = table->cellAt(0, 0);
    ASSERT_NE(fruitCell, nullptr);
    EXPECT_EQ(fruitCell->role(), QAccessible::TreeItem);
    EXPECT_EQ(fruitCell->text(QAccessible::Name), "Fruit");
    EXPECT_TRUE(fruitCell->state().expandable);
    EXPECT_TRUE(fruitCell->state().expanded);
    QAccessibleInterface* pearCell = table->cellAt(2, 0);
    EXPECT_EQ(pearCell->text(QAccessible::Name), "Pear");
    // Pear is the middle case between the open Fruit and the childless Apple: it can be opened but
    // is closed.
    EXPECT_TRUE(pearCell->state().expandable);
    EXPECT_FALSE(pearCell->state().expanded);
    QAccessibleInterface* appleCell = table->cellAt(1, 0);
    EXPECT_FALSE(appleCell->state().expandable);
    EXPECT_TRUE(appleCell->state().selected);
}

TEST_F(TreeViewTest, TheFocusedNodeHasAFrameOnlyWhileTheTreeHasTheFocus)
{
    ShowTree();
    ClickAt(form.get(), NodePoint(tree, veg));
    QTreeView* v = ViewOf(tree);
    // The whole view is rendered, border included, while visualRect counts from the viewport, so
    // the rectangles are shifted by the viewport's place.
    const QPoint offset = v->viewport()->pos();
    const QRect node = v->visualRect(IndexOf(tree, veg)).translated(offset);
    const QRect other = v->visualRect(IndexOf(tree, nuts)).translated(offset);
    // A row 200 wide needs more than 50 changes to count as framed; fewer than 3 count as no
    // frame.
    EXPECT_GT(ChangesAlongTop(RenderAt(v, 1), node), node.width() / 4);
    EXPECT_LT(ChangesAlongTop(RenderAt(v, 1), other), 3);
    // Serves only to take the focus away. It starts at x 300, clear of the tree, which ends at
    // 230.
    auto* list = new TListView(form.get());
    list->SetBounds(300, 10, 100, 60);
    list->SetParent(form.get());
    list->SetFocus();
    ASSERT_TRUE(WaitUntil([list] { return list->Focused(); }));
    EXPECT_LT(ChangesAlongTop(RenderAt(v, 1), node), 3);
}

// Pixels in a column of an area that differ from the area's first pixel.
int MarkedPixels(const QImage& image, int x, int top, int bottom)
{
    int n = 0;
    // The top pixel is the reference, so a column of one colour gives 0 whatever that colour is.
    for (int y = top; y <= bottom; ++y)
        n += image.pixel(x, y) != image.pixel(x, top) ? 1 : 0;
    return n;
}

TEST_F(TreeViewTest, ShowLinesDrawsTheLinesAndHideSelectionHidesItWithoutTheFocus)
{
    ShowTree();
    fruit->Expand(false);
    QTreeView* v = ViewOf(tree);
    const QPoint offset = v->viewport()->pos();
    // Apple is a child with a sibling below: a line runs down its branch column.
    const QRect appleRow = v->visualRect(IndexOf(tree, apple)).translated(offset);
    // Apple has no children, so no button in this column adds to the count.
    const int lineX = appleRow.left() - v->indentation() / 2;
    const QRect pearRow = v->visualRect(IndexOf(tree, pear)).translated(offset);
    // In a row 20 high more than 5 pixels must differ with lines, and at most 1 without.
    EXPECT_GT(MarkedPixels(RenderAt(v, 1), lineX, appleRow.top(), appleRow.bottom()), appleRow.height() / 4);
    tree->SetShowLines(false);
    EXPECT_LT(MarkedPixels(RenderAt(v, 1), lineX, appleRow.top(), appleRow.bottom()), 2);
    tree->SetShowLines(true);

    tree->SetSelected(pear);
    // Renders afresh on each call, so it sees the focus and HideSelection as they are then. It
    // counts exact matches with the highlight colour along the middle of Pear's row.
    auto selectedPixels = [&] {
        const QImage image = RenderAt(v, 1);
        // The highlight may differ without the focus, so the colour is taken from the matching
        // group; otherwise a selection still drawn could be counted as hidden.
        const QColor highlight = v->palette().color(v->hasFocus() ? QPalette::Active : QPalette::Inactive,
                                                    QPalette::Highlight);
        int n = 0;
        for (int x = pearRow.left(); x <= pearRow.right(); ++x)
            n += image.pixelColor(x, pearRow.center().y()) == highlight ? 1 : 0;
        return n;
    };
    // Well below the row's width, since the text covers part of the highlight.
    EXPECT_GT(selectedPixels(), 20);
    auto* other = new TListView(form.get());
    other->SetBounds(300, 10, 100, 60);
    other->SetParent(form.get());
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([other] { return other->Focused(); }));
    // Nothing here turned HideSelection on, so this also pins it as the default.
    EXPECT_EQ(selectedPixels(), 0);
    tree->SetHideSelection(false);
    EXPECT_GT(selectedPixels(), 20);
}

using TreeViewPalette = OnDesktopPalette<TreeViewTest>;

TEST_P(TreeViewPalette, NodesAndTheSelectionReadAtEveryRatio)
{
    ShowTree();
    tree->SetSelected(veg);
    QTreeView* v = ViewOf(tree);
    const QPoint offset = v->viewport()->pos();
    // Both nodes are at the top level and so on view without opening anything.
    const QRect plain = v->visualRect(IndexOf(tree, fruit)).translated(offset);
    const QRect selected = v->visualRect(IndexOf(tree, veg)).translated(offset);
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = RenderAt(v, ratio);
        // 4.5 to 1 is the WCAG AA minimum for normal text.
        EXPECT_GE(BestContrast(image, plain), 4.5);
        EXPECT_GE(BestContrast(image, selected), 4.5);
    }
    // Unfocused, the selection still reads.
    auto* list = new TListView(form.get());
    list->SetBounds(300, 10, 100, 60);
    list->SetParent(form.get());
    list->SetFocus();
    ASSERT_TRUE(WaitUntil([list] { return list->Focused(); }));
    // The selected row is rendered again here, since the earlier images were made with the focus
    // in the tree.
    EXPECT_GE(BestContrast(RenderAt(v, 1.5), selected), 4.5);
}

// Runs the suite's tests once with false and once with true, with DesktopName naming each run.
INSTANTIATE_TEST_SUITE_P(Desktops, TreeViewPalette, ::testing::Values(false, true), DesktopName);

} // namespace
