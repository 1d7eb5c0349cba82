// A program of its own on the process entry (LVex::main): its WinMain prints
// what it was given, and the window system the toolkit chose, and returns 0.

#include <Forms.h>
#include <Windows.h>

#include <QGuiApplication>

#include <cstdio>

int WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int showCommand)
{
    std::printf("command line: [%s]\n", commandLine);
    std::printf("show command: %d\n", showCommand);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("title: %s\n", Application->Title().c_str());
    return 0;
}
