#pragma once
// The toolkit side of the one-line edits, shared by the edit family's units
// (StdCtrls, Mask, ExtCtrls, Spin).

#include <Controls.h>

#include <QLineEdit>
#include <QString>

#include <string>

// The line an edit shows its text in: its widget, or the line inside it (a
// spin box's); null while it has no widget.
QLineEdit* LineOf(const TControl* edit);
QLineEdit* LineIn(QWidget* widget);

inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }
