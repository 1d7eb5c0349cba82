#pragma once
// Components, ownership, bound methods, string lists and the streaming errors.

#include <SysUtils.h>

#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

// A layout resource could not be read. The message names the line and column.
class EReadError : public Exception {
public:
    using Exception::Exception;
    // A fault at a place in the layout text: the message says "Layout error at
    // line L, column C: what", and the parts stay readable on their own.
    EReadError(int line, int column, std::string what, std::string message)
        : Exception(std::move(message)), FLine(line), FColumn(column), FWhat(std::move(what))
    {
    }
    // 1-based; 0 when the error has no place in the text.
    int Line() const { return FLine; }
    int Column() const { return FColumn; }
    // The message without its place; the whole message if it has none.
    const std::string& What() const { return FWhat.empty() ? Message() : FWhat; }

private:
    int FLine = 0;
    int FColumn = 0;
    std::string FWhat;
};

// A file could not be created or written.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A list index out of range.
class EListError : public Exception {
public:
    using Exception::Exception;
};

class TObject {
public:
    virtual ~TObject() = default;
};

class TPersistent : public TObject {
public:
    // Copies the state of another object of a compatible class.
    virtual void Assign(const TPersistent* source);
};

// A bound method: an object and one of its methods, taken together. It can be
// saved, compared, tested for "set", called and written back, as a window
// procedure or an event handler is.
//   TWndMethod m = TWndMethod::Bind<&TMyHook::Proc>(hook);
template <typename Signature>
class TMethod;

template <typename... Args>
class TMethod<void(Args...)> {
public:
    using Code = void (*)(void* data, Args... args);

    constexpr TMethod() = default;
    constexpr TMethod(void* data, Code code) : FData(data), FCode(code) {}

    template <auto Member, typename T>
    static TMethod Bind(T* object)
    {
        return TMethod(static_cast<void*>(object), &Thunk<Member, T>);
    }

    void operator()(Args... args) const { FCode(FData, std::forward<Args>(args)...); }

    // "Set" means the code part is not empty.
    bool Assigned() const { return FCode != nullptr; }
    explicit operator bool() const { return Assigned(); }
    void* Data() const { return FData; }
    Code GetCode() const { return FCode; }

    friend bool operator==(const TMethod&, const TMethod&) = default;

private:
    template <auto Member, typename T>
    static void Thunk(void* data, Args... args)
    {
        (static_cast<T*>(data)->*Member)(std::forward<Args>(args)...);
    }

    void* FData = nullptr;
    Code FCode = nullptr;
};

using TNotifyEvent = TMethod<void(TObject* Sender)>;

// A 16-bit unsigned number, as key codes are.
using Word = unsigned short;

// The modifier keys and mouse buttons held down while a key or button event
// happened: an OR of the flags below.
enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csDestroying = 1u << 2,
    csDesigning = 1u << 3,
};

// A component has a name and an owner. The owner deletes what it owns (last
// created first); deleting a component takes it out of its owner's list
// first, so nothing is freed twice.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    // delete runs BeforeDestruction while the object is still whole, then the
    // destructors, then frees the memory.
    void operator delete(TComponent* component, std::destroying_delete_t);
    // The allocation that pairs with it, and the release for a constructor
    // that throws (there is no whole object to run BeforeDestruction on).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory);

    const std::string& Name() const { return FName; }
    virtual void SetName(const std::string& name);
    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;
    // The owned component with this name (case-insensitive), or null.
    TComponent* FindComponent(const std::string& name) const;
    int ComponentIndex() const;
    unsigned ComponentState() const { return FComponentState; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Deletes every owned component, the last created first.
    void DestroyComponents();
    // Asks to be told (through Notification) when the component is deleted.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Called when a component this one owns, or asked to be told about, is
    // inserted or removed.
    virtual void Notification(TComponent* component, TOperation operation);
    // Called after the component's properties were read from a layout.
    virtual void Loaded();

protected:
    void SetComponentState(unsigned flags) { FComponentState |= flags; }
    void ClearComponentState(unsigned flags) { FComponentState &= ~flags; }
    // Marks the component as going away; called first thing by destructors
    // that must not run anything more on behalf of the object.
    void Destroying() { SetComponentState(csDestroying); }
    // Called by delete before any destructor, while every derived part of the
    // object still exists. Not called for an object that is not deleted
    // (one on the stack).
    virtual void BeforeDestruction() {}

private:
    std::string FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    unsigned FComponentState = 0;
    int FTag = 0;
};

// An ordered list of strings, as the memo's Lines are.
class TStrings : public TPersistent {
public:
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& text) = 0;
    virtual void Insert(int index, const std::string& text) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    std::string Strings(int index) const { return Get(index); }
    // Adds at the end, or where a sorted list keeps it; returns the index.
    virtual int Add(const std::string& text);
    int IndexOf(const std::string& text) const;
    // All lines, each followed by a line feed.
    std::string Text() const;
    // Replaces the lines; line feeds (with or without carriage returns) split them.
    void SetText(const std::string& text);
    void Assign(const TPersistent* source) override;
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

class TStringList : public TStrings {
public:
    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& text) override;
    void Insert(int index, const std::string& text) override;
    void Delete(int index) override;
    void Clear() override { FItems.clear(); }

private:
    void Check(int index, int limit) const;
    std::vector<std::string> FItems;
};

// ---- Actions ------------------------------------------------------------------

// A key with its modifiers, as menu items and actions take it: the virtual
// key code in the low byte, scShift, scCtrl and scAlt (Menus.h) above; 0 for none.
using TShortCut = Word;

class TBasicActionLink;

// A command that controls and menu items (its clients) share: executing a
// client executes its action, and the clients show the action's state (see
// ActnList.h for the actions a layout makes).
class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner);
    // Unties every client; each keeps what it shows.
    ~TBasicAction() override;

    // Runs OnExecute with the action as Sender; false if it has none.
    virtual bool Execute();
    // Runs OnUpdate, which brings the action's state up to date; false if it has none.
    virtual bool Update();

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    // The links of every client, in the order they were tied.
    const std::vector<TBasicActionLink*>& Clients() const { return FClients; }

private:
    friend class TBasicActionLink;
    std::vector<TBasicActionLink*> FClients;
};

// A client's tie to its action; the client owns it. Freeing the client frees
// the link, which leaves the action; freeing the action sets the link's
// Action to null and calls ActionFreed.
class TBasicActionLink : public TObject {
public:
    TBasicActionLink() = default;
    ~TBasicActionLink() override;
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;

    TBasicAction* Action() const { return FAction; }
    void SetAction(TBasicAction* action);
    // Executes the action for the client; false if there is none or nothing ran.
    virtual bool Execute();

protected:
    virtual void ActionFreed() {}

private:
    friend class TBasicAction;
    TBasicAction* FAction = nullptr;
};
