// Actions and their clients: a tool button and menu items take an action's
// caption, enabled, visible and checked state and follow its changes; a real
// click executes the action; an action list sees its actions first and frees
// them; freeing either side unties them.

#include "MenuTesting.h"
#include "StdCtrlsTesting.h"

#include <ActnList.h>
#include <ComCtrls.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QMenuBar>

#include <string>
#include <vector>

namespace {

// Collects what the bound handlers report, as a kind and a component name such as "execute
// Action1". All handlers append to one vector in call order, so a single comparison checks both
// which of them ran and in what sequence.
struct Log {
    std::vector<std::string> entries;
    bool handle = false;
    void Execute(TObject* sender) { entries.push_back("execute " + static_cast<TComponent*>(sender)->Name()); }
    void Click(TObject* sender) { entries.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
    void Update(TObject* sender) { entries.push_back("update " + static_cast<TComponent*>(sender)->Name()); }
    // Notes the call, then answers through the handled reference with whatever the test put in
    // handle. With false the action goes on to its own OnExecute; with true it stops here.
    void ListExecute(TBasicAction* action, bool& handled)
    {
        entries.push_back("list " + action->Name());
        handled = handle;
    }
};

// Builds one action in a list and a toolbar with one button, but leaves the two untied: each test
// calls SetAction itself, since what was set before or after the tie matters. Everything is owned
// by the form, so a test that deletes a component early clears the fixture's pointer when it might
// be used again.
class ActionTest : public FormTest {
protected:
    void SetUp() override
    {
        // Must run first, because the components below take the form as their owner.
        FormTest::SetUp();
        list = new TActionList(form.get());
        list->SetName("ActionList1");
        action = new TAction(form.get());
        action->SetName("Action1");
        action->SetActionList(list);
        action->SetCaption("&Save");
        action->SetHint("Save the file");
        // The handler keeps the address of log, which is a member of the fixture and so lasts for
        // the whole test body.
        action->OnExecute = TNotifyEvent::Bind<&Log::Execute>(&log);
        bar = new TToolBar(form.get());
        bar->SetParent(form.get());
        bar->SetShowCaptions(true);
        bar->SetButtonWidth(60);
        bar->SetButtonHeight(40);
        button = new TToolButton(form.get());
        button->SetName("ToolButton1");
        button->SetParent(bar);
    }

    // What assistive technology reads as the button's name: its hint, else its caption.
    std::string ReadName(TControl* control)
    {
        // Without an interface the result is an empty string, so a comparison with an expected
        // name fails instead of crashing.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(control));
        return iface ? iface->text(QAccessible::Name).toStdString() : "";
    }

    void ClickButton()
    {
        // The click goes to the screen position of the button's centre, not to the button object,
        // so the button must be shown first. Events are then processed so that the handlers have
        // run before the caller looks at log.
        ClickAt(form.get(), ScreenCentreOf(button));
        ProcessEvents();
    }

    TActionList* list = nullptr;
    TAction* action = nullptr;
    TToolBar* bar = nullptr;
    TToolButton* button = nullptr;
    Log log;
};

TEST_F(ActionTest, AButtonTakesTheActionsStateAndFollowsItsChanges)
{
    // Set before the tie, to show that the action's caption replaces an earlier one.
    button->SetCaption("Old");
    button->SetAction(action);
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(button->Caption(), "&Save");
    EXPECT_EQ(ReadName(button), "Save the file");
    // The emptied hint reaches the button too, so its accessible name falls back to the caption.
    // Caption() keeps the ampersand, as in "&Save", while the name read here is plain "Save".
    action->SetHint("");
    EXPECT_EQ(ReadName(button), "Save");
    action->SetCaption("Save &As");
    EXPECT_EQ(ReadName(button), "Save As");

    action->SetEnabled(false);
    EXPECT_FALSE(WidgetOf(button)->isEnabled());
    ClickButton();
    EXPECT_TRUE(log.entries.empty()) << "a disabled action's button takes no click";
    action->SetEnabled(true);
    EXPECT_TRUE(WidgetOf(button)->isEnabled());

    action->SetVisible(false);
    EXPECT_FALSE(WidgetOf(button)->isVisible());
    action->SetVisible(true);
    EXPECT_TRUE(WidgetOf(button)->isVisible());
}

TEST_F(ActionTest, AClientWithAValueOfItsOwnKeepsIt)
{
    button->SetAction(action);
    // Set after the tie, so the button's caption now differs from the action's. That ends the
    // following for the caption alone; the enabled state still comes from the action.
    button->SetCaption("Mine");
    action->SetCaption("Theirs");
    EXPECT_EQ(button->Caption(), "Mine");
    // The rest still follows.
    action->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
}

TEST_F(ActionTest, AClickExecutesTheActionUnlessTheClientHasAnOnClickOfItsOwn)
{
    struct Case {
        const char* name;
        bool ownClickFirst;     // OnClick set before the action is tied
        bool ownClickAfter;     // OnClick set after
        bool clickIsExecute;    // OnClick set to the action's own handler
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"action only", false, false, false, {"execute Action1"}},
        {"OnClick set before: the action replaces it", true, false, false, {"execute Action1"}},
        {"OnClick of its own set after", false, true, false, {"click ToolButton1"}},
        {"OnClick is the action's handler", false, false, true, {"execute Action1"}},
    };
    ASSERT_TRUE(ShowActive());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Untied at the start of each pass, so that the SetAction below is a fresh tie and not a
        // repeat with the same action.
        button->SetAction(nullptr);
        // The empty event wipes the handler left by the previous case.
        button->OnClick = c.ownClickFirst ? TNotifyEvent::Bind<&Log::Click>(&log) : TNotifyEvent();
        button->SetAction(action);
        if (c.ownClickAfter)
            button->OnClick = TNotifyEvent::Bind<&Log::Click>(&log);
        if (c.clickIsExecute)
            button->OnClick = action->OnExecute;
        // Cleared after the set-up, so that only the click below is compared. In the last case the
        // button's OnClick equals the action's OnExecute, and the single expected entry shows that
        // the handler does not run twice.
        log.entries.clear();
        ClickButton();
        EXPECT_EQ(log.entries, c.expected);
    }
}

TEST_F(ActionTest, TheListSeesItsActionsFirstAndUpdateRunsBeforeExecute)
{
    // log.handle is still false for the first click, so all three handlers run. The second click
    // sets it to true, and the entry "execute Action1" drops out.
    list->OnExecute = TActionEvent::Bind<&Log::ListExecute>(&log);
    action->OnUpdate = TNotifyEvent::Bind<&Log::Update>(&log);
    button->SetAction(action);
    ASSERT_TRUE(ShowActive());
    ClickButton();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"update Action1", "list Action1", "execute Action1"}));
    log.entries.clear();
    log.handle = true;
    ClickButton();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"update Action1", "list Action1"}));
}

TEST_F(ActionTest, AnUpdateThatDisablesTheActionKeepsItFromRunning)
{
    struct Disabler {
        void Update(TObject* sender) { static_cast<TAction*>(sender)->SetEnabled(false); }
    } disabler;
    action->OnUpdate = TNotifyEvent::Bind<&Disabler::Update>(&disabler);
    // Calls Execute directly, so no window is needed. OnUpdate runs first and disables the action,
    // which makes Execute return false without reaching OnExecute.
    EXPECT_FALSE(action->Execute());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(action->Enabled());
}

TEST_F(ActionTest, AutoCheckFlipsCheckedAndTheMenuItemShowsTheMark)
{
    auto* menu = new TMainMenu(form.get());
    auto* file = new TMenuItem(form.get());
    file->SetCaption("File");
    auto* item = new TMenuItem(form.get());
    item->SetName("Item1");
    menu->Items()->Add(file);
    file->Add(item);
    item->SetAction(action);
    action->SetAutoCheck(true);
    form->SetMenu(menu);
    ASSERT_TRUE(ShowActive());
    // Looks the entry up afresh on each call, because the menu bar is rebuilt after changes and a
    // kept pointer could go stale. Returns null while any part of the path is absent; value(0) of
    // an empty list is null as well.
    auto entry = [&]() -> QAction* {
        QMenuBar* menuBar = WidgetOf(form.get())->findChild<QMenuBar*>();
        QAction* top = menuBar && !menuBar->actions().isEmpty() ? menuBar->actions().front() : nullptr;
        return top && top->menu() ? top->menu()->actions().value(0) : nullptr;
    };
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->text(), "&Save");
    EXPECT_FALSE(entry()->isChecked());

    entry()->trigger();
    ProcessEvents();
    EXPECT_EQ(log.entries, std::vector<std::string>{"execute Action1"});
    EXPECT_TRUE(action->Checked());
    // The bar is built again on the next turn of the loop.
    EXPECT_TRUE(WaitUntil([&] { return entry() && entry()->isCheckable() && entry()->isChecked(); }))
        << "the item shows the action's mark";

    // Both changes are made before waiting. Once the new caption is seen on the rebuilt entry, its
    // enabled state can be checked too.
    action->SetCaption("Saved");
    action->SetEnabled(false);
    EXPECT_TRUE(WaitUntil([&] { return entry() && entry()->text() == "Saved"; }));
    EXPECT_FALSE(entry()->isEnabled());
}

TEST_F(ActionTest, TheActionsShortCutChoosesItsMainMenuItemFromTheKeyboard)
{
    auto* menu = new TMainMenu(form.get());
    auto* file = new TMenuItem(form.get());
    file->SetCaption("File");
    auto* item = new TMenuItem(form.get());
    menu->Items()->Add(file);
    file->Add(item);
    item->SetAction(action);
    action->SetShortCut(ShortCut('S', ssCtrl));
    // The Ctrl flag is added to the key code: 0x4000 + 0x53 gives 0x4053.
    EXPECT_EQ(item->ShortCut(), 0x4000 + 'S');
    form->SetMenu(menu);
    auto* memo = new TMemo(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(10, 60, 200, 100);
    ASSERT_TRUE(ShowActive());
    // With the focus in the memo, the key would be typed there if the menu did not take it first.
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([memo] { return memo->Focused(); }));
    QMenuBar* menuBar = WidgetOf(form.get())->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    QAction* entry = menuBar->actions().value(0)->menu()->actions().value(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S)) << "shown beside the caption";

    PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(log.entries, std::vector<std::string>{"execute Action1"});
    EXPECT_EQ(memo->Text(), "") << "the memo did not get the key";
    // Another shortcut: the old key does nothing more, the new one chooses the item.
    action->SetShortCut(ShortCut(VK_F1 + 4, 0));
    // Lets the menu take up the new shortcut before the keys are pressed.
    ProcessEvents();
    PressKey(form.get(), Qt::Key_S, Qt::ControlModifier);
    // VK_F1 + 4 above is the code of F5, hence this key.
    PressKey(form.get(), Qt::Key_F5);
    ProcessEvents();
    // One entry dates from the first Ctrl+S and one from F5. If the old shortcut still worked
    // there would be three.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"execute Action1", "execute Action1"}));
}

TEST_F(ActionTest, APopupMenuItemChosenWithTheMouseExecutesItsAction)
{
    auto* popup = new TPopupMenu(form.get());
    auto* item = new TMenuItem(form.get());
    popup->Items()->Add(item);
    item->SetAction(action);
    bar->SetPopupMenu(popup);
    ASSERT_TRUE(ShowActive());
    QStringList texts;
    // Set up before the right click, so that the callback is in place when the menu opens. It
    // reads the texts and chooses the item while the menu is open.
    WhenMenuOpens opens([&](QMenu* open) {
        texts = MenuTexts(open);
        ClickMenuItem(open, "&Save");
    });
    // The popup menu was given to the toolbar, yet the click lands on the button: a button with no
    // menu of its own brings up its parent's.
    ClickAt(form.get(), ScreenCentreOf(button), Qt::RightButton);
    ProcessEvents();
    EXPECT_TRUE(opens.seen);
    EXPECT_EQ(texts, QStringList{"&Save"});
    EXPECT_EQ(log.entries, std::vector<std::string>{"execute Action1"});
}

TEST_F(ActionTest, FreeingEitherSideUntiesThem)
{
    button->SetAction(action);
    auto* item = new TMenuItem(form.get());
    item->SetAction(action);
    // The button goes first while the menu item stays tied, so the caption change below must skip
    // the freed client and still reach the living one.
    delete button;
    button = nullptr;
    // The action no longer reaches the freed button.
    action->SetCaption("After");
    EXPECT_EQ(item->Caption(), "After");
    delete action;
    action = nullptr;
    EXPECT_EQ(item->Action(), nullptr);
    EXPECT_EQ(item->Caption(), "After") << "the item keeps what it shows";
    // The freed action has also left its list.
    EXPECT_EQ(list->ActionCount(), 0);
}

TEST_F(ActionTest, FreeingTheListFreesItsActions)
{
    auto* second = new TAction(form.get());
    second->SetActionList(list);
    button->SetAction(second);
    ASSERT_EQ(list->ActionCount(), 2);
    // Indexes start at 0, and Action1 from the set-up holds that place.
    EXPECT_EQ(second->Index(), 1);
    const int before = form->ComponentCount();
    delete list;
    list = nullptr;
    // Three components leave the form: the list itself, Action1 and the second action. The button
    // stays, with no action.
    EXPECT_EQ(form->ComponentCount(), before - 3);
    EXPECT_EQ(form->FindComponent("Action1"), nullptr);
    EXPECT_EQ(button->Action(), nullptr);
}

} // namespace
