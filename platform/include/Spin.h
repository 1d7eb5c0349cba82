#pragma once
// The spin edit (TSpinEdit): a number with buttons that step it.

#include <StdCtrls.h>

// An edit for a whole number: Up and Down (and the buttons beside it) step
// it by Increment, PgUp and PgDn by ten increments; what is typed becomes
// Value as it is typed. MinValue and MaxValue limit it unless they are equal
// (0 and 0, the default, is no limit).
class TSpinEdit : public TCustomEdit {
public:
    explicit TSpinEdit(TComponent* AOwner);

    // The number Text holds; MinValue if Text is not a number.
    int Value() const;
    // Held within the limits; shown as Text (raises OnChange if it changes).
    void SetValue(int value);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value);
    // False: the number can be stepped but not typed.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value);

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void PushText() override;
    void ApplyReadOnly() override;

private:
    // The value held within the limits, if they are set.
    int CheckValue(int value) const;
    void PushRange();

    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
    bool FEditorEnabled = true;
};
