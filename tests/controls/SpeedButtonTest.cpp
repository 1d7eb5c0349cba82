// The speed button (TSpeedButton): a button drawn on its parent that never
// takes the focus; buttons with one GroupIndex under one parent acting as
// radio buttons, AllowAllUp, Down in code; flat buttons showing their
// parent; what assistive technology reads; a crisp glyph; readable text.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <Buttons.h>
#include <ExtCtrls.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QToolTip>

#include <string>
#include <vector>

namespace {

class SpeedButtonTest : public FormTest {
protected:
    // The form owns each button, whatever its parent, so a test need not delete them. Group 0
    // makes a plain button. All of them share one click counter, which tells how many clicks there
    // were but not on which button.
    TSpeedButton* MakeButton(TWinControl* parent, const char* name, int left, int group)
    {
        auto* button = new TSpeedButton(form.get());
        button->SetName(name);
        button->SetParent(parent);
        button->SetBounds(left, 10, 40, 30);
        button->SetGroupIndex(group);
        button->OnClick = clicks.Handler();
        return button;
    }

    // The buttons that are down, by name.
    static std::string DownOnes(const std::vector<TSpeedButton*>& buttons)
    {
        // Names come in the order of the list, not in the order pressed, so an expected text such
        // as "B Other" has to follow that order.
        std::string down;
        for (const TSpeedButton* b : buttons)
            if (b->Down())
                down += (down.empty() ? "" : " ") + b->Name();
        return down.empty() ? "(none)" : down;
    }

    // Cut out of a picture of the whole window, so that what lies behind a see-through button is
    // in it. The control's origin is a screen position and is turned into window coordinates
    // first.
    QImage Shown(const TControl* control)
    {
        const QImage grab = GrabWindow(form.get());
        const TPoint origin = control->ClientOrigin();
        const QPoint at = TopLevelWidgetOf(form.get())->mapFromGlobal(QPoint(origin.X, origin.Y));
        return grab.copy(QRect(at, QSize(control->Width(), control->Height())));
    }

    EventCounter clicks;
};

} // namespace

TEST_F(SpeedButtonTest, ButtonsOfOneGroupUnderOneParentActAsRadioButtons)
{
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 100, 300, 60);
    TSpeedButton* a = MakeButton(form.get(), "A", 10, 1);
    TSpeedButton* b = MakeButton(form.get(), "B", 60, 1);
    TSpeedButton* c = MakeButton(form.get(), "C", 110, 1);
    TSpeedButton* other = MakeButton(form.get(), "Other", 160, 2);
    TSpeedButton* plain = MakeButton(form.get(), "Plain", 210, 0);
    // The same index under another parent is another group.
    TSpeedButton* inPanel = MakeButton(panel, "InPanel", 10, 1);
    // This order also fixes the order of names in the table's last column.
    const std::vector<TSpeedButton*> all{a, b, c, other, plain, inPanel};
    ASSERT_TRUE(ShowActive());

    // The steps build on one another: each starts from the state the one before left, so moving or
    // removing a row changes what the later ones should expect.
    const struct {
        const char* step;
        std::function<void()> act;
        const char* down;
    } steps[] = {
        {"click A", [&] { ClickAt(form.get(), ScreenCentreOf(a)); }, "A"},
        {"click B", [&] { ClickAt(form.get(), ScreenCentreOf(b)); }, "B"},
        {"click B again: it stays down", [&] { ClickAt(form.get(), ScreenCentreOf(b)); }, "B"},
        {"the other group", [&] { ClickAt(form.get(), ScreenCentreOf(other)); }, "B Other"},
        {"the panel's group", [&] { ClickAt(form.get(), ScreenCentreOf(inPanel)); }, "B Other InPanel"},
        {"a plain button never stays down", [&] { ClickAt(form.get(), ScreenCentreOf(plain)); }, "B Other InPanel"},
        {"C in code", [&] { c->SetDown(true); }, "C Other InPanel"},
        {"raising C in code is refused", [&] { c->SetDown(false); }, "C Other InPanel"},
        {"all up allowed: C raised by its click", [&] { a->SetAllowAllUp(true); ClickAt(form.get(), ScreenCentreOf(c)); }, "Other InPanel"},
        {"and in code", [&] { b->SetDown(true); b->SetDown(false); }, "Other InPanel"},
        {"the one of another group still stays down", [&] { ClickAt(form.get(), ScreenCentreOf(other)); }, "Other InPanel"},
        {"the down state by Alt and the accelerator", [&] { a->SetCaption("&Apply"); Key(Qt::Key_A, Qt::AltModifier); }, "A Other InPanel"},
    };
    int expectedClicks = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // The label decides whether a click is expected: any step with "code" in its text counts
        // as done by the program. A new row has to be worded accordingly. Of the twelve here three
        // are in code, so nine clicks are counted at the end.
        const bool byUser = std::string(s.step).find("code") == std::string::npos;
        s.act();
        ProcessEvents();
        // All six buttons are listed at each step, so a change in one group that leaks into
        // another shows up.
        EXPECT_EQ(DownOnes(all), s.down);
        if (byUser)
            ++expectedClicks;
        // A click by the user raises OnClick once; Down set in code raises none.
        EXPECT_EQ(clicks.count, expectedClicks);
    }
    // AllowAllUp is the group's: set on A, B and C have it; the other group not.
    EXPECT_TRUE(b->AllowAllUp() && c->AllowAllUp());
    EXPECT_FALSE(other->AllowAllUp());
    // The pressed look is in the pixels: A down differs from B up.
    EXPECT_NE(Shown(a), Shown(b));
    // Leaving the group lets go of the down state.
    a->SetGroupIndex(0);
    // A plain button cannot stay down, so the state must go along with the index.
    EXPECT_FALSE(a->Down());
}

TEST_F(SpeedButtonTest, ItNeverTakesTheFocus)
{
    auto* memo = new TMemo(form.get());
    memo->SetParent(form.get());
    memo->SetBounds(10, 60, 150, 80);
    auto* edit = new TButton(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(200, 60, 75, 25);
    TSpeedButton* button = MakeButton(form.get(), "Speed", 10, 0);
    button->SetCaption("&Bold");
    ASSERT_TRUE(ShowActive());
    // The focus is put somewhere definite first; otherwise "it did not move" could not be told
    // from "nothing had it".
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return memo->Focused(); }));

    ClickAt(form.get(), ScreenCentreOf(button));
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(FocusedControl(), memo);
    // The ampersand in the caption makes Alt+B its accelerator, which has to click the button
    // without moving the focus from the memo.
    Key(Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(clicks.count, 2);
    EXPECT_EQ(FocusedControl(), memo);
    // Tab goes round the windowed controls only.
    for (int i = 0; i < 4; ++i) {
        // Four presses go further than the two windowed controls, so a full round would have met
        // the button if it were a tab stop.
        Key(Qt::Key_Tab, Qt::NoModifier, "\t");
        EXPECT_NE(FocusedControl(), button);
    }
    // Click called by the program does raise OnClick, unlike setting Down.
    button->Click();
    EXPECT_EQ(clicks.count, 3);
    // Disabled, it takes no click.
    button->SetEnabled(false);
    ClickAt(form.get(), ScreenCentreOf(button));
    Key(Qt::Key_B, Qt::AltModifier);
    // Neither the mouse nor the accelerator may reach a disabled button, so the count stays where
    // Click left it.
    EXPECT_EQ(clicks.count, 3);
}

TEST_F(SpeedButtonTest, AssistiveTechnologyReadsAButtonAndAGroupsButtonAsCheckable)
{
    TSpeedButton* plain = MakeButton(form.get(), "Plain", 10, 0);
    // The accessible name is expected without the ampersand, which only marks the accelerator.
    plain->SetCaption("&Print");
    TSpeedButton* left = MakeButton(form.get(), "Left", 60, 3);
    TSpeedButton* right = MakeButton(form.get(), "Right", 110, 3);
    // The grouped buttons have no caption, so the hint has to serve as their name.
    left->SetHint("Align left");
    right->SetHint("Align right");
    ASSERT_TRUE(ShowActive());

    QAccessibleInterface* p = AccessibleOf(plain);
    QAccessibleInterface* l = AccessibleOf(left);
    QAccessibleInterface* r = AccessibleOf(right);
    ASSERT_TRUE(p && l && r);
    EXPECT_EQ(p->role(), QAccessible::PushButton);
    EXPECT_EQ(p->text(QAccessible::Name).toStdString(), "Print");
    EXPECT_EQ(l->text(QAccessible::Name).toStdString(), "Align left");
    // Being checkable depends on the group: with index 0 there is no state to report, with index 3
    // there is.
    EXPECT_FALSE(p->state().checkable);
    EXPECT_FALSE(p->state().focusable);
    EXPECT_TRUE(l->state().checkable);
    EXPECT_FALSE(l->state().checked);

    // Whatever the action is called, it clicks the button: Down as the group says.
    auto act = [](QAccessibleInterface* iface) {
        QAccessibleActionInterface* actions = iface->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_FALSE(actions->actionNames().isEmpty());
        // Takes the first action offered, since its name may differ between a plain and a
        // checkable button.
        actions->doAction(actions->actionNames().first());
    };
    act(l);
    // The click may come only after doAction has returned, so the test waits for the counter
    // before reading Down.
    ASSERT_TRUE(WaitUntil([&] { return clicks.count == 1; }));
    EXPECT_TRUE(left->Down());
    EXPECT_TRUE(l->state().checked);
    act(r);
    ASSERT_TRUE(WaitUntil([&] { return clicks.count == 2; }));
    EXPECT_TRUE(right->Down());
    EXPECT_FALSE(left->Down());
    // The state is asked for again, not kept from before: pressing one button has to clear the
    // check of the other.
    EXPECT_FALSE(l->state().checked);
    EXPECT_TRUE(r->state().checked);
    // Acting on the one that is down leaves it down.
    act(r);
    // Down does not change in this step, so the third click is the only sign that the action was
    // carried out.
    ASSERT_TRUE(WaitUntil([&] { return clicks.count == 3; }));
    EXPECT_TRUE(right->Down());
    EXPECT_TRUE(r->state().checked);
    act(p);
    ASSERT_TRUE(WaitUntil([&] { return clicks.count == 4; }));
    EXPECT_FALSE(plain->Down());
}

TEST_F(SpeedButtonTest, AFlatButtonShowsItsParentUntilItIsDown)
{
    // A colour unlike any button face, so that pixels of the parent are easy to recognise.
    form->SetColor(clTeal);
    TSpeedButton* raised = MakeButton(form.get(), "Raised", 10, 0);
    TSpeedButton* flat = MakeButton(form.get(), "Flat", 60, 5);
    flat->SetFlat(true);
    // Group 5 lets the button stay down at all, and this lets a click raise it again though no
    // other button is in the group.
    flat->SetAllowAllUp(true);
    ASSERT_TRUE(ShowActive());

    const QColor teal(0, 128, 128);
    auto isTeal = [&](const QColor& c) {
        // Each channel may be off by up to 7, which allows for small colour shifts but not for a
        // frame or face.
        return std::abs(c.red() - teal.red()) < 8 && std::abs(c.green() - teal.green()) < 8 && std::abs(c.blue() - teal.blue()) < 8;
    };
    // Its edges too: no frame, the parent all through.
    auto tealShare = [&](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += isTeal(image.pixelColor(x, y)) ? 1 : 0;
        return double(count) / (image.width() * image.height());
    };
    // Exactly 1.0, so even a one-pixel frame line would fail.
    EXPECT_EQ(tealShare(Shown(flat)), 1.0);
    EXPECT_LT(tealShare(Shown(raised)), 0.1) << "a raised button shows its face";
    // Down, it is drawn pressed in, on its face.
    flat->SetDown(true);
    EXPECT_LT(tealShare(Shown(flat)), 0.1);
    // Clicked again it goes up (AllowAllUp), and the parent shows again.
    ClickAt(form.get(), ScreenCentreOf(flat));
    ASSERT_FALSE(flat->Down());
    // The pointer was left on the button by the click, and a flat button may show a frame under
    // it. It is moved away so that the resting look is measured.
    MouseMoveTo(form.get(), TPoint{form->ClientOrigin().X + 300, form->ClientOrigin().Y + 300});
    EXPECT_EQ(tealShare(Shown(flat)), 1.0);
}

TEST_F(SpeedButtonTest, TheGlyphIsCrispAndTheCaptionReadsUnderADarkDesktop)
{
    // The palette belongs to the whole application, so it is kept here and put back at the end;
    // later tests would otherwise run with the dark one.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    TSpeedButton* button = MakeButton(form.get(), "Speed", 10, 0);
    button->SetBounds(10, 10, 90, 40);
    TBitmap glyph;
    // A fuchsia edge one pixel wide surrounds an 8x8 board of alternating red and blue. With
    // neighbours differing at every pixel, smooth scaling would mix them and be visible at once.
    glyph.SetSize(10, 10, clFuchsia);
    for (int y = 1; y < 9; ++y)
        for (int x = 1; x < 9; ++x)
            glyph.SetPixel(x, y, (x + y) % 2 ? clBlue : clRed);
    button->SetGlyph(&glyph);
    button->SetCaption("WW");
    ASSERT_TRUE(ShowActive());

    // At the fractional ratios a glyph pixel does not cover a whole number of device pixels, which
    // is where blurring is most likely.
    for (qreal ratio : {1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QWidget* widget = WidgetOf(button);
        // The picture has device pixels, 113x50 for the 90x40 button at 1.25. The ratio set next
        // makes painting use the button's own units.
        QImage image(QSize(qRound(widget->width() * ratio), qRound(widget->height() * ratio)), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        widget->render(&image);
        image.setDevicePixelRatio(1.0);
        int glyphPixels = 0, blends = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                const bool red = qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
                const bool blue = qBlue(p) > 200 && qGreen(p) < 60 && qRed(p) < 60;
                glyphPixels += red || blue ? 1 : 0;
                // A mix of red and blue has both in it and little green. Fuchsia fits as well, so
                // an edge that was painted instead of left transparent is also caught.
                blends += qRed(p) > 60 && qBlue(p) > 60 && qGreen(p) < std::min(qRed(p), qBlue(p)) / 2 ? 1 : 0;
            }
        EXPECT_EQ(blends, 0);
        // The glyph must have grown and not merely stayed sharp: at 1.25 each side is 10 device
        // pixels, so at least 100 pure ones; at 2.0 it is 256.
        EXPECT_GE(glyphPixels, qRound(8 * ratio) * qRound(8 * ratio));
    }

    const QColor face = Rgb(clBtnFace);
    const QPalette palette = WidgetOf(button)->palette();
    EXPECT_EQ(palette.color(QPalette::Button), face);
    // Checks the colours the widget was given; the pixels are examined separately below, since the
    // drawing might use others.
    EXPECT_GE(ContrastRatio(palette.color(QPalette::ButtonText), face), 4.5);
    const QImage shown = Shown(button);
    // Near the left edge at half height, clear of the centred glyph and caption.
    const QColor background = shown.pixelColor(4, shown.height() / 2);
    QColor darkest = background;
    // Searches the right-hand part, where the caption stands. Strokes have softened edges, so the
    // darkest pixel comes closest to the text's real colour.
    for (int y = 8; y < 32; ++y)
        for (int x = 40; x < 86; ++x)
            if (qGray(shown.pixel(x, y)) < qGray(darkest.rgb()))
                darkest = shown.pixelColor(x, y);
    EXPECT_GE(ContrastRatio(darkest, background), 4.5) << darkest.name().toStdString() << " on "
                                                       << background.name().toStdString();
    QApplication::setPalette(saved);
}

TEST_F(SpeedButtonTest, MouseEventsAndTheToolTipReachTheButtons)
{
    TSpeedButton* speed = MakeButton(form.get(), "Speed", 10, 0);
    auto* push = new TButton(form.get());
    push->SetName("Push");
    push->SetParent(form.get());
    push->SetBounds(80, 10, 75, 25);
    // Both buttons write to one list, which is what makes the order of click and release
    // comparable.
    struct Log {
        std::vector<std::string> lines;
        static std::string Name(TObject* sender) { return static_cast<TComponent*>(sender)->Name(); }
        void Down(TObject* s, TMouseButton, TShiftState, int x, int y)
        {
            lines.push_back(Name(s) + " down " + std::to_string(x) + "," + std::to_string(y));
        }
        void Up(TObject* s, TMouseButton, TShiftState, int, int) { lines.push_back(Name(s) + " up"); }
        void Click(TObject* s) { lines.push_back(Name(s) + " click"); }
    } log;
    for (TControl* c : {static_cast<TControl*>(speed), static_cast<TControl*>(push)}) {
        c->OnMouseDown = TMouseEvent::Bind<&Log::Down>(&log);
        c->OnMouseUp = TMouseEvent::Bind<&Log::Up>(&log);
        c->OnClick = TNotifyEvent::Bind<&Log::Click>(&log);
        // There is no bar in the hint, so the tip must equal all of it, and each button has its
        // own text.
        c->SetHint("Tip of " + c->Name());
        c->SetShowHint(true);
    }
    ASSERT_TRUE(ShowActive());
    // Different points for the two buttons, so coordinates taken from the wrong control would show
    // in the log.
    ClickAt(form.get(), speed->ClientToScreen(TPoint{5, 6}));
    ClickAt(form.get(), push->ClientToScreen(TPoint{7, 8}));
    ProcessEvents();
    // A windowed button clicks while its window handles the release; a speed
    // button once the release is handled.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Speed down 5,6", "Speed up", "Speed click", "Push down 7,8",
                                                   "Push click", "Push up"}));
    for (TControl* c : {static_cast<TControl*>(speed), static_cast<TControl*>(push)}) {
        QWidget* w = WidgetOf(c);
        const QPoint local(w->width() / 2, w->height() / 2);
        QHelpEvent event(QEvent::ToolTip, local, w->mapToGlobal(local));
        QApplication::sendEvent(w, &event);
        // A tip that did not appear gives an empty text, which cannot equal the hint.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(), c->Hint());
        QToolTip::hideText();
    }
}
