// The three overlays as they are shown at start, and each scroll bar taking its own overlay from
// opaque (position 0) to invisible (255), by keys and by dragging the thumb, and to levels far
// from the middle by keys.

#include "DemoWindowTest.h"

#include <ostream>
#include <string>

namespace {

// Alpha of an overlay at the layout's position 128.
constexpr int kStartAlpha = 127;
// Composition rounding, and decoding differences inside the flat areas.
constexpr int kComposedTolerance = 2;
constexpr int kOpaqueTolerance = 1;
// A control seen without its overlay differs from the picture's flat colour by far more.
constexpr int kHiddenMargin = 12;
// The pictures differ from the controls under them along nearly all of each overlay's edges.
constexpr double kEdgeChanged = 0.9;

std::string Name(const Overlay& overlay) { return std::string("the overlay over ") + overlay.control; }

// The part of the overlay that the picture covers (it is drawn from its top-left corner and cut).
QRect Covered(const Overlay& overlay, const QRect& onScreen)
{
    return QRect(QPoint(0, 0), overlay.picture.size()).intersected(QRect(QPoint(0, 0), onScreen.size()));
}

} // namespace

TEST_F(DemoWindowTest, AtStartEachOverlayLiesExactlyOverItsControlAtAlpha127)
{
    const QImage start = program.GrabSettled();
    Keep("start", start);

    // Every overlay invisible: click each thumb to focus its bar, then End.
    QStringList input;
    for (int i = 0; i < 3; ++i)
        input << program.PointerTo(program.ThumbCentre(i)) << "click" << "1" << "key" << "End";
    input << "mousemove" << "2" << "2";
    ASSERT_TRUE(program.Xdo(input));
    bool settled = false;
    const QImage bare = program.GrabSettled(
        [&](const QImage& image) {
            for (const Overlay& overlay : Overlays())
                if (!HidesPicture(image, program.OverlayRect(overlay).topLeft(), overlay.picture, overlay.flat,
                                  kHiddenMargin))
                    return false;
            return true;
        },
        &settled);
    Keep("all-invisible", bare);
    ASSERT_TRUE(settled) << "End on the three scroll bars did not make every overlay invisible";

    for (const Overlay& overlay : Overlays()) {
        SCOPED_TRACE(Name(overlay));
        const QRect rect = program.OverlayRect(overlay);
        // The picture at alpha 127 over the control as it looks on its own.
        EXPECT_TRUE(Composed(start, bare, rect.topLeft(), overlay.picture, overlay.flat, kStartAlpha,
                             kComposedTolerance));
        // Exactly over: nothing just outside the overlay's rectangle depends on the overlay...
        for (const QRect& band : OuterBand(rect, 2))
            EXPECT_TRUE(SameInside(start, bare, band)) << "just outside " << Name(overlay);
        // ...and it reaches each of its four edges.
        const char* sides[] = {"top", "bottom", "left", "right"};
        std::vector<QRect> edges = InnerEdges(rect);
        for (int side = 0; side < 4; ++side) {
            const QRect& edge = edges[side];
            double changed = double(ChangedCount(start, bare, edge)) / (edge.width() * edge.height());
            EXPECT_GE(changed, kEdgeChanged) << "only " << changed * 100 << "% of the " << sides[side]
                                    << " edge changed with the overlay";
        }
    }
}

// One scroll bar and its overlay; the parameter is the bar's index.
class ScrollBarOverlayTest : public DemoWindowTest, public testing::WithParamInterface<int> {
protected:
    const Overlay& Own() const { return Overlays()[GetParam()]; }

    bool Opaque(const QImage& image)
    {
        QRect rect = program.OverlayRect(Own());
        return ShowsPicture(image, rect.topLeft(), Own().picture, Covered(Own(), rect), kComposedTolerance);
    }
    bool Invisible(const QImage& image)
    {
        return HidesPicture(image, program.OverlayRect(Own()).topLeft(), Own().picture, Own().flat, kHiddenMargin);
    }

    bool AtStartLevel(const QImage& image, const QImage& invisible)
    {
        return Composed(image, invisible, program.OverlayRect(Own()).topLeft(), Own().picture, Own().flat,
                        kStartAlpha, kComposedTolerance);
    }

    // Waits for the frame that shows its overlay as accept wants it.
    QImage Expect(const char* label, const std::function<bool(const QImage&)>& accept, const char* what)
    {
        bool settled = false;
        QImage image = program.GrabSettled(accept, &settled);
        Keep(label, image);
        EXPECT_TRUE(settled) << what;
        return image;
    }

    // From grabs at position 0, at 255 and back at 128, all taken with the bar focused.
    void ExpectLevels(const QImage& opaque, const QImage& invisible, const QImage& middle)
    {
        const Overlay& overlay = Own();
        const QRect rect = program.OverlayRect(overlay);
        EXPECT_TRUE(ShowsPicture(opaque, rect.topLeft(), overlay.picture, overlay.flat, kOpaqueTolerance))
            << "at position 0 " << Name(overlay) << " is opaque";
        EXPECT_TRUE(ShowsPicture(opaque, rect.topLeft(), overlay.picture, Covered(overlay, rect), kComposedTolerance))
            << "at position 0 " << Name(overlay) << " shows its picture from the top-left corner";
        EXPECT_TRUE(HidesPicture(invisible, rect.topLeft(), overlay.picture, overlay.flat, kHiddenMargin))
            << "at position 255 " << Name(overlay) << " is invisible";
        EXPECT_TRUE(Composed(middle, invisible, rect.topLeft(), overlay.picture, overlay.flat, kStartAlpha,
                             kComposedTolerance))
            << "back at 128, " << Name(overlay) << " lies at alpha 127 over what showed at 255";
        // Nothing but its own overlay and its own scroll bar changed.
        const std::vector<QRect> own = {rect, program.ScrollBarRect(overlay.scrollBar)};
        EXPECT_TRUE(SameExcept(opaque, invisible, own)) << "between positions 0 and 255";
        EXPECT_TRUE(SameExcept(invisible, middle, own)) << "between positions 255 and 128";
    }

    // Up, 127 times, from 255.
    void BackTo128() { ASSERT_TRUE(program.Xdo({"key", "--repeat", "127", "--delay", "5", "Up"})); }
};

TEST_P(ScrollBarOverlayTest, HomeAndEndTakeOnlyItsOwnOverlayFromOpaqueToInvisible)
{
    ASSERT_TRUE(program.Click(program.ThumbCentre(GetParam())));
    ASSERT_TRUE(program.Keys({"Home"}));
    QImage opaque = Expect("home", [&](const QImage& i) { return Opaque(i); }, "Home did not make the overlay opaque");

    ASSERT_TRUE(program.Keys({"End"}));
    QImage invisible = Expect("end", [&](const QImage& i) { return Invisible(i); },
                              "End did not make the overlay invisible");

    BackTo128();
    QImage middle = Expect("up-127-times", [&](const QImage& i) { return AtStartLevel(i, invisible); },
                           "Up did not move the bar back to 128");
    ExpectLevels(opaque, invisible, middle);
}

TEST_P(ScrollBarOverlayTest, DraggingTheThumbSetsOnlyItsOwnOverlayWhileTheButtonIsDown)
{
    const QRect bar = program.ScrollBarRect(GetParam());
    const QPoint thumb = program.ThumbCentre(GetParam());
    // Past either end of the bar, straight above and below the thumb.
    const QPoint aboveTop(thumb.x(), bar.top() - 40), belowBottom(thumb.x(), bar.bottom() + 40);

    ASSERT_TRUE(program.Xdo(program.PointerTo(thumb) + QStringList{"mousedown", "1"} + program.PointerTo(thumb - QPoint(0, 4)) +
                            program.PointerTo(aboveTop)));
    QImage opaque = Expect("dragged-to-top", [&](const QImage& i) { return Opaque(i); },
                           "dragging the thumb to the top did not make the overlay opaque");

    ASSERT_TRUE(program.Xdo(program.PointerTo(belowBottom)));
    QImage invisible = Expect("dragged-to-bottom", [&](const QImage& i) { return Invisible(i); },
                              "dragging the thumb to the bottom did not make the overlay invisible");

    ASSERT_TRUE(program.Xdo({"mouseup", "1", "mousemove", "2", "2"}));
    // Released at the bottom, the bar stays at 255 and keeps the focus the drag gave it.
    BackTo128();
    QImage middle = Expect("up-127-times", [&](const QImage& i) { return AtStartLevel(i, invisible); },
                           "Up did not move the bar back to 128 after the drag");
    ExpectLevels(opaque, invisible, middle);
}

INSTANTIATE_TEST_SUITE_P(EachBar, ScrollBarOverlayTest, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& param) {
                             return "ScrollBar" + std::to_string(param.param + 1);
                         });

namespace {

// A level far from the middle, where an alpha taken the wrong way round (255 - alpha) is far off
// too; at the layout's 127 it would be within one step of right.
struct Level {
    int scrollBar;
    int alpha;
};

void PrintTo(const Level& level, std::ostream* os)
{
    *os << "alpha " << level.alpha << " on ScrollBar" << level.scrollBar + 1;
}

} // namespace

class ScrollBarLevelTest : public DemoWindowTest, public testing::WithParamInterface<Level> {};

TEST_P(ScrollBarLevelTest, ALevelSetByKeysBlendsItsOverlayAtThatAlpha)
{
    const Level level = GetParam();
    const Overlay& overlay = Overlays()[level.scrollBar];
    const QRect rect = program.OverlayRect(overlay);
    ASSERT_TRUE(program.Click(program.ThumbCentre(level.scrollBar)));
    ASSERT_TRUE(program.Keys({"End"}));
    bool settled = false;
    const QImage invisible = program.GrabSettled(
        [&](const QImage& i) { return HidesPicture(i, rect.topLeft(), overlay.picture, overlay.flat, kHiddenMargin); },
        &settled);
    Keep("end", invisible);
    ASSERT_TRUE(settled) << "End did not make " << Name(overlay) << " invisible";

    // The bar's position is 255 - alpha: up from the end, or down from the top, whichever is nearer.
    const int position = 255 - level.alpha;
    const QStringList keys = level.alpha > 127 ? QStringList{"key", "Home", "key", "--repeat", QString::number(position),
                                                             "--delay", "5", "Down"}
                                               : QStringList{"key", "--repeat", QString::number(level.alpha),
                                                             "--delay", "5", "Up"};
    ASSERT_TRUE(program.Xdo(keys));
    const QImage shot = program.GrabSettled(
        [&](const QImage& i) {
            return Composed(i, invisible, rect.topLeft(), overlay.picture, overlay.flat, level.alpha,
                            kComposedTolerance);
        },
        &settled);
    Keep("level", shot);
    EXPECT_TRUE(settled) << Name(overlay) << " did not come to alpha " << level.alpha;
    EXPECT_TRUE(Composed(shot, invisible, rect.topLeft(), overlay.picture, overlay.flat, level.alpha,
                         kComposedTolerance));
    EXPECT_TRUE(SameExcept(invisible, shot, {rect, program.ScrollBarRect(overlay.scrollBar)}))
        << "nothing but its own overlay and scroll bar changed";
}

INSTANTIATE_TEST_SUITE_P(FarFromTheMiddle, ScrollBarLevelTest, testing::Values(Level{1, 40}, Level{2, 200}),
                         [](const testing::TestParamInfo<Level>& param) {
                             return "Alpha" + std::to_string(param.param.alpha) + "OnScrollBar" +
                                    std::to_string(param.param.scrollBar + 1);
                         });
