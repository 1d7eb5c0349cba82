// Window procedures: every toolkit event becomes a message through
// WindowProc, a replacement can pass it on or swallow it, and the saved
// procedure can be put back.

#include "TestSupport.h"

#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Windows.h>

#include <QPushButton>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// A replacement window procedure that records what it sees, may swallow some
// messages, and otherwise calls the procedure it saved.
class Hook {
public:
    // The current procedure is saved before the body installs Proc; the other way round the hook
    // would save itself and Proc would call itself without end.
    explicit Hook(TControl* control) : FControl(control), saved(control->WindowProc())
    {
        control->SetWindowProc(TWndMethod::Bind<&Hook::Proc>(this));
    }
    // Comes off if still on top, so the control never calls a freed hook.
    ~Hook()
    {
        // With another hook on top nothing is changed here, and that hook's saved still names this
        // one. Stacked hooks therefore have to go in reverse order, as local variables do.
        if (FControl->WindowProc() == TWndMethod::Bind<&Hook::Proc>(this))
            Remove();
    }
    // The control holds a procedure bound to this very object, so a copy would receive no
    // messages.
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;
    void Remove() { FControl->SetWindowProc(saved); }

    void Proc(TMessage& message)
    {
        // The copy is taken on arrival, so the log shows the message before this hook or the
        // control has changed it. Swallowed messages are logged as well.
        log.push_back(message);
        if (before)
            before(message);
        // Swallowing skips only this call: after still runs, and Result keeps what the message
        // already held.
        if (!swallow.count(message.Msg))
            saved(message);
        if (after)
            after(message);
    }

    std::vector<TMessage> Seen(unsigned msg) const
    {
        std::vector<TMessage> result;
        std::copy_if(log.begin(), log.end(), std::back_inserter(result),
                     [msg](const TMessage& m) { return m.Msg == msg; });
        return result;
    }

    TControl* FControl;
    TWndMethod saved;
    std::set<unsigned> swallow;
    std::vector<TMessage> log;
    // An exception thrown from here leaves Proc before saved and after are called, so the control
    // does not handle that message.
    std::function<void(TMessage&)> before;
    std::function<void(TMessage&)> after;
};

// A visible form with one panel at (20, 30), 120 by 80; the tests reckon their moves and sizes
// from these numbers. The form owns the panel, so the plain pointer is valid as long as the form
// lives.
struct ShownForm {
    ShownForm()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(40, 50, 400, 300);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(20, 30, 120, 80);
        ShowAndWait(form.get());
    }
    std::unique_ptr<TForm> form;
    TPanel* panel;
};

// A control carried by a push button: the toolkit's own handling of a click
// is visible as the button's clicked signal.
class TPushControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    int clicks = 0;
    QPushButton* Button() const { return static_cast<QPushButton*>(WidgetOf(this)); }

protected:
    TControlPeer* CreatePeer() override
    {
        auto* button = new Carrier<QPushButton>();
        // The connection has no context object and lasts as long as the button, so the captured
        // this has to stay valid for that time.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        return new TControlPeer(this, button);
    }
};

} // namespace

class WindowProc : public WindowCheckedTest {};

TEST_F(WindowProc, AHookSeesEveryMessageUntilRemovedThenTheOriginalHandlesThem)
{
    ShownForm f;
    const TWndMethod original = f.panel->WindowProc();
    ASSERT_TRUE(original.Assigned());

    auto hook = std::make_unique<Hook>(f.panel);
    EXPECT_NE(f.panel->WindowProc(), original);
    EXPECT_EQ(hook->saved, original);
    f.panel->Perform(WM_USER + 1);
    // Only the left edge changes, from 20 to 25, hence a single WM_MOVE.
    f.panel->SetBounds(25, 30, 120, 80);
    EXPECT_EQ(hook->Seen(WM_USER + 1).size(), 1u);
    EXPECT_EQ(hook->Seen(WM_MOVE).size(), 1u);

    hook->Remove();
    EXPECT_EQ(f.panel->WindowProc(), original);
    hook->log.clear();
    f.panel->Perform(WM_USER + 1);
    f.panel->SetBounds(30, 30, 120, 80);
    EXPECT_TRUE(hook->log.empty());
    // The restored procedure still handles the real move.
    EXPECT_EQ(f.panel->Left(), 30);
    EXPECT_EQ(WidgetOf(f.panel)->pos(), QPoint(30, 30));
}

TEST_F(WindowProc, StackedHooksRunOuterFirstAndComeOffInReverse)
{
    ShownForm f;
    const TWndMethod original = f.panel->WindowProc();
    std::vector<int> order;
    Hook inner(f.panel);
    inner.before = [&](TMessage&) { order.push_back(1); };
    Hook outer(f.panel);
    outer.before = [&](TMessage&) { order.push_back(2); };
    outer.after = [&](TMessage& m) {
        // The outer hook sees what the inner one left in the record.
        order.push_back(static_cast<int>(m.Result));
    };
    inner.after = [](TMessage& m) { m.Result = 7; };

    // Outer notes 2 and calls inner, which notes 1, lets the panel handle the message and sets
    // Result to 7. Then outer notes that 7, and Perform returns it.
    EXPECT_EQ(f.panel->Perform(WM_USER), 7);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 7}));

    // Outer has to come off first, as its saved is inner's procedure. The other way round,
    // removing outer would put inner back after it had been taken off.
    outer.Remove();
    EXPECT_EQ(outer.saved, TWndMethod::Bind<&Hook::Proc>(&inner));
    EXPECT_EQ(f.panel->WindowProc(), outer.saved);
    inner.Remove();
    EXPECT_EQ(f.panel->WindowProc(), original);
}

TEST_F(WindowProc, PerformSendsThroughWindowProcAndReturnsTheResult)
{
    TForm form(nullptr);
    auto* control = new TWinControl(&form);
    Hook hook(control);
    // Runs after the control's own handling, so that cannot overwrite the result. With 12 and 34
    // it is 12 * 1000 + 34 = 12034.
    hook.after = [](TMessage& m) {
        if (m.Msg == WM_USER + 5)
            m.Result = static_cast<LRESULT>(m.WParam * 1000 + static_cast<WPARAM>(m.LParam));
    };

    // No window is needed to send a message.
    EXPECT_EQ(control->Perform(WM_USER + 5, 12, 34), 12034);
    EXPECT_FALSE(control->HandleAllocated());
    ASSERT_EQ(hook.log.size(), 1u);
    EXPECT_EQ(hook.log[0].WParam, 12u);
    EXPECT_EQ(hook.log[0].LParam, 34);
    // A message nobody answers returns 0 and reaches no widget.
    EXPECT_EQ(control->Perform(WM_PAINT), 0);
    EXPECT_EQ(control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(1, 1)), 0);
    EXPECT_EQ(WidgetOf(control), nullptr);
}

TEST_F(WindowProc, SwallowingPaintStopsTheControlFromPainting)
{
    ShownForm f;
    f.panel->SetColor(clRed);
    const TPoint centre = ScreenCentreOf(f.panel);
    ASSERT_EQ(PixelAt(GrabWindow(f.form.get()), f.form.get(), centre), QColor(255, 0, 0));
    const TColor face = ColorToRGB(clBtnFace);
    const QColor formColour(GetRValue(face), GetGValue(face), GetBValue(face));

    Hook hook(f.panel);
    hook.swallow = {WM_PAINT};
    // Blue would show if the paint got through and red if the old pixels stayed, so the form's own
    // colour rules out both.
    f.panel->SetColor(clBlue);
    QImage swallowed = GrabWindow(f.form.get());
    EXPECT_FALSE(hook.Seen(WM_PAINT).empty());
    // The panel painted nothing: the form's face shows where it is.
    EXPECT_EQ(PixelAt(swallowed, f.form.get(), centre), formColour);

    // Put back, the procedure paints again on the next paint.
    hook.Remove();
    f.panel->Invalidate();
    EXPECT_EQ(PixelAt(GrabWindow(f.form.get()), f.form.get(), centre), QColor(0, 0, 255));
}

TEST_F(WindowProc, SwallowingMouseMessagesStopsTheControlFromHandlingThem)
{
    struct Case {
        const char* what;
        std::set<unsigned> swallow;
        int clicks;
    };
    // A click needs both the press and the release, so losing either gives 0, while losing the
    // moves changes nothing.
    const Case cases[] = {
        {"nothing swallowed", {}, 1},
        {"button down swallowed", {WM_LBUTTONDOWN}, 0},
        {"button up swallowed", {WM_LBUTTONUP}, 0},
        {"only moves swallowed", {WM_MOUSEMOVE}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh form: the count starts at 0, and a button left pressed by a
        // swallowed release does not carry over.
        ShownForm f;
        auto* button = new TPushControl(f.form.get());
        button->SetParent(f.form.get());
        button->SetBounds(200, 100, 80, 30);
        Hook hook(button);
        hook.swallow = c.swallow;

        ClickAt(f.form.get(), ScreenCentreOf(button));

        EXPECT_EQ(button->clicks, c.clicks);
        auto downs = hook.Seen(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].WParam & MK_LBUTTON, MK_LBUTTON);
        // The position is relative to the button, with x in the low word and y in the high word:
        // the centre of 80 by 30 is (40, 15).
        EXPECT_EQ(LoWord(downs[0].LParam), 40);
        EXPECT_EQ(HiWord(downs[0].LParam), 15);
        EXPECT_EQ(hook.Seen(WM_LBUTTONUP).size(), 1u);
        // A swallowed release leaves the button pressed.
        EXPECT_EQ(button->Button()->isDown(), c.swallow.count(WM_LBUTTONUP) == 1);
    }
}

TEST_F(WindowProc, CallingTheSavedProcedureTwiceHandlesTheEventOnce)
{
    ShownForm f;
    int resizes = 0;
    f.panel->OnResize = TNotifyEvent(&resizes, [](void* data, TObject*) { ++*static_cast<int*>(data); });
    Hook hook(f.panel);
    // Proc has already called saved by now, so the call below is the second for the same message.
    // The nested message returns early; otherwise it would send itself again without end.
    hook.after = [&](TMessage& m) {
        if (m.Msg == WM_USER + 9)
            return;
        // A nested message in between must not take the pending event.
        f.panel->Perform(WM_USER + 9);
        hook.saved(m);
    };

    f.panel->SetBounds(20, 30, 150, 90);

    EXPECT_EQ(f.panel->Width(), 150);
    EXPECT_EQ(WidgetOf(f.panel)->size(), QSize(150, 90));
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(hook.Seen(WM_SIZE).size(), 1u);
    // Each other message brings one WM_USER + 9, so these make up half of the log: a WM_SIZE alone
    // would give 2 entries, 1 of them nested. Direct calls to saved bypass Proc and are not
    // logged.
    EXPECT_EQ(hook.Seen(WM_USER + 9).size(), hook.log.size() / 2);
}

TEST_F(WindowProc, AnExceptionInAWindowProcedureGoesToTheSinkNotThroughTheToolkit)
{
    // Static, so the sink lambda can use it without a capture. It keeps its contents if the test
    // runs again in the same process, hence the clear.
    static std::vector<std::string> caught;
    caught.clear();
    SetExceptionSink([](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            caught.push_back(x.what());
        }
    });
    ShownForm f;
    Hook hook(f.panel);
    hook.before = [](TMessage& m) {
        if (m.Msg == WM_SIZE)
            throw std::runtime_error("resize failed");
    };

    f.panel->SetBounds(20, 30, 60, 60);
    SetExceptionSink(nullptr);

    EXPECT_EQ(caught, (std::vector<std::string>{"resize failed"}));
    // The rest of the program goes on: the panel still takes messages.
    hook.before = nullptr;
    f.panel->SetBounds(20, 30, 70, 70);
    EXPECT_EQ(WidgetOf(f.panel)->size(), QSize(70, 70));
}

// ---- Real moves and resizes ---------------------------------------------------

class RealGeometry : public WindowCheckedTest {};

TEST_F(RealGeometry, SetBoundsReachesWindowProcAsMoveAndSize)
{
    struct Case {
        const char* what;
        TRect to;
        bool moves;
        bool sizes;
    };
    // The panel starts at (20, 30), 120 by 80. Going to (35, 45) at the same size is only a move,
    // 160 by 90 at the same place only a resize, and equal bounds send neither message.
    const Case cases[] = {
        {"move only", Bounds(35, 45, 120, 80), true, false},
        {"size only", Bounds(20, 30, 160, 90), false, true},
        {"both", Bounds(5, 6, 70, 50), true, true},
        {"nothing", Bounds(20, 30, 120, 80), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownForm f;
        Hook hook(f.panel);

        f.panel->SetBounds(c.to.Left, c.to.Top, c.to.Width(), c.to.Height());

        auto moves = hook.Seen(WM_MOVE);
        auto sizes = hook.Seen(WM_SIZE);
        ASSERT_EQ(moves.size(), c.moves ? 1u : 0u);
        ASSERT_EQ(sizes.size(), c.sizes ? 1u : 0u);
        if (c.moves) {
            EXPECT_EQ(moves[0].LParam, MakeLParam(c.to.Left, c.to.Top));
        }
        if (c.sizes) {
            EXPECT_EQ(sizes[0].LParam, MakeLParam(c.to.Width(), c.to.Height()));
        }
    }
}

// Resizing a form from the program tells it of the new size only, as the
// window system does; moving it tells it of the move only.
TEST_F(RealGeometry, ResizingAFormIsNotAMove)
{
    ShownForm f;
    Hook hook(f.form.get());

    // The bounds take in the frame while WM_SIZE carries the client area, so the check below uses
    // ClientWidth and ClientHeight, not the new Width and Height.
    f.form->SetBounds(f.form->Left(), f.form->Top(), f.form->Width() + 30, f.form->Height() + 10);
    EXPECT_TRUE(hook.Seen(WM_MOVE).empty());
    ASSERT_EQ(hook.Seen(WM_SIZE).size(), 1u);
    EXPECT_EQ(hook.Seen(WM_SIZE)[0].LParam, MakeLParam(f.form->ClientWidth(), f.form->ClientHeight()));

    hook.log.clear();
    f.form->SetLeft(f.form->Left() + 5);
    EXPECT_EQ(hook.Seen(WM_MOVE).size(), 1u);
    EXPECT_TRUE(hook.Seen(WM_SIZE).empty());
}

TEST_F(RealGeometry, LayoutMovesAndSizesReachWindowProc)
{
    ShownForm f;
    auto* right = new TPanel(f.form.get());
    right->SetParent(f.form.get());
    right->SetWidth(50);
    right->SetAlign(alRight);
    f.panel->SetAlign(alClient);
    // The hooks go on after the alignment is set, so their logs leave out the messages of that
    // first layout.
    Hook rightHook(right);
    Hook clientHook(f.panel);

    f.form->SetWidth(f.form->Width() + 40);
    // Read after the resize, as the expected values follow from it: with a client width of 440,
    // right would lie at 390 and the other panel would be 390 wide.
    const int clientWidth = f.form->ClientWidth();
    const int clientHeight = f.form->ClientHeight();

    auto rightMoves = rightHook.Seen(WM_MOVE);
    ASSERT_FALSE(rightMoves.empty());
    // Only the last message is compared, since a layout may pass through other positions on its
    // way.
    EXPECT_EQ(rightMoves.back().LParam, MakeLParam(clientWidth - 50, 0));
    EXPECT_EQ(right->Left(), clientWidth - 50);
    auto clientSizes = clientHook.Seen(WM_SIZE);
    ASSERT_FALSE(clientSizes.empty());
    EXPECT_EQ(clientSizes.back().LParam, MakeLParam(clientWidth - 50, clientHeight));
    EXPECT_EQ(f.panel->Width(), clientWidth - 50);
}

TEST_F(RealGeometry, AWindowMoveOfTheFormReachesItsWindowProcInScreenCoordinates)
{
    ShownForm f;
    Hook hook(f.form.get());
    QWidget* top = TopLevelWidgetOf(f.form.get());
    const QPoint frameTo = top->frameGeometry().topLeft() + QPoint(33, 21);

    // As the window manager would: the window system moves the frame.
    top->windowHandle()->setFramePosition(frameTo);
    // The request goes to the window system and the answer comes back as an event, so the test has
    // to wait for it.
    ASSERT_TRUE(WaitUntil([&] { return !hook.Seen(WM_MOVE).empty(); }));

    const TPoint origin = f.form->ClientOrigin();
    const QPoint client = f.form->Peer()->ClientWidget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(origin.X, client.x());
    EXPECT_EQ(origin.Y, client.y());
    // The message carries the corner of the client area, while Left and Top below give the corner
    // of the frame. The two differ by the border and title bar where the window has them.
    EXPECT_EQ(hook.Seen(WM_MOVE).back().LParam, MakeLParam(origin.X, origin.Y));
    EXPECT_EQ(f.form->Left(), frameTo.x());
    EXPECT_EQ(f.form->Top(), frameTo.y());
}

TEST_F(RealGeometry, AWindowResizeOfTheFormReachesItsWindowProcAsClientSize)
{
    ShownForm f;
    Hook hook(f.form.get());
    QWidget* top = TopLevelWidgetOf(f.form.get());

    // This size leaves out the frame, so ClientWidth is compared with the widget's width and Width
    // with that of the frame.
    top->windowHandle()->resize(top->size() + QSize(30, 20));
    ASSERT_TRUE(WaitUntil([&] { return !hook.Seen(WM_SIZE).empty(); }));

    EXPECT_EQ(hook.Seen(WM_SIZE).back().LParam, MakeLParam(f.form->ClientWidth(), f.form->ClientHeight()));
    EXPECT_EQ(f.form->ClientWidth(), top->width());
    EXPECT_EQ(f.form->Width(), top->frameGeometry().width());
}
