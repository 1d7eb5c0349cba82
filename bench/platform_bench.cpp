// The cost of a control's window procedure chain: a message through a
// control with its own WindowProc, against the same message through a
// replacement that only forwards to the saved procedure. The overlay engine
// puts such a replacement in front of every blended control; its goal is that
// a message it does not act on costs at most 1.10 times an unhooked one.
//
// Each comparison alternates batches of unhooked and hooked sends inside one
// run (in turn first and second), timed on the thread's own CPU clock, so
// that load on the machine falls on both alike; it reports the ratio as a
// counter. Figures only; nothing here fails on speed.

#include "Peer.h"

#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <Messages.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>

#include <ctime>
#include <memory>

namespace {

constexpr double kGoal = 1.10;
constexpr int kBatch = 256;

// A replacement window procedure that only calls the one it saved.
class Forwarder {
public:
    explicit Forwarder(TControl* control) : FControl(control), FSaved(control->WindowProc()) {}
    void Install() { FControl->SetWindowProc(TWndMethod::Bind<&Forwarder::Proc>(this)); }
    void Remove() { FControl->SetWindowProc(FSaved); }
    void Proc(TMessage& message) { FSaved(message); }

private:
    TControl* FControl;
    TWndMethod FSaved;
};

// A shown form with a panel that tracks the mouse, so that every mouse move
// over it is delivered to its widget.
struct Scene {
    Scene()
    {
        EnsureToolkit();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 400, 300);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(20, 20, 200, 150);
        form->Show();
        QCoreApplication::processEvents();
        WidgetOf(panel)->setMouseTracking(true);
    }
    ~Scene()
    {
        form.reset();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TForm> form;
    TPanel* panel;
};

// CPU time of this thread, in nanoseconds: other programs on the machine do
// not count.
double ThreadNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Alternates batches of sends without and with the forwarding replacement
// and reports both costs per message and their ratio.
template <class Send>
void Compare(benchmark::State& state, TControl* control, Send send)
{
    Forwarder hook(control);
    double plain = 0, hooked = 0;
    std::int64_t messages = 0;
    auto batch = [&](bool withHook) {
        if (withHook)
            hook.Install();
        const double start = ThreadNs();
        for (int i = 0; i < kBatch; ++i)
            send(i);
        (withHook ? hooked : plain) += ThreadNs() - start;
        if (withHook)
            hook.Remove();
    };
    bool hookFirst = false;
    for (auto _ : state) {
        batch(hookFirst);
        batch(!hookFirst);
        hookFirst = !hookFirst;
        messages += kBatch;
    }
    const double plainNs = plain / static_cast<double>(messages);
    const double hookedNs = hooked / static_cast<double>(messages);
    const double ratio = hookedNs / plainNs;
    state.counters["unhooked_ns"] = plainNs;
    state.counters["hooked_ns"] = hookedNs;
    state.counters["ratio"] = ratio;
    state.SetItemsProcessed(2 * messages);
    state.SetLabel(ratio <= kGoal ? "ratio within the 1.10 goal" : "ratio over the 1.10 goal");
}

// A real toolkit event: a mouse move delivered to the control's widget, as
// the window system delivers it, translated into WM_MOUSEMOVE.
void BM_MouseMoveThroughWindowProc(benchmark::State& state)
{
    Scene scene;
    QWidget* widget = WidgetOf(scene.panel);
    Compare(state, scene.panel, [widget](int i) {
        QPointF local(10 + (i & 63), 10 + (i & 31));
        QMouseEvent move(QEvent::MouseMove, local, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(widget, &move);
    });
}
BENCHMARK(BM_MouseMoveThroughWindowProc)->Repetitions(5)->ReportAggregatesOnly(true);

// A real resize, which the control also acts on (it stores its new bounds).
void BM_ResizeThroughWindowProc(benchmark::State& state)
{
    Scene scene;
    TPanel* panel = scene.panel;
    Compare(state, panel, [panel](int i) { panel->SetWidth(150 + (i & 1)); });
}
BENCHMARK(BM_ResizeThroughWindowProc)->Repetitions(5)->ReportAggregatesOnly(true);

// A plain message sent with Perform: the window procedure chain alone.
void BM_PerformThroughWindowProc(benchmark::State& state)
{
    Scene scene;
    TPanel* panel = scene.panel;
    Compare(state, panel, [panel](int i) {
        benchmark::DoNotOptimize(panel->Perform(WM_USER + 1, static_cast<WPARAM>(i), 0));
    });
}
BENCHMARK(BM_PerformThroughWindowProc)->Repetitions(5)->ReportAggregatesOnly(true);

// The reference for the translation itself: the same mouse move delivered to
// a bare toolkit widget, with no window procedure at all.
void BM_MouseMoveBareWidget(benchmark::State& state)
{
    Scene scene;
    auto* bare = new QWidget(scene.form->Peer()->ClientWidget());
    bare->setGeometry(20, 200, 200, 80);
    bare->setMouseTracking(true);
    bare->show();
    std::int64_t messages = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            QPointF local(10 + (i & 63), 10 + (i & 31));
            QMouseEvent move(QEvent::MouseMove, local, local, bare->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier, QPointingDevice::primaryPointingDevice());
            QCoreApplication::sendEvent(bare, &move);
        }
        messages += kBatch;
    }
    state.SetItemsProcessed(messages);
    delete bare;
}
BENCHMARK(BM_MouseMoveBareWidget)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
