// Popup menus: shown by a right click or the context-menu key over a control
// (or over a child without a menu of its own), at the pointer; the item chosen
// runs its OnClick once the menu has closed; Popup shows one in code.

#include "MenuTesting.h"
#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <QAccessible>

#include <string>
#include <vector>

namespace {

// Drives real popup menus with simulated input and checks the order of events through one shared
// log. The fixture nests an image in a panel on the form and builds a menu whose handlers append
// to the log. Each test links menus to controls, opens one by mouse, key or code, and acts on the
// open menu in a callback. That callback must be armed before the menu opens, because the opening
// call returns only after the menu has closed. A chosen item's click is queued, so events must be
// processed before the log can show it.
struct Steps {
    std::vector<std::string> log;
    void Popped(TObject*) { log.push_back("OnPopup"); }
    void Clicked(TObject* sender) { log.push_back("click " + static_cast<TMenuItem*>(sender)->Caption()); }
};

class PopupMenuTest : public FormTest {
protected:
    void SetUp() override
    {
        // The base goes first, since every line below already uses the form as owner or parent.
        FormTest::SetUp();
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(20, 20, 300, 200);
        image = new TImage(form.get());
        // The image sits in the panel, not directly on the form, which gives the chain image,
        // panel, form that the lookup of a parent's menu climbs. No menu is linked here; each test
        // sets the links it needs.
        image->SetParent(panel);
        image->SetBounds(10, 10, 60, 40);
        menu = Menu({"&Open", "-", "Hidden", "Close"});
        // The hidden item keeps its place, so "Close" stays at index 3 although an open menu lists
        // only "&Open", "-" and "Close".
        menu->Items()->Items(2)->SetVisible(false);
    }

    // Every menu made here reports into the same log, so "OnPopup" entries of two menus look
    // alike; only the click entries carry a caption.
    TPopupMenu* Menu(const std::vector<std::string>& captions)
    {
        auto* m = new TPopupMenu(form.get());
        for (const std::string& caption : captions) {
            auto* item = new TMenuItem(form.get());
            item->SetCaption(caption);
            item->OnClick = TNotifyEvent::Bind<&Steps::Clicked>(&steps);
            m->Items()->Add(item);
        }
        m->OnPopup = TNotifyEvent::Bind<&Steps::Popped>(&steps);
        return m;
    }

    // A right click at the screen point; what runs once the menu is up.
    void RightClick(TPoint at, std::function<void(QMenu*)> whileOpen)
    {
        WhenMenuOpens opens(std::move(whileOpen));
        ClickAt(form.get(), at, Qt::RightButton);
        // Logged before the events are processed, so a click that is still queued lands after
        // "closed". If the callback never ran, the entry is "no menu".
        steps.log.push_back(opens.seen ? "closed" : "no menu");
        ProcessEvents();
    }

    TPanel* panel = nullptr;
    TImage* image = nullptr;
    TPopupMenu* menu = nullptr;
    Steps steps;
};

TEST_F(PopupMenuTest, ARightClickShowsTheMenuAtThePointerAndTheChosenItemRunsAfterItCloses)
{
    panel->SetPopupMenu(menu);
    ASSERT_TRUE(ShowActive());
    // The image covers only 10 to 69 across and 10 to 49 down in the panel, so (200, 150) hits the
    // panel itself.
    const TPoint at = panel->ClientToScreen(TPoint{200, 150});
    QRect shownAt;
    QStringList texts;
    RightClick(at, [&](QMenu* open) {
        // Standing after "OnPopup" in the log, this entry proves that the handler runs before the
        // menu is on screen.
        steps.log.push_back("shown");
        shownAt = open->geometry();
        texts = MenuTexts(open);
        ClickMenuItem(open, "Close");
    });
    EXPECT_EQ(steps.log, (std::vector<std::string>{"OnPopup", "shown", "closed", "click Close"}));
    EXPECT_EQ(shownAt.topLeft(), QPoint(at.X, at.Y));
    EXPECT_EQ(texts, (QStringList{"&Open", "-", "Close"}));
    // The component is still known after the menu has closed.
    EXPECT_EQ(menu->PopupComponent(), panel);
}

TEST_F(PopupMenuTest, AControlWithoutAMenuUsesItsParentsAndAChildsOwnMenuComesFirst)
{
    TPopupMenu* imageMenu = Menu({"Image"});
    struct Case {
        const char* name;
        TPopupMenu* formMenu;
        TPopupMenu* panelMenu;
        TPopupMenu* imageMenu;
        bool imageAutoPopup;
        QStringList expected;
        // The control whose menu was used, not the one clicked: every row clicks the image, yet
        // the second expects the panel.
        TControl* component;
    };
    const Case cases[] = {
        {"the image's own", nullptr, menu, imageMenu, true, {"Image"}, image},
        {"the panel's for the image", nullptr, menu, nullptr, true, {"&Open", "-", "Close"}, panel},
        {"the form's for both", menu, nullptr, nullptr, true, {"&Open", "-", "Close"}, form.get()},
        {"past a menu without AutoPopup", nullptr, menu, imageMenu, false, {"&Open", "-", "Close"}, panel},
    };
    ASSERT_TRUE(ShowActive());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three links and AutoPopup are set anew in each row, so nothing carries over from the
        // row before.
        form->SetPopupMenu(c.formMenu);
        panel->SetPopupMenu(c.panelMenu);
        image->SetPopupMenu(c.imageMenu);
        imageMenu->SetAutoPopup(c.imageAutoPopup);
        QStringList texts;
        RightClick(ScreenCentreOf(image), [&](QMenu* open) {
            texts = MenuTexts(open);
            MenuKey(open, Qt::Key_Escape);
        });
        EXPECT_EQ(texts, c.expected);
        // The expected texts tell which of the two menus should have opened, and that one is asked
        // for its component.
        EXPECT_EQ((c.expected == QStringList{"Image"} ? imageMenu : menu)->PopupComponent(), c.component);
    }
    // Escape chose nothing.
    EXPECT_EQ(std::count(steps.log.begin(), steps.log.end(), "OnPopup"), 4);
    EXPECT_EQ(std::count_if(steps.log.begin(), steps.log.end(), [](auto& s) { return s.rfind("click", 0) == 0; }), 0);
}

TEST_F(PopupMenuTest, TheFormsMenuBarIsNotPartOfItsClientArea)
{
    auto* bar = new TMainMenu(form.get());
    auto* file = new TMenuItem(form.get());
    file->SetCaption("File");
    bar->Items()->Add(file);
    form->SetMenu(bar);
    form->SetPopupMenu(menu);
    ASSERT_TRUE(ShowActive());
    // Until the bar is laid out, the client area may still start at the window's top, and the
    // point chosen next would not be on the bar.
    ASSERT_TRUE(WaitUntil([&] { return form->ClientOrigin().Y > TopLevelWidgetOf(form.get())->y(); }));
    const TPoint onBar{form->ClientOrigin().X + 200, TopLevelWidgetOf(form.get())->y() + 2};
    RightClick(onBar, [](QMenu* open) { open->close(); });
    const TPoint onClient = form->ClientToScreen(TPoint{400, 300});
    RightClick(onClient, [](QMenu* open) { open->close(); });
    // The second click shows that the form's menu does work, so the first "no menu" comes from the
    // bar and not from a missing link.
    EXPECT_EQ(steps.log, (std::vector<std::string>{"no menu", "OnPopup", "closed"}));
}

TEST_F(PopupMenuTest, WithoutAnyMenuARightClickShowsNothing)
{
    // The fixture's menu exists but is linked to no control, so the search ends at the form with
    // nothing found.
    ASSERT_TRUE(ShowActive());
    RightClick(ScreenCentreOf(image), [](QMenu* open) { open->close(); });
    EXPECT_EQ(steps.log, std::vector<std::string>{"no menu"});
}

TEST_F(PopupMenuTest, TheContextMenuKeysShowTheFocusedControlsMenuAtItsTopLeftCorner)
{
    auto* memo = new TMemo(form.get());
    memo->SetParent(panel);
    memo->SetBounds(100, 60, 150, 80);
    memo->SetPopupMenu(menu);
    ASSERT_TRUE(ShowActive());
    memo->SetFocus();
    // The key press goes to the form's window and acts on the focused control, so the memo must
    // have the focus first.
    ASSERT_TRUE(WaitUntil([memo] { return memo->Focused(); }));
    const TPoint corner = memo->ClientToScreen(TPoint{0, 0});
    for (auto [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(key == Qt::Key_Menu ? "Menu" : "Shift+F10");
        // Each key is judged on its own log. There is no "closed" entry here, because only
        // RightClick writes one.
        steps.log.clear();
        QPoint shownAt;
        WhenMenuOpens opens([&](QMenu* open) {
            shownAt = open->geometry().topLeft();
            // Down to the first item, Return chooses it.
            MenuKey(open, Qt::Key_Down);
            MenuKey(open, Qt::Key_Return);
        });
        PressKey(form.get(), key, modifiers);
        ProcessEvents();
        EXPECT_TRUE(opens.seen);
        EXPECT_EQ(shownAt, QPoint(corner.X, corner.Y));
        EXPECT_EQ(steps.log, (std::vector<std::string>{"OnPopup", "click &Open"}));
        EXPECT_EQ(memo->Text(), "") << "the key typed nothing";
    }
}

TEST_F(PopupMenuTest, AKeyHandlerThatTakesTheKeyKeepsTheMenuAway)
{
    struct Taker {
        // The key comes by reference; setting it to 0 tells the sender that it has been dealt
        // with.
        void KeyDown(TObject*, Word& key, TShiftState) { key = 0; }
    } taker;
    auto* memo = new TMemo(form.get());
    memo->SetParent(panel);
    memo->SetPopupMenu(menu);
    memo->OnKeyDown = TKeyEvent::Bind<&Taker::KeyDown>(&taker);
    ASSERT_TRUE(ShowActive());
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([memo] { return memo->Focused(); }));
    WhenMenuOpens opens([](QMenu* open) { open->close(); }, 200);
    // The menu would open (and run its loop) inside the key press.
    PressKey(form.get(), Qt::Key_Menu);
    ProcessEvents();
    EXPECT_FALSE(opens.seen);
    EXPECT_TRUE(steps.log.empty());
}

TEST_F(PopupMenuTest, PopupInCodeReturnsOnceClosedAndTheClickFollowsFromTheLoop)
{
    ASSERT_TRUE(ShowActive());
    TMenuItem* sub = menu->Items()->Items(0);
    auto* inner = new TMenuItem(form.get());
    inner->SetCaption("Inner");
    // With a child, "&Open" becomes a submenu. The child must not appear among the top-level texts
    // compared below.
    sub->Add(inner);
    sub->OnClick = TNotifyEvent();
    QStringList top;
    {
        WhenMenuOpens opens([&](QMenu* open) {
            top = MenuTexts(open);
            ClickMenuItem(open, "Close");
        });
        menu->Popup(120, 130);
        // Logged before any events are processed. A click raised inside Popup would stand ahead of
        // this entry.
        steps.log.push_back("returned");
        EXPECT_TRUE(opens.seen);
    }
    ProcessEvents();
    EXPECT_EQ(steps.log, (std::vector<std::string>{"OnPopup", "returned", "click Close"}));
    EXPECT_EQ(top, (QStringList{"&Open", "-", "Close"}));
    EXPECT_EQ(menu->PopupComponent(), nullptr) << "Popup in code names no control";
}

TEST_F(PopupMenuTest, AnOpenMenuIsAPopupMenuWithItsItemsForAssistiveTechnology)
{
    ASSERT_TRUE(ShowActive());
    // Starts as a role that no menu has, so the check below fails if no interface is found.
    QAccessible::Role role = QAccessible::NoRole;
    QStringList names;
    WhenMenuOpens opens([&](QMenu* open) {
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(open)) {
            role = iface->role();
            // Keeping only menu items drops the separator. The names come without the accelerator
            // mark, so "&Open" is read as "Open".
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface* child = iface->child(i); child && child->role() == QAccessible::MenuItem)
                    names << child->text(QAccessible::Name);
        }
        open->close();
    });
    menu->Popup(100, 100);
    EXPECT_TRUE(opens.seen);
    EXPECT_EQ(role, QAccessible::PopupMenu);
    EXPECT_EQ(names, (QStringList{"Open", "Close"}));
}

TEST_F(PopupMenuTest, FreeingTheMenuOrTheControlUnlinksThem)
{
    panel->SetPopupMenu(menu);
    // Set by hand, because no popup has run yet that would have named a component.
    menu->SetPopupComponent(image);
    delete image;
    // The fixture's pointer is cleared along with the object, so nothing can reach the freed image
    // through it.
    image = nullptr;
    EXPECT_EQ(menu->PopupComponent(), nullptr);
    // The link is cleared from the other side as well: the panel forgets its menu, and the right
    // click below finds none.
    delete menu;
    menu = nullptr;
    EXPECT_EQ(panel->PopupMenu(), nullptr);
    ASSERT_TRUE(ShowActive());
    RightClick(ScreenCentreOf(panel), [](QMenu* open) { open->close(); });
    EXPECT_EQ(steps.log, std::vector<std::string>{"no menu"});
}

TEST_F(PopupMenuTest, AnItemFreedWhileTheMenuIsOpenIsNotClicked)
{
    ASSERT_TRUE(ShowActive());
    TMenuItem* close = menu->Items()->Items(3);
    WhenMenuOpens opens([&](QMenu* open) {
        // The item goes after the menu has been built from it, so the click meets an entry whose
        // item no longer exists. Only "OnPopup" may be logged.
        delete close;
        ClickMenuItem(open, "Close");
    });
    menu->Popup(100, 100);
    ProcessEvents();
    EXPECT_TRUE(opens.seen);
    EXPECT_EQ(steps.log, std::vector<std::string>{"OnPopup"});
}

} // namespace
