// TStaticText: sizing itself to its caption and font, colours, alignment,
// frames, plain text, and staying out of the focus.

#include "StdCtrlsTesting.h"

#include "FontMatch.h"

#include <StdCtrls.h>

#include <QFontMetrics>
#include <QLabel>

#include <string>

namespace {

// Gives null when the widget is not a QLabel. The tests dereference the result unchecked, and call
// HandleNeeded first so that the widget exists.
QLabel* LabelWidget(const TStaticText* text) { return dynamic_cast<QLabel*>(WidgetOf(text)); }

// The size the class library gives an auto-sized static text: the caption's
// extent in the font, plus 4 each way.
QSize ExpectedSize(const std::string& caption, const TFont& font)
{
    // The caption is decoded as UTF-8, which the Chinese case depends on. An empty caption still
    // has the height of one line and comes out 4 wide.
    QFontMetrics metrics(ToQFont(font));
    return QSize(metrics.horizontalAdvance(QString::fromStdString(caption)) + 4, metrics.height() + 4);
}

// Exposes the loading state a layout reader sets.
class LoadingStaticText : public TStaticText {
public:
    using TStaticText::TStaticText;
    // Sets both flags, as during the reading of a layout. EndReading then clears csReading alone,
    // so csLoading is still set when Loaded is called.
    void BeginLoading() { SetComponentState(csLoading | csReading); }
    void EndReading() { ClearComponentState(csReading); }
};

class StaticTextTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        text = new TStaticText(form.get());
        // This size differs from what any caption here needs, and setting it must not trigger
        // auto-sizing: WithoutAutoSizeTheBoundsStay expects 388 by 20 to be intact when it turns
        // AutoSize off.
        text->SetBounds(8, 72, 388, 20);
    }

    TStaticText* text = nullptr;
};

TEST_F(StaticTextTest, DefaultsAreTheClassLibrarys)
{
    EXPECT_TRUE(text->AutoSize());
    EXPECT_EQ(text->Alignment(), taLeftJustify);
    EXPECT_EQ(text->BorderStyle(), sbsNone);
    EXPECT_FALSE(text->TabStop());
    EXPECT_TRUE(text->ParentColor());
    EXPECT_TRUE(text->ParentFont());
}

TEST_F(StaticTextTest, AutoSizeFitsCaptionAndFont)
{
    struct Case {
        const char* caption;
        const char* fontName;
        int fontHeight;
    };
    // The same control goes through all the cases, so each must resize it from the previous one's
    // size, shrinking as well as growing. The empty caption directly follows the longest one.
    const Case cases[] = {
        {"Memo", "MS Sans Serif", -11},
        {"StringGrid", "MS Sans Serif", -11},
        {"可應用在任何控制項上面 , Win2K/XP/2003有效", "新細明體", -16},
        {"", "MS Sans Serif", -11},
        {"Wide text", "MS Sans Serif", -24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        text->Font()->SetName(c.fontName);
        text->Font()->SetHeight(c.fontHeight);
        text->SetCaption(c.caption);
        // The expected size is measured with the control's own font after the changes, so the test
        // holds even where the named font is missing and another takes its place.
        QSize expected = ExpectedSize(c.caption, *text->Font());
        EXPECT_EQ(text->Width(), expected.width());
        EXPECT_EQ(text->Height(), expected.height());
        EXPECT_EQ(text->Left(), 8) << "sizing keeps the place";
        EXPECT_EQ(text->Top(), 72);
    }
}

TEST_F(StaticTextTest, SizeFollowsCaptionAndFontChanges)
{
    text->SetCaption("Memo");
    const int narrow = text->Width(), low = text->Height();
    text->SetCaption("Memo Memo Memo");
    EXPECT_GT(text->Width(), narrow);
    EXPECT_EQ(text->Height(), low);
    // Changing the font directly also cuts the tie to the parent's font, which the ParentFont
    // check below confirms.
    text->Font()->SetHeight(-22);
    EXPECT_GT(text->Height(), low);
    EXPECT_FALSE(text->ParentFont()) << "a font of its own";
}

TEST_F(StaticTextTest, ParentFontChangesResizeIt)
{
    text->SetParent(form.get());
    text->SetCaption("StringGrid");
    const int before = text->Width();
    // The text's own font is not touched here. The new height has to arrive through ParentFont and
    // then trigger a resize, although the caption stays the same.
    form->Font()->SetHeight(-20);
    EXPECT_EQ(text->Font()->Height(), -20);
    EXPECT_GT(text->Width(), before);
    EXPECT_EQ(text->Width(), ExpectedSize("StringGrid", *form->Font()).width());
}

TEST_F(StaticTextTest, WithoutAutoSizeTheBoundsStay)
{
    text->SetAutoSize(false);
    text->SetCaption("A caption much longer than the box it was given");
    EXPECT_EQ(text->Width(), 388);
    EXPECT_EQ(text->Height(), 20);
    // Turning AutoSize back on must fit the caption at once, without waiting for another caption
    // or font change.
    text->SetAutoSize(true);
    EXPECT_EQ(text->Width(), ExpectedSize(text->Caption(), *text->Font()).width());
}

TEST_F(StaticTextTest, WhileLoadingTheStoredSizeStandsUntilLoaded)
{
    auto* loading = new LoadingStaticText(form.get());
    loading->BeginLoading();
    loading->SetCaption("Memo");
    // The bounds come after the caption, as stored properties may, and 33 has to stand although
    // AutoSize is on. Fitting to the caption is put off until Loaded, and then keeps Left at 72.
    loading->SetBounds(72, 128, 33, 17);
    EXPECT_EQ(loading->Width(), 33);
    loading->EndReading();
    loading->Loaded();
    EXPECT_EQ(loading->Width(), ExpectedSize("Memo", *loading->Font()).width());
    EXPECT_EQ(loading->Left(), 72);
}

TEST_F(StaticTextTest, DrawnInItsParentsColourWithTextInTheFontColour)
{
    text->SetParent(form.get());
    text->Font()->SetColor(clBlue);
    // Large, wide letters give strokes with fully covered pixels. Smoothed edges blend with the
    // background and would not match pure blue.
    text->Font()->SetHeight(-16);
    text->SetCaption("MMMM");
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(text->Color(), clBtnFace);
    QImage image = WidgetOf(text)->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The bottom right corner lies clear of the letters, so it shows the background taken from the
    // parent.
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), Rgb(clBtnFace));
    // Only exact matches are counted. A single black pixel would mean that some text was drawn in
    // the default colour instead of the font's.
    int blue = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            blue += c == QColor(0, 0, 255) ? 1 : 0;
            black += c == QColor(0, 0, 0) ? 1 : 0;
        }
    EXPECT_GT(blue, 0) << "the text is drawn in the font's colour";
    EXPECT_EQ(black, 0);
}

TEST_F(StaticTextTest, OwnColourFillsTheBackground)
{
    text->SetParent(form.get());
    text->SetColor(clYellow);
    ASSERT_TRUE(ShowActive());
    QImage image = WidgetOf(text)->grab().toImage();
    // No caption is set in this test, so there is no text that could cover the pixel.
    EXPECT_EQ(image.pixelColor(1, 1), Rgb(clYellow));
}

TEST_F(StaticTextTest, CaptionIsPlainText)
{
    text->SetParent(form.get());
    text->HandleNeeded();
    // QLabel's default text format would detect the tags and render them as rich text. The caption
    // has to reach the label unchanged, with its tags and its single ampersand.
    text->SetCaption("<b>not bold</b> & more");
    QLabel* label = LabelWidget(text);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QString("<b>not bold</b> & more"));
}

TEST_F(StaticTextTest, AlignmentPutsTheTextLeftCentredOrRightAndAtTheTop)
{
    text->SetParent(form.get());
    text->HandleNeeded();
    QLabel* label = LabelWidget(text);
    struct Case {
        TAlignment alignment;
        Qt::Alignment horizontal;
    };
    // Left is the default alignment and so comes last, where the setter has to change something
    // for the check to pass.
    const Case cases[] = {{taRightJustify, Qt::AlignRight}, {taCenter, Qt::AlignHCenter}, {taLeftJustify, Qt::AlignLeft}};
    for (const Case& c : cases) {
        text->SetAlignment(c.alignment);
        // The label's alignment holds horizontal and vertical flags together; the mask picks out
        // the horizontal part, and the top flag is checked separately below.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
        EXPECT_TRUE(label->alignment() & Qt::AlignTop);
    }
}

TEST_F(StaticTextTest, EachBorderStyleDrawsItsOwnFrameColours)
{
    text->SetParent(form.get());
    text->SetCaption("Framed");
    ASSERT_TRUE(ShowActive());
    struct Case {
        TStaticBorderStyle style;
        TColor topLeft, bottomRight;
    };
    // Two opposite corners are enough to tell the frames apart: without a frame both show the
    // face, a single frame has one colour all round, and a sunken one is dark at the top left and
    // light at the bottom right.
    const Case cases[] = {
        {sbsNone, clBtnFace, clBtnFace},
        {sbsSingle, clWindowFrame, clWindowFrame},
        {sbsSunken, clBtnShadow, clBtnHighlight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "BorderStyle " << c.style);
        text->SetBorderStyle(c.style);
        // The grab is repeated for each style, since an image taken earlier would still show the
        // previous frame.
        QImage image = WidgetOf(text)->grab().toImage();
        EXPECT_EQ(image.pixelColor(0, 0), Rgb(c.topLeft));
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), Rgb(c.bottomRight));
    }
}

TEST_F(StaticTextTest, TakesNoFocusUnlessMadeATabStop)
{
    text->SetParent(form.get());
    text->HandleNeeded();
    EXPECT_EQ(WidgetOf(text)->focusPolicy(), Qt::NoFocus);
    // The widget already exists at this point, so the change has to be passed on to it.
    // StrongFocus accepts focus by Tab and by click.
    text->SetTabStop(true);
    EXPECT_EQ(WidgetOf(text)->focusPolicy(), Qt::StrongFocus) << "unless it is made a tab stop";
}

} // namespace
