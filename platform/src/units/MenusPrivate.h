#pragma once
// The widget that shows a form's main menu.

class QWidget;
class TMainMenu;

// Builds the menu bar for a form's top-level widget; null if there is none.
QWidget* CreateMenuBar(TMainMenu* menu, QWidget* parent);
