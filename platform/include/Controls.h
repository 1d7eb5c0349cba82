#pragma once
// Controls: geometry, parent and window procedure (TControl), and controls
// with a window of their own (TWinControl).

#include <Classes.h>
#include <Graphics.h>
#include <Messages.h>
#include <Types.h>
#include <Windows.h>

#include <memory>
#include <string>
#include <vector>

class TWinControl;
class TPopupMenu;
// The toolkit widget that carries a control (internal to the toolkit side).
class TControlPeer;

// A window procedure: called with each message the control receives.
using TWndMethod = TMethod<void(TMessage& Message)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A mouse pointer shape: crDefault leaves the pointer to the window's kind,
// the others are the class library's standard shapes.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = crSizeAll;

// How a modal form (or a dialog's button) ended: 0 while it has not.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

// Keys: Key is the virtual key code (VK_...); a handler that sets it to 0
// keeps the key from the control. A key press carries the character typed;
// a handler may change it, or set it to 0 to keep it from the control.
using TKeyEvent = TMethod<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TMethod<void(TObject* Sender, char& Key)>;

// Limits on a control's size, in pixels; 0 is no limit. A limit below 0
// raises ERangeError. A maximum below the minimum lowers the minimum, a
// minimum above the maximum raises the maximum.
class TSizeConstraints : public TPersistent {
public:
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int value);
    void SetMinHeight(int value);
    void SetMaxWidth(int value);
    void SetMaxHeight(int value);
    // The size held within the limits.
    int ClampWidth(int width) const;
    int ClampHeight(int height) const;
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

private:
    void SetLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);
    static void Check(int value);
    int FMinWidth = 0;
    int FMinHeight = 0;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
};

// The edges of its parent a control keeps its distance to while the parent's
// client area changes size: anchored left and right it stretches, anchored
// right only it moves with the right edge, anchored neither way it keeps its
// centre at the same fraction of the parent's width (the same vertically).
// A control whose Align is not alNone is placed by its alignment instead.
enum TAnchorKind : unsigned { akLeft = 1u << 0, akTop = 1u << 1, akRight = 1u << 2, akBottom = 1u << 3 };
using TAnchors = unsigned;

// A mouse button, and the mouse events: X and Y are in the control's client
// coordinates; Shift holds the modifier keys and the buttons down (the
// pressed one included on a press, the released one left out on a release),
// and ssDouble on the press that makes a double click.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = TMethod<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TMethod<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Space around a control, in pixels: what an aligned control with
// AlignWithMargins keeps free between itself and the edges of its parent's
// client area or its aligned neighbours. Values below 0 raise ERangeError.
class TMargins : public TPersistent {
public:
    TMargins() = default;
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Right() const { return FRight; }
    int Bottom() const { return FBottom; }
    void SetLeft(int value) { SetBounds(value, FTop, FRight, FBottom); }
    void SetTop(int value) { SetBounds(FLeft, value, FRight, FBottom); }
    void SetRight(int value) { SetBounds(FLeft, FTop, value, FBottom); }
    void SetBottom(int value) { SetBounds(FLeft, FTop, FRight, value); }
    void SetBounds(int left, int top, int right, int bottom);
    void Assign(const TPersistent* source) override;

    TNotifyEvent OnChange;

protected:
    explicit TMargins(int each) : FLeft(each), FTop(each), FRight(each), FBottom(each) {}

private:
    int FLeft = 3;
    int FTop = 3;
    int FRight = 3;
    int FBottom = 3;
};

// Space inside a windowed control's client area that its aligned children
// keep free; 0 on every side unless set.
class TPadding : public TMargins {
public:
    TPadding() : TMargins(0) {}
};

// A control has a parent (where it is shown) apart from its owner (who frees
// it). Every event the toolkit delivers to the control's widget becomes one
// TMessage and goes through WindowProc, whose default is WndProc; WndProc
// lets the toolkit handle the event as usual.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    // Position in the parent's client area (screen coordinates for a window
    // that the window services made top-level); size of the whole control.
    // Left and Top lie within -MaxControlExtent to MaxControlExtent, Width
    // and Height are at most MaxControlExtent, so that sums of them stay in
    // range: other values raise ERangeError and leave the control as it was.
    // A negative size becomes 0.
    static constexpr int MaxControlExtent = 1000000;
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }

    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    // Sizes the control so that its client area takes the value; the size
    // that makes is held to the limits of SetBounds.
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    // Screen coordinates of the top-left corner of the client area.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint point) const;
    TPoint ScreenToClient(TPoint point) const;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font) { FFont->Assign(font); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    // A short help text: shown as a tooltip while ShowHint is set, and the
    // name assistive technology gives the control whenever it is set.
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return FShowHint; }
    // Setting it clears ParentShowHint and passes the value on to the
    // children that follow their parent.
    void SetShowHint(bool value);
    // ShowHint follows the parent's (on by default, as the class library has it).
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);
    // Visible, and every parent up to a top-level window visible too.
    bool Showing() const;

    // See TAnchorKind. The distances to the parent's edges are taken when the
    // control is placed (its bounds, parent or anchors set) and once its
    // layout is read; a parent's client size change then moves it.
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors value);
    // Limits on the control's size, held by SetBounds (a form's are on its
    // outer frame, for the user's resizing too).
    TSizeConstraints* Constraints() const { return FConstraints.get(); }
    // The control takes the size its class prefers (CanAutoSize) when set,
    // when what that size depends on changes, and once its layout is read.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    // Aligned with AlignWithMargins set, the control keeps its Margins free
    // around it; otherwise Margins changes nothing.
    TMargins* Margins() const { return FMargins.get(); }
    bool AlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool value);
    // The mouse pointer over the control; crDefault leaves the one its kind
    // of widget shows (an I-beam over text, an arrow elsewhere).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    // Takes the anchor distances and the preferred size once the layout is read.
    void Loaded() override;

    // Marks the control for painting when the event loop next runs.
    virtual void Invalidate();
    // Paints what is marked, now. Inside a layered window, see Repaint.
    virtual void Update();
    // Both paint the control now, before returning. Inside a layered window
    // (an overlay, its children included) they only mark it: the window is
    // composed with its opacity onto its owner on the next turn of the event
    // loop, once for every repaint made before then.
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();

    TWndMethod WindowProc() const { return FWindowProc; }
    void SetWindowProc(TWndMethod method) { FWindowProc = method; }
    // Sends a message through WindowProc and returns its result.
    LRESULT Perform(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // The control's own handling of a message.
    virtual void WndProc(TMessage& message);

    TNotifyEvent OnClick;
    TNotifyEvent OnResize;
    // Raised by the mouse over the control (and by the mouse messages a
    // program sends it with Perform), after the control's own handling.
    // The second press of a double click raises OnMouseDown, then (left
    // button) OnDblClick; a double-click message the program sends raises
    // OnDblClick, then OnMouseDown with ssDouble in Shift.
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // The widget that carries the control, if it has one (toolkit side).
    TControlPeer* Peer() const { return FPeer; }

    // ---- Popup menu -----------------------------------------------------------
    // The menu a right click or the context-menu key (Shift+F10, Menu) over the
    // control shows, at the pointer (for a key, at the client area's top-left
    // corner); a control without one, or whose menu has AutoPopup off, leaves it
    // to its parent. Not owned: freeing the menu sets it back to null.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu);
    void Notification(TComponent* component, TOperation operation) override;

    // ---- Action -----------------------------------------------------------------
    // The action the control is a client of, or null; not owned (freeing the
    // action unties it, and the control keeps what it shows). The control
    // takes the action's caption, enabled, visible, hint and check mark, and
    // follows their later changes; a click executes the action. Set in code,
    // the action replaces OnClick; read from a layout, an OnClick the layout
    // gives the control runs in place of the action, as the class library has it.
    TBasicAction* Action() const { return FActionLink ? FActionLink->Action() : nullptr; }
    void SetAction(TBasicAction* action);

protected:
    // Takes the action's state; with checkDefaults (a layout is being read)
    // only where the control still has its default.
    virtual void ActionChange(TBasicAction* action, bool checkDefaults);
    // The check mark an action's Checked reaches: a control that can be
    // checked overrides both; the base has none.
    virtual bool ActionChecked() const { return false; }
    virtual void SetActionChecked(bool) {}

private:
    friend class TControlActionLink;
    TPopupMenu* FPopupMenu = nullptr;
    std::unique_ptr<TBasicActionLink> FActionLink;

public:
    // ---------------------------------------------------------------------------

protected:
    // Builds the widget that carries this control under the parent's widget.
    // The base builds a plain painted widget (see Paint on the toolkit side).
    virtual TControlPeer* CreatePeer();
    // Creates, moves or drops the widget to match the parent.
    virtual void UpdatePeer();
    void DestroyPeer();
    // Pushes every stored property to a freshly made widget.
    virtual void SyncPeer();
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void CaptionChanged();
    // Puts the stored bounds on the widget.
    virtual void ApplyBounds();
    // Geometry changed by the toolkit (layout, window manager): store it.
    virtual void BoundsFromPeer();
    void StoreBounds(int left, int top, int width, int height);
    void Click();
    void SetPeer(TControlPeer* peer) { FPeer = peer; }
    // The size the control takes with AutoSize: sets the new size and
    // returns true if it has one. The base has none.
    virtual bool CanAutoSize(int& newWidth, int& newHeight);
    // Takes the size CanAutoSize gives, if AutoSize is set and no layout is
    // being read.
    void AdjustSize();
    // The limits changed: the size is held to them again.
    virtual void ConstraintsChanged();
    // Whether a press and release of the left button on the control click it
    // (OnClick). Controls whose widget reports clicks of its own (buttons,
    // check boxes) leave this false.
    virtual bool ClicksOnMouseUp() const { return false; }
    // What the mouse messages raise; a class may add its own handling.
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The parent's resolved font or colour, for ParentFont / ParentColor.
    void InheritFromParent();

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    // Whether the control sizes itself (see AutoSize); classes that do by
    // default set it in their constructor.
    bool FAutoSize = false;

private:
    void FontChangedThunk(TObject*) { FontChanged(); }
    void ConstraintsChangedThunk(TObject*) { ConstraintsChanged(); }
    void MarginsChanged(TObject*);
    // Puts the cursor on the widget.
    void ApplyCursor();
    // Raises the mouse events for a mouse message (alt: the Alt key is
    // down; fromToolkit: real input, not a message the program sent).
    void MouseMessage(const TMessage& message, bool alt, bool fromToolkit);
    // Takes the distances to the parent's edges from the bounds now.
    void UpdateAnchorRules();
    // Places the control for the parent's client size now, as its anchors say.
    void AnchorTo(int parentWidth, int parentHeight);
    // Puts the stored font on a freshly made widget, leaving ParentFont as it is.
    void ApplyFont();
    // Puts the hint on the widget: its tooltip and its accessible name.
    void ApplyHint();
    void InheritFont();
    void InheritColor();
    void InheritShowHint();
    friend class TWinControl;
    friend class TControlPeer;

    TWinControl* FParent = nullptr;
    TControlPeer* FPeer = nullptr;
    TWndMethod FWindowProc;
    std::string FCaption;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FInheriting = false;
    // The left button went down on the control and has not come up yet.
    bool FLeftPressed = false;
    bool FVisible = true;
    bool FEnabled = true;
    TAlign FAlign = alNone;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    std::unique_ptr<TSizeConstraints> FConstraints;
    std::unique_ptr<TMargins> FMargins;
    bool FAlignWithMargins = false;
    TCursor FCursor = crDefault;
    TAnchors FAnchors = akLeft | akTop;
    // The bounds and the parent's client size the anchors were taken with,
    // and whether the anchors are placing the control now.
    TRect FAnchorBounds;
    TPoint FAnchorParentSize;
    bool FAnchoring = false;
};

// A control without a window of its own, drawn on its parent.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

// A control with a window: it has a handle, holds child controls and takes
// part in keyboard focus.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window handle; reading it creates the window (and its parent's).
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded() { Handle(); }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const;
    // Moves a child control to that place among the children (0: the
    // bottom-most, drawn first); an index past the end puts it on top.
    void SetChildOrder(TControl* child, int order);

    // Space kept free inside the client area: aligned children are laid out
    // in the client area less the padding.
    TPadding* Padding() const { return FPadding.get(); }
    // The client size the layout was designed with: the controls anchored in
    // this one take their distances from it when the layout is read, so that
    // they follow a client area that already changed size while it was read.
    TPoint DesignSize() const { return FDesignSize; }
    void SetDesignSize(TPoint value) { FDesignSize = value; FHasDesignSize = true; }

    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    // Visible and enabled, and so is every parent up to the form (the form
    // itself may still be hidden).
    bool CanFocus() const;
    bool Focused() const;
    // Raises EInvalidOperation if the control cannot take the focus. In a
    // hidden form, the control gets the focus once the form is shown.
    void SetFocus();
    // The next control after current in tab order (nested controls right
    // after their container), wrapping around; the first one if current is
    // null. Only controls that can take the focus count; checkTabStop skips
    // those that are not tab stops, checkParent those not parented here.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;

    TPoint ClientOrigin() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetBounds(int left, int top, int width, int height) override;
    void Repaint() override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    // Raised for the control that has the focus, after its form's own when
    // the form's KeyPreview is set. An exception escaping one of them goes to
    // the application's error box, and the key is handled as usual.
    TKeyEvent OnKeyDown;
    // The character a key makes (ASCII only, control characters included:
    // #13 for Enter, #27 for Escape, #8 for Backspace, #1 for Ctrl+A).
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // Arranges the children whose Align is not alNone.
    void Realign();

    // Raises the key events for a key that came to this control with the
    // focus: its form's first when the form previews keys, then its own.
    // Each returns true if a handler took the key (set it to 0).
    bool DoKeyDown(Word& key, TShiftState shift);
    bool DoKeyPress(char& key);
    bool DoKeyUp(Word& key, TShiftState shift);
    void WndProc(TMessage& message) override;

protected:
    // Whether this window sees the keys of its controls first (a form with
    // KeyPreview set).
    virtual bool PreviewsKeys() const { return false; }
    TControlPeer* CreatePeer() override;
    void UpdatePeer() override;
    // Creates the window, registers its handle and creates the children's.
    virtual void CreateHandle();
    // Sends WM_DESTROY, destroys the children's windows and then its own.
    void DestroyHandle();
    void SyncPeer() override;
    // Top-level windows (forms) need no parent to make their window.
    virtual bool IsTopLevel() const { return false; }
    // The extended window style a new window starts with.
    virtual LONG DefaultExStyle() const { return 0; }
    void ApplyBounds() override;
    void BoundsFromPeer() override;
    // Every windowed child in tab order, nested children after their parent.
    void AppendTabChain(std::vector<TWinControl*>& chain) const;
    // Hands the tab order on to the toolkit's focus chain.
    virtual void UpdateTabChain();
    const std::vector<TWinControl*>& TabList() const { return FTabList; }

private:
    friend class TControl;
    friend class TControlPeer;
    friend struct WindowServices;

    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    void PaddingChanged(TObject*) { Realign(); }

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    std::unique_ptr<TPadding> FPadding;
    TPoint FDesignSize;
    bool FHasDesignSize = false;
    bool FAligning = false;
    HWND FHandle = 0;
    bool FDoubleBuffered = false;
    bool FTabStop = false;
};

// Raised when a window cannot be made for a control.
class EInvalidParent : public EInvalidOperation {
public:
    using EInvalidOperation::EInvalidOperation;
};
