#pragma once
// What the links of a control and of a menu item to their action share.

#include <ActnList.h>

#include <memory>
#include <string>

// Keeps a client (a control, a menu item) with its action: a property of the
// action that changes reaches the client while the client still shows the
// action's old value.
template <class Client>
class TFollowingActionLink : public TActionLink {
public:
    explicit TFollowingActionLink(Client* client) : FClient(client) {}

    void SetCaption(const std::string& value) override
    {
        if (auto* a = Custom(); a && FClient->Caption() == a->Caption())
            FClient->SetCaption(value);
    }
    void SetEnabled(bool value) override
    {
        if (auto* a = Custom(); a && FClient->Enabled() == a->Enabled())
            FClient->SetEnabled(value);
    }
    void SetVisible(bool value) override
    {
        if (auto* a = Custom(); a && FClient->Visible() == a->Visible())
            FClient->SetVisible(value);
    }

protected:
    TCustomAction* Custom() const { return dynamic_cast<TCustomAction*>(Action()); }
    Client* FClient;
};

// Ties a client to the action through a link of the class, made the first
// time; null unties it. True if the client has a new action, whose state it
// is then to take.
template <class Link, class Client>
bool TieToAction(std::unique_ptr<TBasicActionLink>& link, Client* client, TBasicAction* action)
{
    if (action == (link ? link->Action() : nullptr))
        return false;
    if (!action) {
        link.reset();
        return false;
    }
    if (!link)
        link = std::make_unique<Link>(client);
    link->SetAction(action);
    return true;
}

// A client's click: an OnClick of its own (not the action's handler) runs in
// place of the action.
inline void ClickClient(TBasicActionLink* link, const TNotifyEvent& onClick, TObject* sender)
{
    TBasicAction* action = link ? link->Action() : nullptr;
    if (action && (!onClick || onClick == action->OnExecute))
        link->Execute();
    else if (onClick)
        onClick(sender);
}
