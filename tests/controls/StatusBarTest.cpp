// The status bar: docked at the bottom, its panels drawn each in its width
// with its alignment and bevel (the last one to the end), one simple text in
// their place, the size grip a mouse drag sizes the window with, and what
// assistive technology and a dark desktop make of it.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <ComCtrls.h>
#include <ExtCtrls.h>

#include <QAccessible>
#include <QSizeGrip>

#include <string>

namespace {

class StatusBarTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        client = new TPanel(form.get());
        client->SetParent(form.get());
        client->SetAlign(alClient);
        bar = new TStatusBar(form.get());
        bar->SetName("StatusBar1");
        bar->SetParent(form.get());
        bar->SetHeight(24);
        TStatusPanel* first = bar->Panels()->Add();
        first->SetText("Ready");
        first->SetWidth(120);
        TStatusPanel* second = bar->Panels()->Add();
        second->SetText("Ln 12");
        second->SetWidth(150);
        second->SetAlignment(taRightJustify);
        TStatusPanel* third = bar->Panels()->Add();
        third->SetText("UTF-8");
        third->SetAlignment(taCenter);
    }

    // The columns of the bar (in its own coordinates) between from and to
    // where something darker than the face is drawn, away from the bevels.
    std::vector<int> InkColumns(int from, int to)
    {
        const QImage grab = GrabWindow(form.get());
        const TPoint origin = bar->ClientOrigin();
        const QColor face = Rgb(bar->Color());
        std::vector<int> columns;
        for (int x = from + 2; x < to - 2; ++x)
            for (int y = 5; y < bar->Height() - 3; ++y) {
                const QColor c = PixelAt(grab, form.get(), TPoint{origin.X + x, origin.Y + y});
                if (c.isValid() && ContrastRatio(c, face) > 3) {
                    columns.push_back(x);
                    break;
                }
            }
        return columns;
    }

    TPanel* client = nullptr;
    TStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, ItDocksAtTheBottomOfTheFormUnderTheClientArea)
{
    TStatusBar plain(nullptr);
    EXPECT_EQ(plain.Align(), alBottom);
    EXPECT_EQ(plain.Height(), 19);
    EXPECT_TRUE(plain.SizeGrip());
    EXPECT_FALSE(plain.SimplePanel());
    EXPECT_EQ(plain.Panels()->Count(), 0);

    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(bar->Left(), 0);
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
    EXPECT_EQ(client->Top() + client->Height(), bar->Top());
    form->SetHeight(400);
    ProcessEvents();
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
}

TEST_F(StatusBarTest, EachPanelDrawsItsTextInItsWidthWithItsAlignment)
{
    ASSERT_TRUE(ShowActive());
    const std::vector<int> first = InkColumns(0, 120);
    const std::vector<int> second = InkColumns(122, 272);
    const std::vector<int> third = InkColumns(274, bar->Width() - 20);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_FALSE(third.empty());
    // Left: near the panel's left edge; right: near its right edge; centred: in the middle.
    EXPECT_LT(first.front(), 10);
    EXPECT_GT(first.back(), 20);
    EXPECT_GT(second.front(), 122 + 60);
    EXPECT_GT(second.back(), 272 - 10);
    const int middle = (274 + bar->Width()) / 2;
    EXPECT_NEAR((third.front() + third.back()) / 2, middle, 12);

    // Owner-drawn: the bar leaves its text out.
    bar->Panels()->Items(0)->SetStyle(psOwnerDraw);
    EXPECT_TRUE(InkColumns(0, 120).empty());
    // A text changed in code shows.
    bar->Panels()->Items(0)->SetStyle(psText);
    bar->Panels()->Items(1)->SetText("");
    EXPECT_TRUE(InkColumns(122, 272).empty());
}

TEST_F(StatusBarTest, ASimplePanelShowsItsTextAcrossTheBarInsteadOfThePanels)
{
    ASSERT_TRUE(ShowActive());
    bar->SetSimpleText("Saving the file, please wait");
    EXPECT_FALSE(InkColumns(122, 272).empty());
    bar->SetSimplePanel(true);
    const std::vector<int> ink = InkColumns(0, bar->Width() - 20);
    ASSERT_FALSE(ink.empty());
    // One text from the left, longer than the first panel: no panel cuts it.
    EXPECT_LT(ink.front(), 10);
    EXPECT_GT(ink.back(), 130);
    EXPECT_EQ(bar->ShownText(), "Saving the file, please wait");
    bar->SetSimplePanel(false);
    EXPECT_EQ(bar->ShownText(), "Ready  Ln 12  UTF-8");
}

TEST_F(StatusBarTest, PanelsAreAListWithLimits)
{
    TStatusPanels* panels = bar->Panels();
    EXPECT_EQ(panels->Items(2)->Index(), 2);
    EXPECT_THROW(panels->Items(3), EListError);
    EXPECT_THROW(panels->Items(-1), EListError);
    panels->Items(0)->SetWidth(-5);
    EXPECT_EQ(panels->Items(0)->Width(), 0);
    EXPECT_THROW(panels->Items(0)->SetWidth(TControl::MaxControlExtent + 1), ERangeError);
    EXPECT_EQ(panels->Items(0)->Width(), 0);
    panels->Delete(0);
    EXPECT_EQ(panels->Count(), 2);
    EXPECT_EQ(panels->Items(0)->Text(), "Ln 12");
    EXPECT_EQ(panels->Items(0)->Bevel(), pbLowered);
    panels->Clear();
    EXPECT_EQ(panels->Count(), 0);
    EXPECT_EQ(bar->ShownText(), "");
}

TEST_F(StatusBarTest, DraggingTheSizeGripSizesTheWindow)
{
    // Small enough to grow on the smallest screen the tests run on.
    form->SetBounds(10, 10, 300, 200);
    ASSERT_TRUE(ShowActive());
    auto* grip = WidgetOf(bar)->findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(grip->isVisible());
    const QPoint centre = grip->mapToGlobal(grip->rect().center());
    const TPoint start{centre.x(), centre.y()}, end{centre.x() + 60, centre.y() + 40};
    const int width = form->Width(), height = form->Height();
    SendMouse(form.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseMove, TPoint{start.X + 30, start.Y + 20}, Qt::NoButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    SendMouse(form.get(), QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(WaitUntil([&] { return form->Width() == width + 60 && form->Height() == height + 40; }))
        << form->Width() << " x " << form->Height();
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());

    // Without a grip there is nothing to drag.
    bar->SetSizeGrip(false);
    EXPECT_FALSE(grip->isVisible());
}

TEST_F(StatusBarTest, AssistiveTechnologyReadsAStatusBarByItsText)
{
    ASSERT_TRUE(ShowActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(bar));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StatusBar);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Ready  Ln 12  UTF-8");
    bar->Panels()->Items(0)->SetText("Printing");
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Printing  Ln 12  UTF-8");
    bar->SetSimpleText("Done");
    bar->SetSimplePanel(true);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Done");
    // The grip is decoration: not among the bar's children.
    EXPECT_EQ(iface->childCount(), 0);
    // A hint names it before its text.
    bar->SetHint("Status");
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Status");
}

TEST_F(StatusBarTest, ItsTextReadsOnItsFaceUnderADarkDesktopPalette)
{
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    ASSERT_TRUE(ShowActive());
    const QImage grab = GrabWindow(form.get());
    const TPoint origin = bar->ClientOrigin();
    const QColor face = PixelAt(grab, form.get(), TPoint{origin.X + 100, origin.Y + 6});
    EXPECT_EQ(face, Rgb(clBtnFace));
    double best = 1;
    for (int x = 2; x < 118; ++x)
        for (int y = 4; y < bar->Height() - 3; ++y)
            best = std::max(best, ContrastRatio(PixelAt(grab, form.get(), TPoint{origin.X + x, origin.Y + y}), face));
    EXPECT_GE(best, 4.5);
    QApplication::setPalette(saved);
}

} // namespace
