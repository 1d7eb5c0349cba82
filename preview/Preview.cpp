// lvex-preview: opens a layout file without the program it was written for and
// shows the form, with pictures laid over its windowed controls through the
// overlay engine, live under one slider each; or renders it without a display
// into a PNG file.
//
// Exit status: 0 the form was shown (or saved); 1 the layout, a picture or the
// screenshot could not be read or written, or there is no display to show it
// on; 2 a bad command line.

#include "PreviewOptions.h"

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Graphics.h>
#include <Jpeg.h>
#include <StdCtrls.h>
#include <SysUtils.h>

#include <lvexalpha.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kShown = 0;
constexpr int kCannotRead = 1;
constexpr int kBadCommandLine = 2;

std::string gProgram = "lvex-preview";

// A failure that ends the program with its status and one line.
struct Failure {
    int status;
    std::string message;
};

std::vector<std::uint8_t> ReadFile(const std::string& path, const char* what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure{kCannotRead, path + ": cannot open the " + what};
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Failure{kCannotRead, path + ": cannot read the " + what};
    return bytes;
}

// "Layout error at line 3, column 7: what" as "FILE:3:7: what".
std::string ReadErrorLine(const std::string& file, const EReadError& error)
{
    if (error.Line() > 0)
        return file + ":" + std::to_string(error.Line()) + ":" + std::to_string(error.Column()) + ": " +
               error.What();
    return file + ": " + error.Message();
}

// A picture file in any of the formats the class library decodes: JPEG by its
// stream, the rest (PNG, BMP, ...) as a bitmap.
std::unique_ptr<TGraphic> LoadPicture(const std::string& path)
{
    std::vector<std::uint8_t> bytes = ReadFile(path, "picture");
    try {
        if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
            auto jpeg = std::make_unique<TJPEGImage>();
            jpeg->LoadFromData(bytes);
            return jpeg;
        }
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromData(bytes);
        return bitmap;
    } catch (const Exception& error) {
        throw Failure{kCannotRead, path + ": not a picture the preview can show (JPEG, PNG or BMP): " +
                                       error.Message()};
    }
}

// The class name a layout writes for the component ("TMemo"); a placeholder
// says which class it stands for.
std::string ClassNameOf(const TComponent* component)
{
    if (const auto* placeholder = dynamic_cast<const TPlaceholder*>(component))
        return placeholder->Caption() + " (placeholder)";
    std::string name = LayoutClassName(component);
    return name.empty() ? "(unregistered class)" : name;
}

void ListControl(const TControl* control, int depth, std::string& out)
{
    const auto* windowed = dynamic_cast<const TWinControl*>(control);
    const TRect r = control->BoundsRect();
    out += std::string(2 * depth, ' ') + (control->Name().empty() ? "(unnamed)" : control->Name()) + ": " +
           ClassNameOf(control) + " (" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " +
           std::to_string(r.Right - r.Left) + " x " + std::to_string(r.Bottom - r.Top) + ") " +
           (windowed ? "windowed" : "not windowed") + "\n";
    if (windowed)
        for (int i = 0; i < windowed->ControlCount(); ++i)
            ListControl(windowed->Controls(i), depth + 1, out);
}

// The form and its controls by parent, then the components that are no
// controls (menus, image lists, ...).
std::string ComponentTree(TForm* form)
{
    std::string out;
    ListControl(form, 0, out);
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* component = form->Components(i);
        if (dynamic_cast<TControl*>(component))
            continue;
        out += "  " + (component->Name().empty() ? std::string("(unnamed)") : component->Name()) + ": " +
               ClassNameOf(component) + " (not a control)\n";
    }
    return out;
}

// One overlay the preview lays: its control, its picture and its level.
struct Overlay {
    TWinControl* control = nullptr;
    TImage* image = nullptr;
    int level = 128;
};

// The form read from the layout, with the engine laying the overlays.
class TPreviewForm : public TForm {
public:
    explicit TPreviewForm(TComponent* owner) : TForm(owner) {}

    void Read(const std::string& text, const preview::Options& options, std::vector<TReadNote>& notes)
    {
        TReadOptions read;
        read.Mode = options.strict ? rmStrict : rmTolerant;
        read.CodePage = options.encoding;
        read.Notes = &notes;
        ReadFormLayout(text, this, read);
    }

    // Checks every --blend and loads its picture; nothing is laid yet.
    void PrepareOverlays(const std::vector<preview::BlendRequest>& requests)
    {
        for (const preview::BlendRequest& request : requests) {
            TComponent* found = FindComponent(request.control);
            if (!found)
                throw Failure{kBadCommandLine, "--blend " + request.control + ": the layout has no component named " +
                                                   request.control};
            auto* control = dynamic_cast<TWinControl*>(found);
            if (!control || control == this)
                throw Failure{kBadCommandLine, "--blend " + request.control + ": " + request.control + " (" +
                                                   ClassNameOf(found) +
                                                   ") is not a windowed control of the form, so it cannot be blended"};
            std::unique_ptr<TGraphic> picture = LoadPicture(request.picture);
            auto* image = new TImage(this);
            image->SetStretch(true);
            image->Picture()->TakeGraphic(std::move(picture));
            FOverlays.push_back({control, image, request.level});
        }
    }

    // Lays the overlays; the form has its window by now.
    void LayOverlays()
    {
        if (FOverlays.empty())
            return;
        FBlend = std::make_unique<LAlphaBlend>(this);
        for (const Overlay& overlay : FOverlays)
            FBlend->AlphaBlendControl(overlay.control, overlay.level, overlay.image, false);
    }

    void SetLevel(std::size_t index, int level)
    {
        if (!FBlend || index >= FOverlays.size())
            return;
        FOverlays[index].level = level;
        FBlend->AlphaBlendControl(FOverlays[index].control, level, FOverlays[index].image, false);
    }

    const std::vector<Overlay>& Overlays() const { return FOverlays; }

    // The engine goes before the controls it blends.
    void FormDestroy(TObject*) { FBlend.reset(); }

private:
    std::vector<Overlay> FOverlays;
    std::unique_ptr<LAlphaBlend> FBlend;
};

// The companion window: one slider per overlay, as the demo's scroll bars.
class TLevelsForm : public TForm {
public:
    TLevelsForm(TComponent* owner, TPreviewForm* preview) : TForm(owner), FPreview(preview)
    {
        SetCaption("Overlay levels");
        const int rows = static_cast<int>(preview->Overlays().size());
        SetClientWidth(360);
        SetClientHeight(16 + 40 * rows);
        for (int i = 0; i < rows; ++i) {
            const Overlay& overlay = preview->Overlays()[static_cast<std::size_t>(i)];
            auto* label = new TStaticText(this);
            label->SetParent(this);
            label->SetCaption(overlay.control->Name());
            label->SetBounds(8, 12 + 40 * i, 100, 20);
            auto* bar = new TScrollBar(this);
            bar->SetParent(this);
            bar->SetKind(sbHorizontal);
            bar->SetBounds(112, 10 + 40 * i, 236, 20);
            bar->SetParams(overlay.level, 0, 255);
            bar->SetLargeChange(16);
            bar->SetTag(i);
            bar->SetHint(overlay.control->Name() + " overlay level");
            label->SetFocusControl(bar);
            bar->OnChange = TNotifyEvent::Bind<&TLevelsForm::BarChange>(this);
        }
    }

    void BarChange(TObject* sender)
    {
        auto* bar = dynamic_cast<TScrollBar*>(sender);
        if (bar && FPreview)
            FPreview->SetLevel(static_cast<std::size_t>(bar->Tag()), bar->Position());
    }

private:
    TPreviewForm* FPreview;
};

// Lets the class library handle what is waiting until the form has been
// painted with its overlays.
void Settle()
{
    for (int i = 0; i < 20; ++i)
        Application->ProcessMessages();
}

int Run(const preview::Options& options)
{
    const std::vector<std::uint8_t> bytes = ReadFile(options.layout, "layout");
    const std::string text(bytes.begin(), bytes.end());
    const bool headless = !options.screenshot.empty();
    if (!headless) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland) && !options.list)
            throw Failure{kCannotRead, "no display to show the form on: neither DISPLAY nor WAYLAND_DISPLAY is set "
                                       "(--screenshot FILE.png renders it without one)"};
    }
    // The layout is read before any window opens, so --list needs no display.
    if (headless || (options.list && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")))
        Application->InitializeHeadless();
    else
        Application->Initialize();

    TPreviewForm* form = nullptr;
    Application->CreateForm(&form);
    form->OnDestroy = TNotifyEvent::Bind<&TPreviewForm::FormDestroy>(form);
    std::vector<TReadNote> notes;
    try {
        form->Read(text, options, notes);
    } catch (const EReadError& error) {
        throw Failure{kCannotRead, ReadErrorLine(options.layout, error)};
    } catch (const Exception& error) {
        throw Failure{kCannotRead, options.layout + ": " + error.Message()};
    }
    for (const TReadNote& note : notes)
        std::printf("%s:%d:%d: %s\n", options.layout.c_str(), note.Line, note.Column, note.Text.c_str());
    if (options.list)
        std::fputs(ComponentTree(form).c_str(), stdout);
    std::fflush(stdout);
    form->PrepareOverlays(options.blends);

    if (options.list && options.screenshot.empty() && options.blends.empty())
        return kShown;

    form->Show();
    Settle();
    form->LayOverlays();
    Settle();
    if (headless) {
        std::unique_ptr<TBitmap> image(form->GetFormImage());
        if (!image || image->Empty())
            throw Failure{kCannotRead, options.screenshot + ": the form drew nothing"};
        try {
            image->SaveToFile(options.screenshot);
        } catch (const Exception& error) {
            throw Failure{kCannotRead, options.screenshot + ": " + error.Message()};
        }
        return kShown;
    }
    if (!form->Overlays().empty()) {
        TLevelsForm* levels = new TLevelsForm(Application, form);
        levels->SetLeft(form->Left() + form->Width() + 8);
        levels->SetTop(form->Top());
        levels->Show();
    }
    Application->Run();
    return kShown;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 0 && argv[0] && *argv[0]) {
        std::string path = argv[0];
        gProgram = path.substr(path.find_last_of('/') + 1);
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments)
        if (argument == "--help" || argument == "-h") {
            std::fputs(preview::Usage(gProgram).c_str(), stdout);
            return kShown;
        }
    std::string error;
    std::optional<preview::Options> options = preview::ParseOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s", gProgram.c_str(), error.c_str(), preview::Usage(gProgram).c_str());
        return kBadCommandLine;
    }
    Application = new TApplication(nullptr);
    int status = kShown;
    try {
        status = Run(*options);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s: %s\n", gProgram.c_str(), failure.message.c_str());
        if (failure.status == kBadCommandLine)
            std::fputs(preview::Usage(gProgram).c_str(), stderr);
        status = failure.status;
    } catch (const Exception& exception) {
        std::fprintf(stderr, "%s: %s\n", gProgram.c_str(), exception.Message().c_str());
        status = kCannotRead;
    }
    delete Application;
    Application = nullptr;
    return status;
}
