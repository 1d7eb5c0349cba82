// Screen positions: a control's client origin is where its widget really is
// on screen, and the form's Left/Top/Width/Height are its outer frame.

#include "TestSupport.h"

#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Menus.h>

#include <memory>

namespace {

// Compares the positions the class library reports with those Qt gives for the same widgets, on a
// form with and without a menu bar. Layout builds a form with a panel, a panel inside it and a
// picture inside that. ExpectOriginsMatchTheScreen then checks each level against its widget and
// its parent, and converts a point to the screen and back. The tests apply it before the form is
// shown, after it is shown and after the window moves; the last one checks the client size sent on
// a resize.
QPoint ScreenPos(const TControl* control) { return WidgetOf(control)->mapToGlobal(QPoint(0, 0)); }

QPoint AsQPoint(TPoint p) { return QPoint(p.X, p.Y); }

// The form's frame as the window system reports it: client area inside.
QMargins FrameMargins(TForm* form)
{
    QWidget* top = TopLevelWidgetOf(form);
    QRect f = top->frameGeometry(), g = top->geometry();
    // QRect's right and bottom are one less than left plus width and top plus height. Both
    // rectangles have that offset, so it cancels out in the differences.
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// The offsets differ on each level and axis, so a skipped parent or swapped axes would show. The
// picture lies 30 + 11 + 5 = 46 right of the form's client origin and 40 + 13 + 7 = 60 below it.
struct Layout {
    explicit Layout(bool withMenu)
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(120, 90, 480, 360);
        if (withMenu) {
            auto* menu = new TMainMenu(form.get());
            auto* item = new TMenuItem(form.get());
            item->SetCaption("File");
            menu->Items()->Add(item);
            form->SetMenu(menu);
        }
        direct = new TPanel(form.get());
        direct->SetParent(form.get());
        direct->SetBounds(30, 40, 200, 120);
        nested = new TPanel(form.get());
        nested->SetParent(direct);
        nested->SetBounds(11, 13, 60, 50);
        picture = new TImage(form.get());
        picture->SetParent(nested);
        picture->SetBounds(5, 7, 20, 20);
    }
    // Owns the components below through the class library's ownership, so the plain pointers are
    // valid only while the form lives.
    std::unique_ptr<TForm> form;
    TPanel* direct;
    TPanel* nested;
    TImage* picture;
};

void ExpectOriginsMatchTheScreen(Layout& l)
{
    const TPoint client = l.form->ClientOrigin();
    // Measured at the client widget and not the top-level one, whose origin would lie above the
    // menu bar.
    EXPECT_EQ(AsQPoint(client), l.form->Peer()->ClientWidget()->mapToGlobal(QPoint(0, 0)));
    for (TControl* c : {static_cast<TControl*>(l.direct), static_cast<TControl*>(l.nested),
                        static_cast<TControl*>(l.picture)}) {
        SCOPED_TRACE(c == l.direct ? "panel in the form" : c == l.nested ? "panel in a panel" : "picture in a panel");
        const TPoint origin = c->ClientOrigin();
        EXPECT_EQ(AsQPoint(origin), ScreenPos(c));
        const TPoint parent = c->Parent()->ClientOrigin();
        EXPECT_EQ(origin.X, parent.X + c->Left());
        EXPECT_EQ(origin.Y, parent.Y + c->Top());
        const TPoint inside = c->ClientToScreen(TPoint{3, 4});
        EXPECT_EQ(inside.X, origin.X + 3);
        EXPECT_EQ(inside.Y, origin.Y + 4);
        const TPoint back = c->ScreenToClient(inside);
        EXPECT_EQ(back.X, 3);
        EXPECT_EQ(back.Y, 4);
    }
}

} // namespace

// The parameter says whether the form has a menu bar.
class ClientOrigin : public WindowCheckedTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClientOrigin, MatchesTheWidgetOnScreenOnceShown)
{
    Layout l(GetParam());
    ASSERT_TRUE(ShowAndWait(l.form.get()));
    ExpectOriginsMatchTheScreen(l);

    // The frame: Left/Top/Width/Height are the outer frame, the client area
    // lies inside it, under the menu bar if there is one.
    QWidget* top = TopLevelWidgetOf(l.form.get());
    const QMargins frame = FrameMargins(l.form.get());
    // The client widget's offset inside the window, which is the menu bar's height, or 0 without a
    // menu.
    const int menu = l.form->Peer()->ClientWidget()->y();
    EXPECT_EQ(menu > 0, GetParam());
    EXPECT_EQ(l.form->Left(), 120);
    EXPECT_EQ(l.form->Top(), 90);
    EXPECT_EQ(top->frameGeometry(), QRect(120, 90, 480, 360));
    EXPECT_EQ(l.form->ClientOrigin().X, l.form->Left() + frame.left());
    // The menu bar lies inside Qt's window geometry, so the frame margin does not include it and
    // it is added separately.
    EXPECT_EQ(l.form->ClientOrigin().Y, l.form->Top() + frame.top() + menu);
    EXPECT_EQ(l.form->ClientWidth(), 480 - frame.left() - frame.right());
    EXPECT_EQ(l.form->ClientHeight(), 360 - frame.top() - frame.bottom() - menu);
}

TEST_P(ClientOrigin, FollowsTheFormWhenTheWindowMoves)
{
    Layout l(GetParam());
    ASSERT_TRUE(ShowAndWait(l.form.get()));
    const TPoint before = l.nested->ClientOrigin();
    QWindow* window = TopLevelWindowOf(l.form.get());

    // Moves the window through Qt and not through SetBounds, so the form has to learn its new
    // position from the window: 120 - 17 = 103 and 90 + 25 = 115.
    window->setFramePosition(window->framePosition() + QPoint(-17, 25));
    // The move may arrive later through the event loop, so nothing is read until Left has changed.
    ASSERT_TRUE(WaitUntil([&] { return l.form->Left() == 103; }));

    EXPECT_EQ(l.form->Top(), 115);
    const TPoint after = l.nested->ClientOrigin();
    EXPECT_EQ(after.X, before.X - 17);
    EXPECT_EQ(after.Y, before.Y + 25);
    ExpectOriginsMatchTheScreen(l);
}

// Before the window is shown its frame is not known yet; the origins still
// agree with each other and with where the widgets are.
TEST_P(ClientOrigin, AgreesWithTheWidgetsBeforeTheFormIsShown)
{
    Layout l(GetParam());
    // Creates the window without showing it, so that there are widgets to measure.
    l.form->HandleNeeded();
    ExpectOriginsMatchTheScreen(l);
    EXPECT_GT(l.form->ClientOrigin().X, l.form->Left());
    EXPECT_GT(l.form->ClientOrigin().Y, l.form->Top());
}

TEST_P(ClientOrigin, AResizedFormIsToldItsClientSize)
{
    Layout l(GetParam());
    ASSERT_TRUE(ShowAndWait(l.form.get()));
    std::vector<LPARAM> sizes;
    struct Recorder {
        TWndMethod saved;
        std::vector<LPARAM>* sizes;
        void Proc(TMessage& m)
        {
            if (m.Msg == WM_SIZE)
                sizes->push_back(m.LParam);
            // Passes the message on, so the form still handles its own resize.
            saved(m);
        }
    } recorder{l.form->WindowProc(), &sizes};
    // Installed only after the form is shown, so the sizes sent while showing it are not recorded.
    l.form->SetWindowProc(TWndMethod::Bind<&Recorder::Proc>(&recorder));

    l.form->SetBounds(l.form->Left(), l.form->Top(), 500, 380);
    // Put back before the checks, because a failed ASSERT returns at once. The recorder is
    // destroyed before the form, which would otherwise still call it.
    l.form->SetWindowProc(recorder.saved);

    ASSERT_EQ(sizes.size(), 1u);
    // Width is in the low word and height in the high word. They are the client size, not the 500
    // by 380 of the outer frame.
    EXPECT_EQ(sizes[0], MakeLParam(l.form->ClientWidth(), l.form->ClientHeight()));
    EXPECT_EQ(l.form->ClientWidth(), l.form->Peer()->ClientWidget()->width());
    EXPECT_EQ(l.form->ClientHeight(), l.form->Peer()->ClientWidget()->height());
}

INSTANTIATE_TEST_SUITE_P(Menu, ClientOrigin, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "WithMenu" : "WithoutMenu";
                         });
