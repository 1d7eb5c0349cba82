// The overlay engine's costs, each beside a reference measured in the same run:
//   - a mouse move (a drag, button held) through a blended control, with
//     ControlWndProc in front, against the same move through a control
//     without an overlay;
//   - one opacity step of AlphaBlendControl against a bare toolkit widget that
//     repaints the same picture at the new opacity, each with the turn of the
//     event loop that brings the step to the screen;
//   - WM_MOVE of a form with 128 overlays against 128 times a form with one,
//     and a whole move of that form as the window system makes it, with the
//     turn of the loop that shows it;
//   - each of those against its floor, the least work the step can do: with
//     plain QPainter on images, copy the pixels under each overlay and blend
//     its picture over them once, at the same sizes.
// Times are CPU time of this process (the machine may be busy with other work);
// each figure is the lowest of the repetitions.

#include "Peer.h"

#include <lvexalpha.h>

#include <ExtCtrls.h>
#include <Forms.h>
#include <Graphics.h>
#include <Windows.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ControlWidth = 150;
constexpr int ControlHeight = 90;

void ProcessEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Shows the form and turns the event loop until its window can paint.
void ShowAndSettle(TForm* form)
{
    form->Show();
    QWidget* top = WidgetOf(form)->window();
    for (int i = 0; i < 200 && !(top->windowHandle() && top->windowHandle()->isExposed()); ++i)
        ProcessEvents();
    ProcessEvents();
}

TPanel* WhiteControl(TForm* form, int left, int top, int width = ControlWidth, int height = ControlHeight)
{
    auto* control = new TPanel(form);
    control->SetParent(form);
    control->SetBevelOuter(bvNone);
    control->SetColor(clWhite);
    control->SetBounds(left, top, width, height);
    control->HandleNeeded();
    return control;
}

TImage* Picture(TForm* form, TColor colour, int width = ControlWidth, int height = ControlHeight)
{
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetBounds(0, 0, width, height);
    TBitmap bitmap;
    bitmap.SetSize(width, height, colour);
    image->Picture()->SetGraphic(&bitmap);
    return image;
}

// A host form with an engine, deleted in the order a program deletes them.
struct Host {
    explicit Host(int width = 460, int height = 340)
    {
        form = new TForm(nullptr);
        form->SetBounds(100, 80, width, height);
        blend = new LAlphaBlend(form);
    }
    ~Host()
    {
        delete blend;
        delete form;
        ProcessEvents();
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    TForm* form;
    LAlphaBlend* blend;
};

// A mouse drag as the window system delivers it: to the form's window, which
// hit-tests the press through the overlay (transparent to the mouse) to the
// control; the moves that follow, with the button held, go to that control.
class MouseDragger {
public:
    MouseDragger(TForm* form, const TWinControl* control)
        : FWindow(WidgetOf(form)->window()->windowHandle()), FControl(control)
    {
        Send(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton);
    }
    ~MouseDragger() { Send(QEvent::MouseButtonRelease, 0, Qt::LeftButton, Qt::NoButton); }
    MouseDragger(const MouseDragger&) = delete;
    MouseDragger& operator=(const MouseDragger&) = delete;

    void Move(int step) { Send(QEvent::MouseMove, step & 1, Qt::NoButton, Qt::LeftButton); }

private:
    void Send(QEvent::Type type, int dx, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        TPoint origin = FControl->ClientOrigin();
        QPoint global(origin.X + 40 + dx, origin.Y + 30);
        QPointF local = FWindow->mapFromGlobal(global);
        QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier,
                          QPointingDevice::primaryPointingDevice());
        QGuiApplication::sendEvent(FWindow, &event);
    }

    QWindow* FWindow;
    const TWinControl* FControl;
};

// ---- A message that changes nothing ------------------------------------------

struct MoveCounter {
    TWndMethod Next;
    int Moves = 0;
    void Proc(TMessage& message)
    {
        Moves += message.Msg == WM_MOUSEMOVE;
        Next(message);
    }
};

void MouseMove(benchmark::State& state, bool hooked)
{
    Host host;
    TPanel* plain = WhiteControl(host.form, 20, 40);
    TPanel* blended = WhiteControl(host.form, 220, 40);
    ShowAndSettle(host.form);
    host.blend->AlphaBlendControl(blended, 128, Picture(host.form, clRed), false);
    ProcessEvents();
    TPanel* target = hooked ? blended : plain;
    if (hooked != (target->WindowProc() == TWndMethod::Bind<&myControl::ControlWndProc>(host.blend->Store->Items[0])))
        state.SkipWithError("the control is not hooked as expected");

    // Every move must reach the control: counted in front of whatever it has.
    MoveCounter counter;
    counter.Next = target->WindowProc();
    target->SetWindowProc(TWndMethod::Bind<&MoveCounter::Proc>(&counter));
    {
        MouseDragger drag(host.form, target);
        drag.Move(1);
    }
    target->SetWindowProc(counter.Next);
    if (counter.Moves != 1)
        state.SkipWithError("the mouse move did not reach the control");

    MouseDragger drag(host.form, target);
    int step = 0;
    for (auto _ : state)
        drag.Move(step++);
}

void BM_MouseMove_Unhooked(benchmark::State& state) { MouseMove(state, false); }
void BM_MouseMove_Hooked(benchmark::State& state) { MouseMove(state, true); }

// ---- One opacity step --------------------------------------------------------

// One step with the turn of the loop that shows it, kept out of line so that
// a profiler can count it alone (valgrind --toggle-collect=*EngineOpacityStep*).
[[gnu::noinline]] void EngineOpacityStep(LAlphaBlend* blend, TPanel* control, TImage* image, int level)
{
    blend->AlphaBlendControl(control, level, image, false);
    // The window system composes a layered window after it has painted:
    // the turn of the loop that shows the step on screen is part of it.
    ProcessEvents();
}

void BM_OpacityStep_Engine(benchmark::State& state)
{
    Host host;
    TPanel* control = WhiteControl(host.form, 60, 70);
    TImage* image = Picture(host.form, RGB(200, 40, 10));
    ShowAndSettle(host.form);
    host.blend->AlphaBlendControl(control, 128, image, false);
    ProcessEvents();
    int level = 100;
    for (auto _ : state) {
        level = level == 100 ? 101 : 100;
        EngineOpacityStep(host.blend, control, image, level);
    }
    ProcessEvents();
}

// The same visible job with the toolkit alone: a white control, and over it a
// widget with the picture behind an opacity effect, repainted at once.
class PictureWidget : public QWidget {
public:
    PictureWidget(QWidget* parent, QImage picture) : QWidget(parent), FPicture(std::move(picture)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), FPicture);
    }

private:
    QImage FPicture;
};

[[gnu::noinline]] void QtReferenceOpacityStep(QGraphicsOpacityEffect* effect, QWidget* overlay, int level)
{
    effect->setOpacity((255 - level) / 255.0);
    overlay->repaint();
    ProcessEvents();
}

void BM_OpacityStep_QtReference(benchmark::State& state)
{
    // The same window size as the form's, so the same amount is composed.
    QSize windowSize;
    {
        Host sizeOf;
        ShowAndSettle(sizeOf.form);
        windowSize = WidgetOf(sizeOf.form)->window()->size();
    }

    QWidget window;
    window.resize(windowSize);
    auto* control = new QWidget(&window);
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, Qt::white);
    control->setPalette(palette);
    control->setGeometry(60, 70, ControlWidth, ControlHeight);
    QImage picture(ControlWidth, ControlHeight, QImage::Format_RGB32);
    picture.fill(QColor(10, 40, 200));
    auto* overlay = new PictureWidget(&window, picture);
    overlay->setGeometry(60, 70, ControlWidth, ControlHeight);
    auto* effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(127 / 255.0);
    overlay->setGraphicsEffect(effect);
    window.show();
    for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        ProcessEvents();
    ProcessEvents();

    int level = 100;
    for (auto _ : state) {
        level = level == 100 ? 101 : 100;
        QtReferenceOpacityStep(effect, overlay, level);
    }
    ProcessEvents();
}

// The floor of an opacity step: the pixels under the overlay copied back and
// the picture blended over them at the new alpha, once, on a window-sized
// image.
[[gnu::noinline]] void FloorOpacityStep(QImage& window, const QImage& below, const QImage& picture, QPoint at,
                                        int level)
{
    QPainter p(&window);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, below);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity((255 - level) / 255.0);
    p.drawImage(at, picture);
}

void BM_OpacityStep_Floor(benchmark::State& state)
{
    // In device pixels, at the window's device pixel ratio.
    QSize windowSize;
    qreal ratio = 1;
    {
        Host sizeOf;
        ShowAndSettle(sizeOf.form);
        QWidget* window = WidgetOf(sizeOf.form)->window();
        ratio = window->devicePixelRatioF();
        windowSize = window->size() * ratio;
    }
    QImage window(windowSize, QImage::Format_RGB32);
    window.fill(Qt::lightGray);
    const QSize control = QSize(ControlWidth, ControlHeight) * ratio;
    QImage below(control, QImage::Format_RGB32);
    below.fill(Qt::white);
    QImage picture(control, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 10));
    const QPoint at = QPoint(60, 70) * ratio;
    int level = 100;
    for (auto _ : state) {
        level = level == 100 ? 101 : 100;
        FloorOpacityStep(window, below, picture, at, level);
        benchmark::DoNotOptimize(window.constBits());
        benchmark::ClobberMemory();
    }
}

// ---- WM_MOVE of the form ---------------------------------------------------------

// Thread CPU time: the machine may be shared, and only this work is timed.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What reading the clock twice costs, taken off every timed move.
double ClockCost()
{
    static const double cost = [] {
        double best = 1;
        for (int round = 0; round < 20; ++round) {
            constexpr int n = 2000;
            double start = ThreadSeconds();
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(ThreadSeconds());
            best = std::min(best, (ThreadSeconds() - start) / n);
        }
        return best;
    }();
    return cost;
}

// The form shown with a grid of small controls, each under an overlay.
void LayOverlays(Host& host, int overlays)
{
    std::vector<TPanel*> controls;
    for (int i = 0; i < overlays; ++i)
        controls.push_back(WhiteControl(host.form, 4 + 28 * (i % 16), 4 + 36 * (i / 16), 24, 32));
    ShowAndSettle(host.form);
    for (TPanel* control : controls)
        host.blend->AlphaBlendControl(control, 100, Picture(host.form, clBlue, 24, 32), false);
    ProcessEvents();
}

void FormMove(benchmark::State& state, int overlays)
{
    Host host(460, 340);
    LayOverlays(host, overlays);
    const double clockCost = ClockCost();
    const int left = host.form->Left();
    const TWndMethod hook = host.form->WindowProc();
    int moves = 0;
    for (auto _ : state) {
        // The form moves with the hook set aside (untimed): the toolkit here
        // reports the move at once, and the overlays must still be off their
        // controls when the timed WM_MOVE comes through the hook.
        host.form->SetWindowProc(host.blend->Store->OldFormWndProc);
        host.form->SetLeft(++moves % 2 ? left + 9 : left);
        host.form->SetWindowProc(hook);
        const TPoint origin = host.form->ClientOrigin();
        myControl* last = host.blend->Store->Items[overlays - 1];
        if (last->Overlay->Left() == last->Target->ClientOrigin().X) {
            state.SkipWithError("the overlays followed the form before its WM_MOVE");
            break;
        }
        const double start = ThreadSeconds();
        host.form->Perform(WM_MOVE, 0, MakeLParam(origin.X, origin.Y));
        const double elapsed = ThreadSeconds() - start - clockCost;
        state.SetIterationTime(std::max(elapsed, 1e-9));
        if (last->Overlay->Left() != last->Target->ClientOrigin().X) {
            state.SkipWithError("an overlay did not follow the form");
            break;
        }
        state.PauseTiming();
        ProcessEvents();
        state.ResumeTiming();
    }
    state.counters["overlays"] = overlays;
}

void BM_FormMove_1Overlay(benchmark::State& state) { FormMove(state, 1); }
void BM_FormMove_128Overlays(benchmark::State& state) { FormMove(state, 128); }

// A form with 128 overlays moved as the window system moves it: the move
// with its WM_MOVE through the engine's hook, and the turn of the loop that
// shows the moved form.
void BM_FormMoveShown_128Overlays(benchmark::State& state)
{
    Host host(460, 340);
    LayOverlays(host, 128);
    const double clockCost = ClockCost();
    const int left = host.form->Left();
    myControl* last = host.blend->Store->Items[127];
    int moves = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        host.form->SetLeft(++moves % 2 ? left + 9 : left);
        ProcessEvents();
        const double elapsed = ThreadSeconds() - start - clockCost;
        state.SetIterationTime(std::max(elapsed, 1e-9));
        if (last->Overlay->Left() != last->Target->ClientOrigin().X) {
            state.SkipWithError("an overlay did not follow the form");
            break;
        }
    }
}

// The floor of a form move: each overlay's pixels blended again once at its
// place (what lies under it copied back, its picture blended over it), timed
// like the moves.
void FormMoveFloor(benchmark::State& state, int overlays)
{
    QImage window(QSize(460, 340), QImage::Format_RGB32);
    window.fill(Qt::lightGray);
    QImage below(24, 32, QImage::Format_RGB32);
    below.fill(Qt::white);
    QImage picture(24, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const double clockCost = ClockCost();
    int moves = 0;
    for (auto _ : state) {
        const int dx = ++moves % 2;
        const double start = ThreadSeconds();
        QPainter p(&window);
        p.setOpacity((255 - 100) / 255.0);
        for (int i = 0; i < overlays; ++i) {
            const QPoint at(4 + 28 * (i % 16) + dx, 4 + 36 * (i / 16));
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(at, below);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.drawImage(at, picture);
        }
        p.end();
        benchmark::DoNotOptimize(window.constBits());
        benchmark::ClobberMemory();
        const double elapsed = ThreadSeconds() - start - clockCost;
        state.SetIterationTime(std::max(elapsed, 1e-9));
    }
    state.counters["overlays"] = overlays;
}

void BM_FormMoveFloor_1Overlay(benchmark::State& state) { FormMoveFloor(state, 1); }
void BM_FormMoveFloor_128Overlays(benchmark::State& state) { FormMoveFloor(state, 128); }

BENCHMARK(BM_MouseMove_Unhooked)->Repetitions(5);
BENCHMARK(BM_MouseMove_Hooked)->Repetitions(5);
BENCHMARK(BM_OpacityStep_QtReference)->Repetitions(5);
BENCHMARK(BM_OpacityStep_Engine)->Repetitions(5);
BENCHMARK(BM_OpacityStep_Floor)->Repetitions(5);
BENCHMARK(BM_FormMove_1Overlay)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_FormMove_128Overlays)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_FormMoveShown_128Overlays)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_FormMoveFloor_1Overlay)->UseManualTime()->Repetitions(5);
BENCHMARK(BM_FormMoveFloor_128Overlays)->UseManualTime()->Repetitions(5);

// Prints every run as usual, then the ratios, each from the lowest time per
// iteration over the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            // Manual time is what the benchmark timed itself; otherwise CPU time.
            const bool manual = run.run_name.str().find("manual_time") != std::string::npos;
            const double seconds =
                (manual ? run.real_accumulated_time : run.cpu_accumulated_time) / static_cast<double>(run.iterations);
            const std::string name = run.run_name.function_name;
            auto it = FBest.find(name);
            if (it == FBest.end() || seconds < it->second)
                FBest[name] = seconds;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n");
        Ratio("mouse move through a control, hooked/unhooked", "BM_MouseMove_Hooked", 1, "BM_MouseMove_Unhooked", 1,
              1.10);
        Ratio("opacity step, engine/Qt reference", "BM_OpacityStep_Engine", 1, "BM_OpacityStep_QtReference", 1, 0.60);
        Ratio("opacity step, engine/floor", "BM_OpacityStep_Engine", 1, "BM_OpacityStep_Floor", 1, 2.00);
        Ratio("opacity step, Qt reference/floor", "BM_OpacityStep_QtReference", 1, "BM_OpacityStep_Floor", 1, 0);
        Ratio("WM_MOVE of a form, 128 overlays/(128 x 1 overlay)", "BM_FormMove_128Overlays", 1,
              "BM_FormMove_1Overlay", 128, 1.10);
        Ratio("WM_MOVE of a form, 1 overlay/floor", "BM_FormMove_1Overlay", 1, "BM_FormMoveFloor_1Overlay", 1, 0);
        Ratio("WM_MOVE of a form, 128 overlays/floor", "BM_FormMove_128Overlays", 1, "BM_FormMoveFloor_128Overlays",
              1, 2.00);
        Ratio("form move shown on screen, 128 overlays/floor", "BM_FormMoveShown_128Overlays", 1,
              "BM_FormMoveFloor_128Overlays", 1, 0);
    }

private:
    // A goal of 0 prints the ratio for information only.
    void Ratio(const char* what, const std::string& figure, double figureScale, const std::string& reference,
               double referenceScale, double goal)
    {
        auto f = FBest.find(figure), r = FBest.find(reference);
        if (f == FBest.end() || r == FBest.end()) {
            std::printf("ratio %s: not measured\n", what);
            return;
        }
        const double ratio = (f->second * figureScale) / (r->second * referenceScale);
        if (goal <= 0) {
            std::printf("ratio %s = %.3f (no goal)   [%.3f us vs %.3f us]\n", what, ratio,
                        f->second * figureScale * 1e6, r->second * referenceScale * 1e6);
            return;
        }
        std::printf("ratio %s = %.3f (goal <= %.2f) %s   [%.3f us vs %.3f us]\n", what, ratio, goal,
                    ratio <= goal ? "met" : "MISSED", f->second * figureScale * 1e6,
                    r->second * referenceScale * 1e6);
    }

    std::map<std::string, double> FBest;
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsureToolkit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
