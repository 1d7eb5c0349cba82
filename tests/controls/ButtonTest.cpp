// The push button (TButton) driven as a user drives it: clicks by the mouse,
// Space, Enter, its accelerator and code; Enter and Escape anywhere in the
// form reaching the default and the cancel button; its ModalResult ending
// ShowModal; the focus frame and the default look in its pixels; what
// assistive technology reads; readable text under a dark desktop palette.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <Forms.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFontMetrics>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class ButtonTest : public FormTest {
protected:
    template <class T>
    T* Make(const char* name, int left, int top, int width, int height)
    {
        auto* control = new T(form.get());
        control->SetName(name);
        control->SetParent(form.get());
        control->SetBounds(left, top, width, height);
        return control;
    }

    // The control's pixels as shown, one pixel a unit.
    QImage Shown(const TControl* control)
    {
        const QImage grab = GrabWindow(form.get());
        const QWidget* top = TopLevelWidgetOf(form.get());
        const TPoint origin = control->ClientOrigin();
        const QPoint at = top->mapFromGlobal(QPoint(origin.X, origin.Y));
        return grab.copy(QRect(at, QSize(control->Width(), control->Height())));
    }

    // Records the order of the clicks of every button it is given.
    struct ClickLog {
        std::vector<std::string> clicks;
        void Clicked(TObject* sender) { clicks.push_back(static_cast<TComponent*>(sender)->Name()); }
        TNotifyEvent Handler() { return TNotifyEvent::Bind<&ClickLog::Clicked>(this); }
    };
};

} // namespace

TEST_F(ButtonTest, MouseSpaceEnterAcceleratorAndCodeEachClickOnce)
{
    auto* memo = Make<TMemo>("Memo1", 10, 10, 150, 80);
    auto* button = Make<TButton>("Button1", 10, 110, 90, 30);
    button->SetCaption("&Open");
    EventCounter clicks;
    button->OnClick = clicks.Handler();
    ASSERT_TRUE(ShowActive());

    const struct {
        const char* way;
        TWinControl* focus;
        std::function<void()> act;
    } ways[] = {
        {"the mouse", memo, [&] { ClickAt(form.get(), ScreenCentreOf(button)); }},
        {"Space", button, [&] { Key(Qt::Key_Space, Qt::NoModifier, " "); }},
        {"Enter", button, [&] { Key(Qt::Key_Return, Qt::NoModifier, "\r"); }},
        {"Enter on the keypad", button, [&] { Key(Qt::Key_Enter, Qt::KeypadModifier, "\r"); }},
        {"Alt and the accelerator", memo, [&] { Key(Qt::Key_O, Qt::AltModifier); }},
        {"code", memo, [&] { button->Click(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        w.focus->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return w.focus->Focused(); }));
        clicks = EventCounter();
        w.act();
        ProcessEvents();
        EXPECT_EQ(clicks.count, 1);
        EXPECT_EQ(clicks.lastSender, button);
    }
    // The accelerator left the focus where it was; the mouse took it to the button.
    memo->SetFocus();
    Key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(FocusedControl(), memo);
    ClickAt(form.get(), ScreenCentreOf(button));
    EXPECT_EQ(FocusedControl(), button);

    // The letter alone types into the memo; a disabled or hidden button takes nothing.
    clicks = EventCounter();
    memo->SetFocus();
    Key(Qt::Key_O, Qt::NoModifier, "o");
    EXPECT_EQ(memo->Text(), "o");
    button->SetEnabled(false);
    Key(Qt::Key_O, Qt::AltModifier);
    ClickAt(form.get(), ScreenCentreOf(button));
    button->SetEnabled(true);
    button->Hide();
    Key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(clicks.count, 0);
}

TEST_F(ButtonTest, EnterAndEscapeReachTheDefaultAndTheCancelButton)
{
    auto* memo = Make<TMemo>("Memo1", 10, 10, 150, 80);
    auto* bar = Make<TScrollBar>("ScrollBar1", 10, 100, 150, 17);
    auto* other = Make<TButton>("Other", 10, 130, 75, 25);
    auto* ok = Make<TButton>("OK", 100, 130, 75, 25);
    auto* cancel = Make<TButton>("Cancel", 190, 130, 75, 25);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    ClickLog log;
    for (TButton* b : {other, ok, cancel})
        b->OnClick = log.Handler();
    ASSERT_TRUE(ShowActive());

    const struct {
        const char* where;
        TWinControl* focus;
        int key;
        const char* text;
        std::vector<std::string> clicked;
    } cases[] = {
        {"Enter on the scroll bar", bar, Qt::Key_Return, "\r", {"OK"}},
        {"Enter on another button", other, Qt::Key_Return, "\r", {"Other"}},
        {"Enter on the cancel button", cancel, Qt::Key_Return, "\r", {"Cancel"}},
        {"Enter on the default button", ok, Qt::Key_Return, "\r", {"OK"}},
        // The memo takes Enter for a new line.
        {"Enter in the memo", memo, Qt::Key_Return, "\r", {}},
        {"Escape on the scroll bar", bar, Qt::Key_Escape, "\x1b", {"Cancel"}},
        {"Escape on another button", other, Qt::Key_Escape, "\x1b", {"Cancel"}},
        {"Escape in the memo", memo, Qt::Key_Escape, "\x1b", {"Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        c.focus->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return c.focus->Focused(); }));
        log.clicks.clear();
        Key(c.key, Qt::NoModifier, c.text);
        EXPECT_EQ(log.clicks, c.clicked);
        // The focus stays where it was.
        EXPECT_EQ(FocusedControl(), c.focus);
    }
    EXPECT_EQ(memo->Text(), "\n");

    // With a modifier, or with the buttons disabled, nothing is clicked; so
    // too once neither is the default or the cancel button any more.
    bar->SetFocus();
    log.clicks.clear();
    Key(Qt::Key_Return, Qt::ControlModifier, "\r");
    Key(Qt::Key_Escape, Qt::ShiftModifier, "\x1b");
    ok->SetEnabled(false);
    cancel->SetEnabled(false);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    Key(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    ok->SetEnabled(true);
    cancel->SetEnabled(true);
    ok->SetDefault(false);
    cancel->SetCancel(false);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    Key(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_TRUE(log.clicks.empty());

    // A handler of the form's keys that takes Enter keeps it from the default button.
    ok->SetDefault(true);
    form->SetKeyPreview(true);
    struct Taker {
        void KeyDown(TObject*, Word& key, TShiftState) { if (key == VK_RETURN) key = 0; }
    } taker;
    form->OnKeyDown = TKeyEvent::Bind<&Taker::KeyDown>(&taker);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(log.clicks.empty());
}

TEST_F(ButtonTest, AClickGivesTheFormItsModalResultAndEndsShowModal)
{
    TForm dialog(nullptr);
    dialog.SetBounds(60, 60, 300, 160);
    auto* bar = new TScrollBar(&dialog);
    bar->SetParent(&dialog);
    bar->SetBounds(10, 10, 120, 17);
    auto* yes = new TButton(&dialog);
    yes->SetParent(&dialog);
    yes->SetBounds(10, 100, 75, 25);
    yes->SetModalResult(mrYes);
    yes->SetDefault(true);
    auto* abort = new TButton(&dialog);
    abort->SetParent(&dialog);
    abort->SetBounds(100, 100, 75, 25);
    abort->SetModalResult(mrAbort);
    abort->SetCancel(true);
    auto* plain = new TButton(&dialog);
    plain->SetParent(&dialog);
    plain->SetBounds(190, 100, 75, 25);

    // What the user does once the dialog is up, run from inside ShowModal.
    auto whileShown = [&](std::function<void()> act) {
        QTimer::singleShot(0, qApp, [&dialog, act] {
            QWidget* top = TopLevelWidgetOf(&dialog);
            if (WaitUntil([top] { return top->windowHandle() && top->windowHandle()->isExposed(); }))
                act();
            ProcessEvents();
            // Nothing ended it: close it, so the test goes on.
            if (dialog.Visible() && dialog.ModalResult() == mrNone)
                dialog.Close();
        });
    };
    const struct {
        const char* how;
        std::function<void()> act;
        TModalResult result;
    } cases[] = {
        {"the mouse on Yes", [&] { ClickAt(&dialog, ScreenCentreOf(yes)); }, mrYes},
        {"Enter in the form", [&] { bar->SetFocus(); PressKey(&dialog, Qt::Key_Return, Qt::NoModifier, "\r"); }, mrYes},
        {"Escape in the form", [&] { PressKey(&dialog, Qt::Key_Escape, Qt::NoModifier, "\x1b"); }, mrAbort},
        {"Abort in code", [&] { abort->Click(); }, mrAbort},
        // A button without a result leaves the form open.
        {"the plain button", [&] { ClickAt(&dialog, ScreenCentreOf(plain)); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        whileShown(c.act);
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_FALSE(dialog.Visible());
    }

    // The result is given before OnClick, which may take it back to keep the form open.
    struct Refuser {
        TForm* form;
        int clicks = 0;
        void Click(TObject*) { if (++clicks == 1) form->SetModalResult(mrNone); }
    } refuser{&dialog};
    yes->OnClick = TNotifyEvent::Bind<&Refuser::Click>(&refuser);
    whileShown([&] {
        ClickAt(&dialog, ScreenCentreOf(yes));
        ProcessEvents();
        EXPECT_TRUE(dialog.Visible());
        ClickAt(&dialog, ScreenCentreOf(yes));
    });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_EQ(refuser.clicks, 2);
}

TEST_F(ButtonTest, TheFocusFrameAndTheDefaultLookFollowTheFocus)
{
    auto* memo = Make<TMemo>("Memo1", 10, 10, 150, 80);
    // At places whole device pixels apart at every ratio, so that equal looks are equal pixels.
    auto* defaultButton = Make<TButton>("A", 12, 112, 120, 40);
    auto* other = Make<TButton>("B", 140, 112, 120, 40);
    auto* plain = Make<TButton>("C", 268, 112, 120, 40);
    for (TButton* b : {defaultButton, other, plain})
        b->SetCaption("Go");
    defaultButton->SetDefault(true);
    ASSERT_TRUE(ShowActive());

    // The dotted frame lies 4 pixels in: count its dark dots along its top
    // edge, in device pixels (at a ratio above 1 it may be thinner than a unit).
    auto frameDots = [&](const TControl* control) {
        const QImage image = GrabWindowPixels(form.get());
        const qreal ratio = image.devicePixelRatio();
        const TPoint origin = control->ClientOrigin();
        const QPoint at = TopLevelWidgetOf(form.get())->mapFromGlobal(QPoint(origin.X, origin.Y));
        int most = 0;
        for (int y = qFloor((at.y() + 3) * ratio); y <= qCeil((at.y() + 5) * ratio); ++y) {
            int dots = 0;
            for (int x = qCeil((at.x() + 6) * ratio); x < (at.x() + control->Width() - 6) * ratio; ++x)
                dots += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
            most = std::max(most, dots);
        }
        return most;
    };

    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return memo->Focused(); }));
    const QImage plainLook = Shown(plain);
    EXPECT_NE(Shown(defaultButton), plainLook) << "the default button looks like any other";
    EXPECT_EQ(Shown(other), plainLook);
    EXPECT_EQ(frameDots(defaultButton), 0);

    // Another button with the focus takes the default look and the frame.
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    ASSERT_EQ(FocusedControl(), other);
    EXPECT_EQ(Shown(defaultButton), plainLook);
    EXPECT_NE(Shown(other), plainLook);
    EXPECT_GE(frameDots(other), 20);
    EXPECT_EQ(frameDots(plain), 0);

    // The default button with the focus has both.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(FocusedControl(), defaultButton);
    EXPECT_GE(frameDots(defaultButton), 20);
    EXPECT_EQ(Shown(other), plainLook);
}

TEST_F(ButtonTest, AssistiveTechnologyReadsAPushButtonAndPressesIt)
{
    auto* button = Make<TButton>("Button1", 10, 10, 90, 30);
    button->SetCaption("&Save && close");
    button->SetDefault(true);
    EventCounter clicks;
    button->OnClick = clicks.Handler();
    ASSERT_TRUE(ShowActive());

    QAccessibleInterface* iface = AccessibleOf(button);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::PushButton);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Save & close");
    EXPECT_TRUE(iface->state().focusable);
    EXPECT_TRUE(iface->state().defaultButton);
    button->SetHint("Saves the file and closes it");
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Saves the file and closes it");

    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(WaitUntil([&] { return clicks.count == 1; }));
    ProcessEvents();
    EXPECT_EQ(clicks.count, 1);

    button->SetEnabled(false);
    EXPECT_TRUE(iface->state().disabled);
}

TEST_F(ButtonTest, TheCaptionReadsOnTheButtonFaceUnderADarkDesktop)
{
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    form->SetColor(clNavy);
    auto* button = Make<TButton>("Button1", 10, 10, 120, 40);
    button->SetCaption("WWWW");
    ASSERT_TRUE(ShowActive());

    const QColor face = Rgb(clBtnFace);
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "after the desktop palette changed" : "as shown");
        if (changed) {
            QApplication::setPalette(saved);
            ProcessEvents();
        }
        const QPalette palette = WidgetOf(button)->palette();
        EXPECT_EQ(palette.color(QPalette::Button), face);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_GE(ContrastRatio(palette.color(group, QPalette::ButtonText), face), 4.5);
        // In the pixels: the darkest pixel of the caption reads on the face
        // at the button's middle left, where no text is.
        const QImage image = Shown(button);
        const QColor background = image.pixelColor(8, image.height() / 2);
        QColor darkest = background;
        for (int y = 10; y < 30; ++y)
            for (int x = 30; x < 90; ++x)
                if (qGray(image.pixel(x, y)) < qGray(darkest.rgb()))
                    darkest = image.pixelColor(x, y);
        EXPECT_GE(ContrastRatio(darkest, background), 4.5)
            << darkest.name().toStdString() << " on " << background.name().toStdString();
        EXPECT_GE(ContrastRatio(background, QColor(49, 54, 59)), 4.5) << "the face is the desktop's dark one";
    }
    QApplication::setPalette(saved);
}

namespace {

std::vector<std::string> gSunk;

void Sink(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        gSunk.push_back(e.what());
    }
}

} // namespace

TEST_F(ButtonTest, WhatOnClickThrowsGoesToTheErrorBoxForTheUserAndToTheCallerForCode)
{
    auto* bar = Make<TScrollBar>("ScrollBar1", 10, 10, 150, 17);
    auto* button = Make<TButton>("Button1", 10, 40, 90, 30);
    button->SetCaption("&Go");
    button->SetDefault(true);
    button->SetCancel(true);
    struct Thrower {
        int calls = 0;
        void Click(TObject*)
        {
            ++calls;
            throw Exception("click " + std::to_string(calls));
        }
    } thrower;
    button->OnClick = TNotifyEvent::Bind<&Thrower::Click>(&thrower);
    ASSERT_TRUE(ShowActive());
    gSunk.clear();
    SetExceptionSink(&Sink);
    bar->SetFocus();
    ClickAt(form.get(), ScreenCentreOf(button));
    bar->SetFocus();
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    Key(Qt::Key_Escape, Qt::NoModifier, "\x1b");
    Key(Qt::Key_G, Qt::AltModifier);
    button->SetFocus();
    Key(Qt::Key_Space, Qt::NoModifier, " ");
    SetExceptionSink(nullptr);
    EXPECT_EQ(gSunk, (std::vector<std::string>{"click 1", "click 2", "click 3", "click 4", "click 5"}));
    EXPECT_THROW(button->Click(), Exception);
    EXPECT_EQ(thrower.calls, 6);
}

TEST_F(ButtonTest, ALongCaptionBreaksOntoMoreLinesOnlyWithWordWrap)
{
    auto* memo = Make<TMemo>("Memo1", 10, 10, 100, 60);
    auto* button = Make<TButton>("Button1", 140, 10, 64, 64);
    button->SetCaption("Save every file");
    ASSERT_TRUE(ShowActive());
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return memo->Focused(); }));
    const int line = QFontMetrics(WidgetOf(button)->font()).height();

    // The rows and columns the caption's ink covers, inside the bevel.
    auto inkBox = [&] {
        const QImage image = Shown(button);
        QRect box;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                if (qGray(image.pixel(x, y)) < 80)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect oneLine = inkBox();
    ASSERT_FALSE(oneLine.isEmpty());
    EXPECT_LE(oneLine.height(), line);
    button->SetWordWrap(true);
    const QRect wrapped = inkBox();
    EXPECT_GT(wrapped.height(), line * 3 / 2) << "the caption stayed on one line";
    // Every word is inside the button now.
    EXPECT_GE(wrapped.left(), 3);
    EXPECT_LE(wrapped.right(), button->Width() - 4);
    button->SetWordWrap(false);
    EXPECT_EQ(inkBox(), oneLine);
}
