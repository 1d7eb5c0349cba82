#pragma once
// The class library's modal message boxes on the toolkit side.

#include <Dialogs.h>

#include <string>

// Shows a modal box with one OK button, centred on the screen, and returns
// when it is closed. The text is plain: line feeds break lines, blanks stay.
void ShowModalBox(const std::string& caption, const std::string& text, TModalBoxIcon icon);

// The application's title, or the executable's name while there is no
// application object.
std::string ApplicationTitle();
