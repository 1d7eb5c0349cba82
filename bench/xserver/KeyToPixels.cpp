// How long a key that moves a scroll bar takes to reach the X server as pixels: the
// demonstration program on a private Xvfb with openbox, ScrollBar2 focused, then Home and End in
// turn through the XTest extension; after each key a small area inside the memo's overlay is read
// back from the server until it changes. Prints p50 and p99 over the steps; reports, never fails
// on the figures. Usage: key_to_pixels [steps] (200 at least; 240 if not given).

#include "DemoProgram.h"
#include "XSession.h"

#include <QCoreApplication>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kHome = 0xff50, kEnd = 0xff57; // keysyms
constexpr int kStepTimeoutMs = 2000;
// Between steps, so that each key meets a settled program.
constexpr int kGapMs = 15;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// For replies from xcb, which come from malloc and must go back through free; a plain unique_ptr
// would call delete on them.
template <class T>
std::unique_ptr<T, FreeDeleter> Owned(T* p)
{
    return std::unique_ptr<T, FreeDeleter>(p);
}

// The reply is a flat table with a row of `per` keysyms for each keycode, so entry k * per + i
// belongs to keycode first + k: with first 8 and per 7, entry 17 is row 2, keycode 10. Returns 0
// when the request fails or no row holds the keysym; X keycodes start at 8, so 0 can't be mistaken
// for a key.
xcb_keycode_t KeycodeOf(xcb_connection_t* c, std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    auto reply = Owned(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int per = reply->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < per; ++i)
            if (syms[k * per + i] == keysym)
                return static_cast<xcb_keycode_t>(first + k);
    return 0;
}

// Waits for the server's answer, so each call costs a round trip. The bytes stay in the server's
// own pixel layout, since Run only compares them for equality. Empty means the read failed.
std::vector<std::uint8_t> Pixels(xcb_connection_t* c, xcb_window_t root, const QRect& r)
{
    auto reply = Owned(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(r.x()),
                      static_cast<std::int16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                      static_cast<std::uint16_t>(r.height()), ~0u),
        nullptr));
    if (!reply)
        return {};
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    return std::vector<std::uint8_t>(data, data + xcb_get_image_data_length(reply.get()));
}

// Takes the nearest rank without interpolating: for 240 values, p = 0.99 gives 236.61 + 0.5, cut
// to index 237. Needs at least one value, as size() - 1 would wrap; Run returns before this when
// nothing was measured. Sorts its own copy.
double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

int Run(int steps)
{
    // A missing X server yields 0, unlike the later failures, which yield 1.
    if (std::optional<QString> error = XSession::Start()) {
        std::printf("key to pixels: not measured, the X server did not start: %s\n", qPrintable(*error));
        return 0;
    }
    DemoProgram program;
    if (testing::AssertionResult started = program.Start(); !started) {
        std::printf("key to pixels: not measured, the program did not start: %s\n", started.message());
        return 1;
    }
    if (testing::AssertionResult focused = program.FocusScrollBar(1); !focused) {
        std::printf("key to pixels: not measured: %s\n", focused.message());
        return 1;
    }

    const Overlay& memo = Overlays()[1];
    const QRect window = program.WindowRect();
    // Adds the overlay's offset in the window and the window's own position, because Pixels reads
    // from the root window.
    const QPoint centre = DemoLayout::Scaled(memo.flat).center() + program.OverlayRect(memo).topLeft() + window.topLeft();
    const QRect watched(centre - QPoint(4, 4), QSize(8, 8));

    xcb_connection_t* c = xcb_connect(qPrintable(XSession::Current()->Display()), nullptr);
    if (xcb_connection_has_error(c)) {
        std::printf("key to pixels: not measured, no connection to %s\n", qPrintable(XSession::Current()->Display()));
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_keycode_t keys[2] = {KeycodeOf(c, kHome), KeycodeOf(c, kEnd)};
    if (!keys[0] || !keys[1]) {
        std::printf("key to pixels: not measured, the server has no Home or End key\n");
        xcb_disconnect(c);
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    int timeouts = 0;
    std::vector<std::uint8_t> shown = Pixels(c, root, watched);
    for (int step = 0; step < steps; ++step) {
        // Even steps send Home, odd ones End. The same key twice would leave the bar at its end
        // and change no pixel.
        const xcb_keycode_t key = keys[step % 2];
        const Clock::time_point start = Clock::now();
        xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Sends both events now; otherwise they would sit in xcb's buffer until the first
        // read-back.
        xcb_flush(c);
        std::vector<std::uint8_t> now;
        bool changed = false;
        // Reads back to back without sleeping, so the resolution is one round trip, and the time
        // includes the read that saw the change.
        while (Clock::now() - start < std::chrono::milliseconds(kStepTimeoutMs)) {
            now = Pixels(c, root, watched);
            if (!now.empty() && now != shown) {
                changed = true;
                break;
            }
        }
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Steps that time out are only counted; they don't enter the percentiles.
        if (changed)
            ms.push_back(elapsed);
        else
            ++timeouts;
        QThread::msleep(kGapMs);
        // Taken afresh after the gap, so that late repainting from this key isn't credited to the
        // next one.
        shown = Pixels(c, root, watched);
    }
    xcb_disconnect(c);
    program.Kill();

    if (ms.empty()) {
        std::printf("key to pixels: not measured, no key changed the overlay within %d ms\n", kStepTimeoutMs);
        return 1;
    }
    const double p99 = Percentile(ms, 0.99);
    std::printf("key to pixels on the X server (ScrollBar2, Home/End, %zu steps, %d without a change in %d ms): "
                "p50 = %.3f ms, p99 = %.3f ms, max = %.3f ms (goal p99 < 8 ms) %s\n",
                ms.size(), timeouts, kStepTimeoutMs, Percentile(ms, 0.5), p99, *std::max_element(ms.begin(), ms.end()),
                p99 < 8.0 ? "met" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // QProcess needs an application object to see its children end.
    QCoreApplication application(argc, argv);
    int steps = argc > 1 ? std::atoi(argv[1]) : 240;
    // Text that isn't a number becomes 0 in atoi and is raised to 200 here, as is 50.
    steps = std::max(steps, 200);
    const int result = Run(steps);
    // Run's DemoProgram is already destroyed here, so the program goes before its server.
    XSession::Stop();
    return result;
}
