#pragma once
// Menus: a form's main menu and its items.

#include <Classes.h>

#include <memory>
#include <string>
#include <vector>

// The modifiers of a TShortCut, above its virtual key code.
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
// A shortcut from a virtual key code (VK_...) and the ssShift, ssCtrl and ssAlt of a shift state.
TShortCut ShortCut(Word key, TShiftState shift);

// One command or submenu. Items nest: an item with children opens a submenu.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return FParent; }
    // Appends a child item; the item leaves its previous parent.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    // Runs OnClick, as choosing the item does.
    virtual void Click();

    TNotifyEvent OnClick;

    // Raised after the item or one below it changed.
    TNotifyEvent OnChange;

    // ---- Check mark, shortcut and action ----------------------------------------
    // A check mark before the caption.
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    // Shown beside the caption; in a form's main menu, the key chooses the
    // item while the form is active.
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    // The action the item is a client of, or null; not owned. The item takes
    // the action's caption, enabled, visible and checked state and follows
    // their changes; choosing it executes the action (an OnClick of its own,
    // other than the action's handler, runs in its place). Set in code, the
    // action replaces OnClick.
    TBasicAction* Action() const;
    void SetAction(TBasicAction* action);

private:
    friend class TMenuItemActionLink;
    bool FChecked = false;
    TShortCut FShortCut = 0;
    std::unique_ptr<TBasicActionLink> FActionLink;
    // -------------------------------------------------------------------------

    void Changed();

    std::string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    // The invisible root item whose children are the top-level items.
    TMenuItem* Items() const { return FItems.get(); }

private:
    std::unique_ptr<TMenuItem> FItems;
};

// A form's menu bar.
class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
};

// ---- Popup menus ------------------------------------------------------------

// A menu shown on request: by Popup, or by a right click or the context-menu
// key over a control whose PopupMenu it is (see TControl::PopupMenu) while
// AutoPopup is set.
class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // Raises OnPopup, shows the visible items with the menu's top-left corner
    // at the screen point (moved to fit on the screen), and returns once the
    // menu has closed. The item chosen runs its OnClick after that, from the
    // message loop. An exception from OnPopup reaches the caller.
    virtual void Popup(int X, int Y);
    // Whether a right click or the context-menu key shows the menu by itself.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }
    // The control the menu was last shown for by a click or key; not owned.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* component);

    void Notification(TComponent* component, TOperation operation) override;

    // Raised just before the menu shows: the handler may still change the items.
    TNotifyEvent OnPopup;

private:
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
};
