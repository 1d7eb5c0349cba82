#include "lvexalpha.h"

#include <Windows.h>

#include <array>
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

// How the engine's messages name a control.
std::string NameOf(const TWinControl* control)
{
    return control->Name().empty() ? "the control" : control->Name();
}

// Neither null nor on its way out (a component's destructor has begun).
bool Alive(const TComponent* component, const TComponent* freed)
{
    return component && component != freed && !(component->ComponentState() & csDestroying);
}

// What of a record the engine holds and must hear of when freed.
std::array<TComponent*, 4> PartsOf(myControl* r) { return {r, r->Target, r->Overlay, r->Image}; }

} // namespace

// ---- myForm, myControl --------------------------------------------------------

myForm::myForm(TComponent* AOwner) : TWinControl(AOwner) {}

myForm::~myForm()
{
    if (!Engine)
        return;
    // Freed by the form while the engine lives on: the form is going, so give
    // back what the engine holds now, and leave the engine nothing to touch.
    if (Engine->HostForm)
        Release(Engine->HostForm);
    Engine->Store = nullptr;
    Engine->HostForm = nullptr;
}

void myForm::Release(TForm* form)
{
    form->SetWindowProc(OldFormWndProc);
    for (int i = 0; i < ItemCount; ++i) {
        myControl* r = Items[i];
        // The engine frees these parts itself: no need to be told.
        Unwatch(r);
        if (r->OldWndProc)
            r->Target->SetWindowProc(r->OldWndProc);
        r->OldWndProc = TWndMethod();
        // The picture inside goes with the panel.
        if (r->Overlay)
            delete r->Overlay;
        r->Overlay = nullptr;
    }
    ItemCount = 0;
}

bool myForm::InUse(const TComponent* component, const myControl* except) const
{
    for (int i = 0; i < ItemCount; ++i) {
        const myControl* r = Items[i];
        if (r != except &&
            (r == component || r->Target == component || r->Overlay == component || r->Image == component))
            return true;
    }
    return false;
}

void myForm::Watch(myControl* r)
{
    for (TComponent* part : PartsOf(r))
        FreeNotification(part);
}

void myForm::Unwatch(myControl* r, const TComponent* freed)
{
    // A picture laid over two controls is still watched for the other one.
    for (TComponent* part : PartsOf(r))
        if (part && part != freed && !InUse(part, r))
            RemoveFreeNotification(part);
}

void myForm::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    // A freed picture leaves its overlay blank; the overlay stays.
    for (int i = 0; i < ItemCount; ++i)
        if (Items[i]->Image == component)
            Items[i]->Image = nullptr;
    for (int i = ItemCount - 1; i >= 0; --i) {
        const myControl* r = Items[i];
        if (r == component || r->Target == component || r->Overlay == component)
            Forget(i, component);
    }
}

void myForm::Forget(int i, TComponent* freed)
{
    myControl* r = Items[i];
    for (int j = i; j < ItemCount - 1; ++j)
        Items[j] = Items[j + 1];
    ItemCount = ItemCount - 1;
    Unwatch(r, freed);

    if (Alive(r->Target, freed) && r->OldWndProc)
        r->Target->SetWindowProc(r->OldWndProc);
    r->OldWndProc = TWndMethod();
    if (r->Target == freed)
        r->Target = nullptr;
    TPanel* overlay = r->Overlay;
    // Cleared first: the control's hook may be on its way back into this
    // record (the control was freed by one of its own handlers).
    r->Overlay = nullptr;
    if (!Alive(overlay, freed))
        return;
    // The picture is the form's: it goes back there, out of sight, rather
    // than pop up at the form's corner. On a form that is going, it goes
    // with the overlay.
    TForm* form = Engine ? Engine->HostForm : nullptr;
    if (Alive(r->Image, freed) && Alive(form, freed)) {
        r->Image->SetVisible(false);
        r->Image->SetParent(form);
    }
    delete overlay;
}

myControl::myControl(TComponent* AOwner) : TComponent(AOwner) {}

void PlaceOverlay(myControl* r)
{
    r->Overlay->SetLeft(r->Target->ClientOrigin().X);
    r->Overlay->SetTop(r->Target->ClientOrigin().Y);
}

namespace {

void ShowWithTarget(myControl* r)
{
    // An overlay shows only while its control does: one over a control hidden
    // itself, or inside something hidden (a tab sheet not in front, a hidden
    // form), would float over whatever is shown there instead. A hidden
    // control is told when it shows again (WM_SHOWWINDOW), and so is each
    // control inside a container that shows again.
    const bool showing = r->Target->Showing();
    if (showing == r->Overlay->Visible())
        return;
    r->Overlay->SetVisible(showing);
    if (showing)
        r->Overlay->Repaint();
}

} // namespace

void myControl::ControlWndProc(TMessage& Message)
{
    OldWndProc(Message);
    // One of the control's own handlers may have detached this overlay, or
    // freed the control: then there is nothing left to follow.
    if (!Overlay)
        return;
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
    // Placed first, so that an overlay shown again appears where its control is.
    ShowWithTarget(this);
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
    Store->Engine = this;
}

LAlphaBlend::~LAlphaBlend()
{
    // The form went first and freed the state block, which gave everything
    // back then: nothing of the engine is left on the form.
    if (!Store)
        return;
    Store->Release(HostForm);
    // The records stay: the form frees them with its other components.
    Store->Engine = nullptr;
    if (Store)
        delete Store;
}

void LAlphaBlend::AlphaBlendControl(TWinControl* control, int level, TImage* image, bool remove)
{
    if (!Store)
        throw Exception("This overlay engine's form no longer exists. Delete the engine in the form's OnDestroy "
                        "handler, and do not use it after.");
    if (!control)
        throw Exception("AlphaBlendControl was given no control (null). Pass the windowed control of the form "
                        "that the picture is to lie over.");

    if (remove) {
        for (int i = 0; i < Store->ItemCount; ++i) {
            myControl* r = Store->Items[i];
            if (r->Target->Handle() != control->Handle())
                continue;
            // The engine frees the overlay itself: no need to be told.
            Store->Unwatch(r);
            // The picture goes back to the form, at (0, 0) with the size it got here.
            if (r->Image)
                r->Image->SetParent(HostForm);
            if (r->OldWndProc)
                control->SetWindowProc(r->OldWndProc);
            if (r->Overlay)
                delete r->Overlay;
            // The control's hook may be on its way back into this record (a
            // handler of the control's own detached it).
            r->Overlay = nullptr;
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
        // Its picture may have been freed since; the overlay then shows blank.
        if (r->Image)
            r->Image->Repaint();
        PlaceOverlay(r);
        return;
    }

    // Refuse before anything is made or moved.
    if (!image)
        throw Exception("Cannot lay an overlay over " + NameOf(control) +
                        ": no picture was given (image is null). Pass the TImage to show; only a control that "
                        "already has an overlay may be given none.");
    if (Store->ItemCount >= MaxOverlays)
        throw Exception("Cannot lay an overlay over " + NameOf(control) + ": one engine holds at most " +
                        std::to_string(MaxOverlays) + " overlays. Detach one first.");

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
    // Over a control that is not showing, the overlay waits hidden until it shows.
    ShowWithTarget(r);

    // Hooked last and counted last, so neither hook sees a half-built record.
    r->OldWndProc = control->WindowProc();
    control->SetWindowProc(TWndMethod::Bind<&myControl::ControlWndProc>(r));
    Store->ItemCount = Store->ItemCount + 1;
    // Told when anyone else frees a part of it, so that the list never holds
    // a freed control, panel or record.
    Store->Watch(r);
}
