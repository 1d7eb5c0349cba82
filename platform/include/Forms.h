#pragma once
// Forms and the application object.

#include <Controls.h>

#include <memory>
#include <string>

class TBitmap;
class TMainMenu;

// A top-level window. Left, Top, Width and Height are its outer frame on
// screen; the client area is what lies inside the frame, caption and menu.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    void SetVisible(bool visible) override;
    // Shows the window and activates it.
    void Show() { SetVisible(true); }
    // Hides the window; closing the main form ends the application.
    void Close();
    bool Active() const;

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
    TNotifyEvent OnCreate;
    // Raised while the form is destroyed, before any component is freed.
    TNotifyEvent OnDestroy;

    // The form of the program that has the focus, or null.
    static TForm* ActiveForm();

protected:
    bool IsTopLevel() const override { return true; }
    LONG DefaultExStyle() const override { return WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE; }
    TControlPeer* CreatePeer() override;
    void ApplyBounds() override;
    void BoundsFromPeer() override;
    void ColorChanged() override;
    void CaptionChanged() override;
    void UpdateMenuBar();
    // The focus came to the window.
    void Activated();
    // Raises OnDestroy while the program's form class is still whole.
    void BeforeDestruction() override;

private:
    int MenuBarHeight() const;
    // Forgets the form as the active one and raises OnDestroy, once.
    void DoDestroy();
    // On show: the focus goes to ActiveControl, else to the first tab stop.
    void FocusFirstControl();

    bool FAutoScroll = true;
    TMainMenu* FMenu = nullptr;
    TWinControl* FActiveControl = nullptr;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOldCreateOrder = false;
    bool FDestroyRaised = false;
    std::unique_ptr<TIcon> FIcon;
    void IconChanged(TObject* Sender);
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
