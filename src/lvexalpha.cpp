#include "lvexalpha.h"

#include <Windows.h>

#include <string>

namespace {

// Both layered (blended at a constant alpha) and transparent (the mouse goes
// through to the control underneath).
constexpr LONG LayeredTransparent = WS_EX_LAYERED | WS_EX_TRANSPARENT;

const char* const OverlayCaption = "LVex.module";

// The alpha byte for a level: only the low 8 bits of the level count.
BYTE AlphaOf(int level)
{
    return static_cast<BYTE>(255 - (level & 0xFF));
}

} // namespace

// ---- myForm, myControl --------------------------------------------------------

myForm::myForm(TComponent* AOwner) : TWinControl(AOwner) {}

myControl::myControl(TComponent* AOwner) : TComponent(AOwner) {}

void PlaceOverlay(myControl* r)
{
    r->Overlay->SetLeft(r->Target->ClientOrigin().X);
    r->Overlay->SetTop(r->Target->ClientOrigin().Y);
}

void myControl::ControlWndProc(TMessage& Message)
{
    OldWndProc(Message);
    // This runs for every message of the control: touch the overlay only
    // where it is off, so that a message that changes nothing costs no move.
    const TPoint origin = Target->ClientOrigin();
    if (origin.X != Overlay->Left())
        Overlay->SetLeft(origin.X);
    if (origin.Y != Overlay->Top())
        Overlay->SetTop(origin.Y);
    if (Overlay->Height() != Target->Height())
        Overlay->SetHeight(Target->Height());
    if (Target->Width() != Overlay->Width())
        Overlay->SetWidth(Target->Width());
}

void myForm::FormWndProc(TMessage& Message)
{
    OldFormWndProc(Message);
    // Overlays sit in screen coordinates: nothing else moves them with the form.
    if (Message.Msg == WM_MOVE)
        for (int i = 0; i < ItemCount; ++i)
            PlaceOverlay(Items[i]);
}

// ---- LAlphaBlend ----------------------------------------------------------------

LAlphaBlend::LAlphaBlend(TForm* form) : Store(nullptr), HostForm(nullptr)
{
    HostForm = form;
    Store = new myForm(form);
    for (myControl*& item : Store->Items)
        item = nullptr;
    Store->ItemCount = 0;
    HostForm->SetAutoScroll(false);
    Store->OldFormWndProc = HostForm->WindowProc();
    HostForm->SetWindowProc(TWndMethod::Bind<&myForm::FormWndProc>(Store));
}

LAlphaBlend::~LAlphaBlend()
{
    HostForm->SetWindowProc(Store->OldFormWndProc);
    for (int i = 0; i < Store->ItemCount; ++i) {
        myControl* r = Store->Items[i];
        if (r->OldWndProc)
            r->Target->SetWindowProc(r->OldWndProc);
        r->OldWndProc = TWndMethod();
        // The picture inside goes with the panel.
        if (r->Overlay)
            delete r->Overlay;
        r->Overlay = nullptr;
    }
    Store->ItemCount = 0;
    // The records stay: the form frees them with its other components.
    if (Store)
        delete Store;
}

void LAlphaBlend::AlphaBlendControl(TWinControl* control, int level, TImage* image, bool remove)
{
    if (remove) {
        for (int i = 0; i < Store->ItemCount; ++i) {
            myControl* r = Store->Items[i];
            if (r->Target->Handle() != control->Handle())
                continue;
            // The picture goes back to the form, at (0, 0) with the size it got here.
            r->Image->SetParent(HostForm);
            if (r->OldWndProc)
                control->SetWindowProc(r->OldWndProc);
            if (r->Overlay)
                delete r->Overlay;
            for (int j = i; j < Store->ItemCount - 1; ++j)
                Store->Items[j] = Store->Items[j + 1];
            Store->ItemCount = Store->ItemCount - 1;
            return;
        }
        return;
    }

    for (int i = 0; i < Store->ItemCount; ++i) {
        myControl* r = Store->Items[i];
        if (r->Target->Handle() != control->Handle())
            continue;
        PlaceOverlay(r);
        SetLayeredWindowAttributes(r->Overlay->Handle(), 0, AlphaOf(level), LWA_ALPHA);
        r->Overlay->Repaint();
        r->Image->Repaint();
        PlaceOverlay(r);
        return;
    }

    // The list is full: refuse before anything is made or moved.
    if (Store->ItemCount >= MaxOverlays)
        throw Exception("Cannot lay an overlay over " + (control->Name().empty() ? "the control" : control->Name()) +
                        ": one engine holds at most " + std::to_string(MaxOverlays) +
                        " overlays. Detach one first.");

    myControl* r = new myControl(HostForm);
    Store->Items[Store->ItemCount] = r;
    r->Overlay = new TPanel(HostForm);
    r->Overlay->SetParent(HostForm);
    r->Overlay->SetBevelOuter(bvNone);
    r->Overlay->SetBevelWidth(0);
    r->Overlay->SetColor(clWhite);
    r->Overlay->SetLeft(0);
    r->Overlay->SetTop(0);
    r->Overlay->SetWidth(control->Width());
    r->Overlay->SetHeight(control->Height());
    r->Overlay->SetDoubleBuffered(true);
    r->Image = image;
    image->SetParent(r->Overlay);
    image->SetLeft(0);
    image->SetTop(0);
    image->SetHeight(r->Overlay->Height());
    image->SetWidth(r->Overlay->Width());
    r->Target = control;
    r->Overlay->SetCaption(OverlayCaption);

    // The sequence runs twice. Each pass starts again from the form's style,
    // so the toggle leaves the overlay layered and transparent after either pass.
    for (int pass = 0; pass < 2; ++pass) {
        LONG style = GetWindowLongA(HostForm->Handle(), GWL_EXSTYLE);
        style = (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW;
        SetWindowLongA(r->Overlay->Handle(), GWL_EXSTYLE, style);
        SetParent(r->Overlay->Handle(), GetDesktopWindow());
        SetWindowLongA(r->Overlay->Handle(), GWL_EXSTYLE,
                       GetWindowLongA(r->Overlay->Handle(), GWL_EXSTYLE) ^ LayeredTransparent);
        SetLayeredWindowAttributes(r->Overlay->Handle(), 0, AlphaOf(level), LWA_ALPHA);
        r->Overlay->Refresh();
        SetParent(r->Overlay->Handle(), HostForm->Handle());
        PlaceOverlay(r);
        r->Overlay->Repaint();
    }

    // Hooked last and counted last, so neither hook sees a half-built record.
    r->OldWndProc = control->WindowProc();
    control->SetWindowProc(TWndMethod::Bind<&myControl::ControlWndProc>(r));
    Store->ItemCount = Store->ItemCount + 1;
}
