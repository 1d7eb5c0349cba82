// The timer: OnTimer from the message loop while Enabled and Interval > 0,
// nothing while it is loading, stopped by freeing it (from its own handler
// too), and an exception from its handler shown in the error box.

#include "ApplicationTesting.h"

#include <ExtCtrls.h>

#include <memory>

namespace {

// Runs TTimer objects through the message loop and counts their ticks in a TickLog, whose Tick
// method is bound as OnTimer. Tests that expect ticks wait until the log's count reaches a target.
// Tests that expect silence note the count, call LetTicksPass so that a second timer ticks
// meanwhile, and compare the count again. The log's onTick hook lets a test act inside the
// handler, where it frees the timer, disables it or throws.
struct TickLog {
    int count = 0;
    TObject* sender = nullptr;
    // Runs after count and sender are updated, so a hook that throws or deletes the timer still
    // leaves its tick counted.
    std::function<void(TickLog&)> onTick;
    void Tick(TObject* Sender)
    {
        ++count;
        sender = Sender;
        if (onTick)
            onTick(*this);
    }
    TNotifyEvent Handler() { return TNotifyEvent::Bind<&TickLog::Tick>(this); }
};

// A timer the test can mark as being read from a layout.
class LoadingTimer : public TTimer {
public:
    using TTimer::TTimer;
    // As the layout reader does: both flags while it reads, csReading cleared before Loaded.
    void BeginLoading() { SetComponentState(csLoading | csReading); }
    // csLoading stays set, so the timer still counts as loading after this.
    void EndReading() { ClearComponentState(csReading); }
};

class TimerTest : public ToolkitTest {
protected:
    // A second timer that keeps running, so that "nothing happened" is
    // measured against ticks that did happen, not against a sleep.
    void LetTicksPass(int ticks)
    {
        TTimer clock(nullptr);
        TickLog log;
        clock.SetInterval(5);
        clock.OnTimer = log.Handler();
        // A failed ASSERT here returns from this helper only; the calling test is marked failed
        // but carries on.
        ASSERT_TRUE(WaitUntil([&] { return log.count >= ticks; }, 10000));
    }
};

TEST_F(TimerTest, DefaultsAreEnabledAndOneSecond)
{
    TTimer timer(nullptr);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
}

TEST_F(TimerTest, RaisesOnTimerRepeatedlyWithItselfAsSender)
{
    TTimer timer(nullptr);
    TickLog log;
    timer.OnTimer = log.Handler();
    timer.SetInterval(5);
    ASSERT_TRUE(WaitUntil([&] { return log.count >= 3; }, 10000));
    EXPECT_EQ(log.sender, &timer);
}

TEST_F(TimerTest, DisabledOrZeroIntervalStopsItAndEitherBackStartsIt)
{
    struct Case {
        const char* name;
        void (*stop)(TTimer&);
        void (*start)(TTimer&);
    };
    const Case cases[] = {
        {"Enabled", [](TTimer& t) { t.SetEnabled(false); }, [](TTimer& t) { t.SetEnabled(true); }},
        {"Interval", [](TTimer& t) { t.SetInterval(0); }, [](TTimer& t) { t.SetInterval(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTimer timer(nullptr);
        TickLog log;
        timer.OnTimer = log.Handler();
        timer.SetInterval(5);
        ASSERT_TRUE(WaitUntil([&] { return log.count >= 1; }, 10000));
        c.stop(timer);
        // Read after the stop, because the wait may have let more than one tick through.
        const int stoppedAt = log.count;
        LetTicksPass(10);
        EXPECT_EQ(log.count, stoppedAt);
        if (timer.Interval() == 0) {
            EXPECT_TRUE(timer.Enabled()) << "Interval 0 leaves Enabled as it is";
        }
        c.start(timer);
        EXPECT_TRUE(WaitUntil([&] { return log.count > stoppedAt; }, 10000));
    }
}

TEST_F(TimerTest, ATimerBeingLoadedWaitsForLoaded)
{
    LoadingTimer timer(nullptr);
    TickLog log;
    timer.OnTimer = log.Handler();
    timer.SetInterval(5);
    timer.BeginLoading();
    // Changing the interval is one way a timer gets started, so it must not do so here. At 1
    // against the clock's 5, a timer wrongly running would show within ten clock ticks.
    timer.SetInterval(1);
    LetTicksPass(10);
    EXPECT_EQ(log.count, 0);
    timer.EndReading();
    LetTicksPass(10);
    EXPECT_EQ(log.count, 0) << "still loading";
    timer.Loaded();
    EXPECT_TRUE(WaitUntil([&] { return log.count >= 2; }, 10000));
}

TEST_F(TimerTest, FreeingItFromItsOwnHandlerStopsIt)
{
    auto* timer = new TTimer(nullptr);
    TickLog log;
    // The timer is deleted while its own OnTimer call is still running, so it must not touch its
    // members once the handler returns. The log is a local of the test and survives.
    log.onTick = [&](TickLog&) {
        delete timer;
        timer = nullptr;
    };
    timer->OnTimer = log.Handler();
    timer->SetInterval(1);
    ASSERT_TRUE(WaitUntil([&] { return log.count >= 1; }, 10000));
    LetTicksPass(10);
    EXPECT_EQ(log.count, 1);
    EXPECT_EQ(timer, nullptr);
}

TEST_F(TimerTest, FreeingTheOwnerStopsIt)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* timer = new TTimer(owner.get());
    TickLog log;
    timer->OnTimer = log.Handler();
    timer->SetInterval(1);
    ASSERT_TRUE(WaitUntil([&] { return log.count >= 1; }, 10000));
    // The owner deletes the timer, so the test must not delete it as well.
    owner.reset();
    const int freedAt = log.count;
    LetTicksPass(10);
    EXPECT_EQ(log.count, freedAt);
}

class TimerErrorTest : public AppTest {};

TEST_F(TimerErrorTest, AnExceptionFromOnTimerGoesToTheErrorBoxAndTheTimerGoesOn)
{
    ModalBoxRecorder recorder;
    TTimer timer(nullptr);
    TickLog log;
    // Tick 1 throws with the timer still enabled, which shows that it goes on. Tick 2 disables it
    // before throwing, since nothing after the throw runs, and so exactly two boxes appear.
    log.onTick = [&](TickLog& l) {
        if (l.count >= 2)
            timer.SetEnabled(false);
        throw Exception("tick " + std::to_string(l.count) + " failed");
    };
    timer.OnTimer = log.Handler();
    timer.SetInterval(5);
    // Also waits for depth 0, so the second box has closed before the locals are destroyed.
    ASSERT_TRUE(WaitUntil([&] { return recorder.boxes.size() >= 2 && ModalBoxDepth() == 0; }, 10000));
    EXPECT_EQ(log.count, 2);
    EXPECT_EQ(recorder.boxes[0].Text, "tick 1 failed");
    EXPECT_EQ(recorder.boxes[0].Icon, TModalBoxIcon::Error);
    EXPECT_EQ(recorder.boxes[1].Text, "tick 2 failed");
}

} // namespace
