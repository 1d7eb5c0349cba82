#pragma once
// Toolbars and their buttons.

#include <Controls.h>

#include <memory>
#include <string>

class TImageList;
class TChangeLink;
class TToolBar;

// A button on a toolbar: it shows the toolbar's image at ImageIndex centred,
// flat, with a frame while the mouse is over it. On a toolbar it is
// ButtonWidth × ButtonHeight of that toolbar and stays where it was put.
// Pressing and releasing the left button over it runs OnClick.
class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    // -1: no image.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    // The toolbar it sits on, or null.
    TToolBar* ToolBar() const;

    void SetParent(TWinControl* parent) override;
    // On a toolbar the size is always the toolbar's button size.
    void SetBounds(int left, int top, int width, int height) override;
    // Runs OnClick, as a press and release over the button do.
    void Click();

protected:
    TControlPeer* CreatePeer() override;
    void CaptionChanged() override;

private:
    int FImageIndex = -1;
};

// A bar docked at the top of its parent's client area (Align alTop), as wide
// as that area whatever its stored Width, and as high as it was made. It
// holds tool buttons and any other control at their own Left and Top; it
// never moves its children.
class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;

    // The size of every button: 0 to MaxControlExtent (a negative value
    // becomes 0, a larger one raises ERangeError).
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int value);
    // Where the buttons take their glyphs; not owned.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    // False: the buttons show their glyphs only; true: the caption under it.
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool value);
    // A flat toolbar paints no background of its own: its parent shows through.
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);

    // The tool buttons among the children, in the order they were added.
    int ButtonCount() const;
    TToolButton* Buttons(int index) const;

    void Notification(TComponent* component, TOperation operation) override;

protected:
    TControlPeer* CreatePeer() override;
    void ColorChanged() override;

private:
    void ImageListChange(TObject* Sender);
    // Gives every button the button size and repaints it.
    void UpdateButtons();

    int FButtonWidth = 23;
    int FButtonHeight = 22;
    TImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    bool FShowCaptions = false;
    bool FFlat = false;
};
