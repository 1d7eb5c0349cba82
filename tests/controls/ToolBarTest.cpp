// TToolBar and TToolButton: docked at the top across the form, buttons where
// the layout put them at the toolbar's button size, glyphs from the image
// list drawn centred, flat buttons with a frame under the mouse, clicks.

#include "ApplicationTesting.h"

#include <ComCtrls.h>
#include <ExtCtrls.h>
#include <ImgList.h>

#include <GraphicsPrivate.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Builds a toolbar with three buttons and a panel on a form, then checks it through properties,
// widget geometry, pixels of the grabbed window and mouse events. ToolBarTest::SetUp prepares the
// controls but does not show them, so a test makes its early changes, calls ShowAndWait, and only
// then grabs or sends events. GlyphDrawn is the shared pixel check: it blends a glyph from the
// image list over the face colour with Over, compares with Near and reports with Hex. The strip's
// path starts from __FILE__, so the source tree must still be there at run time.
const std::filesystem::path kGlyphStrip =
    std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "resources" / "toolbar_glyphs.png";

// A glyph pixel (0xAARRGGBB) drawn over a background, as source-over does it.
QRgb Over(std::uint32_t argb, QRgb background)
{
    int a = static_cast<int>(argb >> 24);
    // Adding 127 before dividing by 255 rounds to the nearest value. With a = 128, s = 200 and b =
    // 100 it gives (25600 + 12700 + 127) / 255 = 150; a = 255 gives s and a = 0 gives b exactly.
    auto mix = [a](int s, int b) { return (s * a + b * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(argb), qRed(background)), mix(qGreen(argb), qGreen(background)),
                mix(qBlue(argb), qBlue(background)));
}

// Compares each channel on its own and ignores alpha. The tolerance leaves room for a painter that
// rounds its blending differently from Over.
bool Near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Hex(QRgb c)
{
    char text[16];
    // The mask drops the alpha byte, so six digits are printed, padded with zeros: 0xFF0000FF
    // becomes #0000ff.
    std::snprintf(text, sizeof text, "#%06x", c & 0xFFFFFF);
    return text;
}

// Each button gets its own counter, so a test can tell which one was clicked.
struct ClickCounter {
    int clicks = 0;
    TObject* sender = nullptr;
    void Click(TObject* Sender)
    {
        ++clicks;
        sender = Sender;
    }
};

// The demonstration window's toolbar: 626 × 493 form, a toolbar stored as
// 599 × 57 with ButtonWidth 33, three buttons at 0, 33, 66 and a panel
// standing in for the static text at 99, 2.
class ToolBarTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        form = new TForm(Application);
        form->SetBounds(118, 132, 626, 493);
        images = new TImageList(form);
        images->LoadStrip(ReadBytes(kGlyphStrip));
        bar = new TToolBar(form);
        bar->SetParent(form);
        // The stored width of 599 differs from the form's client width on purpose: the docking
        // test needs to see it replaced.
        bar->SetBounds(0, 0, 599, 57);
        bar->SetButtonWidth(33);
        bar->SetCaption("ToolBar1");
        bar->SetImages(images);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new TToolButton(form);
            buttons[i]->SetParent(bar);
            buttons[i]->SetLeft(33 * i);
            buttons[i]->SetTop(2);
            buttons[i]->SetCaption("ToolButton" + std::to_string(i + 1));
            buttons[i]->SetImageIndex(i);
            // The handler keeps the counter's address, which holds because counters is a plain
            // array inside the fixture.
            buttons[i]->OnClick = TNotifyEvent::Bind<&ClickCounter::Click>(&counters[i]);
        }
        other = new TPanel(form);
        other->SetParent(bar);
        // Starts at 99 = 3 × 33, directly after the last button.
        other->SetBounds(99, 2, 41, 22);
    }

    // Where a control's top-left corner is in the form's grabbed window.
    QPoint InWindow(const TControl* control) const
    {
        return WidgetOf(control)->mapTo(TopLevelWidgetOf(form), QPoint(0, 0));
    }

    // Compares the glyph's 16 × 16 pixels with the grab at the button's
    // glyph cell, over the toolbar's face colour.
    ::testing::AssertionResult GlyphDrawn(const QImage& grab, const TToolButton* button, int index)
    {
        const TBitmap* glyph = bar->Images() ? bar->Images()->Image(index) : nullptr;
        if (!glyph)
            return ::testing::AssertionFailure() << "no glyph " << index;
        // Centres a 16 × 16 cell with integer division: for a 33 × 22 button the offset is (17 /
        // 2, 6 / 2) = (8, 3).
        QPoint cell = InWindow(button) + QPoint((bar->ButtonWidth() - 16) / 2, (bar->ButtonHeight() - 16) / 2);
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                std::uint32_t source = glyph->PixelARGB(x, y);
                opaque += (source >> 24) == 255;
                QRgb expected = Over(source, Rgb(clBtnFace).rgb());
                QRgb actual = grab.pixel(cell + QPoint(x, y));
                if (!Near(actual, expected))
                    return ::testing::AssertionFailure() << "glyph " << index << " pixel " << x << "," << y << " is "
                                                         << Hex(actual) << ", expected " << Hex(expected);
            }
        // A nearly transparent glyph would match the bare face even if nothing were drawn, so at
        // least 16 of the 256 pixels must be solid for a match to count.
        if (opaque < 16)
            return ::testing::AssertionFailure() << "glyph " << index << " has too few solid pixels to tell";
        return ::testing::AssertionSuccess();
    }

    TForm* form = nullptr;
    TImageList* images = nullptr;
    TToolBar* bar = nullptr;
    TToolButton* buttons[3] = {};
    ClickCounter counters[3];
    TPanel* other = nullptr;
};

// A toolbar on its own, with no form around it.
using ToolBarDefaultsTest = AppTest;

TEST_F(ToolBarDefaultsTest, AToolBarStartsDockedAtTheTopWithTheClassLibrarysButtonSize)
{
    TToolBar bar(nullptr);
    EXPECT_EQ(bar.Align(), alTop);
    EXPECT_EQ(bar.ButtonWidth(), 23);
    EXPECT_EQ(bar.ButtonHeight(), 22);
    EXPECT_EQ(bar.Height(), 22 + 4);
    EXPECT_EQ(bar.Color(), clBtnFace);
    EXPECT_FALSE(bar.ParentColor());
    EXPECT_FALSE(bar.ShowCaptions());
    EXPECT_FALSE(bar.Flat());
    EXPECT_EQ(bar.Images(), nullptr);
    EXPECT_EQ(bar.ButtonCount(), 0);

    TToolButton button(nullptr);
    EXPECT_EQ(button.ImageIndex(), -1);
    EXPECT_EQ(button.ToolBar(), nullptr);
}

TEST_F(ToolBarTest, SpansTheClientWidthAtTheTopAndKeepsItsStoredHeight)
{
    ASSERT_TRUE(ShowAndWait(form));
    EXPECT_EQ(bar->Left(), 0);
    EXPECT_EQ(bar->Top(), 0);
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    // Makes sure the check above was not met just because the stored width happened to equal the
    // client width.
    EXPECT_NE(bar->Width(), 599);
    EXPECT_EQ(bar->Height(), 57);
    EXPECT_EQ(WidgetOf(bar)->geometry(), QRect(0, 0, form->ClientWidth(), 57));

    form->SetWidth(500);
    ProcessEvents();
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    EXPECT_EQ(WidgetOf(bar)->width(), form->ClientWidth());

    // A stored width never wins over the dock.
    bar->SetWidth(100);
    EXPECT_EQ(bar->Width(), form->ClientWidth());
}

TEST_F(ToolBarTest, ButtonsStayWhereTheyWerePutAtTheButtonSize)
{
    ASSERT_TRUE(ShowAndWait(form));
    ASSERT_EQ(bar->ButtonCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        EXPECT_EQ(bar->Buttons(i), buttons[i]);
        EXPECT_EQ(buttons[i]->ToolBar(), bar);
        EXPECT_EQ(buttons[i]->BoundsRect(), Bounds(33 * i, 2, 33, 22));
        EXPECT_EQ(WidgetOf(buttons[i])->geometry(), QRect(33 * i, 2, 33, 22));
    }
    // Valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(bar->Buttons(3), EListError);

    // A button cannot be sized apart from its toolbar.
    buttons[1]->SetBounds(40, 5, 80, 80);
    EXPECT_EQ(buttons[1]->BoundsRect(), Bounds(40, 5, 33, 22));
    // Puts the button back at 33, 2 for the loop below.
    buttons[1]->SetBounds(33, 2, 33, 22);

    bar->SetButtonHeight(30);
    bar->SetButtonWidth(40);
    // A new button size resizes the buttons without moving them: at 40 wide they still start at 0,
    // 33 and 66, so neighbours overlap by 7.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buttons[i]->BoundsRect(), Bounds(33 * i, 2, 40, 30));
    // Other children keep their own place and size.
    EXPECT_EQ(other->BoundsRect(), Bounds(99, 2, 41, 22));
    EXPECT_EQ(WidgetOf(other)->geometry(), QRect(99, 2, 41, 22));
}

TEST_F(ToolBarTest, AButtonTakesTheButtonSizeOfTheToolbarItJoins)
{
    auto* late = new TToolButton(form);
    late->SetBounds(140, 2, 10, 10);
    // Without a toolbar as parent the button keeps the size it was given.
    EXPECT_EQ(late->Width(), 10);
    late->SetParent(bar);
    EXPECT_EQ(late->BoundsRect(), Bounds(140, 2, 33, 22));
    // Buttons are counted by parent, not by owner: this one, like the other three, is owned by the
    // form.
    EXPECT_EQ(bar->ButtonCount(), 4);
}

TEST_F(ToolBarTest, DrawsEachButtonsGlyphCentredOnTheFace)
{
    ASSERT_TRUE(ShowAndWait(form));
    QImage grab = GrabWindow(form);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(GlyphDrawn(grab, buttons[i], i));

    // Another index, another glyph.
    buttons[0]->SetImageIndex(2);
    grab = GrabWindow(form);
    EXPECT_TRUE(GlyphDrawn(grab, buttons[0], 2));

    // The toolbar's own area is the button face colour.
    QPoint empty = InWindow(bar) + QPoint(300, 40);
    // The point 300, 40 is clear of the children, which end at 140 across and 24 down.
    EXPECT_EQ(grab.pixel(empty), Rgb(clBtnFace).rgb());
}

TEST_F(ToolBarTest, WithoutAnImageTheButtonIsBlank)
{
    buttons[0]->SetImageIndex(-1);
    buttons[1]->SetImageIndex(7);
    ASSERT_TRUE(ShowAndWait(form));
    QImage grab = GrabWindow(form);
    for (int i : {0, 1}) {
        QPoint corner = InWindow(buttons[i]);
        // Covers the whole 33 × 22 button, so a stray caption or frame would fail too.
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 33; ++x)
                ASSERT_EQ(grab.pixel(corner + QPoint(x, y)), Rgb(clBtnFace).rgb()) << "button " << i << " at " << x << "," << y;
    }
    // The third button keeps its glyph, which shows that the blank ones are not blank because the
    // toolbar failed to draw.
    EXPECT_TRUE(GlyphDrawn(grab, buttons[2], 2));
}

TEST_F(ToolBarTest, ANewImageListOrItsChangeIsDrawn)
{
    ASSERT_TRUE(ShowAndWait(form));
    auto* red = new TImageList(form);
    TBitmap square;
    square.SetSize(16, 16, clRed);
    red->Add(square);
    bar->SetImages(red);
    QImage grab = GrabWindow(form);
    EXPECT_TRUE(GlyphDrawn(grab, buttons[0], 0)) << "drawn from the new list";
    // 16, 11 is near the middle of the button, well inside the glyph cell that spans 8 to 23
    // across and 3 to 18 down.
    EXPECT_EQ(grab.pixel(InWindow(buttons[1]) + QPoint(16, 11)), Rgb(clBtnFace).rgb()) << "index 1 is not in the new list";

    // SetImages is not called again, so the toolbar has to notice the change in the list it
    // already holds.
    red->Add(square);
    grab = GrabWindow(form);
    EXPECT_EQ(grab.pixel(InWindow(buttons[1]) + QPoint(16, 11)), Rgb(clRed).rgb());
}

TEST_F(ToolBarTest, AFreedImageListLeavesTheToolbar)
{
    ASSERT_TRUE(ShowAndWait(form));
    delete images;
    images = nullptr;
    // The toolbar does not own the list and must drop its pointer when the list goes, or the next
    // paint would read freed memory.
    EXPECT_EQ(bar->Images(), nullptr);
    QImage grab = GrabWindow(form);
    EXPECT_EQ(grab.pixel(InWindow(buttons[0]) + QPoint(16, 11)), Rgb(clBtnFace).rgb());
}

TEST_F(ToolBarTest, ShowsCaptionsOnlyWhenAsked)
{
    // At 44 high the glyph cell covers rows 14 to 29, which leaves rows 30 to 42 for the caption
    // check.
    bar->SetButtonHeight(44);
    ASSERT_TRUE(ShowAndWait(form));
    auto inkBelowGlyph = [&](const QImage& grab) {
        // Rows under the glyph cell, inside the frame.
        QPoint corner = InWindow(buttons[0]);
        int ink = 0;
        for (int y = 30; y < 43; ++y)
            for (int x = 1; x < 32; ++x)
                ink += grab.pixel(corner + QPoint(x, y)) != Rgb(clBtnFace).rgb();
        return ink;
    };
    // The same rows must be empty first, so that ink found later can only come from the caption.
    EXPECT_EQ(inkBelowGlyph(GrabWindow(form)), 0);
    bar->SetShowCaptions(true);
    EXPECT_GT(inkBelowGlyph(GrabWindow(form)), 5);
}

struct ClickCase {
    const char* name;
    bool enabled;
    Qt::MouseButton button;
    bool releaseOutside;
    int clicks;
};

class ToolButtonClickTest : public ToolBarTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ToolButtonClickTest, ClicksWhenPressedAndReleasedOverIt)
{
    const ClickCase& c = GetParam();
    buttons[1]->SetEnabled(c.enabled);
    ASSERT_TRUE(ShowAndWait(form));
    // Screen positions are taken after the form is shown, when its widgets have their final place.
    TPoint centre = ScreenCentreOf(buttons[1]);
    TPoint release = c.releaseOutside ? ScreenCentreOf(other) : centre;

    MouseMoveTo(form, centre);
    SendMouse(form, QEvent::MouseButtonPress, centre, c.button, c.button);
    // The button is passed as held, so with releaseOutside this is a drag from the toolbar button
    // to the panel.
    MouseMoveTo(form, release, c.button);
    SendMouse(form, QEvent::MouseButtonRelease, release, c.button, Qt::NoButton);
    ProcessEvents();

    EXPECT_EQ(counters[1].clicks, c.clicks);
    if (c.clicks) {
        EXPECT_EQ(counters[1].sender, buttons[1]);
    }
    // Counts cannot be negative, so a sum of 0 means neither neighbour was clicked.
    EXPECT_EQ(counters[0].clicks + counters[2].clicks, 0);
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Presses, ToolButtonClickTest,
                         ::testing::Values(ClickCase{"LeftClick", true, Qt::LeftButton, false, 1},
                                           ClickCase{"ReleasedElsewhere", true, Qt::LeftButton, true, 0},
                                           ClickCase{"RightClick", true, Qt::RightButton, false, 0},
                                           ClickCase{"Disabled", false, Qt::LeftButton, false, 0}),
                         [](const ::testing::TestParamInfo<ClickCase>& p) { return std::string(p.param.name); });

TEST_F(ToolBarTest, AButtonIsFlatWithAFrameUnderTheMouse)
{
    ASSERT_TRUE(ShowAndWait(form));
    QPoint corner = InWindow(buttons[1]);
    // The last pixel of a 33 × 22 button, where the frame's bottom and right edges meet.
    QPoint farCorner = corner + QPoint(32, 21);
    // If the system colours were equal, the frame could not be told from the face, so the test
    // stops here.
    ASSERT_NE(Rgb(clBtnHighlight).rgb(), Rgb(clBtnFace).rgb());
    ASSERT_NE(Rgb(clBtnShadow).rgb(), Rgb(clBtnFace).rgb());

    QImage grab = GrabWindow(form);
    EXPECT_EQ(grab.pixel(corner), Rgb(clBtnFace).rgb());
    EXPECT_EQ(grab.pixel(farCorner), Rgb(clBtnFace).rgb());

    MouseMoveTo(form, ScreenCentreOf(buttons[1]));
    grab = GrabWindow(form);
    EXPECT_EQ(grab.pixel(corner), Rgb(clBtnHighlight).rgb()) << "raised frame under the mouse";
    EXPECT_EQ(grab.pixel(farCorner), Rgb(clBtnShadow).rgb());
    EXPECT_EQ(grab.pixel(InWindow(buttons[0])), Rgb(clBtnFace).rgb()) << "only the button under the mouse";

    SendMouse(form, QEvent::MouseButtonPress, ScreenCentreOf(buttons[1]), Qt::LeftButton, Qt::LeftButton);
    grab = GrabWindow(form);
    // Pressing swaps the two frame colours: shadow at the top left, highlight at the bottom right.
    EXPECT_EQ(grab.pixel(corner), Rgb(clBtnShadow).rgb()) << "sunken while pressed";
    EXPECT_EQ(grab.pixel(farCorner), Rgb(clBtnHighlight).rgb());
    // Released before the mouse moves away, so the last check sees a plain move and not a drag.
    SendMouse(form, QEvent::MouseButtonRelease, ScreenCentreOf(buttons[1]), Qt::LeftButton, Qt::NoButton);

    // 200 right of the bar's centre is past all its children, yet still on the toolbar.
    MouseMoveTo(form, TPoint{ScreenCentreOf(bar).X + 200, ScreenCentreOf(bar).Y});
    grab = GrabWindow(form);
    EXPECT_EQ(grab.pixel(corner), Rgb(clBtnFace).rgb()) << "the frame goes with the mouse";
}

TEST_F(ToolBarTest, AFlatToolbarLetsItsParentShowThrough)
{
    // Red differs from the face colour, so the pixel tells which of the two surfaces was painted.
    form->SetColor(clRed);
    ASSERT_TRUE(ShowAndWait(form));
    QPoint empty = InWindow(bar) + QPoint(300, 40);
    EXPECT_EQ(GrabWindow(form).pixel(empty), Rgb(clBtnFace).rgb());
    bar->SetFlat(true);
    EXPECT_EQ(GrabWindow(form).pixel(empty), Rgb(clRed).rgb());
}

} // namespace
