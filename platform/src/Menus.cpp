/*
 * Keeps menu items as a tree and reports changes to it. Insert and Remove keep both links in step:
 * an item stands in its parent's FItems while its FParent names that parent. The setters and the
 * tree edits end in Changed, which climbs to the nearest item with a handler and calls only that
 * one.
 */
#include "MenuBar.h"

#include <Menus.h>

#include <algorithm>

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    Destroying();
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        // Remove clears the child's FParent first, so the child's destructor does not reach back
        // into this list.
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
    // Clamped after the removal above, which may have shortened this list: moving the first of
    // three items to index 3 leaves two, so it lands at 2, the end.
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
    // Owned items go while the root item still exists.
    DestroyComponents();
}

QWidget* CreateMenuBar(TMainMenu*, QWidget*) { return nullptr; }
