/*
 * Keeps actions in ordered lists and passes each change of an action's properties to the links of
 * its clients. Execute and Update offer the action to its list's handler first and fall back to
 * TBasicAction when that does not report it handled. Membership is held on both sides, the
 * action's FActionList and the list's FActions, and SetActionList changes the two together. Both
 * destructors rely on that.
 */
#include <ActnList.h>

#include <algorithm>

// ---- TContainedAction -----------------------------------------------------------

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TContainedAction::~TContainedAction()
{
    Destroying();
    // Takes the action out of its list, so FActions keeps no pointer to a destroyed action.
    SetActionList(nullptr);
}

void TContainedAction::SetActionList(TCustomActionList* list)
{
    if (list == FActionList)
        return;
    if (FActionList) {
        auto& actions = FActionList->FActions;
        actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
    }
    FActionList = list;
    // A joining action goes to the end, so its Index is the highest in the list.
    if (list)
        list->FActions.push_back(this);
}

int TContainedAction::Index() const
{
    if (!FActionList)
        return -1;
    const auto& actions = FActionList->FActions;
    return static_cast<int>(std::find(actions.begin(), actions.end(), this) - actions.begin());
}

bool TContainedAction::Execute()
{
    if (FActionList && FActionList->ExecuteAction(this))
        return true;
    return TBasicAction::Execute();
}

bool TContainedAction::Update()
{
    if (FActionList && FActionList->UpdateAction(this))
        return true;
    return TBasicAction::Update();
}

// ---- TCustomAction --------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

namespace {

// Tells each client's link, then stores: a link compares its client with the
// action's value before the change.
template <class T, class Tell>
void Change(const std::vector<TBasicActionLink*>& clients, T& field, const T& value, Tell tell)
{
    if (field == value)
        return;
    // Walks a copy, because a link's setter may run code that adds or removes clients and would
    // invalidate the iterators.
    for (TBasicActionLink* client : std::vector<TBasicActionLink*>(clients))
        if (auto* link = dynamic_cast<TActionLink*>(client))
            tell(*link, value);
    field = value;
}

} // namespace

void TCustomAction::SetCaption(const std::string& value)
{
    Change(Clients(), FCaption, value, [](TActionLink& l, const std::string& v) { l.SetCaption(v); });
}

void TCustomAction::SetEnabled(bool value)
{
    Change(Clients(), FEnabled, value, [](TActionLink& l, bool v) { l.SetEnabled(v); });
}

void TCustomAction::SetChecked(bool value)
{
    Change(Clients(), FChecked, value, [](TActionLink& l, bool v) { l.SetChecked(v); });
}

void TCustomAction::SetVisible(bool value)
{
    Change(Clients(), FVisible, value, [](TActionLink& l, bool v) { l.SetVisible(v); });
}

void TCustomAction::SetHint(const std::string& value)
{
    Change(Clients(), FHint, value, [](TActionLink& l, const std::string& v) { l.SetHint(v); });
}

void TCustomAction::SetShortCut(TShortCut value)
{
    Change(Clients(), FShortCut, value, [](TActionLink& l, TShortCut v) { l.SetShortCut(v); });
}

bool TCustomAction::Execute()
{
    // Runs before the check of FEnabled, so an update handler can still enable or disable the
    // action for this very call.
    Update();
    if (!FEnabled)
        return false;
    // Flips before the handlers run, so they see the new Checked value.
    if (FAutoCheck)
        SetChecked(!FChecked);
    return TContainedAction::Execute();
}

// ---- TCustomActionList ----------------------------------------------------------

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList()
{
    Destroying();
    // Ends because each deleted action erases itself from FActions through SetActionList(nullptr);
    // taking the last one moves no others.
    while (!FActions.empty())
        delete FActions.back();
}

TContainedAction* TCustomActionList::Actions(int index) const
{
    if (index < 0 || index >= ActionCount())
        throw EListError("Action index out of bounds (" + std::to_string(index) + ")");
    return FActions[static_cast<std::size_t>(index)];
}

bool TCustomActionList::ExecuteAction(TBasicAction* action)
{
    // Stays false without a handler, which sends the action on to TBasicAction::Execute.
    bool handled = false;
    if (OnExecute)
        OnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action)
{
    bool handled = false;
    if (OnUpdate)
        OnUpdate(action, handled);
    return handled;
}
