#pragma once
// Standard controls: the multi-line text box (TMemo), the scroll bar
// (TScrollBar), the static text (TStaticText), the push button (TButton),
// check boxes, radio buttons and group boxes, the label (TLabel) and the
// one-line edit (TEdit, on TCustomEdit).

#include <Classes.h>
#include <Controls.h>

#include <memory>
#include <string>
#include <vector>

// How text lines up within a control.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Which scroll bars a control shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

enum TScrollBarKind { sbHorizontal, sbVertical };

// The frame of a static text: none, a 1-px line, or a 1-px sunken edge.
enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// The lines of a memo (internal to the toolkit side).
class TMemoStrings;

// A multi-line text box with a sunken 2-px edge on a white (clWindow)
// background. Lines and Text are two views of one text; what the user types
// shows up in both. Tab moves the focus on unless WantTabs is set.
class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;

    // The text as a list of lines. A line feed ends each line; a last line
    // without one still counts, an empty one after the last line feed does not.
    TStrings* Lines() const;
    void SetLines(const TStrings* lines);
    // The whole text as typed, line feeds included ("\r\n" is stored as "\n").
    const std::string& Text() const { return FText; }
    void SetText(const std::string& text);

    // A scroll bar that is asked for is always shown, greyed while there is
    // nothing to scroll.
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    // Long lines wrap at the right edge; a horizontal scroll bar (ssHorizontal,
    // ssBoth) turns wrapping off whatever this says.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // True: Tab types a tab character instead of moving the focus on.
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool value);

    // Raised after every change of the text, by code or by the user.
    TNotifyEvent OnChange;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    friend class TMemoStrings;
    // Stores a new text and shows it; raises OnChange if it differs.
    void ChangeText(std::string text);
    void ApplyWrapping();

    std::unique_ptr<TMemoStrings> FLines;
    std::string FText;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FReadOnly = false;
    bool FWantTabs = false;
    // Set while the text is pushed to the widget, so the echo is not read back.
    bool FPushing = false;
};

// A scroll bar of its own (not the one of a scrolling window). It is a tab
// stop and takes the keyboard focus: Up/Left and Down/Right move it by
// SmallChange, PgUp/PgDn by LargeChange, Home to Min, End to Max.
class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);

    // Changing the kind swaps Width and Height, except while loading.
    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind value);
    int Min() const { return FMin; }
    void SetMin(int value) { SetParams(FPosition, value, FMax); }
    int Max() const { return FMax; }
    void SetMax(int value) { SetParams(FPosition, FMin, value); }
    // Always within [Min, Max]: a value outside is clamped.
    int Position() const { return FPosition; }
    void SetPosition(int value) { SetParams(value, FMin, FMax); }
    // Sets the three at once. Raises EInvalidOperation if max < min; the
    // position is clamped into the new range.
    void SetParams(int position, int min, int max);
    // The thumb's share of the range; 0 for a square thumb. The user can move
    // the thumb up to Max - PageSize + 1.
    int PageSize() const { return FPageSize; }
    void SetPageSize(int value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int value);
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int value);

    // Raised whenever Position changes: by code, by dragging the thumb (while
    // dragging), by the arrows, the track, the wheel and the keys. An
    // exception that escapes it reaches the code that set Position; raised
    // by the user's input, it goes to the application's error box.
    TNotifyEvent OnChange;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;

private:
    // Keys and toolkit input land here: clamps, stores, raises OnChange.
    void UserScroll(int position);
    void PushRange();

    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FPageSize = 0;
    int FSmallChange = 1;
    int FLargeChange = 1;
    bool FPushing = false;
};

// A line of text with a window of its own. It does not take the focus by
// Tab or by clicking. With AutoSize it is as wide as its caption plus 4 and
// as high as its font's line plus 4, frame included (AutoSize is on unless
// cleared).
class TStaticText : public TWinControl {
public:
    explicit TStaticText(TComponent* AOwner);
    ~TStaticText() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle value);

    // The control this text is the label of: assistive technology names
    // that control by this caption when it has no Hint. Not owned.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* control);
    void Notification(TComponent* component, TOperation operation) override;

protected:
    TControlPeer* CreatePeer() override;
    bool ClicksOnMouseUp() const override { return true; }
    void SyncPeer() override;
    void FontChanged() override;
    void CaptionChanged() override;
    // The caption's size, for AutoSize.
    bool CanAutoSize(int& newWidth, int& newHeight) override;

private:
    TAlignment FAlignment = taLeftJustify;
    TStaticBorderStyle FBorderStyle = sbsNone;
    TWinControl* FFocusControl = nullptr;
};

// ---- Check boxes, radio buttons and group boxes ------------------------------

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A box beside its caption, ticked or not, or greyed (a third state). A '&'
// in the caption marks its accelerator: Alt and that letter focus and toggle
// it. A click anywhere on it, or Space, toggles it: unchecked to checked and
// back, or with AllowGrayed unchecked, grayed, checked and round again. It is
// a tab stop. OnClick is raised whenever State changes, by the user or by
// code.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);

    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return FState; }
    // Any state may be set by code, cbGrayed without AllowGrayed too.
    void SetState(TCheckBoxState value);
    // Whether a click goes through the grayed state.
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    // taRightJustify (the default): the caption to the right of the box;
    // taLeftJustify: the box at the right, the caption to its left.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;
    void CaptionChanged() override;

private:
    // The user's toggle (click, Space, accelerator, assistive technology).
    void Toggle();
    void UserState(TCheckBoxState value);
    void PushState();

    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
    bool FPushing = false;
};

// One choice among the radio buttons of the same parent: checking one
// unchecks the others there (and only there). A click, Space or its
// accelerator checks it; the arrow keys move to the previous or next radio
// button of the parent (in tab order, round at the ends) and check it. Only
// the checked one is a tab stop, so Tab enters a group at its choice.
// OnClick is raised when it becomes checked, by the user or by code.
class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);

    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    // As a check box's: taRightJustify (the default) puts the caption to the
    // right of the circle, taLeftJustify to its left.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;
    void CaptionChanged() override;

private:
    // Stores, shows and unchecks the siblings; false if nothing changed.
    bool ChangeChecked(bool value);
    // Checked by the user: OnClick goes to the application's error box.
    void UserCheck();
    // The sibling radio button the arrow keys lead to, or null.
    TRadioButton* Sibling(bool forward) const;
    void MoveToSibling(bool forward);
    void PushChecked();

    bool FChecked = false;
    TAlignment FAlignment = taRightJustify;
    bool FPushing = false;
};

// A frame with its caption in the top edge, holding other controls (their
// positions are from the frame's top-left corner). Its accelerator puts the
// focus on its first control that is a tab stop. A click on the box itself
// (not on a control in it) raises OnClick.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);

protected:
    TControlPeer* CreatePeer() override;
    void FontChanged() override;
    void CaptionChanged() override;
    LONG DefaultExStyle() const override { return WS_EX_CONTROLPARENT; }
    // A click on the box itself (not on a control in it) raises OnClick,
    // unless the class says otherwise.
    bool ClicksOnMouseUp() const override { return FClickEvents; }
    bool FClickEvents = true;

private:
    // The accelerator: the focus to the first tab stop inside.
    void SelectFirst();
};

// A push button, a tab stop. Its caption's '&' marks the accelerator ("&&"
// shows one '&'): Alt and that letter click it wherever the focus is in its
// window, without moving the focus. A click (the mouse, Space or Enter while
// it has the focus, the accelerator, or Click() in code) first sets the
// ModalResult of the form it is on to its own, then raises OnClick.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    // Enter clicks the default button wherever the focus is in its form,
    // except on another button (Enter clicks that one) or on a control that
    // takes Enter itself (a memo). It is drawn as the default button while
    // no other button has the focus.
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    // Escape clicks the cancel button wherever the focus is in its form,
    // unless the control with the focus takes Escape itself.
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value);
    // Given to the form on a click: anything but mrNone ends its ShowModal.
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    // A caption too long for one line breaks between words onto more lines.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);

    // Clicks the button, as the user does (see above).
    virtual void Click();
    // Takes the form's Enter and Escape (CM_DIALOGKEY) as Default and Cancel say.
    void WndProc(TMessage& message) override;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;
    void CaptionChanged() override;
    // The colour the caption is drawn in: the system's button text here.
    virtual TColor CaptionColor() const { return clBtnText; }

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
    bool FWordWrap = false;
};

// ---- Labels and one-line edits ------------------------------------------------

// Where a label's text lies from top to bottom.
enum TTextLayout { tlTop, tlCenter, tlBottom };

// The case an edit turns what is typed, and its Text, into.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Text drawn on its parent: no window of its own, never the focus. A '&' in
// the caption underlines the character after it ("&&" is one '&'); Alt with
// that character gives the focus to FocusControl.
class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);
    ~TCustomLabel() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    // Breaks the caption into lines at the control's width.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    // No background: what lies below shows around the text.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // False shows each '&' as it is and takes no accelerator.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    // The control this label is the label of: its accelerator focuses that
    // control, and assistive technology names that control by this caption
    // when it has no Hint. Not owned.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* control);

    // Sizes the control to its caption once its properties are read.
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    // With AutoSize (on by default), fits the control to its caption now: as
    // wide and as high as the text, or, with WordWrap, as high as the wrapped
    // text at the width it has. A right-justified label keeps its right edge.
    virtual void AdjustBounds();

protected:
    bool ClicksOnMouseUp() const override { return true; }
    // The caption's size, for AutoSize.
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void CaptionChanged() override;

private:
    // Puts the accelerator on the widget (or takes it away).
    void ApplyAccelerator();

    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

// A one-line text box with a sunken 2-px edge on a white (clWindow)
// background. Positions and lengths of the selection count characters (UTF-16
// units, as the window system counts them).
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    virtual std::string Text() const { return FText; }
    // Raises OnChange if the text differs (not while a layout is read).
    virtual void SetText(const std::string& text);
    // Characters the user can type in; 0 for no limit. Text set by code is
    // cut to it as well.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    // Not #0: every character shows as this one, and assistive technology
    // reads the box as a password field.
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // Only the digits 0 to 9 can be typed (text set by code is not checked).
    bool NumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool value);
    // Turns what is typed, and the text set by code, into that case; setting
    // it turns the text there is.
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    // The whole text is selected when the focus comes by the keyboard or by
    // SetFocus (not by a click).
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value);

    // Where the selection starts (the caret, if nothing is selected). Setting
    // it puts the caret there and selects nothing.
    int SelStart() const;
    void SetSelStart(int value);
    // Selects that many characters from SelStart.
    int SelLength() const;
    void SetSelLength(int value);
    std::string SelText() const;
    // Replaces the selection (inserts at the caret if there is none).
    void SetSelText(const std::string& text);
    void SelectAll();
    void Clear() { SetText(std::string()); }

    // Raised after every change of the text, by code or by the user.
    TNotifyEvent OnChange;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;
    // Raises OnChange, not while a layout is read.
    virtual void Change();
    // Stores the text the widget shows now (after the user changed it).
    virtual void TextFromWidget();
    // Shows the stored text in the widget.
    virtual void PushText();
    // Tells the widget whether the user may change the text.
    virtual void ApplyReadOnly();
    // Stores a text as set by code: true if it changed.
    bool StoreText(std::string text);
    std::string FText;
    // Set while the widget is told something, so its echo is not read back.
    bool FPushing = false;

private:
    void ApplyCharCase();
    int FMaxLength = 0;
    char FPasswordChar = '\0';
    bool FReadOnly = false;
    bool FNumbersOnly = false;
    TEditCharCase FCharCase = ecNormal;
    bool FAutoSelect = true;
    // The selection while there is no widget.
    int FSelStart = 0;
    int FSelLength = 0;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

// ---- Lists: the list box and the combo box ----------------------------------

// The items of a list box or a combo box (internal to the toolkit side).
class TListControlItems;

// A list of strings the user picks from with the mouse or the keyboard
// (arrows, Home/End, PgUp/PgDn, and the first letter of an item). ItemIndex
// is the item with the focus, -1 for none; with MultiSelect, Selected says
// which items are picked (Ctrl and Shift extend the pick while
// ExtendedSelect is set; a click toggles an item otherwise).
class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    // What the list shows: a change shows at once.
    TStrings* Items() const;
    void SetItems(const TStrings* items);
    int ItemIndex() const;
    // -1 picks nothing; an index past the items raises EListError.
    void SetItemIndex(int value);
    // Items are kept in alphabetical order (case-insensitive) as they are
    // added; setting it sorts what is there.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool value);
    // Raise EListError for an index outside the items.
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    // How many items are picked; -1 unless MultiSelect is set.
    int SelCount() const;
    // More than 0: the items run down in that many columns, and the list
    // scrolls sideways.
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    // The height of each item, in pixels; at least 1.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);
    // The first item shown at the top.
    int TopIndex() const;
    void SetTopIndex(int value);

    // OnClick (TControl's) is raised when the user changes the selection,
    // by the mouse or the keyboard; not when code sets ItemIndex.

    // A layout gives ItemIndex before Items: it is applied once both are read.
    void Loaded() override;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    void ApplySelectionMode();
    void ApplyColumns();
    void UserSelected();

    std::unique_ptr<TListControlItems> FItems;
    bool FSorted = false;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    int FColumns = 0;
    int FItemHeight = 16;
    // Only while there is no widget; the widget holds them otherwise.
    int FPendingIndex = -1;
    std::vector<bool> FPendingSelected;
    // ItemIndex as a layout gave it, until Loaded; -2 for none.
    int FLoadedIndex = -2;
    bool FPushing = false;
};

// csDropDown: an edit box with a list to pick from; csDropDownList: pick
// only; csSimple is shown as csDropDown.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// An edit box (or a pick-only box) with a list that drops down in a window
// of its own, above the form: a click on the box or its arrow, Alt+Down or
// F4 opens it; Escape closes it, Enter or a click picks the item.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TStrings* Items() const;
    void SetItems(const TStrings* items);
    // -1 once the user edits the text of an edit box.
    int ItemIndex() const;
    // -1 picks nothing (and empties Text); past the items raises EListError.
    void SetItemIndex(int value);
    // The edit box's text; in a pick-only box, the picked item's, and
    // setting it picks the item with that text (case-insensitive), if any.
    std::string Text() const;
    void SetText(const std::string& text);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    // How many items the open list shows before it scrolls; at least 1.
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value);
    // The longest text the user can type; 0 for no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    bool DroppedDown() const;
    void SetDroppedDown(bool value);

    // Raised when the user types in the box, or picks an item while OnSelect
    // is not set; not when code changes Text or ItemIndex.
    TNotifyEvent OnChange;
    // Raised when the user picks an item from the list or with the arrows
    // (after OnClick), in place of OnChange.
    TNotifyEvent OnSelect;
    // Raised just before the list opens, and after it closed.
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    // A layout gives ItemIndex and Text before Items: they are applied once all are read.
    void Loaded() override;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;
    // The user picked an item: OnClick, then OnSelect or OnChange.
    virtual void UserSelected();

private:
    void ApplyStyle();

    std::unique_ptr<TListControlItems> FItems;
    bool FSorted = false;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    // Only while there is no widget; the widget holds them otherwise.
    int FPendingIndex = -1;
    std::string FPendingText;
    // ItemIndex and Text as a layout gave them, until Loaded; -2 for none.
    int FLoadedIndex = -2;
    std::string FLoadedText;
    bool FTextLoaded = false;
    bool FPushing = false;
};
