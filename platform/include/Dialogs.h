#pragma once
// Message boxes, and the hook through which tests see and close them.

#include <Types.h>

#include <functional>
#include <string>
#include <vector>

// Shows the text in a modal box centred on the screen, with the application
// title as caption, no icon and one OK button; returns when it is closed.
// Line feeds break lines; blanks are kept as given.
void ShowMessage(const std::string& Msg);

// ---- Test hook --------------------------------------------------------------
// A modal box of the class library (ShowMessage, the application's error box)
// is an ordinary top-level window with its caption, so an external driver
// finds it by name and closes it with Return. In-process tests use this hook
// instead; it changes nothing a person sees.

enum class TModalBoxIcon { None, Information, Warning, Error, Question };

struct TModalBoxInfo {
    std::string Caption;
    // As shown, line feeds included.
    std::string Text;
    TModalBoxIcon Icon = TModalBoxIcon::None;
    // As shown, without accelerator markers ("OK").
    std::vector<std::string> Buttons;
    // The box's window and the screen's available area, screen coordinates.
    TRect Bounds;
    TRect Screen;
    bool Modal = false;
};

using TModalBoxObserver = std::function<void(const TModalBoxInfo&)>;

// Called once for each modal box, from inside its modal loop, as soon as the
// box is on screen. An empty observer removes the hook.
void SetModalBoxObserver(TModalBoxObserver observer);
// Presses the default button (OK) of the innermost modal box that is up;
// false if none is.
bool CloseModalBox();
// How many modal boxes are up right now.
int ModalBoxDepth();
