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
