#pragma once
// The one shape of a property setter, shared by every control:
//
//   1. a value equal to the stored one changes nothing and raises nothing;
//   2. otherwise the value is stored in its field (a control exists, and a layout sets its
//      properties, before it has a widget);
//   3. the widget is told, if the control has one yet (SyncPeer tells a new widget everything);
//   4. the change event is raised, on the caller's account: an exception from the handler
//      reaches the code that set the property.
//
//   void TEdit::SetReadOnly(bool value)
//   {
//       SetProperty<QLineEdit>(this, FReadOnly, value, &QLineEdit::setReadOnly);
//   }
//
// The push may be a member function of the widget class (called with the stored value) or
// anything callable with the widget and the value. Work that is not the widget's (a new size
// for AutoSize, a name for assistive technology) follows when SetProperty returns true.
// Where the widget holds what it shows and the user changes it (text typed, a box ticked),
// the widget's signal stores the new value and raises the event through RaiseEvent, on the
// class library's account (see Peer.h).

#include "Peer.h"

#include <Controls.h>

#include <functional>
#include <utility>

// The control's widget as the class that carries it, or null while it has none.
template <class Widget>
Widget* WidgetAs(const TControl* control)
{
    return dynamic_cast<Widget*>(WidgetOf(control));
}

// Steps 1 to 3; true if the value changed.
template <class Widget, class T, class Push>
bool SetProperty(const TControl* control, T& field, const T& value, Push&& push)
{
    if (field == value)
        return false;
    field = value;
    if (Widget* widget = WidgetAs<Widget>(control))
        std::invoke(std::forward<Push>(push), widget, field);
    return true;
}

// Steps 1 to 4, for a property that raises an event when code changes it.
template <class Widget, class T, class Push>
bool SetProperty(TControl* control, T& field, const T& value, Push&& push, const TNotifyEvent& changed)
{
    if (!SetProperty<Widget>(control, field, value, std::forward<Push>(push)))
        return false;
    if (changed)
        changed(control);
    return true;
}

// Steps 1 and 2 with something other than a widget to tell: true if the value changed, and
// the caller does the rest.
template <class T>
bool StoreProperty(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Steps 1 and 2 for a property that refers to another component: the owner
// hears when the component it refers to is freed, and no longer of the one it
// referred to. True if the value changed.
template <class T>
bool StoreReference(TComponent* owner, T*& field, T* value)
{
    if (field == value)
        return false;
    if (field)
        owner->RemoveFreeNotification(field);
    field = value;
    if (value)
        owner->FreeNotification(value);
    return true;
}
