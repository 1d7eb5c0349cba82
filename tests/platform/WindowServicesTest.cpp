// Window handles and the window services: when a window is made, what the
// calls return, and that a stale or unknown handle fails without harm.

#include "TestSupport.h"
#include "WindowServices.h"

#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Windows.h>

#include <QApplication>

#include <limits>
#include <memory>
#include <vector>

namespace {

// Every call of the window services on one handle must fail with 0 and leave
// what it was given untouched.
void ExpectEveryCallFails(HWND h, HWND liveWindow)
{
    SCOPED_TRACE(testing::Message() << "handle 0x" << std::hex << h);
    EXPECT_EQ(IsWindow(h), 0);
    EXPECT_EQ(IsWindowVisible(h), 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE), 0);
    EXPECT_EQ(SetWindowLongA(h, GWL_EXSTYLE, WS_EX_LAYERED), 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE), 0);
    EXPECT_EQ(GetParent(h), 0u);
    EXPECT_EQ(SetParent(h, GetDesktopWindow()), 0u);
    EXPECT_EQ(SetParent(h, liveWindow), 0u);
    EXPECT_EQ(SetLayeredWindowAttributes(h, 0, 100, LWA_ALPHA), 0);
    COLORREF key = 7;
    BYTE alpha = 9;
    DWORD flags = 11;
    EXPECT_EQ(GetLayeredWindowAttributes(h, &key, &alpha, &flags), 0);
    EXPECT_EQ(key, 7u);
    EXPECT_EQ(alpha, 9);
    EXPECT_EQ(flags, 11u);
    TRect rect = Rect(1, 2, 3, 4);
    EXPECT_EQ(GetWindowRect(h, &rect), 0);
    EXPECT_EQ(rect.Left, 1);
    EXPECT_EQ(rect.Bottom, 4);
    // Nor can the bad handle become anybody's parent.
    if (liveWindow) {
        HWND before = GetParent(liveWindow);
        EXPECT_EQ(SetParent(liveWindow, h), 0u);
        EXPECT_EQ(GetParent(liveWindow), before);
    }
}

struct FormWithPanel {
    FormWithPanel()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 60, 400, 300);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 20, 100, 50);
    }
    std::unique_ptr<TForm> form;
    TPanel* panel;
};

} // namespace

class Handles : public WindowCheckedTest {};

TEST_F(Handles, ReadingTheHandleMakesTheWindowAndItsParentsWindow)
{
    FormWithPanel f;
    EXPECT_FALSE(f.form->HandleAllocated());
    EXPECT_FALSE(f.panel->HandleAllocated());
    EXPECT_EQ(WidgetOf(f.panel), nullptr);
    const std::size_t windowsBefore = LiveWindowCount();

    HWND h = f.panel->Handle();

    // One window each: making the form's window (which makes its children's)
    // must not make the panel a second one.
    EXPECT_EQ(LiveWindowCount(), windowsBefore + 2);
    EXPECT_EQ(f.form->Peer()->ClientWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);

    EXPECT_NE(h, 0u);
    EXPECT_TRUE(f.panel->HandleAllocated());
    EXPECT_TRUE(f.form->HandleAllocated());
    EXPECT_EQ(f.panel->Handle(), h);
    EXPECT_EQ(IsWindow(h), 1);
    EXPECT_EQ(GetParent(h), f.form->Handle());
    ASSERT_NE(WidgetOf(f.panel), nullptr);
    EXPECT_TRUE(WidgetOf(f.form.get())->isAncestorOf(WidgetOf(f.panel)));
    EXPECT_EQ(WidgetOf(f.panel)->geometry(), QRect(10, 20, 100, 50));
}

TEST_F(Handles, AControlGetsItsWindowWhenItsParentHasOne)
{
    FormWithPanel f;
    f.form->HandleNeeded();
    auto* late = new TPanel(f.form.get());
    EXPECT_FALSE(late->HandleAllocated());
    late->SetParent(f.panel);
    EXPECT_TRUE(late->HandleAllocated());
    EXPECT_EQ(GetParent(late->Handle()), f.panel->Handle());

    // A picture (no window of its own) gets its widget the same way.
    auto* image = new TImage(f.form.get());
    image->SetParent(late);
    ASSERT_NE(WidgetOf(image), nullptr);
    EXPECT_EQ(WidgetOf(image)->parentWidget(), WidgetOf(late));
}

TEST_F(Handles, ControlsWithoutParentOrHandleNeverMakeAWidget)
{
    TForm form(nullptr);
    form.Show();
    ProcessEvents();
    const qsizetype widgetsBefore = QApplication::allWidgets().size();

    auto* loose = new TWinControl(&form);
    auto* panel = new TPanel(&form);
    auto* image = new TImage(&form);
    // Properties that touch the widget once there is one.
    panel->SetBounds(1, 2, 30, 40);
    panel->SetColor(clRed);
    panel->SetCaption("x");
    panel->SetVisible(false);
    panel->SetVisible(true);
    panel->Repaint();
    image->SetBounds(0, 0, 5, 5);
    image->Invalidate();
    loose->SetEnabled(false);

    EXPECT_FALSE(loose->HandleAllocated());
    EXPECT_FALSE(panel->HandleAllocated());
    EXPECT_EQ(WidgetOf(loose), nullptr);
    EXPECT_EQ(WidgetOf(panel), nullptr);
    EXPECT_EQ(WidgetOf(image), nullptr);
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
    // Without a parent window there is nothing to make a window in.
    EXPECT_THROW(loose->Handle(), EInvalidParent);
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
}

TEST_F(Handles, StaleAndUnknownHandlesFailEveryCall)
{
    FormWithPanel f;
    f.form->Show();
    HWND stale = f.panel->Handle();
    auto* inner = new TPanel(f.form.get());
    inner->SetParent(f.panel);
    HWND staleChild = inner->Handle();
    delete f.panel;
    HWND live = f.form->Handle();

    // The panel's child went with it.
    const HWND bad[] = {stale, staleChild, 0, 1, 12345, 0xDEADBEEF, std::numeric_limits<HWND>::max()};
    for (HWND h : bad)
        ExpectEveryCallFails(h, live);

    // The desktop is a window but not one the services let be changed.
    EXPECT_EQ(IsWindow(GetDesktopWindow()), 1);
    EXPECT_EQ(SetParent(GetDesktopWindow(), live), 0u);
    EXPECT_EQ(SetWindowLongA(GetDesktopWindow(), GWL_EXSTYLE, WS_EX_LAYERED), 0);

    // Handles are not reused: a new window never answers to an old number.
    auto* fresh = new TPanel(f.form.get());
    fresh->SetParent(f.form.get());
    EXPECT_NE(fresh->Handle(), stale);
    EXPECT_NE(fresh->Handle(), staleChild);
    EXPECT_EQ(IsWindow(stale), 0);
}

TEST_F(Handles, DeletingAFormInvalidatesEveryHandleUnderIt)
{
    auto f = std::make_unique<FormWithPanel>();
    f->form->Show();
    auto* overlay = new TPanel(f->form.get());
    overlay->SetParent(f->form.get());
    HWND overlayHandle = overlay->Handle();
    SetWindowLongA(overlayHandle, GWL_EXSTYLE, WS_EX_LAYERED);
    SetParent(overlayHandle, f->form->Handle());
    ASSERT_EQ(GetParent(overlayHandle), f->form->Handle());
    const HWND handles[] = {f->form->Handle(), f->panel->Handle(), overlayHandle};

    f.reset();
    ProcessEvents();

    for (HWND h : handles)
        ExpectEveryCallFails(h, 0);
}

// ---- Extended styles, parenting and layered attributes ------------------------

class Services : public WindowCheckedTest {};

TEST_F(Services, SetWindowLongReturnsThePreviousStyle)
{
    FormWithPanel f;
    HWND h = f.panel->Handle();
    const LONG initial = GetWindowLongA(h, GWL_EXSTYLE);

    EXPECT_EQ(SetWindowLongA(h, GWL_EXSTYLE, initial | WS_EX_LAYERED), initial);
    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE), initial | WS_EX_LAYERED);
    EXPECT_EQ(SetWindowLongA(h, GWL_EXSTYLE, (initial | WS_EX_LAYERED) ^ 0x80020), initial | WS_EX_LAYERED);
    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE), (initial | WS_EX_TRANSPARENT) & ~WS_EX_LAYERED);

    // Only the extended style is served.
    EXPECT_EQ(SetWindowLongA(h, -16, 0x1234), 0);
    EXPECT_EQ(GetWindowLongA(h, -16), 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE), (initial | WS_EX_TRANSPARENT) & ~WS_EX_LAYERED);
}

TEST_F(Services, FormsStartWithTheirUsualExtendedStyle)
{
    FormWithPanel f;
    const LONG style = GetWindowLongA(f.form->Handle(), GWL_EXSTYLE);
    EXPECT_EQ(style & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_APPWINDOW), 0);
    EXPECT_EQ(GetWindowLongA(f.panel->Handle(), GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT), 0);
}

TEST_F(Services, LayeredAttributesNeedTheLayeredStyle)
{
    FormWithPanel f;
    HWND h = f.panel->Handle();

    EXPECT_EQ(SetLayeredWindowAttributes(h, 0, 127, LWA_ALPHA), 0);
    EXPECT_EQ(GetLayeredWindowAttributes(h, nullptr, nullptr, nullptr), 0);

    SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
    // Layered but never given attributes: nothing to read back yet.
    EXPECT_EQ(GetLayeredWindowAttributes(h, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(SetLayeredWindowAttributes(h, 0x123456, 127, LWA_ALPHA), 1);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_EQ(GetLayeredWindowAttributes(h, &key, &alpha, &flags), 1);
    EXPECT_EQ(key, 0x123456u);
    EXPECT_EQ(alpha, 127);
    EXPECT_EQ(flags, LWA_ALPHA);

    // Dropping the layered style forgets the attributes.
    SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    EXPECT_EQ(GetLayeredWindowAttributes(h, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(SetLayeredWindowAttributes(h, 0, 127, LWA_ALPHA), 0);
}

TEST_F(Services, SetParentReturnsThePreviousParent)
{
    FormWithPanel f;
    HWND form = f.form->Handle();
    HWND panel = f.panel->Handle();
    auto* inner = new TPanel(f.form.get());
    inner->SetParent(f.panel);
    HWND child = inner->Handle();
    const HWND desktop = GetDesktopWindow();

    EXPECT_EQ(SetParent(child, form), panel);
    EXPECT_EQ(GetParent(child), form);
    EXPECT_EQ(SetParent(child, desktop), form);
    EXPECT_EQ(GetParent(child), 0u);
    EXPECT_EQ(SetParent(child, 0), desktop);
    EXPECT_EQ(SetParent(child, panel), desktop);
    EXPECT_EQ(GetParent(child), panel);
    EXPECT_EQ(WidgetOf(inner)->parentWidget(), WidgetOf(f.panel));
}

TEST_F(Services, SetParentRefusesCyclesAndLeavesTheWindowWhereItWas)
{
    FormWithPanel f;
    HWND form = f.form->Handle();
    HWND panel = f.panel->Handle();
    auto* inner = new TPanel(f.form.get());
    inner->SetParent(f.panel);
    auto* innermost = new TPanel(f.form.get());
    innermost->SetParent(inner);
    HWND child = inner->Handle();
    HWND grandchild = innermost->Handle();

    struct Case {
        const char* what;
        HWND window;
        HWND newParent;
    };
    const Case cases[] = {
        {"a window under itself", panel, panel},
        {"a window under its child", panel, child},
        {"a window under its grandchild", panel, grandchild},
        {"a form under a window inside it", form, panel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND before = GetParent(c.window);
        EXPECT_EQ(SetParent(c.window, c.newParent), 0u);
        EXPECT_EQ(GetParent(c.window), before);
    }
    EXPECT_EQ(GetParent(grandchild), child);
    EXPECT_EQ(WidgetOf(f.panel)->parentWidget(), f.form->Peer()->ClientWidget());
}

// A layered window is never a child: under a window it is a top-level window
// owned by that window, and GetParent names the owner.
TEST_F(Services, ALayeredWindowUnderAWindowIsOwnedNotAChild)
{
    FormWithPanel f;
    f.form->Show();
    HWND form = f.form->Handle();
    HWND h = f.panel->Handle();
    const TPoint originBefore = f.panel->ClientOrigin();
    SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);

    EXPECT_EQ(SetParent(h, GetDesktopWindow()), form);
    // Left and Top of a top-level window are screen coordinates.
    f.panel->SetBounds(originBefore.X, originBefore.Y, 100, 50);
    EXPECT_EQ(SetParent(h, form), GetDesktopWindow());
    EXPECT_EQ(GetParent(h), form);
    // Still top-level: parenting it again reports the desktop as before.
    EXPECT_EQ(SetParent(h, form), GetDesktopWindow());

    TRect r{};
    ASSERT_EQ(GetWindowRect(h, &r), 1);
    EXPECT_EQ(r.Left, originBefore.X);
    EXPECT_EQ(r.Top, originBefore.Y);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(f.panel->ClientOrigin().X, originBefore.X);
    EXPECT_EQ(f.panel->ClientOrigin().Y, originBefore.Y);
}

// ---- Point look-ups while a form moves ------------------------------------------

// An owned window keeps its place on the screen when its owner moves; a look-up
// from the owner's WM_MOVE handler, before the owned window is placed again,
// finds it there and not where it lay on the form.
TEST_F(Services, WindowFromPointInAMoveHandlerSeesOwnedWindowsWhereTheyWillBe)
{
    FormWithPanel f;
    ASSERT_TRUE(ShowAndWait(f.form.get()));
    // An owned layered window that takes the mouse, on the form's client area.
    auto* owned = new TPanel(f.form.get());
    owned->SetParent(f.form.get());
    HWND h = owned->Handle();
    SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetParent(h, GetDesktopWindow());
    const TPoint client = f.form->ClientOrigin();
    owned->SetBounds(client.X + 150, client.Y + 100, 100, 50);
    SetParent(h, f.form->Handle());
    SetLayeredWindowAttributes(h, 0, 255, LWA_ALPHA);
    ProcessEvents();
    const TPoint centre = ScreenCentreOf(owned);
    ASSERT_EQ(WindowFromPoint(centre), h);

    // Far enough down that the window, left where it lay on the form, would no
    // longer cover its own centre.
    const QPoint by(40, 60);
    const TPoint leftBehind{centre.X + by.x(), centre.Y + by.y()};
    HWND atCentre = 0, atLeftBehind = 0;
    int moves = 0;
    {
        MoveHandler handler(f.form.get(), [&] {
            atCentre = WindowFromPoint(centre);
            atLeftBehind = WindowFromPoint(leftBehind);
        });
        QWindow* window = TopLevelWindowOf(f.form.get());
        const QPoint frame = window->framePosition();
        window->setFramePosition(frame + by);
        ASSERT_TRUE(WaitUntil([&] { return f.form->Left() == frame.x() + by.x(); }));
        moves = handler.moves;
    }

    ASSERT_GT(moves, 0);
    EXPECT_EQ(atCentre, h);
    EXPECT_NE(atLeftBehind, h);
    EXPECT_NE(atLeftBehind, 0u);
    // And so it stays once the handler has returned.
    EXPECT_EQ(WindowFromPoint(centre), h);
}
