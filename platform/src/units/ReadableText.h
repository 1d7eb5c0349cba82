#pragma once
// Text that reads on the colours a program gives its controls, whatever
// palette the desktop sets.

class QColor;
class QWidget;

// Gives the widget the face (its Window colour) and text that reads on it:
// each text role (WindowText, Text, ButtonText) keeps its colour if that is
// the program's font colour or reads on the face, and is black or white,
// whichever reads better, otherwise. The roles are set on the widget either
// way, so that a desktop palette changed later leaves them alone.
void SetFace(QWidget* widget, const QColor& face, const QColor& fontColour);
