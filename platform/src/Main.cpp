// The process entry: brings up the application object, calls the program's
// WinMain and returns its result as the exit code.

#include "Peer.h"

#include <Forms.h>
#include <Windows.h>

#include <QApplication>



int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    EnsureToolkit();
    Application = new TApplication(nullptr);
    int result = WinMain(1, 0, const_cast<LPSTR>(""), 1);
    // Forms go first (their OnDestroy runs), then the toolkit.
    delete Application;
    Application = nullptr;
    delete QCoreApplication::instance();
    return result;
}
