// Linked into a program that the start-up benchmark launches: waits for the
// first frame of the program's window that shows its three overlays, writes
// one marker line to standard output and ends the process there.
//
// The marker line:
//   LVEX_FIRST_FRAME <monotonic ns> <ns since static init> <VmHWM KiB> <ru_maxrss KiB>
// The benchmark takes its own clock reading before it starts the process; the
// difference to the first figure is the start-up time (same clock, same boot).
//
// Nothing here changes what the program does before that frame: the probe
// only watches events, from an application-wide event filter that the
// toolkit installs as its application object is constructed.

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The demonstration window lays one overlay over each of three controls.
constexpr int kOverlays = 3;
// A program that never shows its frame must not hang the benchmark.
constexpr int kGiveUpMs = 60000;

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Taken as early as the program's own code can: after loading and linking.
const long long gStaticInit = MonotonicNs();

// Peak resident size of this process image alone. (ru_maxrss may also carry
// the launching process's peak, when it was started through vfork.)
long PeakResidentKiB()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(status);
    return kib;
}

[[noreturn]] void Report(int exitCode)
{
    const long long now = MonotonicNs();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char line[160];
    int n = std::snprintf(line, sizeof line, "LVEX_FIRST_FRAME %lld %lld %ld %ld\n", now, now - gStaticInit,
                          PeakResidentKiB(), usage.ru_maxrss);
    if (exitCode != 0)
        n = std::snprintf(line, sizeof line, "LVEX_NO_FRAME %lld\n", now);
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, line, static_cast<size_t>(n));
    // No teardown: what is measured ends with the frame.
    _exit(exitCode);
}

bool IsOverlay(const QWidget* widget)
{
    // Both programs draw an overlay through a graphics effect.
    return widget->graphicsEffect() != nullptr;
}

class FirstFrameProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || done || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!IsOverlay(widget))
            return false;
        painted.insert(widget);
        if (painted.size() < kOverlays)
            return false;
        // The frame is flushed once the paint run that is under way returns;
        // a queued call runs after it.
        done = true;
        QTimer::singleShot(0, [] { Report(0); });
        return false;
    }

private:
    QSet<QWidget*> painted;
    bool done = false;
};

void InstallProbe()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstFrameProbe(app));
    QTimer::singleShot(kGiveUpMs, [] { Report(1); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
