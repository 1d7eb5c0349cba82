#pragma once
// The widget that shows a form's main menu, and popup menus on a control's
// context-menu message.

#include <Messages.h>

class QWidget;
class TControl;
class TMainMenu;

// Builds the menu bar for a form's top-level widget; null if there is none.
QWidget* CreateMenuBar(TMainMenu* menu, QWidget* parent);

// A control's default handling of WM_CONTEXTMENU (a right click, or the
// context-menu key turned into one): shows the control's popup menu and
// returns true, or returns false so the toolkit handles it (its own menu, or
// on to the parent). The context-menu key (Shift+F10, Menu) that no one took
// becomes such a message for the control with the focus.
bool ContextMenuMessage(TControl* control, TMessage& message);
