#include "FollowingActionLink.h"
#include "MenusPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <ActnList.h>
#include <Menus.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    Destroying();
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        Remove(child);
        // Children owned by nobody else go with their parent.
        if (!child->Owner())
            delete child;
    }
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::SetCaption(const std::string& caption)
{
    if (caption != FCaption) {
        FCaption = caption;
        Changed();
    }
}

void TMenuItem::SetEnabled(bool value)
{
    if (value != FEnabled) {
        FEnabled = value;
        Changed();
    }
}

void TMenuItem::SetVisible(bool value)
{
    if (value != FVisible) {
        FVisible = value;
        Changed();
    }
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Menu index out of bounds (" + std::to_string(index) + ")");
    return FItems[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item || item == this)
        return;
    for (TMenuItem* p = this; p; p = p->FParent)
        if (p == item)
            throw EInvalidOperation("A menu item cannot contain itself");
    if (item->FParent)
        item->FParent->Remove(item);
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
    Changed();
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    ClickClient(FActionLink.get(), OnClick, this);
}

void TMenuItem::SetChecked(bool value)
{
    if (value != FChecked) {
        FChecked = value;
        Changed();
    }
}

void TMenuItem::SetShortCut(TShortCut value)
{
    if (value != FShortCut) {
        FShortCut = value;
        Changed();
    }
}

TShortCut ShortCut(Word key, TShiftState shift)
{
    TShortCut result = key & 0xFF;
    if (shift & ssShift)
        result |= scShift;
    if (shift & ssCtrl)
        result |= scCtrl;
    if (shift & ssAlt)
        result |= scAlt;
    return result;
}

// An item's link follows, besides, the checked state and the shortcut.
class TMenuItemActionLink final : public TFollowingActionLink<TMenuItem> {
public:
    using TFollowingActionLink::TFollowingActionLink;

    void SetChecked(bool value) override
    {
        if (auto* a = Custom(); a && FClient->Checked() == a->Checked())
            FClient->SetChecked(value);
    }
    void SetShortCut(TShortCut value) override
    {
        if (auto* a = Custom(); a && FClient->ShortCut() == a->ShortCut())
            FClient->SetShortCut(value);
    }
};

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* action)
{
    if (!TieToAction<TMenuItemActionLink>(FActionLink, this, action))
        return;
    // Read from a layout, only what the item still has as its default.
    const bool checkDefaults = (action->ComponentState() & csLoading) != 0;
    if (!checkDefaults)
        OnClick = TNotifyEvent();
    auto* a = dynamic_cast<TCustomAction*>(action);
    if (!a)
        return;
    if (!checkDefaults || FCaption.empty() || FCaption == Name())
        SetCaption(a->Caption());
    if (!checkDefaults || FEnabled)
        SetEnabled(a->Enabled());
    if (!checkDefaults || !FChecked)
        SetChecked(a->Checked());
    if (!checkDefaults || FVisible)
        SetVisible(a->Visible());
    if (!checkDefaults || FShortCut == 0)
        SetShortCut(a->ShortCut());
}

void TMenuItem::Changed()
{
    for (TMenuItem* item = this; item; item = item->FParent)
        if (item->OnChange) {
            item->OnChange(this);
            break;
        }
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

TMenu::~TMenu()
{
    Destroying();
    DestroyComponents();
}

// ---- The menu bar on the toolkit side ---------------------------------------

namespace {

class MainMenuBar;

// Every menu bar alive, so a change below a menu's root reaches each bar that
// shows that menu.
std::vector<MainMenuBar*>& Bars()
{
    static std::vector<MainMenuBar*> bars;
    return bars;
}

// Receives the root items' OnChange. A single object that lives as long as
// the program, so a root never holds a binding to something deleted.
struct ChangeHub {
    void Changed(TObject* sender);
    TNotifyEvent Binding() { return TNotifyEvent::Bind<&ChangeHub::Changed>(this); }
};

ChangeHub gHub;

TMenuItem* RootOf(TMenuItem* item)
{
    while (item && item->Parent())
        item = item->Parent();
    return item;
}

bool Contains(const TMenuItem* parent, const TMenuItem* item)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* child = parent->Items(i);
        if (child == item || Contains(child, item))
            return true;
    }
    return false;
}

// Runs an item's OnClick as the message loop does: what escapes goes to the
// application's error box.
void RunClick(TMenuItem* item)
{
    RunGuarded([item] { item->Click(); });
}

// Tells its holder (a menu bar, a popup menu on screen) when a menu is deleted.
class MenuLink : public TComponent {
public:
    explicit MenuLink(TMenu* target) : TComponent(nullptr), menu(target) { FreeNotification(menu); }
    ~MenuLink() override
    {
        if (menu)
            RemoveFreeNotification(menu);
    }
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == menu) {
            menu = nullptr;
            if (orphaned)
                delete this;
        }
    }

    // The holder went away while the menu was telling its watchers it goes:
    // the menu still holds this link in that list, so the link frees itself
    // when its turn comes.
    void Release()
    {
        if (menu && (menu->ComponentState() & csDestroying))
            orphaned = true;
        else
            delete this;
    }

    // The menu's items, or null once the menu is going away.
    TMenuItem* Root() const { return menu && !(menu->ComponentState() & csDestroying) ? menu->Items() : nullptr; }
    // The item is still one of the menu's: it may have been freed since it was shown.
    bool IsLive(const TMenuItem* item) const
    {
        TMenuItem* items = Root();
        return items && Contains(items, item);
    }

    TMenu* menu;
    bool orphaned = false;
};

// Adds the visible items below parent to a menu bar or a menu. Submenus and
// actions are made children of owner and listed in built; each command is
// handed to bind, and an item with a submenu is clicked when it opens.
template <class Target>
void AddItems(Target* target, TMenuItem* parent, QWidget* owner, const MenuLink* link,
              std::vector<QPointer<QObject>>& built, const std::function<void(QAction*, TMenuItem*)>& bind)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible())
            continue;
        if (item->Caption() == "-") {
            target->addSeparator();
            continue;
        }
        // '&' marks the accelerator and "&&" is an ampersand, in both worlds.
        QString text = QString::fromStdString(item->Caption());
        if (item->Count() > 0) {
            auto* sub = new QMenu(text, owner);
            built.emplace_back(sub);
            sub->menuAction()->setEnabled(item->Enabled());
            QObject::connect(sub, &QMenu::aboutToShow, owner, [link, item] {
                if (link->IsLive(item))
                    RunClick(item);
            });
            AddItems(sub, item, owner, link, built, bind);
            target->addMenu(sub);
        } else {
            auto* action = new QAction(text, owner);
            built.emplace_back(action);
            action->setEnabled(item->Enabled());
            const TShortCut shortCut = item->ShortCut();
            if (int key = ToolkitKey(shortCut & 0xFF)) {
                if (shortCut & scShift)
                    key |= Qt::SHIFT;
                if (shortCut & scCtrl)
                    key |= Qt::CTRL;
                if (shortCut & scAlt)
                    key |= Qt::ALT;
                action->setShortcut(QKeySequence(key));
            }
            if (item->Checked()) {
                action->setCheckable(true);
                action->setChecked(true);
                // Choosing the item leaves its mark to the program, not to the toolkit.
                QObject::connect(action, &QAction::triggered, action, [action] { action->setChecked(true); });
            }
            bind(action, item);
            target->addAction(action);
        }
    }
}

class MainMenuBar : public QMenuBar {
public:
    MainMenuBar(TMainMenu* menu, QWidget* parent) : QMenuBar(parent), link(new MenuLink(menu))
    {
        setNativeMenuBar(false);
        Bars().push_back(this);
        root = menu->Items();
        root->OnChange = gHub.Binding();
        Build();
        // F10 enters the bar, and leaves it, as Alt does.
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
        connect(f10, &QShortcut::activated, this, &MainMenuBar::ToggleKeyboardMode);
    }

    ~MainMenuBar() override
    {
        Bars().erase(std::find(Bars().begin(), Bars().end(), this));
        if (Root()) {
            bool shown = std::any_of(Bars().begin(), Bars().end(), [this](MainMenuBar* b) { return b->root == root; });
            if (!shown && root->OnChange == gHub.Binding())
                root->OnChange = TNotifyEvent();
        }
        link->Release();
    }

    // Null once the menu is going away: its root may already be freed.
    TMenuItem* Root() const { return link->Root() ? root : nullptr; }

    // Items change in bursts (a form frees all of them): build once, later.
    void ScheduleBuild()
    {
        if (buildPending)
            return;
        buildPending = true;
        QTimer::singleShot(0, this, [this] {
            buildPending = false;
            Rebuild();
        });
    }

protected:
    // Entered from the keyboard, the bar shows its current item as it does
    // while that item's menu is open: styles draw a bar's item that is only
    // selected as plain, and nothing would show where the keys are.
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenuBar::initStyleOption(option, action);
        if (hasFocus() && (option->state & QStyle::State_Selected))
            option->state |= QStyle::State_Sunken;
    }

private:
    // Alt pressed and released alone, sent to the window as the bar watches
    // it for Alt; the window hears them as the user's Alt.
    void ToggleKeyboardMode()
    {
        QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        for (QKeyEvent* event : {&over, &press, &release})
            QCoreApplication::sendEvent(window(), event);
    }

    void Build()
    {
        clear();
        for (const QPointer<QObject>& object : built)
            if (object)
                object->deleteLater();
        built.clear();
        if (TMenuItem* items = Root())
            AddItems(this, items, this, link, built, [this](QAction* action, TMenuItem* item) {
                // Queued: the click runs from the message loop once the menu has closed,
                // so a handler may show a modal box or free the menu.
                connect(
                    action, &QAction::triggered, this,
                    [this, item] {
                        if (link->IsLive(item))
                            RunClick(item);
                    },
                    Qt::QueuedConnection);
            });
    }

    void Rebuild()
    {
        int oldHeight = sizeHint().height();
        Build();
        // The form lays its client area under the bar: tell it the bar's height changed.
        if (sizeHint().height() != oldHeight && parentWidget()) {
            QResizeEvent resize(parentWidget()->size(), parentWidget()->size());
            QCoreApplication::sendEvent(parentWidget(), &resize);
        }
    }

    MenuLink* link;
    TMenuItem* root = nullptr;
    std::vector<QPointer<QObject>> built;
    bool buildPending = false;
};

void ChangeHub::Changed(TObject* sender)
{
    TMenuItem* root = RootOf(dynamic_cast<TMenuItem*>(sender));
    for (MainMenuBar* bar : Bars())
        if (bar->Root() == root)
            bar->ScheduleBuild();
}

} // namespace

QWidget* CreateMenuBar(TMainMenu* menu, QWidget* parent)
{
    if (!menu)
        return nullptr;
    EnsureToolkit();
    return new MainMenuBar(menu, parent);
}

// ---- Popup menus ------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu()
{
    Destroying();
    SetPopupComponent(nullptr);
}

void TPopupMenu::SetPopupComponent(TComponent* component)
{
    StoreReference(this, FPopupComponent, component);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation)
{
    TMenu::Notification(component, operation);
    if (operation == opRemove && component && component == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y)
{
    EnsureToolkit();
    if (OnPopup)
        OnPopup(this);
    // The menu may be freed while it is on screen (by a timer, say): the link tells.
    auto* link = new MenuLink(this);
    QMenu menu;
    std::vector<QPointer<QObject>> built;
    std::vector<std::pair<QAction*, TMenuItem*>> commands;
    AddItems(&menu, Items(), &menu, link, built,
             [&commands](QAction* action, TMenuItem* item) { commands.emplace_back(action, item); });
    QAction* chosen = menu.actions().isEmpty() ? nullptr : menu.exec(QPoint(X, Y));
    TMenuItem* item = nullptr;
    for (const auto& [action, command] : commands)
        if (action == chosen)
            item = command;
    if (!item || !link->IsLive(item)) {
        link->Release();
        return;
    }
    // The click runs from the message loop once Popup has returned, as a chosen
    // command arrives after the menu has closed.
    QTimer::singleShot(0, QCoreApplication::instance(), [link, item] {
        if (link->IsLive(item))
            RunClick(item);
        link->Release();
    });
}

namespace {

bool IsContextKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

} // namespace

bool ContextMenuMessage(TControl* control, TMessage& message)
{
    TControlPeer* peer = control->Peer();
    if (message.Msg == WM_CONTEXTMENU) {
        TPopupMenu* menu = control->PopupMenu();
        if (!menu || !menu->AutoPopup())
            return false;
        if (QEvent* event = peer ? peer->PendingEvent(message) : nullptr)
            event->accept();
        TPoint at{LoWord(message.LParam), HiWord(message.LParam)};
        if (at.X == -1 && at.Y == -1) {
            at = control->ClientToScreen(TPoint{0, 0});
        } else {
            // A click outside the client area (on a form's menu bar) is not the control's.
            const TPoint inside = control->ScreenToClient(at);
            if (inside.X < 0 || inside.Y < 0 || inside.X >= control->ClientWidth() ||
                inside.Y >= control->ClientHeight())
                return false;
        }
        message.Result = 1;
        menu->SetPopupComponent(control);
        menu->Popup(at.X, at.Y);
        return true;
    }
    if (message.Msg != WM_KEYDOWN || !peer)
        return false;
    QEvent* event = peer->PendingEvent(message);
    if (!event || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* widget = peer->Widget();
    if (!IsContextKey(*key) || !HasKeyFocus(control))
        return false;
    // The widget's own handling first; a key it leaves asks for the context menu.
    peer->DeliverPending(message);
    if (key->isAccepted())
        return true;
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), widget->mapToGlobal(QPoint(0, 0)),
                              key->modifiers());
    QCoreApplication::sendEvent(widget, &request);
    key->setAccepted(request.isAccepted());
    return true;
}
