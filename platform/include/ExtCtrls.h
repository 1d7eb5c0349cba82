#pragma once
// Panels and pictures.

#include <Controls.h>
#include <Graphics.h>

#include <memory>

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A windowed box with a bevel and a caption drawn in its centre.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);

protected:
    TControlPeer* CreatePeer() override;
    LONG DefaultExStyle() const override { return WS_EX_CONTROLPARENT; }

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
};

// Stands in for an object of a class that a tool reading a layout does not
// know (ReadFormLayout in tolerant mode): a sunken frame with the class name
// as its caption, at the object's bounds; the object's children go inside.
class TPlaceholder : public TPanel {
public:
    explicit TPlaceholder(TComponent* AOwner);
};

// Shows a picture from its top-left corner, cut off at its bounds; neither
// stretched nor centred unless asked.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* picture) { FPicture->Assign(picture); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);

protected:
    TControlPeer* CreatePeer() override;

private:
    void PictureChanged(TObject*);

    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
};

// ---- TTimer -----------------------------------------------------------------

// The toolkit's timer behind a TTimer (internal to the toolkit side).
class TTimerPeer;

// Raises OnTimer every Interval milliseconds, from the message loop, while
// Enabled is set and Interval is above 0. A timer read from a layout starts
// once the layout is loaded (Loaded), not while it is read. Freeing the timer
// stops it, from inside its own OnTimer too. An exception escaping OnTimer
// goes to the application's error box, and the timer goes on.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Milliseconds between two OnTimer events; 0 stops the timer (Enabled
    // stays as it is). A new value starts the count again.
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned value);
    void Loaded() override;

    TNotifyEvent OnTimer;

private:
    friend class TTimerPeer;
    // Starts, restarts or stops the toolkit's timer to match the properties.
    void UpdateTimer();
    void Timer();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    TTimerPeer* FPeer = nullptr;
};
