#pragma once
// Panels, pictures and edits with a label of their own.

#include <Controls.h>
#include <Graphics.h>
#include <StdCtrls.h>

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

// ---- Edits with a label of their own ------------------------------------------

// Where a labelled edit's label lies.
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

class TCustomLabeledEdit;

// The label of a labelled edit: owned by the edit, shown on the edit's
// parent, named "SubLabel". Its FocusControl is the edit.
class TBoundLabel : public TCustomLabel {
public:
    explicit TBoundLabel(TCustomLabeledEdit* edit);
    // Fits the caption, then goes back to its place by the edit.
    void AdjustBounds() override;

private:
    TCustomLabeledEdit* FEdit;
};

// An edit with its label: the label keeps its place beside the edit (LabelSpacing
// pixels away, on the side LabelPosition names) whenever the edit moves, is
// shown or hidden, enabled or disabled, or gets another parent. The label's
// caption starts as the edit's name and follows it until it is changed.
class TCustomLabeledEdit : public TCustomEdit {
public:
    explicit TCustomLabeledEdit(TComponent* AOwner);
    ~TCustomLabeledEdit() override;

    // Null only while the edit is being freed.
    TBoundLabel* EditLabel() const { return FEditLabel; }
    TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(TLabelPosition value);
    int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int value);
    // Puts the label where LabelPosition says.
    void PlaceLabel();

    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void SetName(const std::string& name) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;

protected:
    void BoundsFromPeer() override;

private:
    TBoundLabel* FEditLabel = nullptr;
    TLabelPosition FLabelPosition = lpAbove;
    int FLabelSpacing = 3;
};

class TLabeledEdit : public TCustomLabeledEdit {
public:
    using TCustomLabeledEdit::TCustomLabeledEdit;
};
