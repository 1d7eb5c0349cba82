// The main menu on screen: a menu bar built from the items of a TMainMenu,
// commands that run their OnClick from the message loop, and a bar that
// follows changes to the items.

#include "ApplicationTesting.h"

#include <ComCtrls.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// The demonstration window's captions.
const std::string kFile = "\xE6\xAA\x94\xE6\xA1\x88";                        // 檔案
const std::string kExit = "\xE9\x9B\xA2\xE9\x96\x8B";                        // 離開
const std::string kHelp = "\xE8\xAA\xAA\xE6\x98\x8E";                        // 說明
const std::string kAbout = "\xE9\x97\x9C\xE6\x96\xBC\xE4\xBD\x9C\xE8\x80\x85"; // 關於作者

// The sender is stored before the throw, so a test can prove that a handler ran even when it
// failed. While throwMessage is empty nothing is thrown.
struct MenuClickLog {
    std::vector<TObject*> senders;
    std::string throwMessage;
    void Click(TObject* Sender)
    {
        senders.push_back(Sender);
        if (!throwMessage.empty())
            throw Exception(throwMessage);
    }
};

// Gives the texts in the order of the list. A separator becomes "-", so one comparison covers both
// the order of the commands and where the separators stand.
std::vector<std::string> Texts(const QList<QAction*>& actions)
{
    std::vector<std::string> texts;
    for (QAction* a : actions)
        texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return texts;
}

// Compares the whole text exactly, ampersands included, and the first match wins. The result is
// null when nothing matches, so a call chained onto it relies on the item being there.
QAction* Find(const QList<QAction*>& actions, const std::string& text)
{
    for (QAction* a : actions)
        if (a->text().toStdString() == text)
            return a;
    return nullptr;
}

// The demonstration window's menu: N3 "檔案" { N4 "離開" }, N1 "說明" { N2 "關於作者" }.
class MainMenuTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(100, 100, 400, 300);
        menu = new TMainMenu(form);
        N3 = Item(kFile);
        N4 = Item(kExit);
        N1 = Item(kHelp);
        N2 = Item(kAbout);
        // The order of the Add calls is the order on the bar: N3 comes before N1, whatever their
        // names suggest.
        menu->Items()->Add(N3);
        N3->Add(N4);
        menu->Items()->Add(N1);
        N1->Add(N2);
        // Both commands report to one log, so only the sender tells N2 from N4.
        N2->OnClick = TNotifyEvent::Bind<&MenuClickLog::Click>(&log);
        N4->OnClick = TNotifyEvent::Bind<&MenuClickLog::Click>(&log);
        form->SetMenu(menu);
    }

    // The form is made the owner, not the menu, and the item is in no menu until it is added. It
    // uses the form current at the time of the call, so a test that replaces form must do so
    // before calling this.
    TMenuItem* Item(const std::string& caption)
    {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        return item;
    }

    // Looked up afresh on each call, because the bar can go away while a test runs. Null means
    // that the form has no widget yet or that the widget holds no bar.
    QMenuBar* Bar() const { return WidgetOf(form) ? WidgetOf(form)->findChild<QMenuBar*>() : nullptr; }

    // The command as a person chooses it: the action fires, the loop runs it.
    void Choose(const std::string& top, const std::string& command)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The form must have
        // been shown first, since the result of Bar() is used unchecked.
        QAction* menuAction = Find(Bar()->actions(), top);
        ASSERT_NE(menuAction, nullptr) << top;
        ASSERT_NE(menuAction->menu(), nullptr) << top;
        QAction* action = Find(menuAction->menu()->actions(), command);
        ASSERT_NE(action, nullptr) << command;
        action->trigger();
        ProcessEvents();
    }

    TForm* form = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr;
    MenuClickLog log;
};

TEST_F(MainMenuTest, TheBarShowsTheTopLevelItemsInOrderWithTheirSubmenus)
{
    ASSERT_TRUE(ShowAndWait(form));
    QMenuBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // the lists of one text below need none.
    EXPECT_EQ(Texts(bar->actions()), (std::vector<std::string>{kFile, kHelp}));
    EXPECT_EQ(Texts(Find(bar->actions(), kFile)->menu()->actions()), std::vector<std::string>{kExit});
    EXPECT_EQ(Texts(Find(bar->actions(), kHelp)->menu()->actions()), std::vector<std::string>{kAbout});
}

TEST_F(MainMenuTest, TheClientAreaStartsUnderTheBar)
{
    auto* toolbar = new TToolBar(form);
    toolbar->SetParent(form);
    ASSERT_TRUE(ShowAndWait(form));
    QMenuBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->height(), 0);
    QWidget* top = TopLevelWidgetOf(form);
    // The toolbar's corner is taken in the coordinates of the top-level window. With a window 300
    // high and a bar 22 high, it must lie at (0, 22) and the client height must be 278.
    EXPECT_EQ(WidgetOf(toolbar)->mapTo(top, QPoint(0, 0)), QPoint(0, bar->height()));
    EXPECT_EQ(form->ClientHeight(), top->height() - bar->height());
    EXPECT_EQ(toolbar->Width(), top->width());
}

TEST_F(MainMenuTest, ChoosingACommandRunsItsOnClickFromTheLoop)
{
    ASSERT_TRUE(ShowAndWait(form));
    Choose(kHelp, kAbout);
    EXPECT_EQ(log.senders, std::vector<TObject*>{N2});
    Choose(kFile, kExit);
    // The log is not emptied between the two choices, so N2 stays in front of N4. This also shows
    // that neither command ran twice.
    EXPECT_EQ(log.senders, (std::vector<TObject*>{N2, N4}));
}

TEST_F(MainMenuTest, AnExceptionInACommandIsShownInTheErrorBoxAndTheLoopGoesOn)
{
    TForm* main = nullptr;
    // The form from SetUp goes, and the components it owns go with it, because this test needs a
    // main form made by CreateForm. N1, N2 and menu are set anew below; N3 and N4 are not, and
    // must not be used here.
    delete form;
    Application->CreateForm(&main);
    form = main;
    form->SetMenu(menu = new TMainMenu(form));
    N1 = Item(kHelp);
    N2 = Item(kAbout);
    menu->Items()->Add(N1);
    N1->Add(N2);
    log.throwMessage = "About failed";
    N2->OnClick = TNotifyEvent::Bind<&MenuClickLog::Click>(&log);

    ModalBoxRecorder recorder;
    std::vector<std::string> steps;
    // Records the box's text, then queues a step that can only be reached if the loop goes on
    // after the exception. A box depth of 0 in that step shows that the box has been closed by
    // then.
    recorder.onBox = [&](const TModalBoxInfo& box) {
        steps.push_back("box: " + box.Text);
        // The next event of the loop, once the box is gone.
        QTimer::singleShot(0, [&] {
            steps.push_back(ModalBoxDepth() == 0 ? "loop still runs" : "box still up");
            // Closing the main form ends Run; without this the test would never get past it.
            form->Close();
        });
    };
    // The command is queued: it runs from the loop after the menu closed.
    QTimer::singleShot(0, [&] { Find(Find(Bar()->actions(), kHelp)->menu()->actions(), kAbout)->trigger(); });

    // Everything must be queued before this call, which returns only once the form has closed. The
    // first timer triggers the command, Click logs N2 and throws, the box is recorded, and the
    // second timer closes the form.
    Application->Run();

    EXPECT_EQ(steps, (std::vector<std::string>{"box: About failed", "loop still runs"}));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].Caption, Application->Title());
    EXPECT_EQ(recorder.boxes[0].Icon, TModalBoxIcon::Error);
    EXPECT_EQ(log.senders, std::vector<TObject*>{N2});
}

TEST_F(MainMenuTest, AmpersandMarksTheAcceleratorAsInTheClassLibrary)
{
    N3->SetCaption("&File");
    // A doubled ampersand stands for a plain one, so the accelerator here is the x after the
    // single ampersand and not the character after the first pair.
    N4->SetCaption("Save && E&xit");
    ASSERT_TRUE(ShowAndWait(form));
    // The action keeps the caption with its markers, so the search text needs the ampersand too.
    QAction* file = Find(Bar()->actions(), "&File");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(QKeySequence::mnemonic(file->text()), QKeySequence(Qt::ALT | Qt::Key_F));
    QAction* exit = Find(file->menu()->actions(), "Save && E&xit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(QKeySequence::mnemonic(exit->text()), QKeySequence(Qt::ALT | Qt::Key_X));
}

TEST_F(MainMenuTest, SeparatorsHiddenAndDisabledItems)
{
    N1->Add(Item("-"));
    TMenuItem* hidden = Item("Hidden");
    hidden->SetVisible(false);
    N1->Add(hidden);
    TMenuItem* off = Item("Off");
    off->SetEnabled(false);
    N1->Add(off);
    ASSERT_TRUE(ShowAndWait(form));

    QMenu* help = Find(Bar()->actions(), kHelp)->menu();
    // The hidden item must be missing from the list altogether, while the disabled one stays in
    // its place.
    EXPECT_EQ(Texts(help->actions()), (std::vector<std::string>{kAbout, "-", "Off"}));
    EXPECT_FALSE(Find(help->actions(), "Off")->isEnabled());
    EXPECT_TRUE(Find(help->actions(), kAbout)->isEnabled());
}

TEST_F(MainMenuTest, TheBarFollowsChangesToTheItems)
{
    ASSERT_TRUE(ShowAndWait(form));
    N3->SetCaption("File");
    TMenuItem* extra = Item("Extra");
    // Index 1 puts the new item between N3 and N1. The bar is already on screen, so the three
    // changes have to reach a live bar.
    menu->Items()->Insert(1, extra);
    N1->SetEnabled(false);
    ProcessEvents();

    QMenuBar* bar = Bar();
    EXPECT_EQ(Texts(bar->actions()), (std::vector<std::string>{"File", "Extra", kHelp}));
    EXPECT_FALSE(Find(bar->actions(), kHelp)->isEnabled());

    // Deleting the item is enough to take it out of the menu; no call removes it first.
    delete extra;
    ProcessEvents();
    EXPECT_EQ(Texts(Bar()->actions()), (std::vector<std::string>{"File", kHelp}));
}

TEST_F(MainMenuTest, AnActionOfAFreedItemDoesNothing)
{
    ASSERT_TRUE(ShowAndWait(form));
    // The action is fetched while N2 still exists and triggered before any events are processed.
    // Processing events in between could rebuild the menu and leave this pointer dangling.
    QAction* about = Find(Find(Bar()->actions(), kHelp)->menu()->actions(), kAbout);
    ASSERT_NE(about, nullptr);
    delete N2;
    N2 = nullptr;
    // Before the bar rebuilds, the old action is still there to be chosen.
    about->trigger();
    ProcessEvents();
    EXPECT_TRUE(log.senders.empty());
}

TEST_F(MainMenuTest, FreeingTheMenuTakesTheBarAway)
{
    ASSERT_TRUE(ShowAndWait(form));
    ASSERT_NE(Bar(), nullptr);
    // Measured while the bar still takes its strip of the window, to show below that the client
    // area gains height when the bar goes.
    int withMenu = form->ClientHeight();
    delete menu;
    menu = nullptr;
    ProcessEvents();
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_GT(form->ClientHeight(), withMenu);
    // The items live on (the form owns them) and are no longer shown anywhere.
    N3->SetCaption("still here");
    // No check follows: the changed caption of an item without a menu only has to pass through the
    // loop without failing.
    ProcessEvents();
}

TEST_F(MainMenuTest, ASubmenuItemsOnClickRunsWhenItOpens)
{
    // A log of its own keeps the opening of the submenu apart from the commands, which go on
    // reporting to the fixture's log.
    MenuClickLog opened;
    N1->OnClick = TNotifyEvent::Bind<&MenuClickLog::Click>(&opened);
    ASSERT_TRUE(ShowAndWait(form));
    QMenu* help = Find(Bar()->actions(), kHelp)->menu();
    // Unlike exec, popup returns at once, so the test can process events and close the menu
    // itself.
    help->popup(QPoint(0, 0));
    ProcessEvents();
    help->hide();
    EXPECT_EQ(opened.senders, std::vector<TObject*>{N1});
    EXPECT_TRUE(log.senders.empty());
}

TEST_F(MainMenuTest, F10EntersTheBarShowingItsFirstItemAndEscapeGivesTheFocusBack)
{
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 200, 100);
    ASSERT_TRUE(ShowAndWait(form));
    ASSERT_TRUE(ActivateAndWait(form));
    QWidget* top = TopLevelWidgetOf(form);
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([memo] { return memo->Focused(); }));
    QMenuBar* bar = Bar();
    QAction* first = bar->actions().value(0);
    ASSERT_NE(first, nullptr);
    // The geometry is relative to the bar, but the grabbed image shows the window, so the
    // rectangle is moved into window coordinates.
    const QRect item = bar->actionGeometry(first).translated(bar->mapTo(top, QPoint()));
    // Taken after the memo has the focus and before F10, so that entering the bar is the only
    // difference to measure.
    const QImage plain = GrabWindow(form);
    // The share of the item's pixels that differ from how it looks unentered.
    auto changed = [&] {
        const QImage now = GrabWindow(form);
        int differ = 0;
        // QRect's bottom and right are the last pixels inside it, hence <= in both loops.
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                differ += now.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
        // Whole percent, rounded down. In an item of 200 pixels, 41 changed ones give 20 and fail
        // the check for more than 20, while 42 give 21 and pass. A single changed pixel gives 0
        // and still counts as unchanged.
        return differ * 100 / (item.width() * item.height());
    };

    // Twice round: F10 and Escape, then F10 and F10 again.
    for (int key : {Qt::Key_Escape, Qt::Key_F10}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "left with Escape" : "left with F10");
        PressKey(form, Qt::Key_F10);
        ProcessEvents();
        EXPECT_TRUE(bar->hasFocus());
        EXPECT_EQ(bar->activeAction(), first);
        EXPECT_GT(changed(), 20) << "the entered item does not show it";
        // The second key must undo all that F10 did: focus back in the memo, no active action, and
        // the item drawn as before.
        PressKey(form, key);
        ProcessEvents();
        EXPECT_TRUE(memo->Focused());
        EXPECT_EQ(bar->activeAction(), nullptr);
        EXPECT_EQ(changed(), 0);
        // Nothing was chosen on the way.
        EXPECT_TRUE(log.senders.empty());
    }
}

} // namespace
