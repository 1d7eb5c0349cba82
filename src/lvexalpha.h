#pragma once
// The overlay engine: lays a picture over a windowed control of a host form,
// blended by the window system at a constant alpha, and keeps it there while
// the control or the form moves.
//
//   Blend = new LAlphaBlend(this);                        // in the form's constructor
//   Blend->AlphaBlendControl(Memo1, 128, Image2, false);  // attach, or update the alpha
//   Blend->AlphaBlendControl(Memo1, 0, nullptr, true);    // detach
//   delete Blend;                                          // in the form's OnDestroy

#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>

#include <cstdint>

class LAlphaBlend;
class myControl;

// The most controls one engine can blend at a time.
constexpr int MaxOverlays = 128;

// The engine's state block. Owned by the host form for the class library, but
// deleted by the engine. It never gets a parent or a window.
//
// It is told (free notification) when a blended control, its overlay, its
// picture or its record is freed by anyone but the engine, and then lets that
// overlay go, so that nothing the engine holds ever points at freed memory.
// Freed by the form while the engine still exists (the form was destroyed
// without deleting its engine), it gives everything back itself and leaves
// the engine empty.
class myForm : public TWinControl {
public:
    explicit myForm(TComponent* AOwner);
    ~myForm() override;

    // Put in front of the host form's window procedure: re-places every
    // overlay when the form moves.
    void FormWndProc(TMessage& Message);

    // The host form's window procedure before the engine hooked it.
    TWndMethod OldFormWndProc;
    // Items[0 .. ItemCount - 1] are the live records, in the order their
    // controls were attached; the entries after them mean nothing.
    myControl* Items[MaxOverlays] = {};
    std::int32_t ItemCount = 0;
    // The engine this block serves; null once the engine has let it go.
    LAlphaBlend* Engine = nullptr;

    // Puts back the form's and every control's window procedure and deletes
    // the overlays together with their pictures; the list is empty after.
    void Release(TForm* form);
    // Asks to be told when any part of the record is freed, and stops asking.
    void Watch(myControl* r);
    void Unwatch(myControl* r, const TComponent* freed = nullptr);

    void Notification(TComponent* component, TOperation operation) override;

private:
    // Takes Items[i] out of the list after one of its parts was freed.
    void Forget(int i, TComponent* freed);
    // Whether a record other than except holds the component.
    bool InUse(const TComponent* component, const myControl* except) const;
};

// One blended control. Owned by the host form, which frees it; the engine
// never deletes a record.
class myControl : public TComponent {
public:
    explicit myControl(TComponent* AOwner);

    // Put in front of the blended control's window procedure: keeps the
    // overlay on the control's client area and at the control's size.
    void ControlWndProc(TMessage& Message);

    // The control's window procedure before the engine hooked it.
    TWndMethod OldWndProc;
    // The layered panel that carries the picture; created and deleted by the engine.
    TPanel* Overlay = nullptr;
    // The blended control. Not owned.
    TWinControl* Target = nullptr;
    // The picture inside the overlay. Not owned: it belongs to the host form,
    // but it is deleted with the overlay when the engine goes.
    TImage* Image = nullptr;
};

// Moves the record's overlay to its control's client origin on screen.
void PlaceOverlay(myControl* r);

class LAlphaBlend {
public:
    // Hooks the form's window procedure and switches its automatic scrolling off.
    explicit LAlphaBlend(TForm* form);
    // Gives the form and every blended control their window procedures back and
    // deletes the overlays together with the pictures inside them. Meant for
    // the form's OnDestroy; after the form is gone it only frees the engine.
    ~LAlphaBlend();
    LAlphaBlend(const LAlphaBlend&) = delete;
    LAlphaBlend& operator=(const LAlphaBlend&) = delete;

    // remove true: takes the control's overlay away (nothing happens if it has none).
    // remove false: lays image over the control at alpha 255 - (level mod 256),
    // or, if the control already has an overlay, re-places it and changes its
    // alpha (image is then not used). Controls are told apart by window handle.
    // Raises Exception, before anything is changed, when control is null, when
    // image is null for a control without an overlay, when a new overlay would
    // be the 129th, or when the host form no longer exists.
    void AlphaBlendControl(TWinControl* control, int level, TImage* image, bool remove);

    myForm* Store;
    TForm* HostForm;
};
