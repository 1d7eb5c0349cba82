// TMemo: Lines as a view onto the text, what the user types reaching Lines,
// OnChange, scroll bars and wrapping, Tab moving the focus on, and the
// sunken white box it is drawn as.

#include "StdCtrlsTesting.h"

#include <StdCtrls.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <functional>
#include <string>
#include <vector>

namespace {

// Null when the memo's widget is not a QPlainTextEdit. Tests call this only after the memo's
// window has been made.
QPlainTextEdit* EditWidget(const TMemo* memo) { return dynamic_cast<QPlainTextEdit*>(WidgetOf(memo)); }

// Reads through Count and Strings rather than splitting Text, so that the view onto the lines is
// itself put to the test.
std::vector<std::string> LinesOf(const TMemo* memo)
{
    std::vector<std::string> lines;
    for (int i = 0; i < memo->Lines()->Count(); ++i)
        lines.push_back(memo->Lines()->Strings(i));
    return lines;
}

class MemoTest : public FormTest {
protected:
    // The memo is given no parent here, so each test decides when its window is made. OnChange is
    // counted from the start, and changes made while a test prepares the memo count too.
    void SetUp() override
    {
        FormTest::SetUp();
        memo = new TMemo(form.get());
        memo->SetBounds(8, 8, 220, 150);
        memo->OnChange = changes.Handler();
    }

    TMemo* memo = nullptr;
    EventCounter changes;
};

TEST_F(MemoTest, DefaultsAreTheClassLibrarys)
{
    EXPECT_EQ(memo->Lines()->Count(), 0);
    EXPECT_EQ(memo->Text(), "");
    EXPECT_EQ(memo->ScrollBars(), ssNone);
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_FALSE(memo->ReadOnly());
    EXPECT_FALSE(memo->WantTabs());
    EXPECT_TRUE(memo->TabStop());
    EXPECT_EQ(memo->Color(), clWindow);
    EXPECT_FALSE(memo->ParentColor());
    // The fixture's memo has already been given other bounds, so the default size has to be read
    // from a new one.
    TMemo fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 185);
    EXPECT_EQ(fresh.Height(), 89);
}

// Each case edits the lines and names the text and lines it must leave. Every
// case runs on a memo without a window and on one shown on a form.
struct LinesCase {
    const char* name;
    // Takes both the lines and the memo, so that a case can change the text from either side and
    // mix the two.
    std::function<void(TStrings&, TMemo&)> edit;
    std::string text;
    std::vector<std::string> lines;
};

// The table is built once, on the first call, and shared by the runs with and without a window.
const std::vector<LinesCase>& LinesCases()
{
    static const std::vector<LinesCase> cases = {
        {"one line as the layout has it", [](TStrings& l, TMemo&) { l.Add("Memo1"); }, "Memo1\n", {"Memo1"}},
        {"added lines", [](TStrings& l, TMemo&) { l.Add("a"); l.Add("b"); }, "a\nb\n", {"a", "b"}},
        {"text without a last line feed", [](TStrings&, TMemo& m) { m.SetText("x\r\ny"); }, "x\ny", {"x", "y"}},
        {"added after a last line without a feed",
         [](TStrings& l, TMemo& m) {
             // The last line has no line feed, so Add has to end it before putting its own line
             // after it. Otherwise the result would be a single line "yz".
             m.SetText("x\ny");
             l.Add("z");
         },
         "x\ny\nz\n", {"x", "y", "z"}},
        {"an empty line is a line, the empty end is not", [](TStrings&, TMemo& m) { m.SetText("a\n\n"); }, "a\n\n", {"a", ""}},
        {"inserted first and in the middle",
         [](TStrings& l, TMemo&) {
             // The list goes from b, d to a, b, d and then a, b, c, d. The index 2 already counts
             // the line inserted first.
             l.Add("b");
             l.Add("d");
             l.Insert(0, "a");
             l.Insert(2, "c");
         },
         "a\nb\nc\nd\n", {"a", "b", "c", "d"}},
        {"replaced",
         [](TStrings& l, TMemo& m) {
             // Replacing the last line must not give it a line feed that it did not have: the text
             // ends in "3", not in "3\n".
             m.SetText("one\ntwo\nthree");
             l.Put(1, "2");
             l.Put(2, "3");
         },
         "one\n2\n3", {"one", "2", "3"}},
        {"deleted first and last",
         [](TStrings& l, TMemo& m) {
             m.SetText("a\nb\nc");
             l.Delete(2);
             l.Delete(0);
         },
         "b\n", {"b"}},
        {"set as a whole", [](TStrings& l, TMemo&) { l.SetText("p\r\nq\n"); }, "p\nq\n", {"p", "q"}},
        {"cleared",
         [](TStrings& l, TMemo&) {
             l.Add("gone");
             l.Clear();
         },
         "", {}},
        {"text beyond ASCII", [](TStrings& l, TMemo&) { l.Add("可應用在任何控制項上面"); }, "可應用在任何控制項上面\n",
         {"可應用在任何控制項上面"}},
    };
    return cases;
}

TEST_F(MemoTest, LinesAndTextAreOneText)
{
    for (bool shown : {false, true}) {
        for (const LinesCase& c : LinesCases()) {
            SCOPED_TRACE(testing::Message() << c.name << (shown ? " (shown)" : " (no window)"));
            // A new memo for each case, so that no text is left over from the one before.
            auto* m = new TMemo(form.get());
            if (shown) {
                m->SetParent(form.get());
                // Makes the window without showing the form, so that the edits below act on a live
                // widget.
                m->HandleNeeded();
            }
            c.edit(*m->Lines(), *m);
            EXPECT_EQ(m->Text(), c.text);
            EXPECT_EQ(LinesOf(m), c.lines);
            EXPECT_EQ(m->Lines()->Count(), static_cast<int>(c.lines.size()));
            if (shown) {
                // The widget must hold the same characters, down to the last line feed or the lack
                // of one.
                EXPECT_EQ(EditWidget(m)->toPlainText().toStdString(), c.text);
            }
            delete m;
        }
    }
}

TEST_F(MemoTest, LinesOutsideTheListAreRefused)
{
    memo->Lines()->Add("only");
    EXPECT_THROW(memo->Lines()->Strings(1), EListError);
    EXPECT_THROW(memo->Lines()->Strings(-1), EListError);
    EXPECT_THROW(memo->Lines()->Delete(1), EListError);
    EXPECT_THROW(memo->Lines()->Put(1, "x"), EListError);
    // Insert is tried with 2 where the other calls use 1: an index equal to Count is the place
    // after the last line, where an insert appends.
    EXPECT_THROW(memo->Lines()->Insert(2, "x"), EListError);
    // A refused call must leave the text as it was.
    EXPECT_EQ(memo->Text(), "only\n");
}

TEST_F(MemoTest, TextSetBeforeTheWindowIsShownInIt)
{
    memo->Lines()->Add("Memo1");
    memo->SetParent(form.get());
    memo->HandleNeeded();
    EXPECT_EQ(EditWidget(memo)->toPlainText(), QString("Memo1\n"));
    // The one change counted is the Add above, made before there was a window.
    EXPECT_EQ(changes.count, 1) << "making the window is no change of the text";
}

TEST_F(MemoTest, OnChangeOncePerChange)
{
    memo->Lines()->Add("a");
    EXPECT_EQ(changes.count, 1);
    memo->Lines()->SetText("x\ny\nz");
    EXPECT_EQ(changes.count, 2) << "a whole new text is one change";
    TStringList other;
    other.Add("1");
    other.Add("2");
    memo->SetLines(&other);
    EXPECT_EQ(changes.count, 3);
    EXPECT_EQ(memo->Text(), "1\n2\n");
    // This is exactly the text that SetLines left, last line feed included. "1\n2" would be a
    // different text and so a change.
    memo->SetText("1\n2\n");
    EXPECT_EQ(changes.count, 3) << "the same text again is no change";
    EXPECT_EQ(changes.lastSender, memo);
}

TEST_F(MemoTest, WhatTheUserTypesReachesLines)
{
    memo->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(memo->Focused()) << "the only tab stop has the focus";
    Type("Hi");
    EXPECT_EQ(memo->Text(), "Hi");
    // One change for each key typed, and typing adds no line feed at the end of the text.
    EXPECT_EQ(changes.count, 2);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    Type("yo");
    EXPECT_EQ(LinesOf(memo), (std::vector<std::string>{"Hi", "yo"}));
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(LinesOf(memo), (std::vector<std::string>{"Hi", "y"}));

    // A change by code keeps what the user typed and where the caret is.
    memo->Lines()->Insert(0, "top");
    // The caret stood at position 4, after the y of "Hi\ny", and has to move along with the text.
    // If it stayed at 4 it would be in front of "Hi", and the "!" typed next would give
    // "top\n!Hi\ny".
    EXPECT_EQ(memo->Text(), "top\nHi\ny");
    Type("!");
    EXPECT_EQ(memo->Text(), "top\nHi\ny!");
}

TEST_F(MemoTest, ReadOnlyKeepsTheText)
{
    memo->SetText("fixed");
    memo->SetReadOnly(true);
    memo->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    // SetText has already raised one change, so the count starts again to see only what the keys
    // do.
    changes.count = 0;
    Type("abc");
    EXPECT_EQ(memo->Text(), "fixed");
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(EditWidget(memo)->isReadOnly());
}

TEST_F(MemoTest, ScrollBarsAndWrapping)
{
    struct Case {
        TScrollStyle bars;
        bool wordWrap;
        Qt::ScrollBarPolicy horizontal, vertical;
        QPlainTextEdit::LineWrapMode wrap;
    };
    // Lines wrap only if WordWrap is on and there is no horizontal bar. With ssHorizontal or
    // ssBoth the widget does not wrap even though WordWrap is true.
    const Case cases[] = {
        {ssNone, true, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff, QPlainTextEdit::WidgetWidth},
        {ssVertical, true, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn, QPlainTextEdit::WidgetWidth},
        {ssHorizontal, true, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff, QPlainTextEdit::NoWrap},
        {ssBoth, true, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn, QPlainTextEdit::NoWrap},
        {ssVertical, false, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn, QPlainTextEdit::NoWrap},
    };
    memo->SetParent(form.get());
    memo->HandleNeeded();
    QPlainTextEdit* edit = EditWidget(memo);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ScrollBars " << c.bars << " WordWrap " << c.wordWrap);
        // One memo with a live widget runs through all the cases, so each setting must replace the
        // previous one. Both properties are set every time, and nothing carries over.
        memo->SetScrollBars(c.bars);
        memo->SetWordWrap(c.wordWrap);
        EXPECT_EQ(memo->WordWrap(), c.wordWrap) << "the property keeps its value";
        EXPECT_EQ(edit->horizontalScrollBarPolicy(), c.horizontal);
        EXPECT_EQ(edit->verticalScrollBarPolicy(), c.vertical);
        EXPECT_EQ(edit->lineWrapMode(), c.wrap);
    }
}

TEST_F(MemoTest, ALongLineWrapsOnlyWithoutAHorizontalBar)
{
    // There is no space to break at, so wrapping has to break inside the word, and 200 letters are
    // far too wide for a box of 220 pixels.
    const std::string longLine(200, 'w');
    memo->SetText(longLine);
    memo->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    QPlainTextEdit* edit = EditWidget(memo);
    memo->SetScrollBars(ssVertical);
    ProcessEvents();
    // Counts the rows that the single block is laid out in, which is not the number of lines in
    // the text. Events are processed first so that the new layout is in place.
    EXPECT_GT(edit->document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0);
    memo->SetScrollBars(ssBoth);
    ProcessEvents();
    EXPECT_EQ(edit->document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_GT(edit->horizontalScrollBar()->maximum(), 0) << "the line runs on and scrolls";
    // Wrapping is a matter of display only: Lines has one line however many rows are drawn.
    EXPECT_EQ(memo->Lines()->Count(), 1);
}

TEST_F(MemoTest, TabMovesTheFocusOnAndShiftTabBack)
{
    auto* before = new TScrollBar(form.get());
    auto* after = new TScrollBar(form.get());
    before->SetBounds(300, 10, 121, 17);
    after->SetBounds(300, 40, 121, 17);
    // The order in which the parents are set gives the tab order: before, memo, after.
    before->SetParent(form.get());
    memo->SetParent(form.get());
    after->SetParent(form.get());
    memo->SetText("text");
    ASSERT_TRUE(ShowActive());
    memo->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return memo->Focused(); }));
    // The key carries its tab character, so a memo that kept the key to itself would show it in
    // the text.
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(FocusedControl(), after);
    EXPECT_EQ(memo->Text(), "text") << "no tab character was typed";
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), memo);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), before);
    EXPECT_EQ(memo->Text(), "text");
}

TEST_F(MemoTest, WantTabsTypesTheTab)
{
    // Gives the focus somewhere else to go; with the memo as the only tab stop, keeping the focus
    // would prove nothing.
    auto* next = new TScrollBar(form.get());
    memo->SetParent(form.get());
    next->SetParent(form.get());
    next->SetTop(200);
    memo->SetWantTabs(true);
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(memo->Focused());
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(memo->Text(), "\t");
    EXPECT_TRUE(memo->Focused());
}

TEST_F(MemoTest, WhiteBoxWithASunkenTwoPixelEdge)
{
    memo->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    QImage image = WidgetOf(memo)->grab().toImage();
    const int w = image.width(), h = image.height();
    // The probes are worked out from the image's size, so a wrong size stops the test here instead
    // of failing at each of them.
    ASSERT_EQ(w, 220);
    ASSERT_EQ(h, 150);
    struct Probe {
        const char* where;
        int x, y;
        TColor color;
    };
    // The edges are probed at the middle of each side, away from the corners where two colours
    // meet. At a width of 220 the right edge is column 219 outside and column 218 inside.
    const Probe probes[] = {
        {"outer top", w / 2, 0, clBtnShadow},        {"inner top", w / 2, 1, cl3DDkShadow},
        {"outer left", 0, h / 2, clBtnShadow},       {"inner left", 1, h / 2, cl3DDkShadow},
        {"outer bottom", w / 2, h - 1, clBtnHighlight}, {"inner bottom", w / 2, h - 2, cl3DLight},
        {"outer right", w - 1, h / 2, clBtnHighlight},  {"inner right", w - 2, h / 2, cl3DLight},
        {"inside", w / 2, h / 2, clWindow},          {"just inside the edge", 2, 2, clWindow},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(image.pixelColor(p.x, p.y), Rgb(p.color));
    }
}

TEST_F(MemoTest, ClientAreaLiesInsideTheEdge)
{
    memo->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    QPoint inner = WidgetOf(memo)->mapToGlobal(QPoint(2, 2));
    EXPECT_EQ(memo->ClientOrigin(), (TPoint{inner.x(), inner.y()}));
    // The edge takes two pixels on each side, four in all: 220 by 150 leaves 216 by 146.
    EXPECT_EQ(memo->ClientWidth(), memo->Width() - 4);
    EXPECT_EQ(memo->ClientHeight(), memo->Height() - 4);
}

TEST_F(MemoTest, ClicksOnTheTextGoThroughTheWindowProcedure)
{
    auto* other = new TScrollBar(form.get());
    other->SetParent(form.get());
    other->SetTop(300);
    memo->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    // The focus is put elsewhere first, so that the last check can only pass because of the click.
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([other] { return other->Focused(); }));
    MessageRecorder recorder(memo);
    ClickAt(form.get(), ScreenCentreOf(memo));
    ProcessEvents();
    // The text is drawn in a viewport inside the edit widget, and that is where the mouse lands.
    // The memo must still get each message, and exactly once.
    EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(recorder.Count(WM_LBUTTONUP), 1);
    EXPECT_TRUE(memo->Focused()) << "a click in the text focuses the memo";
}

} // namespace
