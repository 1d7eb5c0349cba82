// The list box as its user meets it: items that show as code changes them,
// picked with the mouse and the keys (one OnClick for each change the user
// makes, none for code), several at once with MultiSelect, the focus frame,
// its accessibility and its colours under a dark desktop.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <StdCtrls.h>

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QScrollBar>

#include <string>
#include <vector>

namespace {

// Gives null when the list has no widget, as after SetParent(nullptr), so callers either check it
// or show the form first.
QListWidget* ListWidgetOf(const TListBox* list) { return dynamic_cast<QListWidget*>(WidgetOf(list)); }

// Reads through TStrings, so it also works while the list has no widget. Comparing it with
// ShownItems tells whether the list and its widget agree.
std::vector<std::string> ItemsOf(const TStrings* items)
{
    std::vector<std::string> result;
    for (int i = 0; i < items->Count(); ++i)
        result.push_back(items->Get(i));
    return result;
}

// What the widget shows, row by row.
std::vector<std::string> ShownItems(const TListBox* list)
{
    std::vector<std::string> result;
    // Without a widget the loop below does not run and the result is empty.
    QListWidget* w = ListWidgetOf(list);
    for (int i = 0; w && i < w->count(); ++i)
        result.push_back(w->item(i)->text().toStdString());
    return result;
}

// Gives each test one list box, 160 by 120, on a form that is not shown yet. OnClick is connected
// to the counter before there are items, so the count covers the whole test, and a count that
// stays put shows that a change made by code raised nothing.
class ListBoxTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        list = new TListBox(form.get());
        list->SetName("ListBox1");
        list->SetParent(form.get());
        list->SetBounds(20, 20, 160, 120);
        list->OnClick = counter.Handler();
    }

    // Appends in the order given and clears nothing first. It can be called before the form is
    // shown, when the widget must pick the items up later, or after, when they must appear at
    // once.
    void Fill(std::initializer_list<const char*> items)
    {
        for (const char* item : items)
            list->Items()->Add(item);
    }

    // The screen point at the middle of an item's row.
    TPoint ItemCentre(int index) const
    {
        // Needs the widget, so it may be called only after ShowActive. The item's rectangle is in
        // viewport coordinates; mapping it from the list widget itself would miss the frame around
        // the viewport.
        QListWidget* w = ListWidgetOf(list);
        const QPoint p = w->viewport()->mapToGlobal(w->visualItemRect(w->item(index)).center());
        return TPoint{p.x(), p.y()};
    }

    TListBox* list = nullptr;
    EventCounter counter;
};

} // namespace

TEST_F(ListBoxTest, ItemsShowAsCodeChangesThemAndOutliveTheWidget)
{
    Fill({"one", "two"});
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(ShownItems(list), (std::vector<std::string>{"one", "two"}));
    list->Items()->Add("three");
    // From one, two, three this insert gives zero, one, two, three; Put(2) turns two into TWO, and
    // Delete(1) removes one, leaving zero, TWO, three.
    list->Items()->Insert(0, "zero");
    list->Items()->Put(2, "TWO");
    list->Items()->Delete(1);
    EXPECT_EQ(ShownItems(list), (std::vector<std::string>{"zero", "TWO", "three"}));
    EXPECT_EQ(ItemsOf(list->Items()), ShownItems(list));
    list->SetItemIndex(2);
    EXPECT_EQ(ListWidgetOf(list)->currentRow(), 2);
    EXPECT_EQ(counter.count, 0) << "code changing the selection is no click";
    // With three items, index 3 is the first one past the end. It throws for the selection and for
    // reading an item alike, and is not clamped to the last row.
    EXPECT_THROW(list->SetItemIndex(3), EListError);
    EXPECT_THROW(list->Items()->Get(3), EListError);

    // Taken off the form and put back, the list has a new widget with the same items and pick.
    list->SetParent(nullptr);
    // With no parent there is no widget, so the items and the pick checked next must be kept by
    // the list itself.
    EXPECT_EQ(WidgetOf(list), nullptr);
    EXPECT_EQ(ItemsOf(list->Items()), (std::vector<std::string>{"zero", "TWO", "three"}));
    EXPECT_EQ(list->ItemIndex(), 2);
    // Added while there is no widget, so it shows up below only if the new widget is filled from
    // the list's own items.
    list->Items()->Add("four");
    list->SetParent(form.get());
    ASSERT_NE(ListWidgetOf(list), nullptr);
    EXPECT_EQ(ShownItems(list), (std::vector<std::string>{"zero", "TWO", "three", "four"}));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Selected(2));
    // Clearing takes the pick with it, to -1, and like the other changes made by code it raises no
    // OnClick.
    list->Items()->Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_TRUE(ShownItems(list).empty());
    EXPECT_EQ(counter.count, 0);
}

TEST_F(ListBoxTest, SortedKeepsTheItemsInOrderAsTheyAreAdded)
{
    Fill({"pear", "apple"});
    list->SetSorted(true);
    EXPECT_EQ(ItemsOf(list->Items()), (std::vector<std::string>{"apple", "pear"})) << "sorted when set";
    ASSERT_TRUE(ShowActive());
    // Add returns where the item landed. Case is ignored: Banana goes between apple and pear, at
    // 1, while by character code its capital would put it first, at 0.
    EXPECT_EQ(list->Items()->Add("Banana"), 1);
    EXPECT_EQ(list->Items()->Add("zucchini"), 3);
    // Apple and apple compare as equal, so the new one goes behind the one already at 0.
    EXPECT_EQ(list->Items()->Add("Apple"), 1) << "after the items that sort with it";
    EXPECT_EQ(ShownItems(list), (std::vector<std::string>{"apple", "Apple", "Banana", "pear", "zucchini"}));
}

TEST_F(ListBoxTest, AClickPicksTheItemUnderTheMouseAndRaisesOnClick)
{
    Fill({"red", "green", "blue"});
    ASSERT_TRUE(ShowActive());
    ClickAt(form.get(), ItemCentre(1));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.lastSender, list);
    EXPECT_TRUE(list->Focused()) << "a click focuses the list";
    ClickAt(form.get(), ItemCentre(1));
    // OnClick counts changes of the pick, not presses: two clicks on green and one on blue make 2
    // by the end.
    EXPECT_EQ(counter.count, 1) << "the same item again changes nothing";
    ClickAt(form.get(), ItemCentre(2));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_FALSE(list->Selected(1));
    EXPECT_EQ(list->SelCount(), -1) << "a single-pick list counts no selection";
    EXPECT_EQ(counter.count, 2);
}

TEST_F(ListBoxTest, ADoubleClickRaisesOnDblClick)
{
    Fill({"red", "green"});
    EventCounter doubles;
    list->OnDblClick = doubles.Handler();
    ASSERT_TRUE(ShowActive());
    const TPoint at = ItemCentre(1);
    // Qt delivers a double click as press, release, double click, release, with the second press
    // replaced by MouseButtonDblClick. The last argument holds the buttons still down, so it is
    // NoButton on a release. The check between the pairs shows that a single click is not taken
    // for a double one.
    SendMouse(form.get(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(doubles.count, 0);
    SendMouse(form.get(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ProcessEvents();
    EXPECT_EQ(doubles.count, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListBoxTest, TheKeysMoveTheSelection)
{
    // Thirty items are more than the box can show, which gives the page keys room to move. Item 17
    // alone begins with K, so typing that letter has one possible target.
    for (int i = 0; i < 30; ++i)
        list->Items()->Add((i == 17 ? "Kiwi " : "item ") + std::to_string(i));
    ASSERT_TRUE(ShowActive());
    list->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return list->Focused(); }));
    // Set by code, so it raises nothing and the count below can start from 0.
    list->SetItemIndex(0);
    // Whole rows that fit, with the cut-off row dropped by the integer division: a viewport 116
    // high with rows of 16 gives 7, so PgDn from row 0 should land on row 6.
    const int page = ListWidgetOf(list)->viewport()->height() / list->ItemHeight();
    // Keeps a page longer than a single arrow step, so that PgDn cannot be mistaken for Down.
    ASSERT_GT(page, 2);
    // The steps depend on their order, as each starts where the one before it ended: 0, 1, 2, 1,
    // 29, 0, page - 1, 0, 17. Only the letter search carries text; the other keys work by their
    // code.
    const struct {
        const char* name;
        int key;
        QString text;
        int expected;
    } steps[] = {
        {"Down", Qt::Key_Down, {}, 1},
        {"Down", Qt::Key_Down, {}, 2},
        {"Up", Qt::Key_Up, {}, 1},
        {"End", Qt::Key_End, {}, 29},
        {"Home", Qt::Key_Home, {}, 0},
        {"PgDn", Qt::Key_PageDown, {}, page - 1},
        {"PgUp", Qt::Key_PageUp, {}, 0},
        {"the first letter of an item", Qt::Key_K, QStringLiteral("k"), 17},
    };
    // Goes up by one per step, so a step added to the table must really move the selection: a key
    // that leaves it in place would not raise OnClick, and the count would fall behind.
    int raised = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Key(step.key, Qt::NoModifier, step.text);
        // The page keys move by what is shown, give or take the row cut at the bottom.
        if (step.key == Qt::Key_PageDown)
            EXPECT_NEAR(list->ItemIndex(), step.expected, 1);
        else
            EXPECT_EQ(list->ItemIndex(), step.expected);
        EXPECT_EQ(counter.count, ++raised) << "each move is one OnClick";
    }
}

TEST_F(ListBoxTest, MultiSelectPicksSeveralItems)
{
    Fill({"a", "b", "c", "d"});
    list->SetMultiSelect(true);
    list->SetSelected(3, true);
    ASSERT_TRUE(ShowActive());
    EXPECT_TRUE(list->Selected(3)) << "a pick made before the widget existed";
    EXPECT_EQ(list->SelCount(), 1);

    // Extended: a click picks one, Ctrl adds, Shift extends.
    ClickAt(form.get(), ItemCentre(0));
    // A click without a modifier replaces the selection, so the pick of item 3 made in code is
    // gone.
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(list->Selected(0));
    ClickAt(form.get(), ItemCentre(2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(0) && list->Selected(2));
    // Shift extends from the item last clicked, 2, to 3.
    ClickAt(form.get(), ItemCentre(3), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(list->Selected(2) && list->Selected(3));
    const int clicksSoFar = counter.count;
    // One for each of the three clicks; SetSelected in code added nothing.
    EXPECT_EQ(clicksSoFar, 3);

    // Not extended: each click toggles its item.
    list->SetExtendedSelect(false);
    // Starts the toggling from an empty selection. The clicks then leave 1, 2 and again 1 item
    // selected, and since clearing and refilling raise nothing, the count rises by exactly 3.
    list->Items()->Clear();
    Fill({"a", "b", "c"});
    ClickAt(form.get(), ItemCentre(0));
    ClickAt(form.get(), ItemCentre(2));
    EXPECT_EQ(list->SelCount(), 2);
    ClickAt(form.get(), ItemCentre(0));
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_FALSE(list->Selected(0));
    EXPECT_TRUE(list->Selected(2));
    EXPECT_EQ(counter.count, clicksSoFar + 3);
    EXPECT_THROW(list->Selected(3), EListError);
}

TEST_F(ListBoxTest, ColumnsRunTheItemsDownAndAcross)
{
    for (int i = 0; i < 20; ++i)
        list->Items()->Add("item " + std::to_string(i));
    list->SetColumns(2);
    ASSERT_TRUE(ShowActive());
    QListWidget* w = ListWidgetOf(list);
    // With a viewport 116 high and rows of 16, a column takes 7 items, so item 7 heads the second
    // column. The twenty items must be more than one column holds, or the item looked up at this
    // index would be null.
    const int perColumn = w->viewport()->height() / list->ItemHeight();
    ASSERT_GT(perColumn, 1);
    const QRect first = w->visualItemRect(w->item(0));
    const QRect below = w->visualItemRect(w->item(1));
    const QRect across = w->visualItemRect(w->item(perColumn));
    EXPECT_EQ(below.left(), first.left());
    EXPECT_EQ(below.top(), first.top() + list->ItemHeight());
    EXPECT_EQ(across.top(), first.top()) << "the next column starts at the top";
    EXPECT_EQ(across.left(), first.left() + w->viewport()->width() / 2) << "two columns share the width";
    // The keys move down a column and on into the next.
    list->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return list->Focused(); }));
    // The last row of the first column, from where Down has to cross into the next column.
    list->SetItemIndex(perColumn - 1);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), perColumn);
}

TEST_F(ListBoxTest, TheItemWithTheFocusHasADottedFrame)
{
    Fill({"first", "second", "third"});
    // Placed at 300, clear of the first list, which ends at 180. It takes the focus so that the
    // same item can be pictured with and without it.
    auto* other = new TListBox(form.get());
    other->SetParent(form.get());
    other->SetBounds(300, 20, 100, 100);
    ASSERT_TRUE(ShowActive());
    list->SetItemIndex(1);
    // Item 1 is already selected for both pictures, so that the focus is the difference between
    // them along the item's edge.
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([other] { return other->Focused(); }));
    const QImage without = GrabWindow(form.get());
    list->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return list->Focused(); }));
    const QImage with = GrabWindow(form.get());

    // Along the item's left edge the frame is dotted: dots and gaps take turns,
    // the dots drawn over what lay there without the focus.
    QListWidget* w = ListWidgetOf(list);
    const QRect item = w->visualItemRect(w->item(1));
    QWidget* top = TopLevelWidgetOf(form.get());
    // The pictures show the whole window, so the item's corner is mapped from the viewport to the
    // top-level widget before pixels are read.
    const QPoint origin = w->viewport()->mapTo(top, item.topLeft());
    // For an item 16 high the loop compares 14 pixels with the one below, leaving out the corners.
    // At least 8 must differ, which a solid line cannot reach, and at least 4 must differ from the
    // unfocused picture, where a full set of dots would change about 7.
    int alternations = 0, changed = 0;
    for (int y = 1; y < item.height() - 1; ++y) {
        alternations += with.pixel(origin + QPoint(0, y)) != with.pixel(origin + QPoint(0, y + 1)) ? 1 : 0;
        changed += with.pixel(origin + QPoint(0, y)) != without.pixel(origin + QPoint(0, y)) ? 1 : 0;
    }
    EXPECT_GE(alternations, item.height() / 2) << "of " << item.height() << " pixels on the frame's left side";
    EXPECT_GE(changed, item.height() / 4);
    // The other items look the same.
    const QPoint firstRow = w->viewport()->mapTo(top, w->visualItemRect(w->item(0)).center());
    EXPECT_EQ(with.pixel(firstRow), without.pixel(firstRow));
}

TEST_F(ListBoxTest, AssistiveTechnologyReadsAListOfItems)
{
    Fill({"Alpha", "Beta"});
    list->SetHint("Fruit");
    ASSERT_TRUE(ShowActive());
    list->SetItemIndex(1);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(list));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Fruit");
    std::vector<std::string> names;
    int selected = -1;
    // The accessible children may include parts that are not items, such as scroll bars, so these
    // are skipped. The selected position is counted among the list items alone, which makes it
    // match the list's own index.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->role() != QAccessible::ListItem)
            continue;
        names.push_back(child->text(QAccessible::Name).toStdString());
        if (child->state().selected)
            selected = static_cast<int>(names.size()) - 1;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(iface->state().focusable);
    list->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return list->Focused(); }));
    // The interface was fetched before the focus moved, so its state has to be read live from the
    // list.
    EXPECT_TRUE(iface->state().focused) << "the list says it has the focus";
}

TEST_F(ListBoxTest, TextReadsUnderADarkDesktopPalette)
{
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    Fill({"Alpha", "Beta"});
    auto* navy = new TListBox(form.get());
    navy->SetParent(form.get());
    navy->SetBounds(300, 20, 100, 100);
    // A list with colours set by the program, beside one that keeps its defaults: both must stay
    // readable under the dark palette.
    navy->SetColor(clNavy);
    navy->Font()->SetColor(clWhite);
    ASSERT_TRUE(ShowActive());
    for (const TListBox* box : {list, navy}) {
        const QPalette palette = WidgetOf(box)->palette();
        EXPECT_EQ(palette.color(QPalette::Base), Rgb(box->Color()));
        // Qt draws with the Inactive group while the window is not the active one, so text that
        // reads in one group alone is not enough. Plain and selected text are measured against
        // their own backgrounds.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_GE(ContrastRatio(palette.color(group, QPalette::Text), palette.color(group, QPalette::Base)), 4.5);
            EXPECT_GE(ContrastRatio(palette.color(group, QPalette::HighlightedText),
                                    palette.color(group, QPalette::Highlight)),
                      4.5);
        }
    }
    EXPECT_EQ(WidgetOf(navy)->palette().color(QPalette::Text), QColor(Qt::white)) << "the program's font colour";
    QApplication::setPalette(saved);
}
