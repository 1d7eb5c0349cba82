#pragma once
// Buttons with glyphs: the push button with a picture beside its caption
// (TBitBtn) and the tool-bar style button that never takes the focus
// (TSpeedButton), which may act as one of a group of radio buttons.

#include <Classes.h>
#include <Controls.h>
#include <Graphics.h>
#include <StdCtrls.h>

#include <memory>

// What a TBitBtn is for: each kind but bkCustom brings its caption, glyph and
// ModalResult.
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

// Where the glyph sits beside the caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A push button (see TButton) with a picture beside its caption.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;

    // A kind other than bkCustom sets the caption ("OK", "Cancel", "&Help",
    // "&Yes", "&No", "&Close", "Abort", "&Retry", "&Ignore", "&All"; while a
    // layout is read, only if it has none yet), the ModalResult it stands
    // for, Default for bkOK and bkYes and Cancel for bkCancel and bkNo, and
    // empties Glyph: the toolkit's standard icon for the kind shows, where
    // the toolkit has one, while Glyph stays empty. It reads
    // bkCustom once Default, Cancel, ModalResult or Glyph no longer match.
    // A bkClose button closes its form when clicked.
    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind value);
    // The picture, owned by the button (setting it copies): NumGlyphs
    // pictures of equal width side by side, the first shown normally, the
    // second while disabled (else the first greyed), the third while pressed.
    // A picture without alpha is transparent where it has its bottom-left
    // pixel's colour.
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* value);
    // 1 to 4; other values raise ERangeError.
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    // Pixels between glyph and caption; -1 centres the caption in the room
    // the glyph leaves.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    // Pixels from the edge to the glyph; -1 centres glyph and caption together.
    int Margin() const { return FMargin; }
    void SetMargin(int value);

    // As TButton's; a bkClose button then closes its form.
    void Click() override;

protected:
    TControlPeer* CreatePeer() override;
    TColor CaptionColor() const override { return Font()->Color(); }

private:
    void GlyphChanged(TObject* Sender);

    TBitBtnKind FKind = bkCustom;
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
};

// A button drawn on its parent, as on a tool bar: no tab stop, never the
// focus. With a GroupIndex other than 0 it stays down when clicked, and the
// buttons of its parent with the same GroupIndex act as radio buttons: one
// going down raises the others. Clicking the one that is down raises it
// only when AllowAllUp is set. OnClick follows every click by the mouse
// (after OnMouseUp), the caption's accelerator (Alt and the letter) or
// Click() in code.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    // Shared by the buttons of a group: setting it on one sets it on all.
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    // Only a button of a group (GroupIndex not 0) can be down. Raising the
    // one that is down needs AllowAllUp; otherwise the setter does nothing.
    bool Down() const { return FDown; }
    void SetDown(bool value);
    // A flat button shows its parent through it and draws its frame only
    // while the mouse is over it or it is down.
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    // As TBitBtn's.
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    int Margin() const { return FMargin; }
    void SetMargin(int value);

    // Raises OnClick; Down is the user's click's (see above), not this.
    void Click();

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;
    void CaptionChanged() override;

private:
    // A click by the user: Down as the group says, then OnClick.
    void UserClick();
    // Raises the other buttons of the group and gives them this AllowAllUp.
    void UpdateGroup();
    void PushState();
    void GlyphChanged(TObject* Sender);

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FFlat = false;
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
    bool FPushing = false;
};
