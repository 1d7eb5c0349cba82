// The viewer: one window, until it is closed.

#include <Forms.h>
#include <SysUtils.h>
#include <Windows.h>

#include "ViewerForm.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->CreateForm(&ViewerForm);
        Application->Run();
    } catch (const Exception& exception) {
        Application->ShowException(exception);
        return 1;
    }
    return 0;
}
