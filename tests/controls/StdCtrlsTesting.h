#pragma once
// Helpers for the tests of the standard controls, the grid and the tab
// order: a form on screen with the focus in it, counters for events, a
// recorder of the messages a control's window procedure sees, and a way to
// tell which control has the keyboard focus.

#include "TestSupport.h"

#include <Controls.h>
#include <Forms.h>

#include <QApplication>
#include <QWheelEvent>

#include <memory>
#include <vector>

// Counts the calls of an event such as OnChange.
struct EventCounter {
    int count = 0;
    TObject* lastSender = nullptr;
    void Fired(TObject* sender)
    {
        ++count;
        lastSender = sender;
    }
    TNotifyEvent Handler() { return TNotifyEvent::Bind<&EventCounter::Fired>(this); }
};

// Records every message that reaches a control's window procedure, then
// passes it on (or swallows it, if asked to).
class MessageRecorder {
public:
    explicit MessageRecorder(TControl* control) : FControl(control), FSaved(control->WindowProc())
    {
        control->SetWindowProc(TWndMethod::Bind<&MessageRecorder::Proc>(this));
    }
    ~MessageRecorder() { FControl->SetWindowProc(FSaved); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    int Count(unsigned msg) const
    {
        int n = 0;
        for (const TMessage& m : messages)
            n += m.Msg == msg ? 1 : 0;
        return n;
    }

    std::vector<TMessage> messages;
    // Messages with this number do not reach the control.
    unsigned swallow = WM_NULL;

private:
    void Proc(TMessage& message)
    {
        messages.push_back(message);
        if (swallow != WM_NULL && message.Msg == swallow)
            return;
        FSaved(message);
    }

    TControl* FControl;
    TWndMethod FSaved;
};

// The control whose widget (or one of whose inner widgets) has the focus.
inline TControl* FocusedControl()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* carrier = dynamic_cast<CarrierBase*>(w))
            if (carrier->peer && carrier->peer->Control())
                return carrier->peer->Control();
    return nullptr;
}

// A form of its own for each test, freed at the end of the test.
class FormTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(40, 40, 640, 480);
    }

    void TearDown() override
    {
        form.reset();
        ToolkitTest::TearDown();
    }

    // Shows the form and waits until its window is exposed and active, so
    // that keys reach the focused control.
    bool ShowActive()
    {
        return ShowAndWait(form.get()) && ActivateAndWait(form.get());
    }

    // A press and release of the key through the form's window.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        PressKey(form.get(), key, modifiers, text);
        ProcessEvents();
    }

    // Types the text, one key per character, through the form's window.
    void Type(const QString& text)
    {
        for (QChar c : text)
            Key(KeyOf(c), Qt::NoModifier, QString(c));
    }

    // One notch of the wheel (down: negative) over the centre of the control.
    void Wheel(const TControl* control, int angle)
    {
        QWindow* window = TopLevelWindowOf(form.get());
        TPoint centre = ScreenCentreOf(control);
        QPointF local = WindowPointOf(window, centre);
        QWheelEvent event(local, QPointF(centre.X, centre.Y), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &event);
        ProcessEvents();
    }

    std::unique_ptr<TForm> form;
};
