#pragma once
// What the links of a control and of a menu item to their action share.

#include <ActnList.h>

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
