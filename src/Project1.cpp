// The process entry: brings up the application object, creates the main
// form and runs the message loop until the form closes.

#include <Forms.h>
#include <SysUtils.h>
#include <Windows.h>

#include "Unit1.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->CreateForm(&Form1);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(exception);
    } catch (...) {
        // Anything else reaches the person as an error box without a message.
        Exception exception("");
        Application->ShowException(exception);
    }
    return 0;
}
