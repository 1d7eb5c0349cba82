#pragma once
// Action lists and their actions: commands with a caption and a state that
// buttons and menu items share (a client's Action property).

#include <Classes.h>

#include <string>
#include <vector>

class TCustomActionList;

// Raised for an action of the list before the action's own event; setting
// Handled keeps the action's own event from running.
using TActionEvent = TMethod<void(TBasicAction* Action, bool& Handled)>;

// An action that may belong to an action list (its ActionList). The list
// sees its actions' Execute and Update first.
class TContainedAction : public TBasicAction {
public:
    explicit TContainedAction(TComponent* AOwner);
    ~TContainedAction() override;

    // Null for none; setting it moves the action to that list's end.
    TCustomActionList* ActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* list);
    // The place in its list, or -1.
    int Index() const;
    const std::string& Category() const { return FCategory; }
    void SetCategory(const std::string& value) { FCategory = value; }

    // The list's OnExecute first; unless it handled the action, OnExecute.
    bool Execute() override;
    // The list's OnUpdate first; unless it handled the action, OnUpdate.
    bool Update() override;

private:
    TCustomActionList* FActionList = nullptr;
    std::string FCategory;
};

// An action with what its clients show: each client takes the action's
// caption, enabled and visible state, hint and check mark when it is tied to
// the action, and follows later changes as long as its own value is still the
// action's (a client given a caption of its own keeps it).
class TCustomAction : public TContainedAction {
public:
    explicit TCustomAction(TComponent* AOwner);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value);
    // The key that chooses a menu item tied to the action (see TMenuItem::ShortCut).
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    // Executing the action flips Checked first.
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }

    // Runs Update, then nothing if the action is disabled (false); else flips
    // Checked for AutoCheck and executes as TContainedAction does.
    bool Execute() override;

private:
    std::string FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    std::string FHint;
    TShortCut FShortCut = 0;
    bool FAutoCheck = false;
};

class TAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
};

// A client's tie to a TCustomAction: the action calls these before it stores
// a new value, so a client can tell whether it still shows the old one.
class TActionLink : public TBasicActionLink {
public:
    virtual void SetCaption(const std::string&) {}
    virtual void SetEnabled(bool) {}
    virtual void SetChecked(bool) {}
    virtual void SetVisible(bool) {}
    virtual void SetHint(const std::string&) {}
    virtual void SetShortCut(TShortCut) {}
};

// Holds actions. Freeing the list frees the actions still in it (their owner,
// usually the form, lets go of them).
class TCustomActionList : public TComponent {
public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TContainedAction* Actions(int index) const;
    // Raise OnExecute / OnUpdate for one of the list's actions; true if a handler handled it.
    bool ExecuteAction(TBasicAction* action);
    bool UpdateAction(TBasicAction* action);

    TActionEvent OnExecute;
    TActionEvent OnUpdate;

private:
    friend class TContainedAction;
    std::vector<TContainedAction*> FActions;
};

class TActionList : public TCustomActionList {
public:
    using TCustomActionList::TCustomActionList;
};
