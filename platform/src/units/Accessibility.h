#pragma once
// What assistive technology learns about the controls. Decoration (layered
// windows, everything inside them, helper widgets of the window services)
// stays out of the accessibility tree and out of point look-ups; the controls
// under it stay in. Each control has the role of its kind and a name.

#include <string>

class QWidget;
class TControl;

// Gives the class library's widgets their accessibility; called once the
// toolkit's application object exists.
void InstallAccessibility();

// Marks a helper widget, and so everything inside it, as decoration or not.
// A layered window is decoration by its style alone.
void SetDecoration(QWidget* widget, bool decoration);
// Whether the widget or one it lies in is decoration.
bool IsDecoration(const QWidget* widget);
// The widget became decoration or stopped being it (a window's layered style
// changed): what the toolkit kept for it is made afresh when next asked for.
void DecorationChanged(QWidget* widget);

// A form is named by its caption; any other control by its Hint, else (a
// status bar) by the text it shows, else by the caption of a static text or
// label whose FocusControl it is, else by its own caption, else by its
// component name.
std::string AccessibleNameOf(const TControl* control);
// Puts that name on the control's widget again (null does nothing).
void UpdateAccessibleName(const TControl* control);
