// An overlay shows only while its control shows: a control hidden itself, or
// inside a hidden container (a page not in front, a hidden form), leaves no
// picture over what is shown in its place, and its overlay comes back, on the
// control and at its alpha, when the control shows again.

#include "EngineFixture.h"

#include <ComCtrls.h>

#include <QColor>
#include <QImage>
#include <QTabBar>

#include <string>

namespace {

class HiddenControlTest : public EngineTest {
protected:
    // Every probe point of the control's client area (corners, edges' middles,
    // centre) within the tolerance of the colour.
    ::testing::AssertionResult AllNear(const TWinControl* control, QColor expected)
    {
        const QImage grab = GrabWindow(Form);
        if (grab.isNull())
            return ::testing::AssertionFailure() << "no picture of the window";
        const TPoint o = control->ClientOrigin();
        const int w = control->Width(), h = control->Height();
        for (TPoint p : {TPoint{o.X + 1, o.Y + 1}, TPoint{o.X + w - 2, o.Y + 1}, TPoint{o.X + 1, o.Y + h - 2},
                         TPoint{o.X + w - 2, o.Y + h - 2}, TPoint{o.X + w / 2, o.Y + h / 2},
                         TPoint{o.X + w / 2, o.Y + 1}, TPoint{o.X + 1, o.Y + h / 2}}) {
            const QColor got = PixelAt(grab, Form, p);
            if (!got.isValid() || !WithinTolerance(got, expected))
                return ::testing::AssertionFailure()
                       << "at screen (" << p.X << ", " << p.Y << ") got rgb(" << got.red() << ", " << got.green()
                       << ", " << got.blue() << "), expected rgb(" << expected.red() << ", " << expected.green()
                       << ", " << expected.blue() << ")";
        }
        return ::testing::AssertionSuccess();
    }

    // A white control of one colour inside a borderless container of another.
    TPanel* AddContainer(TColor colour)
    {
        auto* sheet = new TPanel(Form);
        sheet->SetName("Sheet" + std::to_string(++FSheets));
        sheet->SetParent(Form);
        sheet->SetBevelOuter(bvNone);
        sheet->SetColor(colour);
        sheet->SetBounds(20, 20, 300, 220);
        return sheet;
    }

    TPanel* AddControlIn(TWinControl* parent, TColor colour)
    {
        auto* control = new TPanel(Form);
        control->SetName("Inner" + std::to_string(++FSheets));
        control->SetParent(parent);
        control->SetBevelOuter(bvNone);
        control->SetColor(colour);
        control->SetBounds(30, 40, 160, 110);
        control->HandleNeeded();
        return control;
    }

    const QColor White{255, 255, 255};
    const QColor Red{255, 0, 0};
    const QColor Pale{200, 220, 240};

private:
    int FSheets = 0;
};

// Two containers on top of each other, as a notebook's pages are: only the one
// in front shows, and so does only its control's overlay.
TEST_F(HiddenControlTest, OverlayOfAControlInAHiddenContainerShowsOnlyWhileTheContainerDoes)
{
    ShowForm();
    MakeEngine();
    TPanel* front = AddContainer(RGB(200, 220, 240));
    TPanel* back = AddContainer(RGB(200, 220, 240));
    back->Hide();
    TPanel* behind = AddControlIn(back, clWhite);
    Attach(behind, 128, AddImage(clRed));
    myControl* r = RecordOf(*Blend, behind);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->Overlay->Visible());
    EXPECT_TRUE(AllNear(behind, Pale)) << "the picture of a control in a hidden container shows";

    // The other page comes to the front.
    front->Hide();
    back->Show();
    EXPECT_TRUE(r->Overlay->Visible());
    ExpectOnControl(r);
    EXPECT_EQ(AlphaOf(r->Overlay), 127);
    EXPECT_TRUE(AllNear(behind, Blended(Red, White, 127)));

    // And back again: the container moved meanwhile, the overlay follows when shown.
    back->Hide();
    front->Show();
    EXPECT_FALSE(r->Overlay->Visible());
    EXPECT_TRUE(AllNear(behind, Pale));
    back->SetLeft(60);
    front->Hide();
    back->Show();
    ExpectOnControl(r);
    EXPECT_TRUE(AllNear(behind, Blended(Red, White, 127)));
}

// The same on a page control, with its tabs clicked as a user does.
TEST_F(HiddenControlTest, OverlayOfAControlOnAPageNotInFrontShowsWhenItsTabIsClicked)
{
    ShowForm();
    MakeEngine();
    auto* pages = new TPageControl(Form);
    pages->SetParent(Form);
    pages->SetBounds(20, 20, 380, 260);
    TTabSheet* sheets[2] = {};
    TPanel* controls[2] = {};
    for (int i = 0; i < 2; ++i) {
        sheets[i] = new TTabSheet(Form);
        sheets[i]->SetCaption("Page " + std::to_string(i + 1));
        sheets[i]->SetPageControl(pages);
        controls[i] = AddControlIn(sheets[i], clWhite);
    }
    // The control on the second page is blended; the first page is in front,
    // its own control white at the same place.
    Attach(controls[1], 128, AddImage(clRed));
    myControl* r = RecordOf(*Blend, controls[1]);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(pages->ActivePage(), sheets[0]);
    ASSERT_EQ(controls[0]->ClientOrigin().X, controls[1]->ClientOrigin().X);
    EXPECT_TRUE(AllNear(controls[0], White)) << "the picture of a control on a page not in front shows";

    auto* row = WidgetOf(pages)->findChild<QTabBar*>();
    ASSERT_NE(row, nullptr);
    auto clickTab = [&](int i) {
        const QPoint p = row->mapToGlobal(row->tabRect(i).center());
        ClickAt(Form, TPoint{p.x(), p.y()});
    };
    clickTab(1);
    ASSERT_EQ(pages->ActivePage(), sheets[1]);
    ExpectOnControl(r);
    EXPECT_TRUE(AllNear(controls[1], Blended(Red, White, 127)));

    clickTab(0);
    ASSERT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_TRUE(AllNear(controls[0], White));
    // Moved with its page control while out of sight, it comes back on the control.
    pages->SetLeft(50);
    clickTab(1);
    ExpectOnControl(r);
    EXPECT_TRUE(AllNear(controls[1], Blended(Red, White, 127)));
}

TEST_F(HiddenControlTest, OverlayHidesWithItsControlAndComesBackWhereTheControlIs)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(60, 70, 150, 100);
    TPanel* neighbour = AddControl(260, 70, 100, 100);
    Attach(control, 60, AddImage(clRed));
    Attach(neighbour, 128, AddImage(clBlue));
    myControl* r = RecordOf(*Blend, control);
    ASSERT_NE(r, nullptr);
    const QColor form = Rgb(Form->Color());
    ASSERT_TRUE(AllNear(control, Blended(Red, White, 195)));

    control->Hide();
    EXPECT_TRUE(AllNear(control, form)) << "the picture stayed where the hidden control was";
    EXPECT_TRUE(AllNear(neighbour, Blended(QColor(0, 0, 255), White, 127))) << "another overlay went too";

    // Moved and resized while hidden, and its alpha changed.
    control->SetBounds(30, 180, 120, 80);
    Attach(control, 200, nullptr);
    EXPECT_FALSE(r->Overlay->Visible());
    control->Show();
    ASSERT_TRUE(r->Overlay->Visible());
    ExpectOnControl(r);
    EXPECT_TRUE(AllNear(control, Blended(Red, White, 55)));
    // The overlay is still above the control: input goes through it to the control.
    EXPECT_EQ(WindowFromPoint(ScreenCentreOf(control)), control->Handle());
}

TEST_F(HiddenControlTest, OverlaysHideWithTheFormAndComeBackWhenItShowsAgain)
{
    ShowForm();
    MakeEngine();
    TPanel* control = AddControl(60, 70, 150, 100);
    Attach(control, 128, AddImage(clRed));
    myControl* r = RecordOf(*Blend, control);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(IsWindowVisible(r->Overlay->Handle()));

    Form->Hide();
    EXPECT_FALSE(IsWindowVisible(r->Overlay->Handle()));
    ASSERT_TRUE(ShowAndWait(Form));
    EXPECT_TRUE(IsWindowVisible(r->Overlay->Handle()));
    ExpectOnControl(r);
    EXPECT_TRUE(AllNear(control, Blended(Red, White, 127)));
}

// Attached while the form is still hidden (in its constructor, say): the
// overlay waits, and shows with the form.
TEST_F(HiddenControlTest, OverlayAttachedToAControlOfAHiddenFormShowsWithTheForm)
{
    MakeEngine();
    TPanel* control = AddControl(60, 70, 150, 100);
    Attach(control, 0, AddImage(clRed));
    myControl* r = RecordOf(*Blend, control);
    ASSERT_NE(r, nullptr);
    ShowForm();
    EXPECT_TRUE(r->Overlay->Visible());
    ExpectOnControl(r);
    EXPECT_TRUE(AllNear(control, Red));
}

} // namespace
