// The engine over every windowed control class: one table, one row a class.
//
// For each row the same run: a form with the control, an overlay laid over it
// at two levels, the composed pixels checked against the blend of the picture
// and of the control's own pixels; then the control moves and grows, the form
// moves, the form shrinks (and the control with it), and each time the blend
// must again lie exactly on the control; last, input aimed at the control
// through the overlay must reach it.
//
// To add a class: one entry in Rows() below,
//     {"TMyControl", MakeMyControl, ProbeMyControl},
// where MakeMyControl(form, bounds) makes the control on the form, configured
// as a program would (parent, the bounds it is given, content it shows), and
// ProbeMyControl(control, input) sends real input at the control through
// input (Click, Key, Type) and says, from what the control or its events show
// afterwards, whether the input arrived. A probe that cannot fail is no probe:
// check what changed (the focus, a counter bound to an event, the text, the
// position), not only that nothing crashed. Place() parents and sizes a new
// control; ProbeButtonMessages serves a control whose click changes nothing
// it shows (the press and the release must reach its window procedure).

#include "EngineFixture.h"

#include <Buttons.h>
#include <ComCtrls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Grids.h>
#include <Mask.h>
#include <Spin.h>
#include <StdCtrls.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QTabBar>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What a probe uses to reach the control: real mouse and key events sent
// through the form's window, as the window system delivers them.
class BlendInput {
public:
    explicit BlendInput(TForm* form) : FForm(form) {}

    void Click(TPoint screenPoint)
    {
        ClickAt(FForm, screenPoint);
        ProcessEvents();
    }
    void ClickCentreOf(const TControl* control) { Click(ScreenCentreOf(control)); }
    // A point given in the control's client coordinates.
    void ClickIn(const TControl* control, int x, int y) { Click(control->ClientToScreen(TPoint{x, y})); }
    void Key(int key, const QString& text = QString())
    {
        PressKey(FForm, key, Qt::NoModifier, text);
        ProcessEvents();
    }
    void Type(const QString& text)
    {
        for (QChar c : text)
            Key(KeyOf(c), QString(c));
    }

private:
    TForm* FForm;
};

// The control whose widget (or one of whose inner widgets) has the focus.
TControl* FocusedControl()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* carrier = dynamic_cast<CarrierBase*>(w))
            if (carrier->peer && carrier->peer->Control())
                return carrier->peer->Control();
    return nullptr;
}

// Counts the messages of one number that reach a control's window procedure
// while it lives; put in front of whatever procedure the control has.
class MessageCount {
public:
    MessageCount(TControl* control, unsigned msg) : FControl(control), FNext(control->WindowProc()), FMsg(msg)
    {
        control->SetWindowProc(TWndMethod::Bind<&MessageCount::Proc>(this));
    }
    ~MessageCount() { FControl->SetWindowProc(FNext); }
    MessageCount(const MessageCount&) = delete;
    MessageCount& operator=(const MessageCount&) = delete;

    int count = 0;

private:
    void Proc(TMessage& message)
    {
        if (message.Msg == FMsg)
            ++count;
        FNext(message);
    }

    TControl* FControl;
    TWndMethod FNext;
    unsigned FMsg;
};

struct ClickCounter {
    int count = 0;
    void Fired(TObject*) { ++count; }
};

using Factory = std::function<TWinControl*(TForm* form, TRect bounds)>;
using BlendProbe = std::function<::testing::AssertionResult(TWinControl* control, BlendInput& input)>;

struct BlendRow {
    const char* className;
    Factory make;
    BlendProbe probe;
};

void PrintTo(const BlendRow& row, std::ostream* out) { *out << row.className; }

template <class T>
T* Place(T* control, TForm* form, TRect bounds)
{
    control->SetParent(form);
    control->SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
    return control;
}

// ---- the rows' factories and probes ----------------------------------------

TWinControl* MakeMemo(TForm* form, TRect bounds)
{
    auto* memo = Place(new TMemo(form), form, bounds);
    memo->SetName("Memo1");
    memo->SetText("one\ntwo\n");
    memo->SetScrollBars(ssVertical);
    return memo;
}

// The caret starts at the end of the text; a click at the left of the first
// line gives the memo the focus and puts the caret before that line, where
// what is typed then lands.
::testing::AssertionResult ProbeMemo(TWinControl* control, BlendInput& input)
{
    auto* memo = static_cast<TMemo*>(control);
    const std::string before = memo->Text();
    input.ClickIn(memo, 3, 6);
    if (FocusedControl() != memo)
        return ::testing::AssertionFailure() << "the click did not give the memo the focus";
    input.Type("zq");
    if (memo->Text() != "zq" + before)
        return ::testing::AssertionFailure() << "clicked before the first line and typed \"zq\", the memo holds \""
                                             << memo->Text() << "\"";
    return ::testing::AssertionSuccess();
}

TWinControl* MakeStringGrid(TForm* form, TRect bounds)
{
    auto* grid = Place(new TStringGrid(form), form, bounds);
    grid->SetName("StringGrid1");
    grid->SetColCount(6);
    grid->SetRowCount(6);
    grid->SetDefaultColWidth(40);
    grid->SetDefaultRowHeight(20);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
            grid->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r));
    return grid;
}

// A click on a cell makes it the current one; Right moves one column on.
::testing::AssertionResult ProbeStringGrid(TWinControl* control, BlendInput& input)
{
    auto* grid = static_cast<TStringGrid*>(control);
    const int cellW = grid->DefaultColWidth() + 1, cellH = grid->DefaultRowHeight() + 1;
    input.ClickIn(grid, 2 * cellW + cellW / 2, 2 * cellH + cellH / 2);
    if (grid->Col() != 2 || grid->Row() != 2)
        return ::testing::AssertionFailure() << "clicked cell (2, 2), the current cell is (" << grid->Col() << ", "
                                             << grid->Row() << ")";
    input.Key(Qt::Key_Right);
    if (grid->Col() != 3 || grid->Row() != 2)
        return ::testing::AssertionFailure() << "Right from (2, 2) gave (" << grid->Col() << ", " << grid->Row()
                                             << ")";
    return ::testing::AssertionSuccess();
}

TWinControl* MakePanel(TForm* form, TRect bounds)
{
    auto* panel = Place(new TPanel(form), form, bounds);
    panel->SetName("Panel1");
    panel->SetCaption("Panel1");
    panel->SetBevelInner(bvLowered);
    return panel;
}

// Controls that take no focus: the press and the release reach their window procedure.
::testing::AssertionResult ProbeButtonMessages(TWinControl* control, BlendInput& input)
{
    MessageCount downs(control, WM_LBUTTONDOWN);
    MessageCount ups(control, WM_LBUTTONUP);
    input.ClickCentreOf(control);
    if (downs.count != 1 || ups.count != 1)
        return ::testing::AssertionFailure() << "one click gave " << downs.count << " WM_LBUTTONDOWN and " << ups.count
                                             << " WM_LBUTTONUP at the control";
    return ::testing::AssertionSuccess();
}

TWinControl* MakePlaceholder(TForm* form, TRect bounds)
{
    auto* placeholder = Place(new TPlaceholder(form), form, bounds);
    placeholder->SetName("Chart1");
    placeholder->SetCaption("TChart");
    return placeholder;
}

TWinControl* MakeScrollBar(TForm* form, TRect bounds)
{
    auto* bar = new TScrollBar(form);
    bar->SetName("ScrollBar1");
    bar->SetKind(sbVertical);
    bar->SetParams(0, 0, 255);
    bar->SetSmallChange(1);
    bar->SetLargeChange(16);
    return Place(bar, form, bounds);
}

// A click on the track below the thumb pages down; then Down steps once.
::testing::AssertionResult ProbeScrollBar(TWinControl* control, BlendInput& input)
{
    auto* bar = static_cast<TScrollBar*>(control);
    const int before = bar->Position();
    input.ClickIn(bar, bar->ClientWidth() / 2, bar->ClientHeight() * 3 / 4);
    if (bar->Position() != before + bar->LargeChange())
        return ::testing::AssertionFailure() << "a click on the track moved the position from " << before << " to "
                                             << bar->Position();
    input.Key(Qt::Key_Down);
    if (bar->Position() != before + bar->LargeChange() + bar->SmallChange())
        return ::testing::AssertionFailure() << "Down after the click left the position at " << bar->Position();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeStaticText(TForm* form, TRect bounds)
{
    auto* text = new TStaticText(form);
    text->SetName("StaticText1");
    text->SetAutoSize(false);
    text->SetBorderStyle(sbsSunken);
    text->SetCaption("Static text");
    return Place(text, form, bounds);
}

TWinControl* MakeToolBar(TForm* form, TRect bounds)
{
    auto* bar = new TToolBar(form);
    bar->SetName("ToolBar1");
    bar->SetAlign(alNone);
    Place(bar, form, bounds);
    bar->SetShowCaptions(true);
    bar->SetButtonWidth(60);
    bar->SetButtonHeight(30);
    auto* button = new TToolButton(form);
    button->SetName("ToolButton1");
    button->SetCaption("Go");
    button->SetParent(bar);
    button->SetBounds(8, 6, 0, 0);
    return bar;
}

// A click on the toolbar's button runs the button's OnClick.
::testing::AssertionResult ProbeToolBar(TWinControl* control, BlendInput& input)
{
    auto* bar = static_cast<TToolBar*>(control);
    if (bar->ButtonCount() != 1)
        return ::testing::AssertionFailure() << "the toolbar holds " << bar->ButtonCount() << " buttons";
    TToolButton* button = bar->Buttons(0);
    ClickCounter clicks;
    button->OnClick = TNotifyEvent::Bind<&ClickCounter::Fired>(&clicks);
    input.ClickCentreOf(button);
    button->OnClick = TNotifyEvent();
    if (clicks.count != 1)
        return ::testing::AssertionFailure() << "one click on the button ran its OnClick " << clicks.count << " times";
    return ::testing::AssertionSuccess();
}

TWinControl* MakePageControl(TForm* form, TRect bounds)
{
    auto* pages = Place(new TPageControl(form), form, bounds);
    pages->SetName("PageControl1");
    for (int i = 0; i < 3; ++i) {
        auto* sheet = new TTabSheet(form);
        sheet->SetName("TabSheet" + std::to_string(i + 1));
        sheet->SetCaption("Page " + std::to_string(i + 1));
        sheet->SetPageControl(pages);
        auto* panel = new TPanel(form);
        panel->SetParent(sheet);
        panel->SetCaption("On page " + std::to_string(i + 1));
        panel->SetBounds(8, 8, 120, 40);
    }
    // No page chosen yet: the control's own window lies at its centre, where
    // the run aims at it (an active page there is a child window of its own).
    pages->SetActivePage(nullptr);
    return pages;
}

QPoint TabCentreOnScreen(const TWinControl* control, int i)
{
    auto* row = WidgetOf(control)->findChild<QTabBar*>();
    return row ? row->mapToGlobal(row->tabRect(i).center()) : QPoint();
}

// A click on the second tab shows its page; Right on the focused tabs the third.
::testing::AssertionResult ProbePageControl(TWinControl* control, BlendInput& input)
{
    auto* pages = static_cast<TPageControl*>(control);
    const QPoint tab = TabCentreOnScreen(pages, 1);
    input.Click(TPoint{tab.x(), tab.y()});
    if (pages->ActivePageIndex() != 1 || !pages->Pages(1)->Showing())
        return ::testing::AssertionFailure() << "a click on the second tab left page " << pages->ActivePageIndex()
                                             << " active";
    input.Key(Qt::Key_Right);
    if (pages->ActivePageIndex() != 2)
        return ::testing::AssertionFailure() << "Right on the tabs left page " << pages->ActivePageIndex() << " active";
    return ::testing::AssertionSuccess();
}

// A tab sheet on its own, with no page control: a plain windowed container.
TWinControl* MakeTabSheet(TForm* form, TRect bounds)
{
    auto* sheet = Place(new TTabSheet(form), form, bounds);
    sheet->SetName("TabSheet1");
    sheet->SetCaption("Page");
    return sheet;
}

TWinControl* MakeTabControl(TForm* form, TRect bounds)
{
    auto* tabs = Place(new TTabControl(form), form, bounds);
    tabs->SetName("TabControl1");
    for (const char* text : {"One", "Two", "Three"})
        tabs->Tabs()->Add(text);
    return tabs;
}

// A click on the second tab chooses it; Right on the focused tabs the third.
::testing::AssertionResult ProbeTabControl(TWinControl* control, BlendInput& input)
{
    auto* tabs = static_cast<TTabControl*>(control);
    const QPoint tab = TabCentreOnScreen(tabs, 1);
    input.Click(TPoint{tab.x(), tab.y()});
    if (tabs->TabIndex() != 1)
        return ::testing::AssertionFailure() << "a click on the second tab left tab " << tabs->TabIndex() << " chosen";
    input.Key(Qt::Key_Right);
    if (tabs->TabIndex() != 2)
        return ::testing::AssertionFailure() << "Right on the tabs left tab " << tabs->TabIndex() << " chosen";
    return ::testing::AssertionSuccess();
}

// Placed where it is put, as a program that takes it off the bottom does.
TWinControl* MakeStatusBar(TForm* form, TRect bounds)
{
    auto* bar = new TStatusBar(form);
    bar->SetName("StatusBar1");
    bar->SetAlign(alNone);
    bar->SetSizeGrip(false);
    Place(bar, form, bounds);
    TStatusPanel* panel = bar->Panels()->Add();
    panel->SetText("Ready");
    panel->SetWidth(90);
    bar->Panels()->Add()->SetText("Line 1");
    return bar;
}

TWinControl* MakeTrackBar(TForm* form, TRect bounds)
{
    auto* bar = new TTrackBar(form);
    bar->SetName("TrackBar1");
    bar->SetMax(20);
    bar->SetPageSize(4);
    bar->SetPosition(2);
    return Place(bar, form, bounds);
}

// A click on the track right of the thumb pages on; then Right steps once.
::testing::AssertionResult ProbeTrackBar(TWinControl* control, BlendInput& input)
{
    auto* bar = static_cast<TTrackBar*>(control);
    const int before = bar->Position();
    input.ClickIn(bar, bar->ClientWidth() * 3 / 4, bar->ClientHeight() / 2);
    if (bar->Position() != before + bar->PageSize())
        return ::testing::AssertionFailure() << "a click on the track moved the position from " << before << " to "
                                             << bar->Position();
    input.Key(Qt::Key_Right);
    if (bar->Position() != before + bar->PageSize() + bar->LineSize())
        return ::testing::AssertionFailure() << "Right after the click left the position at " << bar->Position();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeUpDown(TForm* form, TRect bounds)
{
    auto* upDown = new TUpDown(form);
    upDown->SetName("UpDown1");
    upDown->SetPosition(10);
    return Place(upDown, form, bounds);
}

// A click on the upper arrow steps up, one on the lower arrow twice down.
::testing::AssertionResult ProbeUpDown(TWinControl* control, BlendInput& input)
{
    auto* upDown = static_cast<TUpDown*>(control);
    const int before = upDown->Position();
    input.ClickIn(upDown, upDown->ClientWidth() / 2, upDown->ClientHeight() / 4);
    if (upDown->Position() != before + 1)
        return ::testing::AssertionFailure() << "a click on the upper arrow moved the position from " << before
                                             << " to " << upDown->Position();
    input.ClickIn(upDown, upDown->ClientWidth() / 2, upDown->ClientHeight() * 3 / 4);
    input.ClickIn(upDown, upDown->ClientWidth() / 2, upDown->ClientHeight() * 3 / 4);
    if (upDown->Position() != before - 1)
        return ::testing::AssertionFailure() << "two clicks on the lower arrow left the position at "
                                             << upDown->Position();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeProgressBar(TForm* form, TRect bounds)
{
    auto* bar = new TProgressBar(form);
    bar->SetName("ProgressBar1");
    bar->SetPosition(40);
    return Place(bar, form, bounds);
}

TWinControl* MakeDateTimePicker(TForm* form, TRect bounds)
{
    auto* picker = new TDateTimePicker(form);
    picker->SetName("DateTimePicker1");
    picker->SetFormat("dd/MM/yyyy");
    picker->SetDate(EncodeDate(2024, 3, 5));
    return Place(picker, form, bounds);
}

// A click on the day gives the picker the focus and the caret there; Up
// makes it the next day.
::testing::AssertionResult ProbeDateTimePicker(TWinControl* control, BlendInput& input)
{
    auto* picker = static_cast<TDateTimePicker*>(control);
    input.ClickIn(picker, 8, picker->ClientHeight() / 2);
    if (FocusedControl() != picker)
        return ::testing::AssertionFailure() << "the click did not give the picker the focus";
    input.Key(Qt::Key_Up);
    if (picker->Date() != EncodeDate(2024, 3, 6))
        return ::testing::AssertionFailure() << "Up on the day left the date at day " << picker->Date();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeCheckBox(TForm* form, TRect bounds)
{
    auto* box = Place(new TCheckBox(form), form, bounds);
    box->SetName("CheckBox1");
    box->SetCaption("&Check box");
    return box;
}

// A click toggles the box and raises OnClick; Space toggles it back.
::testing::AssertionResult ProbeCheckBox(TWinControl* control, BlendInput& input)
{
    auto* box = static_cast<TCheckBox*>(control);
    const bool before = box->Checked();
    ClickCounter clicks;
    box->OnClick = TNotifyEvent::Bind<&ClickCounter::Fired>(&clicks);
    input.ClickCentreOf(box);
    const bool clicked = box->Checked();
    input.Key(Qt::Key_Space, QStringLiteral(" "));
    box->OnClick = TNotifyEvent();
    if (clicked == before || clicks.count < 1)
        return ::testing::AssertionFailure() << "a click left the box " << (clicked ? "checked" : "unchecked")
                                             << " and ran OnClick " << clicks.count << " times";
    if (box->Checked() != before || clicks.count != 2)
        return ::testing::AssertionFailure() << "Space after the click left the box "
                                             << (box->Checked() ? "checked" : "unchecked") << ", OnClick ran "
                                             << clicks.count << " times";
    return ::testing::AssertionSuccess();
}

TWinControl* MakeRadioButton(TForm* form, TRect bounds)
{
    auto* radio = Place(new TRadioButton(form), form, bounds);
    radio->SetName("RadioButton1");
    radio->SetCaption("&Radio button");
    return radio;
}

// A click checks it, focuses it and raises OnClick.
::testing::AssertionResult ProbeRadioButton(TWinControl* control, BlendInput& input)
{
    auto* radio = static_cast<TRadioButton*>(control);
    radio->SetChecked(false);
    ClickCounter clicks;
    radio->OnClick = TNotifyEvent::Bind<&ClickCounter::Fired>(&clicks);
    input.ClickCentreOf(radio);
    radio->OnClick = TNotifyEvent();
    if (!radio->Checked() || clicks.count != 1 || FocusedControl() != radio)
        return ::testing::AssertionFailure() << "a click left the radio button "
                                             << (radio->Checked() ? "checked" : "unchecked") << ", OnClick ran "
                                             << clicks.count << " times";
    return ::testing::AssertionSuccess();
}

TWinControl* MakeGroupBox(TForm* form, TRect bounds)
{
    auto* group = Place(new TGroupBox(form), form, bounds);
    group->SetName("GroupBox1");
    group->SetCaption("&Group box");
    auto* box = new TCheckBox(form);
    box->SetName("CheckBox2");
    box->SetCaption("Inside");
    box->SetParent(group);
    box->SetBounds(10, 24, 90, 20);
    return group;
}

// A click on the check box inside toggles it; one on the box itself raises
// the box's OnClick.
::testing::AssertionResult ProbeGroupBox(TWinControl* control, BlendInput& input)
{
    auto* group = static_cast<TGroupBox*>(control);
    auto* box = dynamic_cast<TCheckBox*>(group->Controls(0));
    if (!box)
        return ::testing::AssertionFailure() << "the group box holds no check box";
    const bool before = box->Checked();
    input.ClickCentreOf(box);
    if (box->Checked() == before)
        return ::testing::AssertionFailure() << "a click on the check box inside did not toggle it";
    ClickCounter clicks;
    group->OnClick = TNotifyEvent::Bind<&ClickCounter::Fired>(&clicks);
    input.ClickIn(group, group->Width() - 6, group->Height() - 6);
    group->OnClick = TNotifyEvent();
    if (clicks.count != 1)
        return ::testing::AssertionFailure() << "a click on the box ran its OnClick " << clicks.count << " times";
    return ::testing::AssertionSuccess();
}

TWinControl* MakeRadioGroup(TForm* form, TRect bounds)
{
    auto* group = Place(new TRadioGroup(form), form, bounds);
    group->SetName("RadioGroup1");
    group->SetCaption("&Radio group");
    for (const char* item : {"Red", "Green", "Blue"})
        group->Items()->Add(item);
    group->SetItemIndex(0);
    return group;
}

// A click on the second item chooses it; Down moves the choice to the third.
::testing::AssertionResult ProbeRadioGroup(TWinControl* control, BlendInput& input)
{
    auto* group = static_cast<TRadioGroup*>(control);
    if (group->ButtonCount() != 3)
        return ::testing::AssertionFailure() << "the group holds " << group->ButtonCount() << " buttons";
    group->SetItemIndex(0);
    input.ClickCentreOf(group->Buttons(1));
    if (group->ItemIndex() != 1)
        return ::testing::AssertionFailure() << "a click on the second item left ItemIndex at " << group->ItemIndex();
    input.Key(Qt::Key_Down);
    if (group->ItemIndex() != 2)
        return ::testing::AssertionFailure() << "Down after the click left ItemIndex at " << group->ItemIndex();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeButton(TForm* form, TRect bounds)
{
    auto* button = Place(new TButton(form), form, bounds);
    button->SetName("Button1");
    button->SetCaption("&Apply");
    return button;
}

TWinControl* MakeBitBtn(TForm* form, TRect bounds)
{
    auto* button = Place(new TBitBtn(form), form, bounds);
    button->SetName("BitBtn1");
    button->SetKind(bkRetry);
    TBitmap glyph;
    glyph.SetSize(12, 12, clRed);
    button->SetGlyph(&glyph);
    return button;
}

// A click on the button gives it the focus and runs its OnClick; then Space
// runs it once more.
::testing::AssertionResult ProbePushButton(TWinControl* control, BlendInput& input)
{
    ClickCounter clicks;
    control->OnClick = TNotifyEvent::Bind<&ClickCounter::Fired>(&clicks);
    input.ClickCentreOf(control);
    const int byMouse = clicks.count;
    const bool focused = FocusedControl() == control;
    input.Key(Qt::Key_Space, " ");
    control->OnClick = TNotifyEvent();
    if (byMouse != 1 || !focused)
        return ::testing::AssertionFailure() << "one click ran OnClick " << byMouse << " times"
                                             << (focused ? "" : " and left the focus elsewhere");
    if (clicks.count != 2)
        return ::testing::AssertionFailure() << "Space on the focused button ran OnClick " << clicks.count - 1
                                             << " times";
    return ::testing::AssertionSuccess();
}

// The screen point at the centre of an item view's row.
TPoint ItemPoint(const TControl* control, const QModelIndex& index)
{
    auto* view = dynamic_cast<QAbstractItemView*>(WidgetOf(control));
    const QPoint p = view->viewport()->mapToGlobal(view->visualRect(index).center());
    return TPoint{p.x(), p.y()};
}

TWinControl* MakeListView(TForm* form, TRect bounds)
{
    auto* list = Place(new TListView(form), form, bounds);
    list->SetName("ListView1");
    list->SetViewStyle(vsReport);
    list->SetRowSelect(true);
    list->Columns()->Add()->SetCaption("Name");
    list->Columns()->Add()->SetCaption("Size");
    for (const char* name : {"one", "two", "three"}) {
        TListItem* item = list->Items()->Add();
        item->SetCaption(name);
        item->SubItems()->Add("1");
    }
    return list;
}

// A click on the second item selects it; Down selects the third.
::testing::AssertionResult ProbeListView(TWinControl* control, BlendInput& input)
{
    auto* list = static_cast<TListView*>(control);
    auto* view = dynamic_cast<QAbstractItemView*>(WidgetOf(list));
    input.Click(ItemPoint(list, view->model()->index(1, 0)));
    if (list->ItemIndex() != 1)
        return ::testing::AssertionFailure() << "clicked the second item, ItemIndex is " << list->ItemIndex();
    input.Key(Qt::Key_Down);
    if (list->ItemIndex() != 2)
        return ::testing::AssertionFailure() << "Down from the second item gave ItemIndex " << list->ItemIndex();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeTreeView(TForm* form, TRect bounds)
{
    auto* tree = Place(new TTreeView(form), form, bounds);
    tree->SetName("TreeView1");
    TTreeNode* top = tree->Items()->Add(nullptr, "Top");
    tree->Items()->AddChild(top, "Child");
    tree->Items()->Add(top, "Second");
    return tree;
}

// A click on the second node selects it; Up selects the first, Right opens it.
::testing::AssertionResult ProbeTreeView(TWinControl* control, BlendInput& input)
{
    auto* tree = static_cast<TTreeView*>(control);
    auto* view = dynamic_cast<QAbstractItemView*>(WidgetOf(tree));
    TTreeNode* top = tree->Items()->GetFirstNode();
    input.Click(ItemPoint(tree, view->model()->index(1, 0)));
    if (tree->Selected() != top->GetNextSibling())
        return ::testing::AssertionFailure() << "clicked the second node, the selection is "
                                             << (tree->Selected() ? tree->Selected()->Text() : "none");
    input.Key(Qt::Key_Up);
    input.Key(Qt::Key_Right);
    if (tree->Selected() != top || !top->Expanded())
        return ::testing::AssertionFailure() << "Up and Right did not select and open the first node";
    return ::testing::AssertionSuccess();
}

// Paints the draw grid's cells in a checker of two colours.
struct CheckerCells {
    TDrawGrid* grid = nullptr;
    void Draw(TObject*, int col, int row, TRect rect, TGridDrawState)
    {
        grid->Canvas()->Brush()->SetColor((col + row) % 2 ? clTeal : clYellow);
        grid->Canvas()->FillRect(rect);
    }
};

TWinControl* MakeDrawGrid(TForm* form, TRect bounds)
{
    auto* grid = Place(new TDrawGrid(form), form, bounds);
    grid->SetName("DrawGrid1");
    grid->SetColCount(6);
    grid->SetRowCount(6);
    grid->SetDefaultColWidth(30);
    grid->SetDefaultRowHeight(18);
    static CheckerCells checker;
    checker.grid = grid;
    grid->OnDrawCell = TDrawCellEvent::Bind<&CheckerCells::Draw>(&checker);
    return grid;
}

// A click on a cell makes it the current one; Down moves one row on.
::testing::AssertionResult ProbeDrawGrid(TWinControl* control, BlendInput& input)
{
    auto* grid = static_cast<TDrawGrid*>(control);
    const TRect cell = grid->CellRect(2, 2);
    input.ClickIn(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    if (grid->Col() != 2 || grid->Row() != 2)
        return ::testing::AssertionFailure() << "clicked cell (2, 2), the current cell is (" << grid->Col() << ", "
                                             << grid->Row() << ")";
    input.Key(Qt::Key_Down);
    if (grid->Col() != 2 || grid->Row() != 3)
        return ::testing::AssertionFailure() << "Down from (2, 2) gave (" << grid->Col() << ", " << grid->Row() << ")";
    return ::testing::AssertionSuccess();
}

// The edit family: a click gives the edit the focus, and what is typed lands in it.
TWinControl* MakeEdit(TForm* form, TRect bounds)
{
    auto* edit = Place(new TEdit(form), form, bounds);
    edit->SetName("Edit1");
    edit->SetText("Edit1 text");
    return edit;
}

TWinControl* MakeMaskEdit(TForm* form, TRect bounds)
{
    auto* edit = Place(new TMaskEdit(form), form, bounds);
    edit->SetName("MaskEdit1");
    edit->SetEditMask("000-000;1;_");
    edit->SetText("12");
    return edit;
}

TWinControl* MakeLabeledEdit(TForm* form, TRect bounds)
{
    auto* edit = Place(new TLabeledEdit(form), form, bounds);
    edit->SetName("LabeledEdit1");
    edit->EditLabel()->SetCaption("&Labelled");
    edit->SetText("Labelled text");
    return edit;
}

TWinControl* MakeSpinEdit(TForm* form, TRect bounds)
{
    auto* spin = Place(new TSpinEdit(form), form, bounds);
    spin->SetName("SpinEdit1");
    spin->SetMaxValue(100);
    spin->SetValue(5);
    return spin;
}

// A click near the edit's left edge gives it the focus; Home, then the keys
// typed, which must reach the start of its text.
::testing::AssertionResult ProbeEdit(TWinControl* control, BlendInput& input)
{
    auto* edit = static_cast<TCustomEdit*>(control);
    input.ClickIn(edit, 6, edit->Height() / 2);
    if (FocusedControl() != edit)
        return ::testing::AssertionFailure() << "the click did not give the edit the focus";
    const std::string before = edit->Text();
    input.Key(Qt::Key_Home);
    input.Type("zq");
    if (edit->Text() != "zq" + before)
        return ::testing::AssertionFailure() << "typed \"zq\" at the start of \"" << before << "\", the edit holds \""
                                             << edit->Text() << "\"";
    return ::testing::AssertionSuccess();
}

// The mask takes digits only: Home and "345" fill its first places.
::testing::AssertionResult ProbeMaskEdit(TWinControl* control, BlendInput& input)
{
    auto* edit = static_cast<TMaskEdit*>(control);
    input.ClickIn(edit, 6, edit->Height() / 2);
    if (FocusedControl() != edit)
        return ::testing::AssertionFailure() << "the click did not give the masked edit the focus";
    input.Key(Qt::Key_Home);
    input.Type("x345");
    if (edit->EditText() != "345-___")
        return ::testing::AssertionFailure() << "typed \"x345\" from the start, the masked edit shows \""
                                             << edit->EditText() << "\"";
    return ::testing::AssertionSuccess();
}

// A click in the number's box gives the spin edit the focus; Up steps it.
::testing::AssertionResult ProbeSpinEdit(TWinControl* control, BlendInput& input)
{
    auto* spin = static_cast<TSpinEdit*>(control);
    input.ClickIn(spin, 6, spin->Height() / 2);
    if (FocusedControl() != spin)
        return ::testing::AssertionFailure() << "the click did not give the spin edit the focus";
    const int before = spin->Value();
    input.Key(Qt::Key_Up);
    if (spin->Value() != before + 1)
        return ::testing::AssertionFailure() << "Up from " << before << " gave " << spin->Value();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeListBox(TForm* form, TRect bounds)
{
    auto* list = Place(new TListBox(form), form, bounds);
    list->SetName("ListBox1");
    for (int i = 0; i < 12; ++i)
        list->Items()->Add("item " + std::to_string(i));
    return list;
}

// A click on the third row picks it and gives the list the focus; Down picks the next.
::testing::AssertionResult ProbeListBox(TWinControl* control, BlendInput& input)
{
    auto* list = static_cast<TListBox*>(control);
    input.ClickIn(list, 10, 2 * list->ItemHeight() + list->ItemHeight() / 2);
    if (list->ItemIndex() != 2 || FocusedControl() != list)
        return ::testing::AssertionFailure() << "a click on the third row left ItemIndex at " << list->ItemIndex();
    input.Key(Qt::Key_Down);
    if (list->ItemIndex() != 3)
        return ::testing::AssertionFailure() << "Down from the third row left ItemIndex at " << list->ItemIndex();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeComboBox(TForm* form, TRect bounds)
{
    auto* combo = Place(new TComboBox(form), form, bounds);
    combo->SetName("ComboBox1");
    combo->SetStyle(csDropDownList);
    for (const char* item : {"Alpha", "Beta", "Gamma"})
        combo->Items()->Add(item);
    combo->SetItemIndex(0);
    return combo;
}

// A click on the box's arrow opens its list; Down and Enter pick the next item and close it.
::testing::AssertionResult ProbeComboBox(TWinControl* control, BlendInput& input)
{
    auto* combo = static_cast<TComboBox*>(control);
    const int before = combo->ItemIndex();
    input.ClickIn(combo, combo->Width() - 8, combo->Height() / 2);
    if (!WaitUntil([combo] { return combo->DroppedDown(); }))
        return ::testing::AssertionFailure() << "a click on the arrow did not open the list";
    input.Key(Qt::Key_Down);
    input.Key(Qt::Key_Return);
    if (!WaitUntil([combo] { return !combo->DroppedDown(); }) || combo->ItemIndex() != before + 1)
        return ::testing::AssertionFailure() << "Down and Enter in the open list left ItemIndex at "
                                             << combo->ItemIndex() << " (was " << before << ")";
    return ::testing::AssertionSuccess();
}

TWinControl* MakeColorBox(TForm* form, TRect bounds)
{
    auto* box = Place(new TColorBox(form), form, bounds);
    box->SetName("ColorBox1");
    box->SetSelected(clGreen);
    return box;
}

::testing::AssertionResult ProbeColorBox(TWinControl* control, BlendInput& input)
{
    auto* box = static_cast<TColorBox*>(control);
    ::testing::AssertionResult picked = ProbeComboBox(control, input);
    if (!picked)
        return picked;
    if (box->Selected() != clOlive)
        return ::testing::AssertionFailure() << "the pick after clGreen gave colour " << box->Selected();
    return ::testing::AssertionSuccess();
}

TWinControl* MakeScrollBox(TForm* form, TRect bounds)
{
    auto* box = Place(new TScrollBox(form), form, bounds);
    box->SetName("ScrollBox1");
    auto* far = new TPanel(form);
    far->SetName("FarPanel");
    far->SetParent(box);
    far->SetBounds(10, 2 * (bounds.Bottom - bounds.Top), 40, 30);
    return box;
}

// A click on the vertical bar's lower arrow scrolls the children up by Increment.
::testing::AssertionResult ProbeScrollBox(TWinControl* control, BlendInput& input)
{
    auto* box = static_cast<TScrollBox*>(control);
    const int before = box->VertScrollBar()->Position();
    const int barWidth = box->Width() - 4 - box->ClientWidth();
    input.ClickIn(box, box->ClientWidth() + barWidth / 2, box->ClientHeight() - 4);
    if (box->VertScrollBar()->Position() != before + box->VertScrollBar()->Increment())
        return ::testing::AssertionFailure() << "a click on the lower arrow moved the position from " << before
                                             << " to " << box->VertScrollBar()->Position();
    return ::testing::AssertionSuccess();
}

// ---- the table ---------------------------------------------------------------

const std::vector<BlendRow>& Rows()
{
    static const std::vector<BlendRow> rows = {
        {"TMemo", MakeMemo, ProbeMemo},
        {"TStringGrid", MakeStringGrid, ProbeStringGrid},
        {"TPanel", MakePanel, ProbeButtonMessages},
        {"TPlaceholder", MakePlaceholder, ProbeButtonMessages},
        {"TScrollBar", MakeScrollBar, ProbeScrollBar},
        {"TStaticText", MakeStaticText, ProbeButtonMessages},
        {"TToolBar", MakeToolBar, ProbeToolBar},
        {"TPageControl", MakePageControl, ProbePageControl},
        {"TTabSheet", MakeTabSheet, ProbeButtonMessages},
        {"TTabControl", MakeTabControl, ProbeTabControl},
        {"TStatusBar", MakeStatusBar, ProbeButtonMessages},
        {"TTrackBar", MakeTrackBar, ProbeTrackBar},
        {"TUpDown", MakeUpDown, ProbeUpDown},
        {"TProgressBar", MakeProgressBar, ProbeButtonMessages},
        {"TDateTimePicker", MakeDateTimePicker, ProbeDateTimePicker},
        {"TCheckBox", MakeCheckBox, ProbeCheckBox},
        {"TRadioButton", MakeRadioButton, ProbeRadioButton},
        {"TGroupBox", MakeGroupBox, ProbeGroupBox},
        {"TRadioGroup", MakeRadioGroup, ProbeRadioGroup},
        {"TButton", MakeButton, ProbePushButton},
        {"TBitBtn", MakeBitBtn, ProbePushButton},
        {"TListView", MakeListView, ProbeListView},
        {"TTreeView", MakeTreeView, ProbeTreeView},
        {"TDrawGrid", MakeDrawGrid, ProbeDrawGrid},
        {"TEdit", MakeEdit, ProbeEdit},
        {"TMaskEdit", MakeMaskEdit, ProbeMaskEdit},
        {"TLabeledEdit", MakeLabeledEdit, ProbeEdit},
        {"TSpinEdit", MakeSpinEdit, ProbeSpinEdit},
        {"TListBox", MakeListBox, ProbeListBox},
        {"TComboBox", MakeComboBox, ProbeComboBox},
        {"TColorBox", MakeColorBox, ProbeColorBox},
        {"TScrollBox", MakeScrollBox, ProbeScrollBox},
    };
    return rows;
}

// ---- the run -------------------------------------------------------------------

// The picture laid over every control: two colours in a 2 × 2 checker whose
// squares meet at (SplitX, SplitY).
constexpr int SplitX = 57, SplitY = 43;
const QColor ColourA(230, 40, 20);
const QColor ColourB(20, 70, 210);

QColor PictureAt(int x, int y) { return ((x < SplitX) != (y < SplitY)) ? ColourB : ColourA; }

std::string Describe(QColor c)
{
    std::ostringstream out;
    out << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
    return out.str();
}

class BlendTableTest : public EngineTest, public ::testing::WithParamInterface<BlendRow> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A caret that blinks would differ between two grabs.
        FFlashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        QApplication::setCursorFlashTime(FFlashTime);
    }

    TImage* AddCheckerImage()
    {
        auto* image = new TImage(Form);
        image->SetName("Picture1");
        image->SetParent(Form);
        image->SetBounds(400, 300, 20, 20);
        TBitmap bitmap;
        bitmap.SetSize(600, 400, clBlack);
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                QColor c = PictureAt(x, y);
                bitmap.SetPixel(x, y, RGB(c.red(), c.green(), c.blue()));
            }
        image->Picture()->SetGraphic(&bitmap);
        return image;
    }

    // Where the overlay must lie: the control's client origin, the control's
    // outer size; in the grab's coordinates.
    QRect OverlayPlaceInWindow(const TWinControl* control) const
    {
        QPoint origin = TopLevelWidgetOf(Form)->mapToGlobal(QPoint(0, 0));
        TPoint client = control->ClientOrigin();
        return QRect(client.X - origin.x(), client.Y - origin.y(), control->Width(), control->Height());
    }

    // Every pixel of the place the overlay must take is the blend of the
    // picture over the control's own pixel; one pixel outside each edge the
    // window is untouched. The picture fills the overlay from its top-left
    // corner as far as the size it was given at attach; past it the overlay
    // shows its own colour.
    //
    // The control's own pixels are those of the window once the overlay is
    // detached (and its picture, which goes back to the form, hidden); then
    // the overlay is attached again as it was, for the steps that follow.
    ::testing::AssertionResult BlendExactlyOn(TWinControl* control, int level)
    {
        const int alpha = 255 - level;
        myControl* r = RecordOf(*Blend, control);
        if (!r)
            return ::testing::AssertionFailure() << "the control has no overlay";
        const QImage composed = GrabWindow(Form);
        const QRect place = OverlayPlaceInWindow(control);
        const QRect picture(place.topLeft(), QSize(r->Image->Width(), r->Image->Height()));
        const QColor panel = Rgb(r->Overlay->Color());
        TImage* image = r->Image;
        Detach(control);
        image->SetVisible(false);
        const QImage below = GrabWindow(Form);
        image->SetVisible(true);
        Attach(control, level, image);
        if (composed.isNull() || below.isNull() || composed.size() != below.size())
            return ::testing::AssertionFailure() << "no grab of the window";
        int checked = 0, wrong = 0;
        std::string first;
        auto fail = [&](QPoint p, QColor got, QColor expected, const std::string& what) {
            if (wrong++ == 0) {
                std::ostringstream out;
                out << what << " at (" << p.x() << ", " << p.y() << "): got " << Describe(got) << ", expected "
                    << Describe(expected);
                first = out.str();
            }
        };
        const QRect inside = place & composed.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const int lx = x - place.left(), ly = y - place.top();
                // Where two colours of the picture meet, a scaled picture mixes them.
                auto nearEdge = [](int v, int edge) { return std::abs(v - edge) <= 2; };
                if (nearEdge(lx, SplitX) || nearEdge(ly, SplitY) || nearEdge(lx, picture.width()) ||
                    nearEdge(ly, picture.height()))
                    continue;
                const QColor top = picture.contains(QPoint(x, y)) ? PictureAt(lx, ly) : panel;
                const QColor under = below.pixelColor(x, y);
                const QColor expected = Blended(top, under, alpha);
                const QColor got = composed.pixelColor(x, y);
                ++checked;
                if (!WithinTolerance(got, expected))
                    fail(QPoint(x, y), got, expected, "inside, over " + Describe(under) + ", picture " + Describe(top));
            }
        const int cx = place.center().x(), cy = place.center().y();
        for (QPoint p : {QPoint(place.left() - 1, cy), QPoint(place.right() + 1, cy), QPoint(cx, place.top() - 1),
                         QPoint(cx, place.bottom() + 1), QPoint(place.left() - 1, place.top() - 1),
                         QPoint(place.right() + 1, place.bottom() + 1)}) {
            if (!composed.rect().contains(p))
                continue;
            ++checked;
            if (!WithinTolerance(composed.pixelColor(p), below.pixelColor(p)))
                fail(p, composed.pixelColor(p), below.pixelColor(p), "outside");
        }
        if (checked < 1000)
            return ::testing::AssertionFailure() << "only " << checked << " pixels could be checked";
        if (wrong)
            return ::testing::AssertionFailure() << wrong << " of " << checked << " pixels wrong at alpha " << alpha
                                                 << "; first " << first;
        return ::testing::AssertionSuccess();
    }

private:
    int FFlashTime = 0;
};

TEST_P(BlendTableTest, OverlayBlendsFollowsAndLetsInputThrough)
{
    const BlendRow& row = GetParam();
    TWinControl* control = row.make(Form, Bounds(40, 30, 190, 130));
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->Parent(), Form);
    control->HandleNeeded();
    ShowForm();
    ASSERT_TRUE(ActivateAndWait(Form));
    MakeEngine();

    // The record is looked up afresh each time: every check detaches the
    // overlay and attaches it again.
    auto record = [&] { return RecordOf(*Blend, control); };
    Attach(control, 64, AddCheckerImage());
    ASSERT_NE(record(), nullptr);
    ASSERT_EQ(AlphaOf(record()->Overlay), 191);
    {
        SCOPED_TRACE("level 64");
        ExpectOnControl(record());
        EXPECT_TRUE(BlendExactlyOn(control, 64));
    }

    Attach(control, 200, nullptr);
    ASSERT_EQ(AlphaOf(record()->Overlay), 55);
    {
        SCOPED_TRACE("level 200");
        EXPECT_TRUE(BlendExactlyOn(control, 200));
    }

    // Moved and made larger: its next message re-places and resizes the overlay.
    control->SetBounds(70, 45, 220, 150);
    ASSERT_TRUE(WaitUntil([&] { return record()->Overlay->Width() == control->Width(); }));
    {
        SCOPED_TRACE("after the control moved and grew");
        ExpectOnControl(record());
        EXPECT_TRUE(BlendExactlyOn(control, 200));
    }

    const TPoint before = control->ClientOrigin();
    Form->SetBounds(Form->Left() + 37, Form->Top() + 23, Form->Width(), Form->Height());
    ASSERT_TRUE(WaitUntil([&] { return control->ClientOrigin().X == before.X + 37; }));
    ProcessEvents();
    {
        SCOPED_TRACE("after the form moved");
        ExpectOnControl(record());
        EXPECT_TRUE(BlendExactlyOn(control, 200));
    }

    // The form made smaller, the control keeping its margins to the form's
    // right and bottom edges, as a program's OnResize handler keeps them.
    struct Margins {
        TWinControl* control;
        int right, bottom;
        void Resized(TObject* sender)
        {
            auto* form = static_cast<TForm*>(sender);
            control->SetBounds(control->Left(), control->Top(), form->ClientWidth() - control->Left() - right,
                               form->ClientHeight() - control->Top() - bottom);
        }
    } margins{control, Form->ClientWidth() - control->Left() - control->Width(),
              Form->ClientHeight() - control->Top() - control->Height()};
    Form->OnResize = TNotifyEvent::Bind<&Margins::Resized>(&margins);
    const int widthBefore = control->Width();
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width() - 50, Form->Height() - 35);
    ASSERT_TRUE(WaitUntil(
        [&] { return control->Width() == widthBefore - 50 && record()->Overlay->Width() == control->Width(); }));
    ProcessEvents();
    Form->OnResize = TNotifyEvent();
    {
        SCOPED_TRACE("after the form shrank and the control with it");
        ExpectOnControl(record());
        EXPECT_TRUE(BlendExactlyOn(control, 200));
    }

    // Input aimed at the control goes through the overlay to it (or to the
    // control of its own that lies there, as a radio group's button does).
    HWND hit = WindowFromPoint(ScreenCentreOf(control));
    while (hit && hit != control->Handle())
        hit = GetParent(hit);
    EXPECT_EQ(hit, control->Handle()) << "the window at the control's centre is not the control's";
    BlendInput input(Form);
    EXPECT_TRUE(row.probe(control, input));
}

INSTANTIATE_TEST_SUITE_P(Classes, BlendTableTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<BlendRow>& p) { return std::string(p.param.className); });

} // namespace
