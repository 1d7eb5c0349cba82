// Layered windows: a picture panel turned into a layered window over a
// control, built the way the overlay engine builds it. What the window shows
// comes from the alpha arithmetic; where the mouse and the focus go comes
// from the transparent style.

#include "TestSupport.h"
#include "WindowServices.h"

#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Graphics.h>
#include <StdCtrls.h>
#include <Windows.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Counts the mouse presses that reach a control's window procedure.
class PressCounter {
public:
    explicit PressCounter(TControl* control) : FControl(control), FSaved(control->WindowProc())
    {
        control->SetWindowProc(TWndMethod::Bind<&PressCounter::Proc>(this));
    }
    ~PressCounter() { FControl->SetWindowProc(FSaved); }
    PressCounter(const PressCounter&) = delete;
    PressCounter& operator=(const PressCounter&) = delete;
    void Proc(TMessage& m)
    {
        if (m.Msg == WM_LBUTTONDOWN)
            ++presses;
        FSaved(m);
    }
    int presses = 0;

private:
    TControl* FControl;
    TWndMethod FSaved;
};

// A shown form with a white control and, on request, a layered picture
// panel over it, made as the engine makes it.
struct Scene {
    Scene()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 80, 500, 400);
        target = new TPanel(form.get());
        target->SetParent(form.get());
        target->SetBevelOuter(bvNone);
        target->SetColor(clWhite);
        target->SetBounds(40, 50, 160, 100);
        target->SetTabStop(true);
        other = new TPanel(form.get());
        other->SetParent(form.get());
        other->SetBounds(300, 50, 100, 100);
        other->SetTabStop(true);
        ShowAndWait(form.get());
    }

    // The engine's sequence: a panel parented to the form holding the
    // picture, the form's extended style plus layered (and transparent),
    // to the desktop and back, the alpha, and placed on the control's
    // client origin in screen coordinates.
    void Overlay(BYTE alpha, bool transparent = true, TColor pictureColour = clRed)
    {
        overlay = new TPanel(form.get());
        overlay->SetParent(form.get());
        overlay->SetBevelOuter(bvNone);
        overlay->SetBevelWidth(0);
        overlay->SetColor(clWhite);
        overlay->SetBounds(0, 0, target->Width(), target->Height());
        overlay->SetDoubleBuffered(true);
        picture = new TImage(form.get());
        TBitmap bitmap;
        bitmap.SetSize(target->Width(), target->Height(), pictureColour);
        picture->Picture()->SetGraphic(&bitmap);
        picture->SetParent(overlay);
        picture->SetBounds(0, 0, overlay->Width(), overlay->Height());
        overlay->SetCaption("overlay");

        LONG style = (GetWindowLongA(form->Handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW;
        SetWindowLongA(overlay->Handle(), GWL_EXSTYLE, style);
        SetParent(overlay->Handle(), GetDesktopWindow());
        LONG layered = WS_EX_LAYERED | (transparent ? WS_EX_TRANSPARENT : 0);
        SetWindowLongA(overlay->Handle(), GWL_EXSTYLE, GetWindowLongA(overlay->Handle(), GWL_EXSTYLE) | layered);
        SetLayeredWindowAttributes(overlay->Handle(), 0, alpha, LWA_ALPHA);
        overlay->Refresh();
        SetParent(overlay->Handle(), form->Handle());
        Place();
        overlay->Repaint();
    }

    void Place()
    {
        overlay->SetLeft(target->ClientOrigin().X);
        overlay->SetTop(target->ClientOrigin().Y);
    }

    QColor PixelAtCentre() { return PixelAt(GrabWindow(form.get()), form.get(), ScreenCentreOf(target)); }

    std::unique_ptr<TForm> form;
    TPanel* target;
    TPanel* other;
    TPanel* overlay = nullptr;
    TImage* picture = nullptr;
};

void ExpectNear(const QColor& actual, const QColor& expected, int tolerance)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << actual.name().toStdString();
}

} // namespace

class Layered : public WindowCheckedTest {};

TEST_F(Layered, TheOverlayIsAnOwnedTopLevelWindowOnTheControl)
{
    Scene s;
    s.Overlay(127);
    HWND h = s.overlay->Handle();

    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW),
              WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetParent(h), s.form->Handle());
    // Left/Top of the owned window are screen coordinates.
    EXPECT_EQ(s.overlay->Left(), s.target->ClientOrigin().X);
    EXPECT_EQ(s.overlay->Top(), s.target->ClientOrigin().Y);
    EXPECT_EQ(s.overlay->ClientOrigin().X, s.target->ClientOrigin().X);
    EXPECT_EQ(s.overlay->ClientOrigin().Y, s.target->ClientOrigin().Y);
    TRect r{};
    ASSERT_EQ(GetWindowRect(h, &r), 1);
    EXPECT_EQ(r.Left, s.target->ClientOrigin().X);
    EXPECT_EQ(r.Top, s.target->ClientOrigin().Y);
    EXPECT_EQ(r.Width(), s.target->Width());
    EXPECT_EQ(r.Height(), s.target->Height());
    EXPECT_EQ(IsWindowVisible(h), 1);
    // The picture is still a child of the overlay panel.
    EXPECT_EQ(s.picture->Parent(), s.overlay);
    EXPECT_EQ(WidgetOf(s.picture)->parentWidget(), WidgetOf(s.overlay));
}

class LayeredPixels : public WindowCheckedTest, public ::testing::WithParamInterface<int> {};

// Pure red at alpha a over white: red stays 255, green and blue are
// 255 * (255 - a) / 255.
TEST_P(LayeredPixels, ThePictureIsBlendedOverTheControlAtTheAlpha)
{
    const int alpha = GetParam();
    Scene s;
    ASSERT_EQ(s.PixelAtCentre(), QColor(255, 255, 255));

    s.Overlay(static_cast<BYTE>(alpha));

    const QColor expected(255, Blend(0, 255, alpha), Blend(0, 255, alpha));
    const QImage grab = GrabWindow(s.form.get());
    const TPoint o = s.target->ClientOrigin();
    const TPoint points[] = {ScreenCentreOf(s.target), o, {o.X + s.target->Width() - 1, o.Y + s.target->Height() - 1}};
    for (TPoint p : points) {
        SCOPED_TRACE(testing::Message() << "at " << p.X << "," << p.Y);
        const QColor actual = PixelAt(grab, s.form.get(), p);
        // The ends of the range are exact: fully opaque or not drawn at all.
        if (alpha == 0 || alpha == 255)
            EXPECT_EQ(actual, expected) << actual.name().toStdString();
        else
            ExpectNear(actual, expected, 1);
    }
    // Just outside the control the form's face is untouched.
    EXPECT_EQ(PixelAt(grab, s.form.get(), TPoint{o.X - 1, o.Y - 1}), Rgb(clBtnFace));
    EXPECT_EQ(PixelAt(grab, s.form.get(), TPoint{o.X + s.target->Width(), o.Y + s.target->Height()}),
              Rgb(clBtnFace));
}

INSTANTIATE_TEST_SUITE_P(Alpha, LayeredPixels, ::testing::Values(127, 255, 0, 55, 200),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Alpha" + std::to_string(param.param);
                         });

TEST_F(Layered, ChangingTheAlphaRecomposesWithoutARepaintRequest)
{
    Scene s;
    s.Overlay(127);
    ExpectNear(s.PixelAtCentre(), QColor(255, 128, 128), 1);

    ASSERT_EQ(SetLayeredWindowAttributes(s.overlay->Handle(), 0, 200, LWA_ALPHA), 1);
    ExpectNear(s.PixelAtCentre(), QColor(255, Blend(0, 255, 200), Blend(0, 255, 200)), 1);

    // Layered but not yet given an alpha draws nothing.
    SetWindowLongA(s.overlay->Handle(), GWL_EXSTYLE, GetWindowLongA(s.overlay->Handle(), GWL_EXSTYLE) & ~WS_EX_LAYERED);
    SetWindowLongA(s.overlay->Handle(), GWL_EXSTYLE, GetWindowLongA(s.overlay->Handle(), GWL_EXSTYLE) | WS_EX_LAYERED);
    EXPECT_EQ(s.PixelAtCentre(), QColor(255, 255, 255));
}

TEST_F(Layered, TheControlShowsThroughWhatItPaintsItself)
{
    Scene s;
    s.target->SetColor(clNavy);
    s.Overlay(127, true, clYellow);
    const QColor under = Rgb(clNavy);
    ExpectNear(s.PixelAtCentre(),
               QColor(Blend(255, under.red(), 127), Blend(255, under.green(), 127), Blend(0, under.blue(), 127)), 1);

    // A change of the control below shows through at once.
    s.target->SetColor(clWhite);
    ExpectNear(s.PixelAtCentre(), QColor(255, 255, Blend(0, 255, 127)), 1);
}

// An owned window keeps its place on screen when its owner moves; whoever
// placed it places it again.
TEST_F(Layered, TheOverlayStaysOnScreenWhenTheFormMovesUntilPlacedAgain)
{
    Scene s;
    s.Overlay(255);
    TRect before{};
    GetWindowRect(s.overlay->Handle(), &before);
    QWindow* window = TopLevelWindowOf(s.form.get());
    const QPoint frame = window->framePosition();

    window->setFramePosition(frame + QPoint(30, 20));
    ASSERT_TRUE(WaitUntil([&] { return s.form->Left() == frame.x() + 30; }));

    TRect after{};
    GetWindowRect(s.overlay->Handle(), &after);
    EXPECT_EQ(after.Left, before.Left);
    EXPECT_EQ(after.Top, before.Top);
    EXPECT_EQ(s.overlay->Left(), before.Left);
    // The control moved away from under the overlay...
    const TPoint o = s.target->ClientOrigin();
    EXPECT_EQ(PixelAt(GrabWindow(s.form.get()), s.form.get(), TPoint{o.X + s.target->Width() - 5, o.Y + s.target->Height() - 5}),
              QColor(255, 255, 255));
    // ...until the overlay is placed on it again.
    s.Place();
    EXPECT_EQ(s.PixelAtCentre(), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(GrabWindow(s.form.get()), s.form.get(), TPoint{o.X + s.target->Width() - 5, o.Y + s.target->Height() - 5}),
              QColor(255, 0, 0));
}

// ---- Mouse and focus ------------------------------------------------------------

class LayeredInput : public WindowCheckedTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LayeredInput, AClickGoesThroughATransparentOverlayOnly)
{
    const bool transparent = GetParam();
    Scene s;
    s.Overlay(127, transparent);
    PressCounter target(s.target), overlay(s.overlay), picture(s.picture);

    ClickAt(s.form.get(), ScreenCentreOf(s.target));

    if (transparent) {
        EXPECT_EQ(target.presses, 1);
        EXPECT_EQ(overlay.presses + picture.presses, 0);
    } else {
        EXPECT_EQ(target.presses, 0);
        // The picture or the panel holding it; the window is the overlay.
        EXPECT_GE(overlay.presses + picture.presses, 1);
    }
    EXPECT_EQ(WindowFromPoint(ScreenCentreOf(s.target)), transparent ? s.target->Handle() : s.overlay->Handle());
    // Beside the overlay, the form's own hit-testing is unchanged.
    EXPECT_EQ(WindowFromPoint(ScreenCentreOf(s.other)), s.other->Handle());
}

INSTANTIATE_TEST_SUITE_P(Style, LayeredInput, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Transparent" : "Opaque";
                         });

TEST_F(Layered, ATransparentOverlayNeverTakesTheFocus)
{
    Scene s;
    s.Overlay(127);
    // Even a tab stop: the transparent style wins.
    s.overlay->SetTabStop(true);
    QWidget* overlayWidget = WidgetOf(s.overlay);
    auto inOverlay = [&](QWidget* w) { return w && (w == overlayWidget || overlayWidget->isAncestorOf(w)); };

    EXPECT_FALSE(s.overlay->CanFocus());
    EXPECT_THROW(s.overlay->SetFocus(), EInvalidOperation);
    for (QWidget* w : overlayWidget->findChildren<QWidget*>())
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(overlayWidget->focusPolicy(), Qt::NoFocus);

    // Tabbing round the form through its window never lands on the overlay.
    s.target->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return s.target->Focused(); }));
    std::vector<QWidget*> visited;
    for (int i = 0; i < 6; ++i) {
        PressKey(s.form.get(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
        EXPECT_FALSE(inOverlay(QApplication::focusWidget()));
    }
    // The tab chain did move between the two controls.
    EXPECT_NE(std::find(visited.begin(), visited.end(), WidgetOf(s.other)), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), WidgetOf(s.target)), visited.end());

    // A click through it leaves the focus where it was or on the control.
    ClickAt(s.form.get(), ScreenCentreOf(s.target));
    EXPECT_FALSE(inOverlay(QApplication::focusWidget()));

    // Dropping the transparent style makes it focusable again.
    SetWindowLongA(s.overlay->Handle(), GWL_EXSTYLE, GetWindowLongA(s.overlay->Handle(), GWL_EXSTYLE) & ~WS_EX_TRANSPARENT);
    EXPECT_TRUE(s.overlay->CanFocus());
    EXPECT_EQ(overlayWidget->focusPolicy(), Qt::StrongFocus);
}

// ---- A new alpha blends what the window keeps -----------------------------------

namespace {

// Counts the paints a widget receives, and its moves.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : FWidget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (FWidget)
            FWidget->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        moves += event->type() == QEvent::Move;
        return false;
    }
    int paints = 0;
    int moves = 0;

private:
    QPointer<QWidget> FWidget;
};

// The engine's opacity step: the new alpha, then a repaint of the overlay and
// of its picture.
void Step(Scene& s, BYTE alpha)
{
    ASSERT_EQ(SetLayeredWindowAttributes(s.overlay->Handle(), 0, alpha, LWA_ALPHA), 1);
    s.overlay->Repaint();
    s.picture->Repaint();
}

// Every pixel of the overlay's area (one in seven each way) is the picture
// blended at the alpha over what the form shows there without the overlay.
void ExpectBlendedOverWhatLiesBelow(Scene& s, TColor picture, int alpha)
{
    const QImage composed = GrabWindow(s.form.get());
    s.overlay->SetVisible(false);
    const QImage below = GrabWindow(s.form.get());
    s.overlay->SetVisible(true);
    ProcessEvents();
    QWidget* top = TopLevelWidgetOf(s.form.get());
    TRect r{};
    ASSERT_EQ(GetWindowRect(s.overlay->Handle(), &r), 1);
    const QColor p = Rgb(picture);
    int checked = 0;
    for (int y = r.Top; y < r.Bottom; y += 7) {
        for (int x = r.Left; x < r.Right; x += 7) {
            const QPoint at = top->mapFromGlobal(QPoint(x, y));
            if (!composed.valid(at))
                continue;
            const QColor b = below.pixelColor(at), got = composed.pixelColor(at);
            const QColor expected(Blend(p.red(), b.red(), alpha), Blend(p.green(), b.green(), alpha),
                                  Blend(p.blue(), b.blue(), alpha));
            if (std::abs(got.red() - expected.red()) > 1 || std::abs(got.green() - expected.green()) > 1 ||
                std::abs(got.blue() - expected.blue()) > 1) {
                ADD_FAILURE() << "at " << x << "," << y << " got " << got.name().toStdString() << ", expected "
                              << expected.name().toStdString() << " (below " << b.name().toStdString() << ")";
                return;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

struct ShowThroughCase {
    const char* name;
    // Made before the overlay: what lies under it.
    void (*prepare)(Scene&);
    // Between two opacity steps.
    void (*change)(Scene&);
    // The picture's colour after the change.
    TColor picture;
};

void PrintTo(const ShowThroughCase& c, std::ostream* os) { *os << c.name; }

void Nothing(Scene&) {}

TMemo* MemoOverTheControl(Scene& s)
{
    auto* memo = new TMemo(s.form.get());
    memo->SetParent(s.form.get());
    memo->SetBounds(s.target->Left(), s.target->Top(), s.target->Width(), s.target->Height());
    memo->SetName("Memo");
    return memo;
}

TMemo* MemoOf(Scene& s) { return static_cast<TMemo*>(s.form->FindComponent("Memo")); }

const ShowThroughCase kShowThroughCases[] = {
    {"TheControlBelowChangesItsColour", Nothing, [](Scene& s) { s.target->SetColor(clNavy); }, clRed},
    {"TextIsTypedIntoAMemoBelow", [](Scene& s) { MemoOverTheControl(s); },
     [](Scene& s) {
         MemoOf(s)->SetFocus();
         ProcessEvents();
         for (int i = 0; i < 6; ++i)
             PressKey(s.form.get(), Qt::Key_W, Qt::NoModifier, QStringLiteral("W"));
         ASSERT_EQ(MemoOf(s)->Text(), "WWWWWW");
     },
     clRed},
    {"TheOverlaysPictureChanges", Nothing,
     [](Scene& s) {
         TBitmap bitmap;
         bitmap.SetSize(s.target->Width(), s.target->Height(), clLime);
         s.picture->Picture()->SetGraphic(&bitmap);
     },
     clLime},
    {"TheFormGrows", Nothing, [](Scene& s) { s.form->SetWidth(s.form->Width() + 60); }, clRed},
    {"TheOverlayGoesOverAnotherControlAndBack", Nothing,
     [](Scene& s) {
         s.overlay->SetLeft(s.other->ClientOrigin().X);
         s.overlay->SetTop(s.other->ClientOrigin().Y);
         ProcessEvents();
         s.target->SetColor(clTeal);
         s.Place();
     },
     clRed},
    {"TheOverlayLosesTheLayeredStyleAndGetsItBack", Nothing,
     [](Scene& s) {
         const HWND h = s.overlay->Handle();
         SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) & ~WS_EX_LAYERED);
         ProcessEvents();
         s.target->SetColor(clMaroon);
         ProcessEvents();
         SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_LAYERED);
         SetLayeredWindowAttributes(h, 0, 90, LWA_ALPHA);
         s.overlay->Repaint();
     },
     clRed},
};

// One opacity step paints the overlay's content once and nothing below it.
void ExpectAStepPaintsOnlyTheContent(Scene& s)
{
    PaintCounter below(WidgetOf(s.target)), form(TopLevelWidgetOf(s.form.get())), picture(WidgetOf(s.picture));

    Step(s, 100);
    ProcessEvents();

    EXPECT_EQ(below.paints, 0);
    EXPECT_EQ(form.paints, 0);
    // The overlay's repaint and its picture's share one paint of the content.
    EXPECT_EQ(picture.paints, 1);
    ExpectBlendedOverWhatLiesBelow(s, clRed, 100);
}

struct PartialPaintCase {
    const char* name;
    // Parts of the scene repainted, one after the other, before the step
    // (rectangles in the widget's own coordinates).
    std::vector<std::pair<QWidget* (*)(Scene&), QRect>> repaints;
};

void PrintTo(const PartialPaintCase& c, std::ostream* os) { *os << c.name; }

QWidget* ControlBelow(Scene& s) { return WidgetOf(s.target); }
QWidget* OverlayWidget(Scene& s) { return WidgetOf(s.overlay); }

// Each paint under the overlay shows only a part of what lies below; what the
// window keeps of it must still cover all of the window.
const PartialPaintCase kPartialPaintCases[] = {
    {"APartOfTheControlBelow", {{ControlBelow, QRect(20, 10, 30, 25)}}},
    {"TwoPartsOfTheControlBelowInTurn", {{ControlBelow, QRect(5, 5, 40, 20)}, {ControlBelow, QRect(90, 60, 50, 30)}}},
    {"APartOfTheOverlayItself", {{OverlayWidget, QRect(60, 40, 30, 30)}}},
};

} // namespace

TEST_F(Layered, AnOpacityStepPaintsTheWindowOnceAndNothingBelowIt)
{
    Scene s;
    s.Overlay(127);
    ProcessEvents();
    ExpectAStepPaintsOnlyTheContent(s);
}

class LayeredAfterPartialPaint : public WindowCheckedTest, public ::testing::WithParamInterface<PartialPaintCase> {};

TEST_P(LayeredAfterPartialPaint, AnOpacityStepStillPaintsNothingBelowTheWindow)
{
    Scene s;
    s.Overlay(127);
    ProcessEvents();
    for (const auto& [widgetOf, rect] : GetParam().repaints) {
        PaintCounter painted(widgetOf(s));
        widgetOf(s)->update(rect);
        ProcessEvents();
        ASSERT_GT(painted.paints, 0);
    }
    ExpectAStepPaintsOnlyTheContent(s);
}

INSTANTIATE_TEST_SUITE_P(Repainted, LayeredAfterPartialPaint, ::testing::ValuesIn(kPartialPaintCases),
                         [](const ::testing::TestParamInfo<PartialPaintCase>& param) { return param.param.name; });

// A window raised above the one whose alpha changes is not painted over: the
// step leaves the overlap as the upper window shows it.
TEST_F(Layered, AnOpaqueLayeredWindowAboveKeepsItsPlaceWhenTheOneBelowChanges)
{
    Scene s;
    s.Overlay(127);
    TPanel* lower = s.overlay;
    TImage* lowerPicture = s.picture;
    s.Overlay(255, true, clLime);
    TPanel* upper = s.overlay;
    // Over the lower one's bottom right quarter, and the form beside it.
    const TPoint o = s.target->ClientOrigin();
    upper->SetLeft(o.X + 80);
    upper->SetTop(o.Y + 50);
    ProcessEvents();
    s.overlay = lower;
    s.picture = lowerPicture;

    for (int alpha : {60, 200}) {
        SCOPED_TRACE(alpha);
        Step(s, static_cast<BYTE>(alpha));
        const QImage grab = GrabWindow(s.form.get());
        EXPECT_EQ(PixelAt(grab, s.form.get(), TPoint{o.X + 120, o.Y + 75}), QColor(0, 255, 0)) << "the overlap";
        EXPECT_EQ(PixelAt(grab, s.form.get(), TPoint{o.X + 81, o.Y + 51}), QColor(0, 255, 0)) << "the overlap";
        EXPECT_EQ(PixelAt(grab, s.form.get(), TPoint{o.X + 200, o.Y + 75}), QColor(0, 255, 0)) << "the upper alone";
        ExpectNear(PixelAt(grab, s.form.get(), TPoint{o.X + 40, o.Y + 25}),
                   QColor(255, Blend(0, 255, alpha), Blend(0, 255, alpha)), 1);
    }
}

// A step composed from what the window keeps and a paint of the whole window
// by the toolkit give the very same pixels, whatever the alpha.
TEST_F(Layered, AComposedStepLooksExactlyLikeAFullPaint)
{
    Scene s;
    s.target->SetColor(clTeal);
    s.Overlay(127, true, clYellow);
    for (int alpha : {1, 77, 128, 200, 254}) {
        SCOPED_TRACE(alpha);
        Step(s, static_cast<BYTE>(alpha));
        const QImage composed = GrabWindow(s.form.get());
        s.overlay->Invalidate();
        const QImage painted = GrabWindow(s.form.get());
        EXPECT_TRUE(composed == painted);
    }
}

// A layered window's content is painted at its surface's device pixel ratio:
// at full alpha its caption is, pixel for pixel, a plain panel's caption.
// (The places are whole device pixels at the ratios the suite runs at.)
TEST_F(Layered, ItsContentIsAsSharpAsThatOfAPlainWindow)
{
    Scene s;
    s.target->SetBounds(40, 48, 160, 100);
    s.Overlay(255);
    s.picture->SetVisible(false);
    auto* plain = new TPanel(s.form.get());
    plain->SetParent(s.form.get());
    plain->SetBevelOuter(bvNone);
    plain->SetBevelWidth(0);
    plain->SetColor(clWhite);
    plain->SetCaption("overlay");
    plain->SetBounds(240, 200, s.overlay->Width(), s.overlay->Height());
    s.overlay->Repaint();

    const QImage pixels = GrabWindowPixels(s.form.get());
    const qreal ratio = pixels.devicePixelRatio();
    QWidget* top = TopLevelWidgetOf(s.form.get());
    const auto deviceRect = [&](TControl* c) {
        TRect r{};
        GetWindowRect(static_cast<TWinControl*>(c)->Handle(), &r);
        const QPoint at = top->mapFromGlobal(QPoint(r.Left, r.Top));
        return QRect(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)),
                     QSize(qRound(r.Width() * ratio), qRound(r.Height() * ratio)));
    };
    const QImage layered = pixels.copy(deviceRect(s.overlay)), reference = pixels.copy(deviceRect(plain));
    ASSERT_EQ(layered.size(), reference.size());
    int text = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const QColor want = reference.pixelColor(x, y), got = layered.pixelColor(x, y);
            text += want != QColor(Qt::white);
            if (std::abs(got.red() - want.red()) > 1 || std::abs(got.green() - want.green()) > 1 ||
                std::abs(got.blue() - want.blue()) > 1) {
                ADD_FAILURE() << "at device pixel " << x << "," << y << " of the caption: got "
                              << got.name().toStdString() << ", a plain panel shows " << want.name().toStdString()
                              << " (device pixel ratio " << ratio << ")";
                return;
            }
        }
    }
    EXPECT_GT(text, 20) << "the caption was not drawn";
}

class LayeredShowThrough : public WindowCheckedTest, public ::testing::WithParamInterface<ShowThroughCase> {};

// Whatever changes between two steps, the second one blends the picture as
// it is now over what lies below now.
TEST_P(LayeredShowThrough, TheNextStepBlendsWhatIsThereNow)
{
    const ShowThroughCase& c = GetParam();
    Scene s;
    c.prepare(s);
    s.Overlay(127);
    Step(s, 120);
    ExpectBlendedOverWhatLiesBelow(s, clRed, 120);

    c.change(s);
    ProcessEvents();
    Step(s, 100);
    ExpectBlendedOverWhatLiesBelow(s, c.picture, 100);
}

INSTANTIATE_TEST_SUITE_P(Changes, LayeredShowThrough, ::testing::ValuesIn(kShowThroughCases),
                         [](const ::testing::TestParamInfo<ShowThroughCase>& param) { return param.param.name; });

// ---- A form that moves with its overlays -----------------------------------------

class LayeredFormMove : public WindowCheckedTest, public ::testing::WithParamInterface<bool> {};

// The overlay keeps its place on the screen until its program places it
// again; placed back at once, it never moved on the form, and nothing is
// painted again. A WM_MOVE handled inside the form's changes none of that.
TEST_P(LayeredFormMove, AFormMovedWithItsOverlaysPutBackAtOncePaintsNothingAgain)
{
    Scene s;
    s.Overlay(128);
    ProcessEvents();
    TRect before{};
    ASSERT_EQ(GetWindowRect(s.overlay->Handle(), &before), 1);
    PaintCounter below(WidgetOf(s.target)), overlay(WidgetOf(s.overlay)), form(TopLevelWidgetOf(s.form.get()));
    const QColor centre = s.PixelAtCentre();
    // Puts the overlay back on its control whenever the form reports a move,
    // as the engine does, noting where the overlay was on the screen by then;
    // in the second case it first sends another window a WM_MOVE of its own.
    TRect seen{};
    int moves = 0;
    {
        MoveHandler handler(s.form.get(), [&] {
            GetWindowRect(s.overlay->Handle(), &seen);
            if (GetParam())
                s.other->Perform(WM_MOVE);
            s.Place();
        });
        QWindow* window = TopLevelWindowOf(s.form.get());
        const QPoint frame = window->framePosition();
        window->setFramePosition(frame + QPoint(30, 20));
        ASSERT_TRUE(WaitUntil([&] { return s.form->Left() == frame.x() + 30; }));
        ProcessEvents();
        moves = handler.moves;
    }

    ASSERT_GT(moves, 0);
    EXPECT_EQ(seen.Left, before.Left);
    EXPECT_EQ(seen.Top, before.Top);
    TRect after{};
    GetWindowRect(s.overlay->Handle(), &after);
    EXPECT_EQ(after.Left, before.Left + 30);
    EXPECT_EQ(after.Top, before.Top + 20);
    EXPECT_EQ(below.paints, 0);
    EXPECT_EQ(overlay.paints, 0);
    EXPECT_EQ(overlay.moves, 0);
    EXPECT_EQ(form.paints, 0);
    EXPECT_EQ(s.PixelAtCentre(), centre);
}

INSTANTIATE_TEST_SUITE_P(Handler, LayeredFormMove, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "TellsAnotherWindowFirst" : "PutsBackAtOnce";
                         });

// ---- Parenting to the desktop -------------------------------------------------

namespace {

// Records every window other than the allowed one that is shown.
class ShownWindows : public QObject {
public:
    explicit ShownWindows(QWidget* allowed) : FAllowed(allowed) { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* w = static_cast<QWidget*>(object);
            if (w->isWindow() && w != FAllowed)
                shown.push_back(w);
        }
        return false;
    }
    std::vector<QWidget*> shown;

private:
    QWidget* FAllowed;
};

int VisibleTopLevels()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            ++n;
    return n;
}

} // namespace

TEST_F(Layered, AWindowParentedToTheDesktopAndBackAtOnceNeverAppearsOnItsOwn)
{
    Scene s;
    ProcessEvents();
    ASSERT_EQ(VisibleTopLevels(), 1);
    ShownWindows watch(TopLevelWidgetOf(s.form.get()));

    // A plain window, and the engine's layered overlay (which goes through
    // the desktop twice).
    HWND plain = s.other->Handle();
    ASSERT_EQ(SetParent(plain, GetDesktopWindow()), s.form->Handle());
    ASSERT_EQ(SetParent(plain, s.form->Handle()), GetDesktopWindow());
    s.Overlay(127);
    s.Overlay(127);
    ProcessEvents();
    ProcessEvents();

    EXPECT_TRUE(watch.shown.empty());
    EXPECT_EQ(VisibleTopLevels(), 1);
    EXPECT_FALSE(WidgetOf(s.other)->isWindow());
    EXPECT_TRUE(WidgetOf(s.other)->isVisible());
    EXPECT_EQ(WidgetOf(s.other)->parentWidget(), s.form->Peer()->ClientWidget());
}

TEST_F(Layered, AWindowLeftOnTheDesktopAppearsOnItsOwnWhenTheLoopTurns)
{
    Scene s;
    ShownWindows watch(TopLevelWidgetOf(s.form.get()));
    HWND plain = s.other->Handle();
    const TPoint screen = s.other->ClientOrigin();

    ASSERT_EQ(SetParent(plain, GetDesktopWindow()), s.form->Handle());
    EXPECT_TRUE(watch.shown.empty());
    ProcessEvents();

    ASSERT_EQ(watch.shown.size(), 1u);
    EXPECT_EQ(watch.shown[0], WidgetOf(s.other));
    EXPECT_EQ(VisibleTopLevels(), 2);
    EXPECT_EQ(GetParent(plain), 0u);
    // Its Left/Top now count from the screen's corner.
    s.other->SetBounds(screen.X, screen.Y, 100, 100);
    EXPECT_EQ(WidgetOf(s.other)->geometry().topLeft(), QPoint(screen.X, screen.Y));
}

// ---- Assistive technology ------------------------------------------------------

namespace {

// What the accessibility tree holds under a widget, depth first.
void CollectAccessible(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& out)
{
    out.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            CollectAccessible(child, out);
}

// A control's widget or one inside it, or the form's client area: not a
// helper of the window services.
bool BelongsToAControl(QWidget* widget, TForm* form)
{
    if (widget == form->Peer()->ClientWidget())
        return true;
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (auto* carrier = dynamic_cast<CarrierBase*>(w); carrier && carrier->peer)
            return true;
    return false;
}

// The object a screen reader finds at a screen point: point look-ups from the
// window down, as far as they go.
QAccessibleInterface* AccessibleAt(QAccessibleInterface* root, TPoint p)
{
    QAccessibleInterface* at = root;
    while (QAccessibleInterface* child = at->childAt(p.X, p.Y))
        at = child;
    return at;
}

} // namespace

TEST_F(Layered, StaysOutOfTheAccessibilityTreeAndOfPointLookUpsWhileTheControlBelowStaysIn)
{
    Scene s;
    s.target->SetCaption("below");
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(TopLevelWidgetOf(s.form.get()));
    ASSERT_NE(window, nullptr);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(WidgetOf(s.target));
    // Before and after the panel becomes a layered window, and once its alpha
    // changes: neither it, its picture nor a helper of the window services
    // may show up, and the point at the control's centre is the control's.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step == 1)
            s.Overlay(127);
        if (step == 2)
            SetLayeredWindowAttributes(s.overlay->Handle(), 0, 200, LWA_ALPHA);
        ProcessEvents();
        std::vector<QAccessibleInterface*> tree;
        CollectAccessible(window, tree);
        EXPECT_NE(std::find(tree.begin(), tree.end(), control), tree.end());
        for (QAccessibleInterface* iface : tree) {
            auto* widget = qobject_cast<QWidget*>(iface->object());
            ASSERT_NE(widget, nullptr);
            EXPECT_TRUE(widget->isWindow() || BelongsToAControl(widget, s.form.get()))
                << "a widget of no control: " << widget->metaObject()->className() << " "
                << widget->objectName().toStdString();
            if (s.overlay) {
                EXPECT_NE(widget, WidgetOf(s.overlay));
                EXPECT_NE(widget, WidgetOf(s.picture));
            }
        }
        EXPECT_EQ(AccessibleAt(window, ScreenCentreOf(s.target)), control);
        EXPECT_EQ(AccessibleAt(window, ScreenCentreOf(s.other)), QAccessible::queryAccessibleInterface(WidgetOf(s.other)));
    }
    // Asked for on its own, the layered window is invisible and empty.
    QAccessibleInterface* overlay = QAccessible::queryAccessibleInterface(WidgetOf(s.overlay));
    EXPECT_TRUE(overlay->state().invisible);
    EXPECT_EQ(overlay->childCount(), 0);
    EXPECT_EQ(overlay->childAt(ScreenCentreOf(s.target).X, ScreenCentreOf(s.target).Y), nullptr);

    // No longer layered, it is an ordinary panel of the form again.
    SetWindowLongA(s.overlay->Handle(), GWL_EXSTYLE, 0);
    SetParent(s.overlay->Handle(), s.form->Handle());
    ProcessEvents();
    std::vector<QAccessibleInterface*> tree;
    CollectAccessible(window, tree);
    EXPECT_NE(std::find(tree.begin(), tree.end(), QAccessible::queryAccessibleInterface(WidgetOf(s.overlay))),
              tree.end());
}
