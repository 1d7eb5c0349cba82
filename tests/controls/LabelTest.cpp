// TLabel: sizing itself to its caption (and wrapping it), where the text
// lies, the underlined accelerator, transparency, Alt with the accelerator
// focusing its FocusControl, never taking the focus itself, and what
// assistive technology reads.

#include "StdCtrlsTesting.h"

#include "FontMatch.h"

#include <ExtCtrls.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QFontMetrics>

#include <string>

namespace {

// The box of the pixels that are not the background colour.
QRect InkBox(const QImage& image, const QColor& background)
{
    // A default QRect is null, and uniting it with a pixel gives just that pixel, so the box stays
    // tight: ink at 3,2 and 7,5 gives left 3, top 2, right 7, bottom 5. Without ink the result is
    // empty, which callers test with isEmpty().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Grabs the control's own widget, so 0,0 is its top left corner. RGB32 has no alpha channel, which
// lets pixels compare equal to an opaque background colour.
QImage Grab(const TControl* control) { return WidgetOf(control)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

std::string AccessibleName(const TControl* control)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(control));
    // A missing interface gives a text no caption here uses, so the comparison fails with a
    // readable message instead of a null pointer being followed.
    return iface ? iface->text(QAccessible::Name).toStdString() : "(no interface)";
}

class LabelTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The form is passed as owner, so the fixture deletes nothing itself and a test may delete
        // the label early.
        label = new TLabel(form.get());
        label->SetName("Label1");
        label->SetBounds(16, 16, 65, 17);
        label->SetParent(form.get());
    }

    // Computed afresh from the label's present font at each call, so after a change of font height
    // the same call gives the new measures.
    QFontMetrics Metrics() const { return QFontMetrics(ToQFont(*label->Font())); }

    TLabel* label = nullptr;
};

TEST_F(LabelTest, DefaultsAreTheClassLibrarys)
{
    // A label of its own, because SetUp has already given the fixture's one a name, bounds and a
    // parent.
    TLabel fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 65);
    EXPECT_EQ(fresh.Height(), 17);
    EXPECT_TRUE(fresh.AutoSize());
    EXPECT_FALSE(fresh.WordWrap());
    EXPECT_FALSE(fresh.Transparent());
    EXPECT_TRUE(fresh.ShowAccelChar());
    EXPECT_EQ(fresh.Layout(), tlTop);
    EXPECT_EQ(fresh.Alignment(), taLeftJustify);
    EXPECT_EQ(fresh.FocusControl(), nullptr);
}

TEST_F(LabelTest, AutoSizeFitsTheCaptionWithoutItsAcceleratorMark)
{
    // Each caption is paired with the text whose extent the label should have: a single mark is
    // dropped, a doubled one counts as one character, and with ShowAccelChar off the '&' takes
    // room. An empty caption is measured as a space, so the label keeps the height of a line.
    const struct {
        const char* caption;
        bool showAccelChar;
        const char* measured;
    } cases[] = {
        {"&File name", true, "File name"},
        {"Salt && pepper", true, "Salt & pepper"},
        {"&File name", false, "&File name"},
        {"可應用在任何控制項上面", true, "可應用在任何控制項上面"},
        {"", true, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        label->SetShowAccelChar(c.showAccelChar);
        label->SetCaption(c.caption);
        // Flags of 0 mean that '&' is not treated as a mark, so the measured text counts character
        // for character.
        const QSize extent = Metrics().size(0, QString::fromUtf8(c.measured));
        EXPECT_EQ(label->Width(), extent.width());
        EXPECT_EQ(label->Height(), extent.height());
        EXPECT_EQ(label->Left(), 16) << "sizing keeps the place";
    }
    // A bigger font makes a bigger label; without AutoSize the bounds stay.
    label->SetCaption("Name");
    const QSize small(label->Width(), label->Height());
    // Only the font object is touched here, so the label has to notice the change itself and size
    // again.
    label->Font()->SetHeight(-24);
    EXPECT_GT(label->Width(), small.width());
    EXPECT_GT(label->Height(), small.height());
    // Switched off before the bounds are set, so that 40 by 10 is a size the caption has no say
    // in.
    label->SetAutoSize(false);
    label->SetBounds(16, 16, 40, 10);
    label->SetCaption("A much longer caption");
    EXPECT_EQ(label->Width(), 40);
    EXPECT_EQ(label->Height(), 10);
}

TEST_F(LabelTest, ARightJustifiedLabelKeepsItsRightEdge)
{
    label->SetAlignment(taRightJustify);
    label->SetCaption("Wide caption");
    // Taken once the alignment and a first caption are in place. From here a change of width has
    // to be made up for by moving Left.
    const int right = label->Left() + label->Width();
    for (const char* caption : {"Right", "A much wider caption than before", ""}) {
        SCOPED_TRACE(caption);
        label->SetCaption(caption);
        EXPECT_EQ(label->Left() + label->Width(), right);
        EXPECT_EQ(label->Width(), Metrics().size(0, *caption ? caption : " ").width());
    }
    // A bigger font too.
    label->Font()->SetHeight(-30);
    EXPECT_EQ(label->Left() + label->Width(), right);
    // The loop left the caption empty, so the label is one space wide. Half a space is a loose
    // lower bound that only rules out a collapse to nothing.
    EXPECT_GT(label->Width(), Metrics().size(0, " ").width() / 2);
}

TEST_F(LabelTest, WordWrapKeepsTheWidthAndGrowsInHeight)
{
    // AutoSize is off while the width and wrapping are set up, so the label cannot shrink to its
    // caption first. Once it is on again, the 80 is given and the height follows from it.
    label->SetAutoSize(false);
    label->SetBounds(16, 16, 80, 17);
    label->SetWordWrap(true);
    label->SetAutoSize(true);
    label->SetCaption("one two three four five six seven eight nine ten");
    EXPECT_EQ(label->Width(), 80);
    const int lines = label->Height() / Metrics().lineSpacing();
    EXPECT_GE(lines, 3) << "the caption is wider than three widths of 80";
    // As the toolkit lays out the same text at that width.
    EXPECT_EQ(label->Height(), Metrics()
                                   .boundingRect(QRect(0, 0, 80, 10000), Qt::TextWordWrap | Qt::TextShowMnemonic,
                                                 QString::fromStdString(label->Caption()))
                                   .height());
    // Without wrapping, one line as wide as the text.
    label->SetWordWrap(false);
    EXPECT_EQ(label->Height(), Metrics().height());
    EXPECT_GT(label->Width(), 80);
}

TEST_F(LabelTest, TheAcceleratorIsUnderlined)
{
    label->Font()->SetHeight(-20);
    label->SetCaption("File");
    ASSERT_TRUE(ShowActive());
    const QColor face = Rgb(clBtnFace);
    const QImage plain = Grab(label);
    label->SetCaption("&File");
    // The two pictures are compared row by row below, which only makes sense if both have the same
    // size.
    ASSERT_EQ(label->Width(), plain.width()) << "the mark takes no room";
    const QImage marked = Grab(label);
    ASSERT_EQ(marked.size(), plain.size());
    // The glyphs may move by a pixel; what is new is a line of ink under the
    // F, on rows below the text where the plain caption has none.
    auto rowHasInk = [&](const QImage& image, int y) {
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != face)
                return true;
        return false;
    };
    QRect line;
    for (int y = 0; y < marked.height(); ++y) {
        // Keeps only rows that have ink with the mark and none without it. A glyph that shifts
        // within rows it already used therefore does not count as underline.
        if (rowHasInk(plain, y) || !rowHasInk(marked, y))
            continue;
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixelColor(x, y) != face)
                line |= QRect(x, y, 1, 1);
    }
    ASSERT_FALSE(line.isEmpty()) << "nothing marks the accelerator";
    // The text starts at the top of the label, so the row numbered ascent lies at the baseline,
    // and the underline may not begin above it.
    EXPECT_GE(line.top(), Metrics().ascent());
    EXPECT_LE(line.height(), 3);
    EXPECT_LE(line.right(), Metrics().horizontalAdvance("F") + 1) << "only the F is underlined";
    EXPECT_GE(line.width(), Metrics().horizontalAdvance("F") / 2);
    // Without ShowAccelChar the '&' itself is drawn.
    label->SetShowAccelChar(false);
    // The caption is still "&File", now drawn with its '&', while plain shows "File". The margin
    // of 2 keeps a small shift of the glyphs from passing for an extra character.
    EXPECT_GT(InkBox(Grab(label), face).width(), InkBox(plain, face).width() + 2);
}

TEST_F(LabelTest, AlignmentAndLayoutPlaceTheText)
{
    label->SetAutoSize(false);
    label->SetBounds(16, 16, 200, 60);
    label->SetCaption("Text");
    label->Font()->SetHeight(-14);
    ASSERT_TRUE(ShowActive());
    const QColor face = Rgb(clBtnFace);
    // Measured after the font height is set; taken earlier, it would describe another font and all
    // the expected places would be off.
    const int textWidth = Metrics().horizontalAdvance("Text");
    const struct {
        TAlignment alignment;
        TTextLayout layout;
        // With a text 30 wide, for example, centring in 200 starts it at (200 - 30) / 2 = 85 and
        // right justifying at 170.
        int left;   // where the text's box starts
        int top;
    } cases[] = {
        {taLeftJustify, tlTop, 0, 0},
        {taCenter, tlCenter, (200 - textWidth) / 2, (60 - Metrics().height()) / 2},
        {taRightJustify, tlBottom, 200 - textWidth, 60 - Metrics().height()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << ", layout " << c.layout);
        label->SetAlignment(c.alignment);
        label->SetLayout(c.layout);
        const QRect ink = InkBox(Grab(label), face);
        // Needed because a blank picture would otherwise pass the first case: a null QRect has
        // left and top 0, right and bottom -1, and all four checks below would hold.
        ASSERT_FALSE(ink.isEmpty());
        // The ink lies inside the text's box, which lies where asked.
        EXPECT_GE(ink.left(), c.left - 1);
        EXPECT_LE(ink.right(), c.left + textWidth + 1);
        EXPECT_GE(ink.top(), c.top);
        EXPECT_LE(ink.bottom(), c.top + Metrics().height());
    }
}

TEST_F(LabelTest, TransparentLetsTheParentShowThrough)
{
    auto* panel = new TPanel(form.get());
    panel->SetBounds(0, 0, 300, 100);
    // Without a bevel the panel is plain yellow up to its edges, so a yellow pixel can only come
    // from its background.
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clYellow);
    panel->SetParent(form.get());
    label->SetParent(panel);
    label->SetColor(clAqua);
    label->SetCaption("Over yellow");
    ASSERT_TRUE(ShowActive());
    // A point in the label's box that no glyph covers: after the text.
    const TPoint origin = label->ClientOrigin();
    // The last column and row inside the label, hence the - 1; one further would already be the
    // panel.
    const TPoint blank{origin.X + label->Width() - 1, origin.Y + label->Height() - 1};
    // The whole window is grabbed rather than the label, because what counts is how label and
    // panel look together. Aqua and yellow are the two possible answers.
    EXPECT_EQ(PixelAt(GrabWindow(form.get()), form.get(), blank), Rgb(clAqua));
    label->SetTransparent(true);
    EXPECT_EQ(PixelAt(GrabWindow(form.get()), form.get(), blank), Rgb(clYellow));
    label->SetTransparent(false);
    EXPECT_EQ(PixelAt(GrabWindow(form.get()), form.get(), blank), Rgb(clAqua));
}

TEST_F(LabelTest, AltWithTheAcceleratorFocusesTheFocusControl)
{
    auto* first = new TEdit(form.get());
    first->SetBounds(16, 60, 120, 21);
    first->SetParent(form.get());
    auto* second = new TEdit(form.get());
    second->SetBounds(16, 100, 120, 21);
    second->SetParent(form.get());
    label->SetCaption("&Name");
    label->SetFocusControl(second);
    ASSERT_TRUE(ShowActive());
    first->SetFocus();
    // Focus arrives through the event loop, so it is waited for. The key must not be sent before
    // the first edit has it, or the move to the second would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return first->Focused(); }));

    Key(Qt::Key_N, Qt::AltModifier, "n");
    EXPECT_TRUE(WaitUntil([&] { return second->Focused(); })) << "Alt+N goes to the labelled edit";
    EXPECT_EQ(second->Text(), "") << "the key types nothing";

    // Another letter, a label that shows its '&' as it is, or a disabled
    // label: the focus stays.
    first->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return first->Focused(); }));
    // No caption has M as its accelerator yet; the same key works at the end of the test, once the
    // caption is "Your na&me".
    Key(Qt::Key_M, Qt::AltModifier, "m");
    label->SetShowAccelChar(false);
    Key(Qt::Key_N, Qt::AltModifier, "n");
    // Put back so that being disabled is the only reason left for the next Alt+N to do nothing.
    label->SetShowAccelChar(true);
    label->SetEnabled(false);
    Key(Qt::Key_N, Qt::AltModifier, "n");
    // There is no condition to wait for when nothing should happen, so pending events are handled
    // first; a late change of focus would then show in the check.
    ProcessEvents();
    EXPECT_TRUE(first->Focused());
    // A new caption brings a new accelerator.
    label->SetEnabled(true);
    label->SetCaption("Your na&me");
    Key(Qt::Key_M, Qt::AltModifier, "m");
    EXPECT_TRUE(WaitUntil([&] { return second->Focused(); })) << "Alt+M after the caption changed";
}

TEST_F(LabelTest, NeverTakesTheFocus)
{
    auto* edit = new TEdit(form.get());
    edit->SetBounds(16, 60, 120, 21);
    edit->SetParent(form.get());
    label->SetCaption("Click me");
    EventCounter clicks;
    label->OnClick = clicks.Handler();
    ASSERT_TRUE(ShowActive());
    // The label was created and parented before the edit, yet the edit is the one to get the focus
    // when the form is shown.
    ASSERT_TRUE(WaitUntil([&] { return edit->Focused(); }));
    // NoFocus rules out both ways in, clicking and tabbing; the steps below try each of them.
    EXPECT_EQ(WidgetOf(label)->focusPolicy(), Qt::NoFocus);
    ClickAt(form.get(), ScreenCentreOf(label));
    ProcessEvents();
    EXPECT_TRUE(edit->Focused()) << "a click on the label leaves the focus where it was";
    // Tab from the only edit comes back to it: the label is not in the chain.
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), edit);
}

TEST_F(LabelTest, ItIsStaticTextThatNamesItsFocusControl)
{
    auto* edit = new TEdit(form.get());
    edit->SetName("Edit1");
    edit->SetParent(form.get());
    label->SetCaption("&Surname");
    ASSERT_TRUE(ShowActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(label));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(AccessibleName(label), "Surname");
    EXPECT_FALSE(iface->state().focusable);

    // With no hint and no label pointing at it, the edit is read by its component name. The steps
    // below add the better sources one at a time: the label's caption, then the hint.
    EXPECT_EQ(AccessibleName(edit), "Edit1");
    label->SetFocusControl(edit);
    EXPECT_EQ(AccessibleName(edit), "Surname");
    label->SetCaption("Family && name");
    // The label's caption changes after the link is made, and the edit's name follows: it is
    // worked out from the present caption, not fixed by SetFocusControl.
    EXPECT_EQ(AccessibleName(edit), "Family & name");
    label->SetShowAccelChar(false);
    EXPECT_EQ(AccessibleName(edit), "Family && name") << "read as it is shown";
    edit->SetHint("Your family name");
    EXPECT_EQ(AccessibleName(edit), "Your family name") << "a hint comes first";
    // Taking the hint away makes the label the source again, so that deleting the label is what
    // brings back "Edit1" below.
    edit->SetHint("");
    // The edit outlives the label that named it and must fall back to its own name. The fixture's
    // pointer dangles from here on, so nothing later in this test may use it.
    delete label;
    EXPECT_EQ(AccessibleName(edit), "Edit1");
}

TEST_F(LabelTest, AFreedFocusControlLeavesTheLabelPointingNowhere)
{
    auto* stays = new TEdit(form.get());
    stays->SetParent(form.get());
    auto* goes = new TEdit(form.get());
    goes->SetTop(40);
    goes->SetParent(form.get());
    label->SetCaption("&Go");
    label->SetFocusControl(goes);
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(WaitUntil([&] { return stays->Focused(); }));
    // Deleted while the label still refers to it. The label has to clear its reference at that
    // moment, or Alt+G below would reach for a freed control.
    delete goes;
    EXPECT_EQ(label->FocusControl(), nullptr);
    Key(Qt::Key_G, Qt::AltModifier, "g");
    EXPECT_TRUE(stays->Focused());
    // With no target left, the accelerator must not end up as a typed "g" in the edit that has the
    // focus.
    EXPECT_EQ(stays->Text(), "");
}

} // namespace
