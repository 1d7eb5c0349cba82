// Random attach, update and detach calls, control and form moves and stray
// messages, each checked against a plain model of the engine's list.
//
// LVEX_STRESS_SEED replays a run; LVEX_STRESS_OPS changes its length.

#include "EngineFixture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Drives the blending engine and a small model with the same random stream of operations, then
// compares the two after each step. Build makes the form, the engine, the controls and their
// pictures, and notes each control's procedure before anything is attached. The test then picks an
// operation, applies it to the real objects, updates Expected to match and asks Difference for the
// first mismatch. The stream comes from a single seeded generator, so adding, removing or
// reordering a draw changes what a given seed replays. Deleting the engine at the end must restore
// the procedures and remove the overlays.
constexpr long DefaultOperations = 100000;
#else
constexpr long DefaultOperations = 100000;
#endif
constexpr std::uint64_t DefaultSeed = 20240517;

// Base 0 lets the seed be written in decimal, in hex with 0x or in octal with a leading 0. An
// unset or empty variable gives the default, while text that is no number gives seed 0.
std::uint64_t SeedFromEnvironment()
{
    if (const char* text = std::getenv("LVEX_STRESS_SEED"); text && *text)
        return std::strtoull(text, nullptr, 0);
    return DefaultSeed;
}

long OperationsFromEnvironment()
{
    // At least one step runs: 0, a negative number or text that is no number becomes 1.
    if (const char* text = std::getenv("LVEX_STRESS_OPS"); text && *text)
        return std::max(1L, std::strtol(text, nullptr, 0));
    return DefaultOperations;
}

// A previous procedure that only counts, so that the engine saves and gives
// back something other than the control's default.
struct Counter {
    // The procedure that was in place before the counter; Proc passes each message on to it, so
    // the control still works as usual.
    TWndMethod Next;
    long Calls = 0;
    void Proc(TMessage& message)
    {
        ++Calls;
        Next(message);
    }
};

// What the engine's list should be.
struct Model {
    struct Entry {
        // Index into Controls, Images and Original, which run in parallel.
        int control;
        int alpha;
    };
    // Kept in order of first attach, because Difference compares it with the engine's Items
    // position by position.
    std::vector<Entry> list;
    // The bounds each control's picture got when the control was last attached.
    std::vector<std::optional<TRect>> pictureBounds;

    // Gives the place in list, not the control's number, or -1 if the control is not blended. A
    // control has at most one entry, since the test adds one only after Find has returned -1.
    int Find(int control) const
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].control == control)
                return static_cast<int>(i);
        return -1;
    }
};

class StressTest : public EngineTest {
protected:
    // Controls 0 to 8 may be blended. The last two, 9 and 10, are still moved, detached and sent
    // messages, which must leave them as they were.
    static constexpr int Blendable = 9;
    static constexpr int NeverAttached = 2;

    void Build()
    {
        ShowForm();
        MakeEngine();
        for (int i = 0; i < Blendable + NeverAttached; ++i) {
            Controls.push_back(AddControl(10 + 40 * i, 20 + 15 * i, 36, 30));
            Images.push_back(AddImage(RGB(23 * i, 255 - 23 * i, 90), 80, 80));
            InitialImageBounds.push_back(Images.back()->BoundsRect());
        }
        // Sized once before any counter is bound: the bound procedures hold pointers to the
        // elements, and a later growth of the vector would leave them dangling.
        Counters.resize(Controls.size());
        for (size_t i = 0; i < Controls.size(); ++i) {
            // Controls 1, 4, 7 and 10 get a counter, so both custom and default procedures are
            // saved and given back.
            if (i % 3 == 1) {
                Counters[i].Next = Controls[i]->WindowProc();
                Controls[i]->SetWindowProc(TWndMethod::Bind<&Counter::Proc>(&Counters[i]));
            }
            // Read after the counter is installed, so this is the procedure the engine has to save
            // on attach and restore on detach.
            Original.push_back(Controls[i]->WindowProc());
        }
        Expected.pictureBounds.resize(Controls.size());
    }

    // The first difference between the engine and the model, or "". The
    // form's component list only grows (records stay until the form goes), so
    // it is walked on full checks only.
    std::string Difference(bool full) const
    {
        std::ostringstream out;
        const myForm* store = Blend->Store;
        if (Form->WindowProc() != HookOf(const_cast<myForm*>(store)))
            return "the form is not hooked";
        if (store->ItemCount != static_cast<int>(Expected.list.size())) {
            out << "ItemCount " << store->ItemCount << ", expected " << Expected.list.size();
            return out.str();
        }
        // Marks the controls found in the engine's list; the second loop checks the rest as
        // unblended.
        std::vector<bool> listed(Controls.size(), false);
        for (int i = 0; i < store->ItemCount; ++i) {
            myControl* r = store->Items[i];
            const Model::Entry& e = Expected.list[static_cast<size_t>(i)];
            TPanel* control = Controls[static_cast<size_t>(e.control)];
            listed[static_cast<size_t>(e.control)] = true;
            out << "record " << i << " (control " << e.control << "): ";
            if (r->Target != control)
                return out.str() + "wrong control";
            // Updates are given random pictures, so this also shows that an update kept the
            // picture from the first attach.
            if (r->Image != Images[static_cast<size_t>(e.control)])
                return out.str() + "wrong picture";
            if (control->WindowProc() != HookOf(r))
                return out.str() + "control not hooked by its record";
            // If a repeated attach hooked the control again, the saved procedure would be the
            // engine's own hook and this would differ.
            if (r->OldWndProc != Original[static_cast<size_t>(e.control)])
                return out.str() + "saved procedure is not the control's";
            if (r->Image->Parent() != r->Overlay)
                return out.str() + "picture is not inside the overlay";
            if (int alpha = AlphaOf(r->Overlay); alpha != e.alpha) {
                out << "alpha " << alpha << ", expected " << e.alpha;
                return out.str();
            }
            // The overlay is placed in screen coordinates, so it is compared with the control's
            // client origin and not with its Left and Top.
            const TPoint origin = control->ClientOrigin();
            if (r->Overlay->Left() != origin.X || r->Overlay->Top() != origin.Y ||
                r->Overlay->Width() != control->Width() || r->Overlay->Height() != control->Height()) {
                out << "overlay at " << r->Overlay->Left() << "," << r->Overlay->Top() << " " << r->Overlay->Width()
                    << "x" << r->Overlay->Height() << ", control at " << origin.X << "," << origin.Y << " "
                    << control->Width() << "x" << control->Height();
                return out.str();
            }
            // The optional is filled for each listed control, as the test sets it on first attach.
            // Moving or resizing the control later must not change these bounds, even though the
            // overlay follows it.
            if (r->Image->BoundsRect() != *Expected.pictureBounds[static_cast<size_t>(e.control)])
                return out.str() + "picture was resized or moved inside the overlay";
        }
        for (size_t k = 0; k < Controls.size(); ++k) {
            if (listed[k])
                continue;
            out.str("");
            out << "unblended control " << k << ": ";
            if (Controls[k]->WindowProc() != Original[k])
                return out.str() + "procedure not given back";
            if (Images[k]->Parent() != Form)
                return out.str() + "picture is not on the form";
            // Detaching gives the picture back to the form but keeps the bounds it had in the
            // overlay. The initial bounds count only for a control that was never attached.
            const TRect bounds = Expected.pictureBounds[k] ? *Expected.pictureBounds[k] : InitialImageBounds[k];
            if (Images[k]->BoundsRect() != bounds)
                return out.str() + "picture is not where the last detach left it";
        }
        if (!full)
            return "";
        if (OverlayPanelsOf(Form) != store->ItemCount)
            return "overlay panels left over on the form";
        int records = 0;
        for (int i = 0; i < Form->ComponentCount(); ++i)
            records += dynamic_cast<myControl*>(Form->Components(i)) != nullptr;
        // Detached records stay among the form's components, so the count is compared with all
        // first attaches so far, not with the current list.
        if (records != Attaches) {
            out.str("");
            out << records << " records on the form after " << Attaches << " attaches";
            return out.str();
        }
        return "";
    }

    std::vector<TPanel*> Controls;
    std::vector<TImage*> Images;
    std::vector<TRect> InitialImageBounds;
    std::vector<Counter> Counters;
    std::vector<TWndMethod> Original;
    Model Expected;
    // Counts first attaches only; an update reuses its record.
    int Attaches = 0;
};

TEST_F(StressTest, RandomOperationsMatchTheModel)
{
    const std::uint64_t seed = SeedFromEnvironment();
    const long operations = OperationsFromEnvironment();
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " (replay with LVEX_STRESS_SEED=" << seed << ")");
    Build();
    std::mt19937_64 random(seed);
    // Gives 0 to n - 1; n must be positive, as the remainder by zero is undefined.
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    // One level in eight is any 32-bit value, one in eight is an edge value such as INT_MIN, and
    // the others lie between -600 and 599.
    auto randomLevel = [&]() -> int {
        switch (below(8)) {
        case 0: return static_cast<int>(static_cast<std::uint32_t>(random()));
        case 1: return std::array<int, 6>{0, 255, 256, -1, INT_MIN, INT_MAX}[static_cast<size_t>(below(6))];
        default: return below(1200) - 600;
        }
    };
    // The draw below uses below(12), so that number must change with the length of this array.
    const unsigned messages[] = {WM_NULL,     WM_PAINT,        WM_MOUSEMOVE,  WM_SIZE,
                                 WM_MOVE,     WM_SETFOCUS,     WM_KILLFOCUS,  WM_LBUTTONDOWN,
                                 WM_KEYDOWN,  WM_USER + 77,    CM_TOOLKIT + 1, WM_ACTIVATE};
    const int total = static_cast<int>(Controls.size());
    std::string operation;

    for (long step = 0; step < operations; ++step) {
        // Out of 100: 30 blend, 15 detach, 15 move a control, 8 move the form, 4 drag the mouse
        // and 28 send a message.
        const int dice = below(100);
        if (dice < 30) {
            const int k = below(Blendable);
            const int level = randomLevel();
            // Only the low byte of the level counts, and it is inverted: 200 gives 55, 256 gives
            // 255 and -1 gives 0.
            const int alpha = 255 - (level & 0xFF);
            // Looked up before the call, because it decides whether this is an update or a first
            // attach, and so which picture may be passed.
            const int at = Expected.Find(k);
            // An update gets any picture, even one inside another overlay; it must not take it.
            TImage* image = at >= 0 ? Images[static_cast<size_t>(below(total))] : Images[static_cast<size_t>(k)];
            operation = "blend control " + std::to_string(k) + " at level " + std::to_string(level);
            Attach(Controls[static_cast<size_t>(k)], level, image);
            if (at >= 0) {
                // An update keeps the entry's place in the list and the picture's bounds; only
                // alpha changes.
                Expected.list[static_cast<size_t>(at)].alpha = alpha;
            } else {
                Expected.list.push_back({k, alpha});
                ++Attaches;
                const TPanel* c = Controls[static_cast<size_t>(k)];
                // A first attach fits the picture to the control's size at that moment, with its
                // corner at the overlay's origin.
                Expected.pictureBounds[static_cast<size_t>(k)] = Bounds(0, 0, c->Width(), c->Height());
            }
        } else if (dice < 45) {
            // Drawn from all controls, so many calls hit one that is not blended; the model then
            // stays unchanged and the engine must too.
            const int k = below(total);
            operation = "detach control " + std::to_string(k);
            Detach(Controls[static_cast<size_t>(k)]);
            if (int at = Expected.Find(k); at >= 0)
                Expected.list.erase(Expected.list.begin() + at);
        } else if (dice < 60) {
            const int k = below(total);
            // Width and height start at 1, so a control is never empty. Each draw is its own
            // declarator, which fixes their order for a replay.
            const int left = below(380), top = below(250), width = 1 + below(90), height = 1 + below(70);
            operation = "move control " + std::to_string(k) + " to " + std::to_string(left) + "," +
                        std::to_string(top) + " " + std::to_string(width) + "x" + std::to_string(height);
            Controls[static_cast<size_t>(k)]->SetBounds(left, top, width, height);
        } else if (dice < 68) {
            if (below(3) == 0) {
                operation = "WM_MOVE to the form in place";
                // The form has not moved, so the overlays must stay exactly where they are.
                Form->Perform(WM_MOVE);
            } else {
                const int left = 40 + below(300), top = 30 + below(200);
                operation = "move the form to " + std::to_string(left) + "," + std::to_string(top);
                Form->SetBounds(left, top, Form->Width(), Form->Height());
                ProcessEvents();
            }
        } else if (dice < 72) {
            const int k = below(total);
            // A drag through the overlay: press, move with the button held, release.
            operation = "mouse drag over control " + std::to_string(k);
            const TPoint centre = ScreenCentreOf(Controls[static_cast<size_t>(k)]);
            SendMouse(Form, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
            MouseMoveTo(Form, TPoint{centre.X + 1, centre.Y}, Qt::LeftButton);
            // Qt's last argument is the set of buttons still held after the event, so a release of
            // the only button passes none.
            SendMouse(Form, QEvent::MouseButtonRelease, TPoint{centre.X + 1, centre.Y}, Qt::LeftButton, Qt::NoButton);
        } else {
            // One message in four has a random number; the others come from the table.
            const unsigned msg = below(4) == 0 ? static_cast<unsigned>(random()) : messages[below(12)];
            // The parameters are drawn in separate statements because the order in which function
            // arguments are evaluated is not fixed, and a seed must replay alike.
            const auto wParam = static_cast<WPARAM>(random());
            const auto lParam = static_cast<LPARAM>(random());
            // One value more than there are controls: total itself stands for the form.
            const int k = below(total + 1);
            operation = "message " + std::to_string(msg) + " to " + (k == total ? "the form" : "control " + std::to_string(k));
            if (k == total) {
                // WM_CLOSE would close the form.
                if (msg != WM_CLOSE)
                    Form->Perform(msg, wParam, lParam);
            } else {
                Controls[static_cast<size_t>(k)]->Perform(msg, wParam, lParam);
            }
        }
        if (step % 512 == 0)
            ProcessEvents();

        // The full check walks a component list that grows with each attach, so it runs on steps
        // 999, 1999 and so on, and on the last step whatever the length of the run.
        const std::string difference = Difference(step % 1000 == 999 || step + 1 == operations);
        // Stops at the first mismatch, since later steps would only repeat its effects. The
        // message names the operation that caused it.
        ASSERT_EQ(difference, "") << "after step " << step << ": " << operation;
    }

    // Teardown gives everything back.
    delete Blend;
    Blend = nullptr;
    for (size_t k = 0; k < Controls.size(); ++k)
        EXPECT_EQ(Controls[k]->WindowProc(), Original[k]) << "control " << k;
    EXPECT_EQ(OverlayPanelsOf(Form), 0);
}

} // namespace
