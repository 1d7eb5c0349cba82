// What a person does with the window besides the scroll bars: typing into the memo through its
// overlay, the About box, 離開, and moving the window.

#include "DemoWindowTest.h"

#include <cstdlib>
#include <string>

namespace {

const Overlay& MemoOverlay() { return Overlays()[1]; }

// The memo's first two lines of text with their margin: "Memo1" and the empty line after it.
constexpr int kTopLinesHeight = 40;

} // namespace

// The demonstration window, driven by hand.
using InteractionTest = DemoWindowTest;

TEST_F(InteractionTest, AClickThroughTheMemoOverlayFocusesTheMemoAndTypedTextShowsInIt)
{
    // The memo starts with the focus: take it away first, so that the click has to give it back.
    ASSERT_TRUE(program.FocusScrollBar(1));
    const QImage before = program.GrabSettled();
    Keep("before", before);
    const QRect memo = program.OverlayRect(MemoOverlay());

    // Below the text: the caret goes to the end of the text.
    ASSERT_TRUE(program.Click(memo.topLeft() + QPoint(110, 200)));
    ASSERT_TRUE(program.Type("e2e"));
    // Away again, so that no caret shows in the grab.
    ASSERT_TRUE(program.FocusScrollBar(1));
    bool settled = false;
    const QImage after = program.GrabSettled([&](const QImage& i) { return ChangedCount(before, i, memo) > 0; },
                                             &settled);
    Keep("after", after);
    ASSERT_TRUE(settled) << "nothing typed showed in the memo";

    // The new text sits at the top of the memo, where its text is, seen through the overlay.
    const QRect changed = ChangedBounds(before, after, after.rect());
    const QRect text(memo.left(), memo.top(), memo.width(), kTopLinesHeight);
    EXPECT_TRUE(text.contains(changed)) << "changed pixels from (" << changed.left() << "," << changed.top()
                                        << ") to (" << changed.right() << "," << changed.bottom()
                                        << "), the memo's text lines from (" << text.left() << "," << text.top()
                                        << ") to (" << text.right() << "," << text.bottom() << ")";
    EXPECT_GE(ChangedCount(before, after, text), 20) << "too few pixels changed for three letters";
}

TEST_F(InteractionTest, AboutBoxIsCaptionedProject1ClosesWithOkAndLeavesTheOverlaysAsTheyWere)
{
    // No caret may blink in the grabs compared.
    ASSERT_TRUE(program.FocusScrollBar(0));
    const QImage before = program.GrabSettled();
    Keep("before", before);

    ASSERT_TRUE(program.ChooseAbout());
    std::optional<XWindow> box = program.AboutBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(XSession::Current()->NameOf(*box), QStringLiteral("Project1"));
    // The box is looked up again each time: the toolkit may replace its first window while it
    // sets the box up, which a busy machine gives time to be seen.
    EXPECT_TRUE(WaitFor([&] {
        box = program.AboutBox();
        return box && XSession::Current()->ActiveWindow() == *box;
    })) << "the About box did not take the focus";
    ASSERT_TRUE(box.has_value()) << "the About box went away";

    // Its outer frame, caption and borders included, lies in the middle of the screen. Doubled
    // coordinates: 4 is 2 pixels off the centre.
    const QSize screen = XSession::Current()->ScreenSize();
    QRect frame;
    auto offCentre = [&] {
        box = program.AboutBox();
        frame = box ? XSession::Current()->FrameOf(*box).value_or(QRect()) : QRect();
        return QPoint(2 * frame.left() + frame.width() - screen.width(),
                      2 * frame.top() + frame.height() - screen.height());
    };
    EXPECT_TRUE(WaitFor([&] {
        const QPoint off = offCentre();
        return frame.isValid() && std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4;
    })) << "the About box's frame lies at (" << frame.left() << "," << frame.top() << "), " << frame.width() << " x "
        << frame.height() << ", on a " << screen.width() << " x " << screen.height() << " screen";
    ASSERT_TRUE(box.has_value()) << "the About box went away";
    const std::optional<QRect> inner = XSession::Current()->GeometryOf(*box);
    ASSERT_TRUE(inner.has_value());
    EXPECT_GT(frame.height(), inner->height()) << "no frame was measured around the About box";

    // Return presses its one button, OK.
    ASSERT_TRUE(program.Keys({"Return"}));
    ASSERT_TRUE(WaitFor([&] { return !program.AboutBox(); })) << "OK did not close the About box";
    EXPECT_TRUE(WaitFor([&] { return XSession::Current()->ActiveWindow() == program.Window(); }))
        << "the form did not get the focus back";

    const QImage after = program.GrabSettled([&](const QImage& i) { return i == before; });
    Keep("after", after);
    EXPECT_TRUE(SameInside(before, after, before.rect())) << "the window looks different after the About box";
}

TEST_F(InteractionTest, ExitFromTheFileMenuEndsTheProcessWithCodeZero)
{
    ASSERT_TRUE(program.ChooseExit());
    ExpectCleanExit();
}

TEST_F(InteractionTest, MovingTheWindowCarriesEveryOverlayAlong)
{
    ASSERT_TRUE(program.FocusScrollBar(0));
    const QRect client = program.ClientRect();
    const QImage before = program.GrabSettled().copy(client);
    Keep("before", before);
    const QPoint home = program.WindowRect().topLeft();
    const QPoint offset = program.ClientOffset();

    int step = 0;
    for (QPoint by : {QPoint(157, 61), QPoint(-83, 37)}) {
        SCOPED_TRACE("moved by (" + std::to_string(by.x()) + "," + std::to_string(by.y()) + ")");
        const QPoint from = program.WindowRect().topLeft();
        const QPoint to = home + by;
        ASSERT_TRUE(program.Xdo({"windowmove", QString::number(program.Window()), QString::number(to.x()),
                                 QString::number(to.y()), "mousemove", "2", "2"}));
        ASSERT_TRUE(WaitFor([&] { return program.WindowRect().topLeft() != from; })) << "the window did not move";

        // The window's own layout did not change: the client area is where it was in the window.
        ASSERT_TRUE(program.LocateClient());
        EXPECT_EQ(program.ClientOffset(), offset);
        bool settled = false;
        const QImage after =
            program.GrabSettled([&](const QImage& i) { return i.copy(client) == before; }, &settled).copy(client);
        Keep(QString("after-move-%1").arg(++step), after);
        EXPECT_TRUE(SameInside(before, after, before.rect())) << "the client area looks different after the move";
    }
}

TEST_F(InteractionTest, TheScrollBarWithTheFocusIsMarkedOnItsThumb)
{
    // The focus goes from ScrollBar1 to ScrollBar2; both end at position 128.
    ASSERT_TRUE(program.FocusScrollBar(0));
    const QImage first = program.GrabSettled();
    Keep("first-focused", first);
    ASSERT_TRUE(program.FocusScrollBar(1));
    const QRect bar1 = program.ScrollBarRect(0);
    const QRect bar2 = program.ScrollBarRect(1);
    bool settled = false;
    const QImage second = program.GrabSettled(
        [&](const QImage& i) { return ChangedCount(first, i, bar1) > 0 && ChangedCount(first, i, bar2) > 0; },
        &settled);
    Keep("second-focused", second);
    ASSERT_TRUE(settled) << "moving the focus between the bars changed nothing on them";

    // What changed lies on the two thumbs' middles (position 128), and nowhere else.
    for (const QRect& bar : {bar1, bar2}) {
        const QRect thumbBand(bar.left(), bar.top() + 128 - 30, bar.width(), 61);
        const QRect changed = ChangedBounds(first, second, bar);
        EXPECT_TRUE(thumbBand.contains(changed))
            << "changed from (" << changed.left() << "," << changed.top() << ") to (" << changed.right() << ","
            << changed.bottom() << "), beyond the thumb around (" << bar.center().x() << "," << bar.top() + 128 << ")";
        EXPECT_GE(ChangedCount(first, second, bar), 10) << "too few pixels mark the focus to be seen";
    }
    EXPECT_EQ(ChangedCount(first, second, second.rect()),
              ChangedCount(first, second, bar1) + ChangedCount(first, second, bar2))
        << "pixels away from the two bars changed too";
}
