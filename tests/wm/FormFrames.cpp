// Shows one form for each frame, caption button set, style and placement a
// window manager decides on, each named by its caption, for
// check_form_frames.py. Once the window manager has framed them it prints
// each form's bounds as the form sees them ("name left top width height"),
// then runs until its standard input is closed.

#include <Forms.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::function<void(TForm&)> set;
};

void Settle(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool InputClosed()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0)
        return false;
    char byte;
    return read(STDIN_FILENO, &byte, 1) <= 0;
}

} // namespace

int main()
{
    Application = new TApplication(nullptr);
    Application->Initialize();
    const std::vector<Case> cases = {
        {"centred", [](TForm& f) { f.SetPosition(poScreenCenter); }},
        {"designed", [](TForm& f) { f.SetBounds(37, 41, 400, 300); }},
        {"dialog", [](TForm& f) { f.SetBorderStyle(bsDialog); }},
        {"single", [](TForm& f) { f.SetBorderStyle(bsSingle); }},
        {"frameless", [](TForm& f) { f.SetBorderStyle(bsNone); }},
        {"tool", [](TForm& f) { f.SetBorderStyle(bsToolWindow); }},
        {"nomaximise", [](TForm& f) { f.SetBorderIcons(biSystemMenu | biMinimize); }},
        {"ontop", [](TForm& f) { f.SetFormStyle(fsStayOnTop); }},
        {"maximised", [](TForm& f) { f.SetWindowState(wsMaximized); }},
        {"translucent",
         [](TForm& f) {
             f.SetAlphaBlend(true);
             f.SetAlphaBlendValue(128);
         }},
    };
    std::vector<TForm*> forms;
    int offset = 0;
    for (const Case& c : cases) {
        auto* form = new TForm(Application);
        form->SetCaption(c.name);
        form->SetBounds(200 + offset, 150 + offset, 400, 300);
        offset += 10;
        c.set(*form);
        form->Show();
        forms.push_back(form);
    }
    Settle(std::chrono::milliseconds(1500));
    for (const TForm* form : forms)
        std::printf("%s %d %d %d %d\n", form->Caption().c_str(), form->Left(), form->Top(), form->Width(),
                    form->Height());
    std::fflush(stdout);
    while (!InputClosed())
        Settle(std::chrono::milliseconds(50));
    delete Application;
    Application = nullptr;
    return 0;
}
