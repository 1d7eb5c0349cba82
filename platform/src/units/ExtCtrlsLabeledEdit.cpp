// TCustomLabeledEdit: an edit and the label that goes with it.

#include "Property.h"

#include <ExtCtrls.h>
#include <SysUtils.h>

// ---- TBoundLabel ------------------------------------------------------------

TBoundLabel::TBoundLabel(TCustomLabeledEdit* edit) : TCustomLabel(edit), FEdit(edit)
{
    // The edit is passed to the base class as the label's owner, and it is also the label's focus
    // control.
    SetName("SubLabel");
    SetFocusControl(edit);
}

// A change of the label's own size moves it, because above and to the left its position depends on
// that size. While the edit's constructor is still making the label, EditLabel() is not yet this
// object and nothing is placed.
void TBoundLabel::AdjustBounds()
{
    TCustomLabel::AdjustBounds();
    if (FEdit && FEdit->EditLabel() == this)
        FEdit->PlaceLabel();
}

// ---- TCustomLabeledEdit -----------------------------------------------------

TCustomLabeledEdit::TCustomLabeledEdit(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FEditLabel = new TBoundLabel(this);
}

TCustomLabeledEdit::~TCustomLabeledEdit()
{
    // Freed here, while this is still a labelled edit that hears of it.
    delete FEditLabel;
}

// Puts the label beside the edit without changing its size. Take an edit at 100, 50 of 120 by 24,
// a label of 60 by 16 and a spacing of 3: above gives 100, 31; below 100, 77; left 37, 54; right
// 223, 54.
void TCustomLabeledEdit::PlaceLabel()
{
    if (!FEditLabel)
        return;
    const int width = FEditLabel->Width(), height = FEditLabel->Height();
    int left = Left(), top = Top();
    switch (FLabelPosition) {
    case lpAbove: top = Top() - height - FLabelSpacing; break;
    case lpBelow: top = Top() + Height() + FLabelSpacing; break;
    case lpLeft:
        left = Left() - width - FLabelSpacing;
        top = Top() + (Height() - height) / 2;
        break;
    case lpRight:
        left = Left() + Width() + FLabelSpacing;
        top = Top() + (Height() - height) / 2;
        break;
    }
    // Keeps the position within the range for controls even when the edit itself lies near its
    // end.
    left = std::clamp(left, -MaxControlExtent, MaxControlExtent);
    top = std::clamp(top, -MaxControlExtent, MaxControlExtent);
    FEditLabel->SetBounds(left, top, width, height);
}

void TCustomLabeledEdit::SetLabelPosition(TLabelPosition value)
{
    if (StoreProperty(FLabelPosition, value))
        PlaceLabel();
}

void TCustomLabeledEdit::SetLabelSpacing(int value)
{
    if (StoreProperty(FLabelSpacing, value))
        PlaceLabel();
}

void TCustomLabeledEdit::SetParent(TWinControl* parent)
{
    TCustomEdit::SetParent(parent);
    if (!FEditLabel)
        return;
    // The label is a sibling of the edit, not its child, since it lies outside the edit's
    // rectangle. It therefore has to change parent along with it.
    FEditLabel->SetParent(parent);
    FEditLabel->AdjustBounds();
    PlaceLabel();
}

void TCustomLabeledEdit::SetBounds(int left, int top, int width, int height)
{
    // The base class goes first: PlaceLabel reads the edit's new position and size.
    TCustomEdit::SetBounds(left, top, width, height);
    PlaceLabel();
}

// A second way for the bounds to change, which needs the same follow-up as SetBounds.
void TCustomLabeledEdit::BoundsFromPeer()
{
    TCustomEdit::BoundsFromPeer();
    PlaceLabel();
}

void TCustomLabeledEdit::SetVisible(bool visible)
{
    TCustomEdit::SetVisible(visible);
    // As a sibling, the label does not inherit this from the edit and has to be told.
    if (FEditLabel)
        FEditLabel->SetVisible(visible);
}

void TCustomLabeledEdit::SetEnabled(bool enabled)
{
    TCustomEdit::SetEnabled(enabled);
    if (FEditLabel)
        FEditLabel->SetEnabled(enabled);
}

void TCustomLabeledEdit::SetName(const std::string& name)
{
    // Read before the base class replaces it, for the comparison below. Renaming Edit1 to Edit2
    // changes a caption of "Edit1", "edit1" or "", but leaves "Full name:" alone.
    const std::string old = Name();
    TCustomEdit::SetName(name);
    // A caption that still is the edit's name follows it.
    if (FEditLabel && (FEditLabel->Caption().empty() || SameText(FEditLabel->Caption(), old)))
        FEditLabel->SetCaption(name);
}

// Clears the pointer when the label is removed, which is why the other methods test FEditLabel
// before using it.
void TCustomLabeledEdit::Notification(TComponent* component, TOperation operation)
{
    TCustomEdit::Notification(component, operation);
    if (operation == opRemove && component == FEditLabel)
        FEditLabel = nullptr;
}

void TCustomLabeledEdit::Loaded()
{
    TCustomEdit::Loaded();
    // Measured again now that all loaded properties are in place.
    if (FEditLabel)
        FEditLabel->AdjustBounds();
    PlaceLabel();
}
