/*
 * Implements ownership, naming and removal notices for components, then string lists and actions.
 * An owner keeps its components in FComponents and deletes them, last first, when it is destroyed;
 * components that refer to each other without owning register through FreeNotification, which
 * enters the pair in both FFreeNotifies lists. Both routes lead to Notification with opRemove, the
 * moment for a holder to drop its pointer. TStrings builds its whole-text and copy operations on
 * the item operations of its descendants, and an action and its links hold pointers to each other
 * that whichever goes first clears.
 */
#include <Classes.h>

#include <algorithm>

namespace {

void EraseLast(std::vector<TComponent*>& list, TComponent* item)
{
    // Recently created components go away most often: search from the back.
    auto it = std::find(list.rbegin(), list.rend(), item);
    // A reverse iterator's base() lies one past its item, so the step comes first: for b in {a, b,
    // c}, it.base() is c and std::next(it).base() is b.
    if (it != list.rend())
        list.erase(std::next(it).base());
}

} // namespace

void TPersistent::Assign(const TPersistent* source)
{
    // Assigning an object to itself is a silent no-op; null throws like any unrelated source.
    if (source != this)
        throw EInvalidOperation("Cannot assign this object to another of an unrelated class");
}

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

// Memory comes from the global allocator because the destroying delete below hands it back there
// itself.
void* TComponent::operator new(std::size_t size) { return ::operator new(size); }

void TComponent::operator delete(void* memory) { ::operator delete(memory); }

void TComponent::operator delete(TComponent* component, std::destroying_delete_t)
{
    // The start of the most derived object: what new gave out.
    void* memory = dynamic_cast<void*>(component);
    // With a destroying delete the language leaves the destructor call to this function, so
    // BeforeDestruction can run while the object is still whole. The memory address has to be
    // taken earlier, as dynamic_cast needs a live object.
    component->BeforeDestruction();
    component->~TComponent();
    ::operator delete(memory);
}

TComponent::~TComponent()
{
    Destroying();
    // Tell everyone who asked, then forget them, so nobody points here.
    auto notifies = std::move(FFreeNotifies);
    // The list was moved out, so a handler that changes FFreeNotifies does not disturb this loop.
    // The derived parts of this object are gone by now: a receiver may compare the pointer but not
    // use it as its former class.
    for (TComponent* c : notifies) {
        EraseLast(c->FFreeNotifies, this);
        c->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name)
{
    if (name == FName)
        return;
    if (FOwner && !name.empty()) {
        TComponent* other = FOwner->FindComponent(name);
        // SameText can match names that == tells apart, so the lookup may find this component
        // itself, which is no clash.
        if (other && other != this)
            throw Exception("A component named " + name + " already exists");
    }
    FName = name;
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError("Component index out of bounds (" + std::to_string(index) + ")");
    return FComponents[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name))
            return c;
    return nullptr;
}

int TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    const auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->FOwner == this)
        return;
    // A component has one owner at most: the old one lets go, with its own opRemove notice, before
    // the new one takes it.
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->FOwner != this)
        return;
    // The notice goes out first, while the component is still in the list and still has its owner.
    Notification(component, opRemove);
    EraseLast(FComponents, component);
    component->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        // Removed before it is deleted, the component has no owner left to call back from its
        // destructor. The list is read afresh each round, since a destructor may take other
        // components out of it.
        RemoveComponent(last);
        delete last;
    }
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    // The pair is always entered on both sides, so looking in one list is enough to keep out
    // duplicates.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
        component->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    EraseLast(FFreeNotifies, component);
    EraseLast(component->FFreeNotifies, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::Loaded()
{
    ClearComponentState(csLoading);
}

int TStrings::Add(const std::string& text)
{
    int index = Count();
    Insert(index, text);
    return index;
}

int TStrings::IndexOf(const std::string& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(Get(i), text))
            return i;
    return -1;
}

std::string TStrings::Text() const
{
    std::string result;
    for (int i = 0; i < Count(); ++i) {
        result += Get(i);
        // The last line gets its line feed too: {a, b} gives two line feeds, and an empty list
        // gives an empty string.
        result += '\n';
    }
    return result;
}

void TStrings::SetText(const std::string& text)
{
    BeginUpdate();
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Lines ending in CR LF lose the CR as well. A line feed at the very end adds no empty
        // line, so the result of Text() comes back with the same number of lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Add(line);
        start = end + 1;
    }
    EndUpdate();
}

void TStrings::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TStrings*>(source)) {
        // Without this test Clear would empty the source before it is read.
        if (other == this)
            return;
        BeginUpdate();
        Clear();
        for (int i = 0; i < other->Count(); ++i)
            Add(other->Get(i));
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

void TStringList::Check(int index, int limit) const
{
    if (index < 0 || index > limit)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

std::string TStringList::Get(int index) const
{
    Check(index, Count() - 1);
    return FItems[static_cast<size_t>(index)];
}

void TStringList::Put(int index, const std::string& text)
{
    Check(index, Count() - 1);
    FItems[static_cast<size_t>(index)] = text;
}

void TStringList::Insert(int index, const std::string& text)
{
    // Count itself is allowed here, which appends; the other operations stop at Count - 1, so an
    // empty list refuses every index.
    Check(index, Count());
    FItems.insert(FItems.begin() + index, text);
}

void TStringList::Delete(int index)
{
    Check(index, Count() - 1);
    FItems.erase(FItems.begin() + index);
}

// ---- Actions ------------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction()
{
    Destroying();
    auto clients = std::move(FClients);
    for (TBasicActionLink* link : clients) {
        // The link is cut before it is told, so that it does not reach back into the dying action
        // from ActionFreed.
        link->FAction = nullptr;
        link->ActionFreed();
    }
}

bool TBasicAction::Execute()
{
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

void TBasicActionLink::SetAction(TBasicAction* action)
{
    if (action == FAction)
        return;
    if (FAction) {
        auto& clients = FAction->FClients;
        // A link stands in the list of its current action only, and once, thanks to the early
        // return above.
        clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
    }
    FAction = action;
    if (action)
        action->FClients.push_back(this);
}

bool TBasicActionLink::Execute() { return FAction && FAction->Execute(); }
