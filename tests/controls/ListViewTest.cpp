// TListView: a report with columns and sub-items, selection by mouse and
// keys and the events it raises, sorting by a click on a column header, the
// caption edited in place, the other view styles, what assistive technology
// reads, the focus frame, and text that reads under a dark desktop palette at
// device pixel ratios 1 to 2.

#include "StdCtrlsTesting.h"
#include "ViewsTesting.h"

#include <ComCtrls.h>
#include <ImgList.h>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTableView>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Typed as the common base because the widget's class depends on the view style: a QTableView for
// vsReport, a QListView for the others. The result is null if there is no such widget.
QAbstractItemView* ViewOf(const TListView* list) { return dynamic_cast<QAbstractItemView*>(WidgetOf(list)); }

// The screen point at the centre of an item's cell in a column.
TPoint CellPoint(const TListView* list, int row, int column = 0)
{
    // Needs a shown list, since the view is used unchecked. visualRect is relative to the
    // viewport, which lies below the header and inside the frame, so the point is mapped from
    // there.
    QAbstractItemView* v = ViewOf(list);
    QRect r = v->visualRect(v->model()->index(row, column));
    QPoint p = v->viewport()->mapToGlobal(r.center());
    return TPoint{p.x(), p.y()};
}

TPoint HeaderPoint(const TListView* list, int column)
{
    // Works in vsReport alone, the style whose view has a column header.
    auto* tree = dynamic_cast<QTableView*>(ViewOf(list));
    QHeaderView* header = tree->horizontalHeader();
    // The section's position already takes sideways scrolling into account. Unscrolled, column 1
    // starts at 120 and is 80 wide, so x is 160. The middle keeps clear of the section's borders,
    // where a press would start a resize.
    QPoint local(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QPoint p = header->viewport()->mapToGlobal(local);
    return TPoint{p.x(), p.y()};
}

// Reads the order from the items, the side code sees, while Shown reads from the widget's model.
// After a sort both have to agree.
std::vector<std::string> Captions(const TListView* list)
{
    std::vector<std::string> captions;
    for (int i = 0; i < list->Items()->Count(); ++i)
        captions.push_back(list->Items()->Item(i)->Caption());
    return captions;
}

// What the widget shows in a cell.
std::string Shown(const TListView* list, int row, int column)
{
    QAbstractItemView* v = ViewOf(list);
    return v->model()->index(row, column).data().toString().toStdString();
}

// Keeps the events in the order they came. Captions are copied as strings at the moment of the
// event, so an entry outlives its item and shows what the caption was by then: after an edit in
// place it is the new text. The handlers need a real item or column, as they read its caption
// unchecked.
struct SelectLog {
    std::vector<std::pair<std::string, bool>> calls;
    void Select(TObject*, TListItem* item, bool selected) { calls.emplace_back(item->Caption(), selected); }
    std::vector<std::string> columns;
    void Column(TObject*, TListColumn* column) { columns.push_back(column->Caption()); }
    std::vector<std::pair<std::string, TItemChange>> changes;
    void Change(TObject*, TListItem* item, TItemChange change) { changes.emplace_back(item->Caption(), change); }
};

// Leaves the list null until ShowReport has run, so a test can prepare other things first, such as
// an image list. The log is bound to the list's events there and gathers entries from showing and
// selecting too, which is why tests clear it right before the step they measure.
class ListViewTest : public FormTest {
protected:
    // A report of three columns and four files, shown and focused.
    void ShowReport()
    {
        // The list is built without a parent, and so without a widget, until the end. Columns,
        // items and settings must therefore carry over when the widget is made.
        list = new TListView(form.get());
        list->SetBounds(10, 10, 360, 200);
        list->SetViewStyle(vsReport);
        list->SetRowSelect(true);
        // The widths add up to 300 of the list's 360, so the cells of all three columns can be
        // clicked without scrolling.
        const std::pair<const char*, int> columns[] = {{"Name", 120}, {"Size", 80}, {"Kind", 100}};
        for (auto [caption, width] : columns) {
            TListColumn* c = list->Columns()->Add();
            c->SetCaption(caption);
            c->SetWidth(width);
        }
        list->Columns()->Items(1)->SetAlignment(taRightJustify);
        // The captions are out of order and of mixed case on purpose: ignoring case they sort as
        // app.exe, Banner.png, notes.md, readme.txt, while by character code Banner.png would come
        // first.
        const char* rows[][3] = {{"readme.txt", "12", "Text"},
                                 {"Banner.png", "3400", "Picture"},
                                 {"app.exe", "800", "Program"},
                                 {"notes.md", "5", "Text"}};
        for (auto& row : rows) {
            TListItem* item = list->Items()->Add();
            item->SetCaption(row[0]);
            item->SubItems()->Add(row[1]);
            item->SubItems()->Add(row[2]);
        }
        // Connected after the rows are in, so that filling the list leaves no entries in the log.
        list->OnSelectItem = TLVSelectItemEvent::Bind<&SelectLog::Select>(&log);
        list->OnColumnClick = TLVColumnClickEvent::Bind<&SelectLog::Column>(&log);
        list->OnChange = TLVChangeEvent::Bind<&SelectLog::Change>(&log);
        list->SetParent(form.get());
        ASSERT_TRUE(ShowActive());
        list->SetFocus();
        ASSERT_TRUE(WaitUntil([this] { return list->Focused(); }));
    }

    TListView* list = nullptr;
    SelectLog log;
};

TEST_F(ListViewTest, AReportShowsItsColumnsCaptionsAndSubItems)
{
    ShowReport();
    auto* tree = dynamic_cast<QTableView*>(ViewOf(list));
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tree->showGrid());
    list->SetGridLines(true);
    EXPECT_TRUE(tree->showGrid());
    QHeaderView* header = tree->horizontalHeader();
    EXPECT_TRUE(header->isVisible());
    ASSERT_EQ(tree->model()->columnCount(), 3);
    EXPECT_EQ(tree->model()->headerData(1, Qt::Horizontal).toString(), "Size");
    EXPECT_EQ(header->sectionSize(0), 120);
    EXPECT_EQ(header->sectionSize(2), 100);
    EXPECT_EQ(Shown(list, 1, 0), "Banner.png");
    EXPECT_EQ(Shown(list, 1, 1), "3400");
    EXPECT_EQ(Shown(list, 3, 2), "Text");
    // Tested as a bit because the value may carry a vertical alignment as well.
    EXPECT_TRUE(tree->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    // A sub-item changed in code shows at once.
    list->Items()->Item(2)->SubItems()->Put(0, "801");
    // Sub-items count from the column after the caption, so sub-item 0 of row 2 is shown in column
    // 1.
    EXPECT_EQ(Shown(list, 2, 1), "801");
    // A new column is in the header.
    list->Columns()->Add()->SetCaption("Date");
    EXPECT_EQ(tree->model()->columnCount(), 4);
    EXPECT_EQ(tree->model()->headerData(3, Qt::Horizontal).toString(), "Date");
}

// The column headers lie in the client area, as the window system's list view has them: its
// client origin is the headers' top-left corner, inside the edge, so an overlay laid on the
// list view starts there and not one header lower.
TEST_F(ListViewTest, TheClientAreaBeginsWithTheColumnHeaders)
{
    ShowReport();
    auto* table = dynamic_cast<QTableView*>(ViewOf(list));
    ASSERT_NE(table, nullptr);
    const QPoint header = table->horizontalHeader()->mapToGlobal(QPoint(0, 0));
    const TPoint origin = list->ClientOrigin();
    EXPECT_EQ(origin.Y, header.y());
    // Left and Top are relative to the parent's client area, so the parent turns them into the
    // list's outer corner on the screen. From there to the client origin there must be just the
    // frame's width in both directions.
    const TPoint outer = list->Parent()->ClientToScreen(TPoint{list->Left(), list->Top()});
    EXPECT_EQ(origin.X - outer.X, table->frameWidth());
    EXPECT_EQ(origin.Y - outer.Y, table->frameWidth());
}

TEST_F(ListViewTest, ClicksSelectAnItemAndReportTheOldOneFirst)
{
    ShowReport();
    // Clicks the Kind column; with RowSelect a click on a sub-item selects its row too.
    ClickAt(form.get(), CellPoint(list, 1, 2));
    ASSERT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->Selected(), list->Items()->Item(1));
    EXPECT_TRUE(list->Items()->Item(1)->Selected());
    // Drops what the first click logged, leaving the second click's two events: the old item
    // deselected, then the new one selected.
    log.calls.clear();
    ClickAt(form.get(), CellPoint(list, 3, 0));
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_FALSE(list->Items()->Item(1)->Selected());
    using Call = std::pair<std::string, bool>;
    EXPECT_EQ(log.calls, (std::vector<Call>{{"Banner.png", false}, {"notes.md", true}}));
    EXPECT_EQ(list->SelCount(), 1);
}

TEST_F(ListViewTest, ArrowsHomeEndAndPagesMoveTheSelection)
{
    ShowReport();
    // Together with the four files this makes 44 items, so End lands on 43, and the list is far
    // too short to show them all.
    for (int i = 0; i < 40; ++i)
        list->Items()->Add()->SetCaption("extra " + std::to_string(i));
    ClickAt(form.get(), CellPoint(list, 0));
    ASSERT_EQ(list->ItemIndex(), 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->ItemIndex(), 1);
    // Sideways the selection stays on its row.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(list->ItemIndex(), 1);
    // The view's current cell must stay in the caption column, or the sideways keys would wander
    // through the sub-items while the row looked unchanged.
    EXPECT_EQ(ViewOf(list)->currentIndex().column(), 0);
    Key(Qt::Key_End);
    EXPECT_EQ(list->ItemIndex(), 43);
    Key(Qt::Key_Home);
    EXPECT_EQ(list->ItemIndex(), 0);
    Key(Qt::Key_PageDown);
    // How far a page goes depends on the font, so it is bounded instead of fixed: further than a
    // few arrow steps, yet short of the last item.
    const int page = list->ItemIndex();
    EXPECT_GT(page, 3);
    EXPECT_LT(page, 43);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->SelCount(), 1);
}

TEST_F(ListViewTest, TabLeavesTheReportForTheNextControl)
{
    ShowReport();
    auto* next = new TListView(form.get());
    next->SetBounds(10, 240, 100, 60);
    next->SetParent(form.get());
    // The click gives the view a current cell. A QTableView by default uses Tab to go from cell to
    // cell, so the list has to let the key through to the form.
    ClickAt(form.get(), CellPoint(list, 1));
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), next);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListViewTest, CodeSelectsOneItemAndTheWidgetShowsIt)
{
    ShowReport();
    list->SetItemIndex(2);
    QAbstractItemView* v = ViewOf(list);
    EXPECT_TRUE(v->selectionModel()->isRowSelected(2, QModelIndex()));
    // Unlike OnClick of a list box, OnSelectItem is raised for a selection made by code as well.
    EXPECT_EQ(log.calls.back(), std::make_pair(std::string("app.exe"), true));
    // Items added or deleted above it leave the selection with its item.
    list->Items()->Insert(0)->SetCaption("first");
    // The insert at 0 pushes app.exe from row 2 to row 3, and deleting row 1, readme.txt, brings
    // it back to 2. The item list and the widget's selection model must shift together.
    EXPECT_EQ(list->ItemIndex(), 3);
    EXPECT_TRUE(v->selectionModel()->isRowSelected(3, QModelIndex()));
    EXPECT_EQ(Shown(list, 0, 0), "first");
    list->Items()->Delete(1);
    EXPECT_EQ(list->Selected()->Caption(), "app.exe");
    EXPECT_TRUE(v->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_EQ(v->model()->rowCount(), 4);
    list->Selected()->Delete();
    // Deleting the selected item passes the selection to no neighbour. Three items are left, which
    // is why Item(3) throws at the end.
    EXPECT_EQ(list->Selected(), nullptr);
    EXPECT_FALSE(v->selectionModel()->hasSelection());
    list->SetItemIndex(0);
    list->SetSelected(nullptr);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_FALSE(v->selectionModel()->hasSelection());
    EXPECT_THROW(list->Items()->Item(3), EListError);
}

TEST_F(ListViewTest, MultiSelectTakesCtrlAndShiftClicks)
{
    ShowReport();
    list->SetMultiSelect(true);
    ClickAt(form.get(), CellPoint(list, 0));
    ClickAt(form.get(), CellPoint(list, 2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Items()->Item(0)->Selected());
    EXPECT_TRUE(list->Items()->Item(2)->Selected());
    // Shift extends from the item last clicked with Ctrl, 2, to 3 and keeps item 0, which makes
    // three. Item 1 lies outside that range and stays unselected.
    ClickAt(form.get(), CellPoint(list, 3), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(list->SelCount(), 3);
    EXPECT_FALSE(list->Items()->Item(1)->Selected());
    // Without MultiSelect a Ctrl click selects that item alone.
    list->SetMultiSelect(false);
    // Turning MultiSelect off with three items selected has to cut the selection down to one at
    // once, without waiting for the next click.
    EXPECT_EQ(list->SelCount(), 1);
    ClickAt(form.get(), CellPoint(list, 1), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListViewTest, AHeaderClickSortsByThatColumnAndASecondClickReverses)
{
    ShowReport();
    // Selected to see it travel: readme.txt is at row 0 now and sorts last, to row 3.
    list->SetItemIndex(0); // readme.txt
    ClickAt(form.get(), HeaderPoint(list, 0));
    EXPECT_EQ(log.columns, std::vector<std::string>{"Name"});
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"app.exe", "Banner.png", "notes.md", "readme.txt"}));
    EXPECT_EQ(Shown(list, 0, 0), "app.exe");
    // The selection stays with its item.
    EXPECT_EQ(list->Selected()->Caption(), "readme.txt");
    EXPECT_TRUE(ViewOf(list)->selectionModel()->isRowSelected(3, QModelIndex()));
    ClickAt(form.get(), HeaderPoint(list, 0));
    // The same column again turns the order round.
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"readme.txt", "notes.md", "Banner.png", "app.exe"}));
    // Another column sorts by its text, ascending first.
    ClickAt(form.get(), HeaderPoint(list, 2));
    // The header raises OnColumnClick for the second click on a column as well as for the first.
    EXPECT_EQ(log.columns, (std::vector<std::string>{"Name", "Name", "Kind"}));
    EXPECT_EQ(Captions(list)[0], "Banner.png");
    // Sub-item 1 is the Kind column. Its texts sort as Picture, Program, Text, Text, so app.exe
    // follows Banner.png. The order is ascending although the column before was left descending.
    EXPECT_EQ(list->Items()->Item(1)->SubItems()->Get(1), "Program");
    auto* tree = dynamic_cast<QTableView*>(ViewOf(list));
    EXPECT_EQ(tree->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(tree->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // ColumnClick false: the header is no button.
    list->SetColumnClick(false);
    // With the header switched off, neither the order nor the log may change.
    const auto before = Captions(list);
    ClickAt(form.get(), HeaderPoint(list, 0));
    EXPECT_EQ(Captions(list), before);
    EXPECT_EQ(log.columns.size(), 3u);
}

TEST_F(ListViewTest, SortTypeTextKeepsItemsInCaptionOrder)
{
    ShowReport();
    list->SetSortType(stText);
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"app.exe", "Banner.png", "notes.md", "readme.txt"}));
    // The item is added empty and gets its caption afterwards, so it must be sorted in again when
    // the caption changes, not just when it is added. By character code Zebra would come before
    // ant; ignoring case it goes last.
    list->Items()->Add()->SetCaption("Zebra");
    list->Items()->Add()->SetCaption("ant");
    EXPECT_EQ(Captions(list).front(), "ant");
    EXPECT_EQ(Captions(list).back(), "Zebra");
}

TEST_F(ListViewTest, F2EditsTheCaptionUnlessReadOnly)
{
    ShowReport();
    ClickAt(form.get(), CellPoint(list, 2));
    Key(Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The view makes its line edit when editing starts, so the test looks for a visible one among
    // its children until it turns up.
    ASSERT_TRUE(WaitUntil([&] {
        for (QLineEdit* e : ViewOf(list)->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        return editor != nullptr;
    }));
    // Selects the old caption so that the typing replaces it.
    editor->selectAll();
    // Cleared after the editor has opened, so that the log shows the edit alone: one ctText for
    // the finished caption and none for the letters on the way.
    log.changes.clear();
    Type("setup");
    Key(Qt::Key_Return);
    EXPECT_EQ(list->Items()->Item(2)->Caption(), "setup");
    using Change = std::pair<std::string, TItemChange>;
    EXPECT_EQ(log.changes, (std::vector<Change>{{"setup", ctText}}));
    EXPECT_EQ(Shown(list, 2, 0), "setup");

    list->SetReadOnly(true);
    Key(Qt::Key_F2);
    ProcessEvents();
    // A hidden editor left over from the edit above may still be among the children, so the check
    // is that none is visible, not that none exists.
    for (QLineEdit* e : ViewOf(list)->findChildren<QLineEdit*>())
        EXPECT_FALSE(e->isVisible());
}

TEST_F(ListViewTest, ADoubleClickOnAnItemRaisesOnDblClick)
{
    ShowReport();
    // Keeps the caption editor from opening on these clicks.
    list->SetReadOnly(true);
    EventCounter dbl;
    list->OnDblClick = dbl.Handler();
    const TPoint p = CellPoint(list, 1);
    SendMouse(form.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    SendMouse(form.get(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    ProcessEvents();
    EXPECT_EQ(dbl.count, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListViewTest, CheckboxesTickWithSpaceAndFromCode)
{
    ShowReport();
    list->SetCheckboxes(true);
    QAbstractItemView* v = ViewOf(list);
    EXPECT_EQ(v->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Makes row 1 the current item, the one Space acts on. The middle of the cell is away from the
    // check box, so the click itself ticks nothing.
    ClickAt(form.get(), CellPoint(list, 1));
    log.changes.clear();
    Key(Qt::Key_Space);
    EXPECT_TRUE(list->Items()->Item(1)->Checked());
    using Change = std::pair<std::string, TItemChange>;
    // One ctState for the tick. The image index set next reports ctImage although the list has no
    // image list yet.
    EXPECT_EQ(log.changes, (std::vector<Change>{{"Banner.png", ctState}}));
    list->Items()->Item(1)->SetImageIndex(0);
    EXPECT_EQ(log.changes.back(), (Change{"Banner.png", ctImage}));
    list->Items()->Item(1)->SetChecked(false);
    EXPECT_EQ(v->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(ListViewTest, OtherStylesShowTheItemsWithTheirImages)
{
    auto* images = new TImageList(form.get());
    TBitmap strip;
    // Two images side by side at the image list's default 16 by 16, so index 1 is the second of
    // them.
    strip.SetSize(32, 16);
    images->Add(strip);
    ShowReport();
    list->SetSmallImages(images);
    list->Items()->Item(0)->SetImageIndex(1);
    // Kept to show that leaving the report style replaces the widget, since a table cannot serve
    // as a list. Between the list styles the view stays, and the checks go on using it.
    QWidget* before = WidgetOf(list);
    list->SetViewStyle(vsList);
    auto* view = dynamic_cast<QListView*>(WidgetOf(list));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(static_cast<QWidget*>(view), before);
    EXPECT_EQ(view->viewMode(), QListView::ListMode);
    EXPECT_EQ(view->model()->rowCount(), 4);
    // The sub-items have no place in this style, so the model offers the caption column alone.
    EXPECT_EQ(view->model()->columnCount(), 1);
    EXPECT_FALSE(view->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // Item 1 was given no image index, so its decoration is empty, not a blank picture.
    EXPECT_TRUE(view->model()->index(1, 0).data(Qt::DecorationRole).isNull());
    list->SetViewStyle(vsIcon);
    EXPECT_EQ(dynamic_cast<QListView*>(WidgetOf(list))->viewMode(), QListView::IconMode);
    // Large icons come from LargeImages, which it has none of.
    EXPECT_TRUE(view->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // The selection and the keys work the same.
    list->SetItemIndex(1);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1, QModelIndex()));
    list->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return list->Focused(); }));
    Key(Qt::Key_End);
    EXPECT_EQ(list->ItemIndex(), 3);
    // The image list going away leaves no image behind.
    delete images;
    // Changing the style right after the images are freed makes the view lay out its items anew,
    // which would reach the freed list if it still held it.
    list->SetViewStyle(vsSmallIcon);
    EXPECT_EQ(list->SmallImages(), nullptr);
}

// The view hears of changes to both of its image lists, whether they are two
// lists or one, and of each being freed.
TEST_F(ListViewTest, BothImageListsAreHeardWhetherTwoOrOne)
{
    auto* small = new TImageList(form.get());
    auto* large = new TImageList(form.get());
    large->SetWidth(32);
    large->SetHeight(32);
    ShowReport();
    list->SetSmallImages(small);
    list->SetLargeImages(large);
    // Looks the view up on each call, because a change of style can put another widget in place.
    const auto iconSize = [this] { return ViewOf(list)->iconSize(); };

    list->SetViewStyle(vsSmallIcon);
    small->SetWidth(24);
    small->SetHeight(24);
    // The size was changed after the list was assigned, so 24 shows up only if the view listens to
    // its image list and does not just read it once.
    EXPECT_EQ(iconSize(), QSize(24, 24)) << "a change to SmallImages";
    list->SetViewStyle(vsIcon);
    large->SetWidth(40);
    large->SetHeight(40);
    EXPECT_EQ(iconSize(), QSize(40, 40)) << "a change to LargeImages";

    // One list for both, then SmallImages moves on: LargeImages still hears it.
    list->SetSmallImages(large);
    // Both properties shared one list until here. Letting go of it for SmallImages must not end
    // the listening done for LargeImages, or the icons would stay at 40.
    list->SetSmallImages(small);
    large->SetWidth(48);
    large->SetHeight(48);
    EXPECT_EQ(iconSize(), QSize(48, 48)) << "LargeImages after SmallImages left the shared list";
    // Freeing one list clears the property that used it and leaves the other.
    delete large;
    EXPECT_EQ(list->LargeImages(), nullptr);
    EXPECT_EQ(list->SmallImages(), small);
}

TEST_F(ListViewTest, AssistiveTechnologyReadsTheItems)
{
    ShowReport();
    list->SetItemIndex(1);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(ViewOf(list));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->columnCount(), 3);
    // Cells are addressed by row, then column, and their names are the texts shown, so cell (2, 1)
    // below is the size of app.exe.
    QAccessibleInterface* cell = table->cellAt(1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "Banner.png");
    EXPECT_TRUE(cell->state().selected);
    EXPECT_EQ(table->cellAt(2, 1)->text(QAccessible::Name), "800");
    EXPECT_EQ(table->columnDescription(0), "Name");
    EXPECT_FALSE(table->cellAt(2, 0)->state().selected);
}

// Compares each pixel of the area's left edge with the one above it. On an area 20 high a dotted
// line changes up to 19 times, while a plain or solid edge changes hardly at all, so a threshold
// on the count tells them apart.
int ChangesAlongLeft(const QImage& image, const QRect& area)
{
    int changes = 0;
    for (int y = area.top() + 1; y <= area.bottom(); ++y)
        changes += image.pixel(area.left(), y) != image.pixel(area.left(), y - 1) ? 1 : 0;
    return changes;
}

TEST_F(ListViewTest, TheFocusedItemHasAFrameOnlyWhileTheListHasTheFocus)
{
    ShowReport();
    ClickAt(form.get(), CellPoint(list, 2));
    QAbstractItemView* v = ViewOf(list);
    // Moved by the viewport's position because the pictures are of the whole view, with frame and
    // header, while visualRect counts from the viewport.
    const QRect row = v->visualRect(v->model()->index(2, 0)).translated(v->viewport()->pos());
    const QRect below = v->visualRect(v->model()->index(3, 0)).translated(v->viewport()->pos());
    ProcessEvents();
    const QImage focused = RenderAt(v, 1);
    // The caption cell is 120 wide, so more than 30 changes are asked for along its top. The row
    // below has no frame and may show no more than 2.
    EXPECT_GT(ChangesAlongTop(focused, row), row.width() / 4);
    EXPECT_LT(ChangesAlongTop(focused, below), 3);
    // With RowSelect one frame goes round the whole row, not one a cell.
    const QRect second = v->visualRect(v->model()->index(2, 1)).translated(v->viewport()->pos());
    // The dots run on along the top of the second cell but not down its left edge, which is what
    // one frame round the whole row looks like.
    EXPECT_GT(ChangesAlongTop(focused, second), second.width() / 4);
    EXPECT_GT(ChangesAlongLeft(focused, row), row.height() / 4);
    EXPECT_LT(ChangesAlongLeft(focused, second), 3);
    auto* other = new TListView(form.get());
    other->SetBounds(10, 240, 100, 60);
    other->SetParent(form.get());
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([other] { return other->Focused(); }));
    // Another list has the focus now, so the same edge must be plain.
    EXPECT_LT(ChangesAlongTop(RenderAt(v, 1), row), 3);
    // HideSelection: unfocused, the selected row looks like the others.
    const QRect third = v->visualRect(v->model()->index(3, 0)).translated(v->viewport()->pos());
    auto highlighted = [&](const QImage& image, const QRect& area) {
        // The list is unfocused from here on, so its selection is looked for in the Inactive
        // group's colour.
        const QColor highlight = v->palette().color(QPalette::Inactive, QPalette::Highlight);
        int n = 0;
        // Counts exact matches along the middle line of the area. The text drawn there takes some
        // pixels away, so the checks ask for more than half the width and not all of it.
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, area.center().y()) == highlight ? 1 : 0;
        return n;
    };
    EXPECT_EQ(highlighted(RenderAt(v, 1), row), 0);
    list->SetHideSelection(false);
    EXPECT_GT(highlighted(RenderAt(v, 1), row), row.width() / 2);
    EXPECT_EQ(highlighted(RenderAt(v, 1), third), 0);
    // Without RowSelect only the caption is highlighted, not the sub-items.
    list->SetRowSelect(false);
    const QRect sub = v->visualRect(v->model()->index(2, 1)).translated(v->viewport()->pos());
    EXPECT_GT(highlighted(RenderAt(v, 1), row), row.width() / 2);
    EXPECT_EQ(highlighted(RenderAt(v, 1), sub), 0);
}

using ListViewPalette = OnDesktopPalette<ListViewTest>;

TEST_P(ListViewPalette, ItemsAndSelectionReadAtEveryRatio)
{
    ShowReport();
    list->SetItemIndex(1);
    QAbstractItemView* v = ViewOf(list);
    const QPoint offset = v->viewport()->pos();
    // Three kinds of text are measured: a plain caption, a selected one, and a sub-item in the
    // last column. The rectangles stay in logical pixels for every ratio.
    const QRect plain = v->visualRect(v->model()->index(0, 0)).translated(offset);
    const QRect selected = v->visualRect(v->model()->index(1, 0)).translated(offset);
    const QRect sub = v->visualRect(v->model()->index(2, 2)).translated(offset);
    QImage previous;
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = RenderAt(v, ratio);
        EXPECT_GE(BestContrast(image, plain), 4.5);
        EXPECT_GE(BestContrast(image, selected), 4.5);
        EXPECT_GE(BestContrast(image, sub), 4.5);
        if (ratio == 2.0) {
            // Drawn at the device's resolution: not the ratio-1 picture with
            // each pixel doubled.
            const QImage one = RenderAt(v, 1.0);
            // Fast transformation copies each pixel into a block of two by two, with no smoothing,
            // which is what a low-resolution drawing stretched to ratio 2 would look like.
            QImage doubled = one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            // The picture at ratio 2 has twice the pixels each way, so the cell's rectangle is
            // doubled too: one at (0, 25) of 120 by 20 becomes (0, 50) of 240 by 40.
            EXPECT_GT(Differences(image.copy(QRect(plain.topLeft() * 2, plain.size() * 2)),
                                  doubled.copy(QRect(plain.topLeft() * 2, plain.size() * 2))),
                      10);
        }
    }
}

// Runs the palette test once with false and once with true, with DesktopName supplying the name of
// each run.
INSTANTIATE_TEST_SUITE_P(Desktops, ListViewPalette, ::testing::Values(false, true), DesktopName);

} // namespace
