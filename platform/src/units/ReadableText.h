#pragma once
// Text that reads on the colours a program gives its controls, whatever
// palette the desktop sets.

class QColor;
class QWidget;

// The text colour if it reads on the background (WCAG's least contrast for
// body text, 4.5), else black or white, whichever reads better.
QColor ReadableOn(const QColor& text, const QColor& background);

// Gives the widget the face (its Window colour) and text that reads on it:
// each text role (WindowText, Text, ButtonText) keeps its colour if that is
// the program's font colour or reads on the face, and is black or white,
// whichever reads better, otherwise. The roles are set on the widget either
// way, so that a desktop palette changed later leaves them alone.
void SetFace(QWidget* widget, const QColor& face, const QColor& fontColour);
