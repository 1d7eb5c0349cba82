#pragma once
// The window services' table of windows, behind the handle-based calls.

#include <Controls.h>

#include <vector>

class QWidget;

struct NativeWindow {
    HWND handle = 0;
    TWinControl* control = nullptr;
    // A child window's parent; 0 for a top-level window.
    HWND parent = 0;
    // The owner of a top-level window; 0 if unowned.
    HWND owner = 0;
    LONG exStyle = 0;
    bool alphaSet = false;
    BYTE alpha = 255;
    COLORREF key = 0;
    DWORD flags = 0;
    // Forms place their own top-level window (frame and all).
    bool selfPlaced = false;
};

struct WindowServices {
    static HWND Register(TWinControl* control, HWND parent, LONG exStyle, bool selfPlaced);
    static void Unregister(HWND handle);
    static NativeWindow* Find(HWND handle);
    // Puts the control's widget under its toolkit parent, at its place.
    static void Place(TWinControl* control);
    // The control's bounds as stored by the class library, read back from
    // its widget (screen coordinates for a top-level window).
    static TRect LogicalBounds(TWinControl* control);
    // An owner moved: its owned windows keep their place on screen. While a
    // window procedure handles WM_MOVE (see MoveScope), they are placed once
    // it returns, so that a program that puts them back over its controls in
    // the meantime moves nothing and nothing is painted again.
    static void OwnerMoved(HWND owner);
    // Whether the windows owned by this window wait to be placed.
    static bool PlacementPending(HWND owner);
    // Places now the windows waiting to be placed that the widget is part of
    // (the widget is one of theirs or inside one); all of them for null.
    static void SettlePlacement(const QWidget* widget);
    // Open while a window procedure handles a message; counts only for
    // WM_MOVE, and costs other messages no call.
    class MoveScope {
    public:
        explicit MoveScope(unsigned msg) : FCounts(msg == WM_MOVE)
        {
            if (FCounts)
                Enter();
        }
        ~MoveScope()
        {
            if (FCounts)
                Leave();
        }
        MoveScope(const MoveScope&) = delete;
        MoveScope& operator=(const MoveScope&) = delete;

    private:
        static void Enter();
        static void Leave();
        bool FCounts;
    };
    // Destroys the windows owned by a window about to be destroyed.
    static void DestroyOwned(HWND owner);
    // Applies the layered style, alpha and mouse transparency to the widget.
    static void ApplyStyle(NativeWindow& window);
    static bool IsMouseTransparent(const NativeWindow& window);
    static std::vector<NativeWindow*> All();

    // Helpers that reach into TWinControl.
    static void DestroyHandleOf(TWinControl* control) { control->DestroyHandle(); }
};

// The widget property where the window services keep the focus policy of a
// widget they made unfocusable (a click-through window's); the tab stop
// setting updates the kept policy instead while it is there.
inline constexpr char kSavedFocusPolicy[] = "lvexSavedFocusPolicy";

// The widget where windows owned by this window are drawn: its top-level
// widget.
QWidget* OwnerSurface(const NativeWindow& owner);
