// Start-up time and peak memory of the demonstration program, each beside a
// bare Qt program that builds the same window (bench/reference/bare_demo.cpp),
// measured in the same run.
//
// Each round starts both programs once, one after the other, the order
// swapped every round, on Qt's offscreen platform. Each program carries the
// first-frame probe (bench/reference/first_frame_probe.cpp): at its first
// frame that shows the three overlays it writes a marker line and ends.
//   - Start-up: from just before the process is spawned to the frame, on the
//     monotonic clock the probe also reads. The child's CPU time (user +
//     system, from wait4) is shown too: on a busy machine it moves less.
//   - Peak memory: the child's peak resident size, from wait4's ru_maxrss,
//     beside the probe's own reading of VmHWM.
// Each figure is the median of the rounds; the ratios are program ÷ reference.
// Goals: start-up ratio ≤ 1.20, peak memory ratio ≤ 1.20.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

#ifndef LVEX_PROGRAM_PATH
#error "LVEX_PROGRAM_PATH must name the demonstration program with the first-frame probe"
#endif
#ifndef LVEX_REFERENCE_PATH
#error "LVEX_REFERENCE_PATH must name the bare Qt reference program"
#endif

constexpr int kRounds = 15;
constexpr double kGoal = 1.20;
// A program that shows no frame in this time has failed.
constexpr int kTimeoutMs = 90000;

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

struct Sample {
    double wallMs = 0;   // spawn to first frame
    double mainMs = 0;   // the program's own static initialisation to first frame
    double cpuMs = 0;    // the child's user + system time
    double maxRssKiB = 0; // wait4
    double hwmKiB = 0;    // the probe's VmHWM
};

struct Series {
    std::vector<Sample> samples;
};

Series gProgram;
Series gReference;

// Starts `path`, waits for its marker line and for its end; false with a
// message on any failure.
bool Launch(const char* path, bool quiet, Sample& out, std::string& error)
{
    int out_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(path), nullptr};

    const long long start = MonotonicNs();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    if (spawned != 0) {
        close(out_pipe[0]);
        error = std::string("cannot start ") + path + ": " + std::strerror(spawned);
        return false;
    }

    std::string text;
    char buffer[512];
    const long long deadline = start + kTimeoutMs * 1000000LL;
    bool timedOut = false;
    for (;;) {
        long long left = (deadline - MonotonicNs()) / 1000000;
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out_pipe[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the program ended
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out_pipe[0]);
    if (timedOut)
        kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        error = std::string(path) + " showed no frame within " + std::to_string(kTimeoutMs / 1000) + " s";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = std::string(path) + " ended without its frame (status " + std::to_string(status) + ")";
        return false;
    }

    long long frameNs = 0, sinceInitNs = 0;
    long hwm = 0, ownMaxRss = 0;
    size_t at = text.find("LVEX_FIRST_FRAME ");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "LVEX_FIRST_FRAME %lld %lld %ld %ld", &frameNs, &sinceInitNs, &hwm, &ownMaxRss) != 4) {
        error = std::string(path) + " wrote no first-frame marker";
        return false;
    }
    out.wallMs = (frameNs - start) / 1e6;
    out.mainMs = sinceInitNs / 1e6;
    out.cpuMs = (Seconds(usage.ru_utime) + Seconds(usage.ru_stime)) * 1e3;
    out.maxRssKiB = static_cast<double>(usage.ru_maxrss);
    out.hwmKiB = static_cast<double>(hwm);
    return true;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

template <class Field>
double MedianOf(const Series& series, Field field)
{
    std::vector<double> values;
    for (const Sample& s : series.samples)
        values.push_back(s.*field);
    return Median(values);
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

void BM_FirstFrame(benchmark::State& state)
{
    gProgram.samples.clear();
    gReference.samples.clear();
    std::string error;
    // One unmeasured start of each, with its messages shown: fills the page
    // cache and shows a broken program's complaints once.
    Sample warm;
    if (!Launch(LVEX_PROGRAM_PATH, false, warm, error) || !Launch(LVEX_REFERENCE_PATH, false, warm, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int round = 0;
    for (auto _ : state) {
        Sample program, reference;
        bool programFirst = round++ % 2 == 0;
        bool ok = programFirst ? Launch(LVEX_PROGRAM_PATH, true, program, error) &&
                                     Launch(LVEX_REFERENCE_PATH, true, reference, error)
                               : Launch(LVEX_REFERENCE_PATH, true, reference, error) &&
                                     Launch(LVEX_PROGRAM_PATH, true, program, error);
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        gProgram.samples.push_back(program);
        gReference.samples.push_back(reference);
        state.SetIterationTime(program.wallMs / 1e3);
    }

    const double programMs = MedianOf(gProgram, &Sample::wallMs);
    const double referenceMs = MedianOf(gReference, &Sample::wallMs);
    const double programKiB = MedianOf(gProgram, &Sample::maxRssKiB);
    const double referenceKiB = MedianOf(gReference, &Sample::maxRssKiB);
    state.counters["program_ms"] = programMs;
    state.counters["reference_ms"] = referenceMs;
    state.counters["time_ratio"] = Ratio(programMs, referenceMs);
    state.counters["cpu_ratio"] =
        Ratio(MedianOf(gProgram, &Sample::cpuMs), MedianOf(gReference, &Sample::cpuMs));
    state.counters["program_MiB"] = programKiB / 1024;
    state.counters["reference_MiB"] = referenceKiB / 1024;
    state.counters["memory_ratio"] = Ratio(programKiB, referenceKiB);
}
BENCHMARK(BM_FirstFrame)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintSummary()
{
    if (gProgram.samples.empty() || gReference.samples.size() != gProgram.samples.size())
        return;
    const Series& p = gProgram;
    const Series& r = gReference;
    auto row = [&](const char* what, double Sample::*field, double scale, const char* unit) {
        double a = MedianOf(p, field) * scale, b = MedianOf(r, field) * scale;
        std::printf("  %-34s %9.1f %-4s %9.1f %-4s %6.3f\n", what, a, unit, b, unit, Ratio(a, b));
    };
    std::printf("\nStart-up to the first frame with the three overlays, median of %zu rounds\n", p.samples.size());
    std::printf("  %-34s %14s %14s %6s\n", "", "Project1", "bare Qt", "ratio");
    row("wall time, spawn to frame", &Sample::wallMs, 1, "ms");
    row("  of it, static init to frame", &Sample::mainMs, 1, "ms");
    row("CPU time (user + system)", &Sample::cpuMs, 1, "ms");
    row("peak resident (wait4 ru_maxrss)", &Sample::maxRssKiB, 1.0 / 1024, "MiB");
    row("peak resident (VmHWM)", &Sample::hwmKiB, 1.0 / 1024, "MiB");

    std::vector<double> wallP, wallR;
    for (const Sample& s : p.samples)
        wallP.push_back(s.wallMs);
    for (const Sample& s : r.samples)
        wallR.push_back(s.wallMs);
    std::printf("  wall time range: Project1 %.1f-%.1f ms, bare Qt %.1f-%.1f ms\n",
                *std::min_element(wallP.begin(), wallP.end()), *std::max_element(wallP.begin(), wallP.end()),
                *std::min_element(wallR.begin(), wallR.end()), *std::max_element(wallR.begin(), wallR.end()));

    // Each round's two starts ran back to back, under much the same load.
    std::vector<double> paired;
    for (size_t i = 0; i < p.samples.size(); ++i)
        paired.push_back(Ratio(p.samples[i].wallMs, r.samples[i].wallMs));
    std::printf("  wall time, median of the rounds' own ratios: %.3f\n", Median(paired));

    const double time = Ratio(MedianOf(p, &Sample::wallMs), MedianOf(r, &Sample::wallMs));
    const double memory = Ratio(MedianOf(p, &Sample::maxRssKiB), MedianOf(r, &Sample::maxRssKiB));
    std::printf("SUMMARY start-up ratio %.3f (goal <= %.2f: %s), peak memory ratio %.3f (goal <= %.2f: %s)\n", time,
                kGoal, time <= kGoal ? "met" : "missed", memory, kGoal, memory <= kGoal ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv)
{
    // Both programs draw on the offscreen platform, whatever the session has.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
