#pragma once
// Forms and the application object.

#include <Controls.h>

#include <memory>
#include <string>

class TBitmap;
class TMainMenu;

// Where a form's window goes when it is first shown: where the layout or the
// program put it (poDesigned), where the window system chooses, position or
// size or both (poDefault...), or centred on the screen it is on, on the
// whole desktop, on the application's main form or on the form that owns it.
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};

// A form's frame: none, fixed, sizeable, a dialog's (fixed, no minimise or
// maximise button), a tool window's thin one, fixed or sizeable.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// The buttons of a form's caption: an OR of these.
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;

// fsStayOnTop keeps the window above the program's other windows and those
// of other programs. The stand-in has no multiple-document frame: fsMDIForm
// and fsMDIChild forms are ordinary windows.
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// What closing a form does (OnClose may change it): nothing, hide the form,
// free it once the event at hand is handled, or minimise it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = TMethod<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TMethod<void(TObject* Sender, bool& CanClose)>;

// A top-level window. Left, Top, Width and Height are its outer frame on
// screen; the client area is what lies inside the frame, caption and menu.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    void SetVisible(bool visible) override;
    // Shows the window and activates it.
    void Show() { SetVisible(true); }
    // Asks OnCloseQuery, then raises OnClose and does what its Action says:
    // by default the form is hidden, and closing the main form ends the
    // application. A modal form instead ends ShowModal with mrCancel.
    // Closing the window by its frame (the window manager's close button,
    // Alt+F4) calls Close.
    void Close();
    // OnCloseQuery's answer: true unless a handler refused.
    bool CloseQuery();
    bool Active() const;

    // Shows the form modally: the program's other windows take no input
    // until it closes. Returns once ModalResult is set to a value other
    // than mrNone (and OnCloseQuery agrees), hiding the form; closing it by
    // its frame or with Close gives mrCancel. Raises EInvalidOperation for a
    // form that is already visible.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // Setting a value other than mrNone ends a ShowModal in progress.
    void SetModalResult(TModalResult value);

    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle value);
    // What the window shows as now (the window manager may change it).
    TWindowState WindowState() const;
    void SetWindowState(TWindowState value);
    // The whole window drawn translucent, with AlphaBlendValue as its
    // opacity (0 invisible, 255 opaque), through the window services'
    // layered style: its extended style carries WS_EX_LAYERED while
    // AlphaBlend is set. AlphaBlendValue outside 0 to 255 raises ERangeError.
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool value);
    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int value);
    // The form's OnKeyDown, OnKeyPress and OnKeyUp see the keys of its
    // controls before the control with the focus does.
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    // AutoSize (TControl's): the client area fits the visible controls, as
    // wide and high as the furthest right and bottom edges among them. It is
    // fitted when set, when the layout is read and when the form is shown.
    // Cursor (TControl's) is the pointer over the client area; Constraints
    // (TControl's) limit the outer size, for the program and the user alike.

    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }
    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int value) { FTextHeight = value; }
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool value) { FOldCreateOrder = value; }
    // The window's icon, owned by the form; setting it copies the icon
    // given (null empties it). While empty, the window has the toolkit's
    // default icon.
    TIcon* Icon() const { return FIcon.get(); }
    void SetIcon(const TIcon* icon);

    // The control of this form that has the focus, or gets it when the form
    // is shown; null for none. Setting it moves the focus there. Raises
    // EInvalidOperation for a control that is not on this form or cannot
    // take the focus. Unset, the first tab stop gets the focus on show.
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);

    // The client area as it is drawn now, the layered windows over it
    // included, in a new bitmap the caller deletes. Pending paints need not
    // have run: the image is drawn afresh. Empty while the form has no window.
    TBitmap* GetFormImage();

    TPoint ClientOrigin() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void WndProc(TMessage& message) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Notification(TComponent* component, TOperation operation) override;

    // The window system raises these events, not the program's code: an
    // exception that escapes one of them is shown in the application's error
    // box, and showing, hiding, activating or destroying the form goes on.

    // Raised when the focus comes to this form from no form or from another
    // form of the program; not when the user comes back from another
    // program, and not when a modal box of the program closes.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    // Raised once the form's layout is read (fields filled, events bound,
    // every component's Loaded run), inside the form class's constructor:
    // what the constructor does after reading its layout comes later.
    TNotifyEvent OnCreate;
    // Raised while the form is destroyed, before any component is freed.
    TNotifyEvent OnDestroy;
    // Close asks OnCloseQuery first (CanClose false keeps the form open),
    // then raises OnClose, whose Action says what happens next.
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    // Raises OnCreate, guarded as the events above. The layout reader calls
    // it; a form built in code may call it once its controls are made.
    void DoCreate();

    // The form of the program that has the focus, or null.
    static TForm* ActiveForm();

protected:
    bool IsTopLevel() const override { return true; }
    LONG DefaultExStyle() const override { return WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE; }
    TControlPeer* CreatePeer() override;
    void CreateHandle() override;
    void ApplyBounds() override;
    void BoundsFromPeer() override;
    void ColorChanged() override;
    void CaptionChanged() override;
    void UpdateMenuBar();
    // The focus came to the window.
    void Activated();
    // Raises OnDestroy while the program's form class is still whole.
    void BeforeDestruction() override;
    bool PreviewsKeys() const override { return FKeyPreview; }
    // The client area fitted to the controls, for AutoSize.
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void ConstraintsChanged() override;

private:
    int MenuBarHeight() const;
    // Forgets the form as the active one and raises OnDestroy, once.
    void DoDestroy();
    // On show: the focus goes to ActiveControl, else to the first tab stop.
    void FocusFirstControl();
    // The window flags of the frame, buttons and style, put on the window.
    void ApplyWindowFlags();
    // The size limits (constraints, fixed frames) put on the window.
    void ApplySizeLimits();
    void ApplyAlphaBlend();
    // Places the window on its first show, as Position says; then centres
    // it again while the frame's size changes.
    void PlaceForShow();
    void KeepCentred();
    // The outer frame at the centre of what Position centres on.
    TPoint CentredPosition() const;
    // The end of a modal show: OnCloseQuery and OnClose; false if refused.
    bool CloseModal();
    // Frees the form once the event at hand is handled (caFree).
    void Release();

    bool FAutoScroll = true;
    TMainMenu* FMenu = nullptr;
    TWinControl* FActiveControl = nullptr;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOldCreateOrder = false;
    bool FDestroyRaised = false;
    std::unique_ptr<TIcon> FIcon;
    void IconChanged(TObject* Sender);
    TPosition FPosition = poDesigned;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormStyle FFormStyle = fsNormal;
    // Until the window exists; then the window holds its state.
    TWindowState FWindowState = wsNormal;
    bool FAlphaBlend = false;
    int FAlphaBlendValue = 255;
    bool FKeyPreview = false;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    // Position is applied on the first show only.
    bool FShownOnce = false;
    // A Position that centres keeps the window centred while the window
    // manager's frame around it changes, from the first show until the
    // program places the form or hides it. FCentredFrame: the frame margins
    // it was last centred with (left, top, right, bottom).
    bool FCentring = false;
    TRect FCentredFrame;
    // The frame margins the size limits and AutoSize's fit were last
    // worked out with: the usual frame's until the window manager's is known.
    TRect FFittedFrame;
};

// Handles an exception that escaped an event handler instead of the error box.
using TExceptionEvent = TMethod<void(TObject* Sender, const std::exception& E)>;

// The application object: creates the forms, runs the message loop and shows
// exceptions that escape event handlers.
class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize();
    // Starts the toolkit without any window system: forms are laid out and
    // drawn in memory only, and GetFormImage reads them (a screenshot, a
    // test). Must come before anything else starts the toolkit; after that it
    // does what Initialize does.
    void InitializeHeadless();
    // Constructs a form owned by the application and stores it; the first
    // form so created becomes the main form.
    template <class TFormClass>
    void CreateForm(TFormClass** reference)
    {
        auto* form = new TFormClass(this);
        if (reference)
            *reference = form;
        if (!FMainForm)
            FMainForm = form;
    }
    // Shows the main form and runs the message loop until it closes (or is
    // deleted, or Terminate is called).
    void Run();
    // Ends the message loop; Run returns once the current event is handled.
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Handles the events waiting in the queue, then returns.
    void ProcessMessages();
    TForm* MainForm() const { return FMainForm; }
    // The executable's file name without folder and extension, unless set.
    const std::string& Title() const;
    void SetTitle(const std::string& title) { FTitle = title; }
    // Shows the exception's message (its what()) in the standard error box:
    // the title as caption, an error icon and one OK button. Modal.
    void ShowException(const std::exception& error);
    // What the message loop does with an exception escaping an event handler:
    // OnException if set, else the error box.
    void HandleException(std::exception_ptr error);

    void Notification(TComponent* component, TOperation operation) override;

    TExceptionEvent OnException;

private:
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FRunning = false;
    // The loop Run is in, while it runs (toolkit side).
    void* FLoop = nullptr;
    mutable std::string FTitle;
};

extern TApplication* Application;

// ---- The scroll box ---------------------------------------------------------

class TScrollBox;

// A scrolling window's bar (horizontal or vertical), not a control of its
// own. Range is how far the content reaches: with the window's AutoScroll
// set it is worked out from the children (the furthest right or bottom
// edge), and setting it turns AutoScroll off. Position runs from 0 to Range
// less the client size, and is held there.
class TControlScrollBar : public TPersistent {
public:
    TControlScrollBar(TScrollBox* control, bool horizontal) : FControl(control), FHorizontal(horizontal) {}

    bool Horizontal() const { return FHorizontal; }
    int Position() const;
    void SetPosition(int value);
    int Range() const;
    void SetRange(int value);
    // False: the bar is never shown, and the content does not scroll this way.
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    // How far a click on an arrow scrolls; at least 1.
    int Increment() const { return FIncrement; }
    void SetIncrement(int value);
    // True: the content follows the thumb while it is dragged; false: it
    // moves when the thumb is let go.
    bool Tracking() const { return FTracking; }
    void SetTracking(bool value);
    // Whether the bar shows now (Visible, and the content reaches past the client area).
    bool IsScrollBarVisible() const;
    void Assign(const TPersistent* source) override;

private:
    friend class TScrollBox;
    TScrollBox* FControl;
    bool FHorizontal;
    int FPosition = 0;
    int FRange = 0;
    bool FVisible = true;
    int FIncrement = 8;
    bool FTracking = false;
};

// A frame (bsNone, or bsSingle: a sunken 2-px edge) of a scroll box.
using TBorderStyle = TFormBorderStyle;

// A container whose children may lie beyond its client area: its scroll
// bars then show, and scroll the children. Scrolling moves the children, as
// the window system scrolls a window: a child's Left and Top are where it
// lies against the client area now, and change as the box scrolls.
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    ~TScrollBox() override;

    TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
    TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value);
    // bsNone or bsSingle; any other raises ERangeError.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    // Scrolls so that the control (a child, or one nested in a child) is shown whole, if it fits.
    void ScrollInView(TControl* control);

    // The part shown, inside the frame and beside the scroll bars.
    int ClientWidth() const override;
    int ClientHeight() const override;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    LONG DefaultExStyle() const override { return WS_EX_CONTROLPARENT; }

private:
    friend class TControlScrollBar;
    // How far the children reach, one way, from the content's start.
    int ContentExtent(bool horizontal) const;
    // Puts the range on the bars and the bars where the positions say.
    void UpdateScrollRange();

    std::unique_ptr<TControlScrollBar> FHorzScrollBar;
    std::unique_ptr<TControlScrollBar> FVertScrollBar;
    bool FAutoScroll = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FUpdating = false;
};
