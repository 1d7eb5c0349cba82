#include "MenusPrivate.h"
#include "Peer.h"

#include <Menus.h>

#include <QAction>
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
    if (FEnabled && OnClick)
        OnClick(this);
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

// Tells the bar when its menu is deleted.
class MenuLink : public TComponent {
public:
    explicit MenuLink(TMainMenu* target) : TComponent(nullptr), menu(target) { FreeNotification(menu); }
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

    // The bar went away while the menu was telling its watchers it goes: the
    // menu still holds this link in that list, so the link frees itself when
    // its turn comes.
    void Release()
    {
        if (menu && (menu->ComponentState() & csDestroying))
            orphaned = true;
        else
            delete this;
    }

    TMainMenu* menu;
    bool orphaned = false;
};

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
    TMenuItem* Root() const
    {
        return link->menu && !(link->menu->ComponentState() & csDestroying) ? root : nullptr;
    }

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
            AddItems(this, items);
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

    template <class Target>
    void AddItems(Target* target, TMenuItem* parent)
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
                auto* sub = new QMenu(text, this);
                built.emplace_back(sub);
                sub->menuAction()->setEnabled(item->Enabled());
                // An item with a submenu is clicked when the submenu opens.
                connect(sub, &QMenu::aboutToShow, this, [this, item] {
                    if (IsLive(item))
                        RunClick(item);
                });
                AddItems(sub, item);
                target->addMenu(sub);
            } else {
                auto* action = new QAction(text, this);
                built.emplace_back(action);
                action->setEnabled(item->Enabled());
                // Queued: the click runs from the message loop once the menu has closed,
                // so a handler may show a modal box or free the menu.
                connect(
                    action, &QAction::triggered, this,
                    [this, item] {
                        if (IsLive(item))
                            RunClick(item);
                    },
                    Qt::QueuedConnection);
                target->addAction(action);
            }
        }
    }

    // The item may have been freed since the bar was built.
    bool IsLive(const TMenuItem* item) const
    {
        TMenuItem* items = Root();
        return items && Contains(items, item);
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
