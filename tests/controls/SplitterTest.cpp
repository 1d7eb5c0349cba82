// The splitter dragged with the mouse: the control aligned against it takes
// the new size (live with rsUpdate, on release otherwise), held between
// MinSize and what leaves MinSize beyond the splitter, or snapped shut; the
// parent's alignment moves the splitter along; its pointer and its role.

#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>

#include <QAccessible>
#include <QImage>
#include <QtMath>

namespace {

class SplitterTest : public FormTest {
protected:
    // An aligned panel, the splitter beside it, and a panel filling the rest.
    void Build(TAlign align)
    {
        side = new TPanel(form.get());
        side->SetName("Side");
        side->SetParent(form.get());
        side->SetAlign(align);
        if (align == alLeft || align == alRight)
            side->SetWidth(100);
        else
            side->SetHeight(100);
        splitter = new TSplitter(form.get());
        splitter->SetName("Splitter1");
        splitter->SetParent(form.get());
        splitter->SetAlign(align);
        // As a layout gives it: thin across the way it moves.
        if (align == alTop || align == alBottom)
            splitter->SetHeight(3);
        splitter->SetMinSize(40);
        splitter->OnMoved = moved.Handler();
        rest = new TPanel(form.get());
        rest->SetName("Rest");
        rest->SetParent(form.get());
        rest->SetAlign(alClient);
    }

    int SideSize() const { return splitter->Align() == alLeft || splitter->Align() == alRight ? side->Width() : side->Height(); }

    // Presses on the splitter's middle, moves by the steps given (each from
    // where the press was), and releases at the last.
    void Drag(std::initializer_list<TPoint> steps)
    {
        const TPoint start = ScreenCentreOf(splitter);
        SendMouse(form.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        TPoint at = start;
        for (TPoint step : steps) {
            at = TPoint{start.X + step.X, start.Y + step.Y};
            SendMouse(form.get(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            sizesWhileDragging.push_back(SideSize());
        }
        SendMouse(form.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        ProcessEvents();
    }

    TPanel* side = nullptr;
    TSplitter* splitter = nullptr;
    TPanel* rest = nullptr;
    EventCounter moved;
    std::vector<int> sizesWhileDragging;
};

struct DragCase {
    const char* name;
    TAlign align;
    TPoint move;
    int expected;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class SplitterDrag : public SplitterTest, public ::testing::WithParamInterface<DragCase> {};

// The form's client area is 640 less its frame wide; the cases stay well inside it.
const DragCase kDragCases[] = {
    {"LeftWider", alLeft, {60, 0}, 160},
    {"LeftNarrower", alLeft, {-30, 7}, 70},
    {"RightWider", alRight, {-60, 0}, 160},
    {"RightNarrower", alRight, {45, 0}, 55},
    {"TopTaller", alTop, {0, 50}, 150},
    {"BottomTaller", alBottom, {3, -50}, 150},
    {"BottomShorter", alBottom, {0, 20}, 80},
};

} // namespace

TEST_P(SplitterDrag, TheControlAgainstItTakesTheDraggedSize)
{
    const DragCase& c = GetParam();
    Build(c.align);
    splitter->SetResizeStyle(rsUpdate);
    ASSERT_TRUE(ShowActive());
    const bool vertical = c.align == alLeft || c.align == alRight;
    Drag({TPoint{c.move.X / 2, c.move.Y / 2}, c.move});
    EXPECT_EQ(SideSize(), c.expected);
    ASSERT_EQ(sizesWhileDragging.size(), 2u);
    EXPECT_NE(sizesWhileDragging[0], 100) << "rsUpdate resizes while the mouse moves";
    EXPECT_EQ(moved.count, 2) << "one OnMoved for each change";
    // The splitter still lies against the control, and the rest fills what is left.
    switch (c.align) {
    case alLeft: EXPECT_EQ(splitter->Left(), side->Left() + side->Width()); break;
    case alRight: EXPECT_EQ(splitter->Left() + splitter->Width(), side->Left()); break;
    case alTop: EXPECT_EQ(splitter->Top(), side->Top() + side->Height()); break;
    default: EXPECT_EQ(splitter->Top() + splitter->Height(), side->Top()); break;
    }
    if (vertical)
        EXPECT_EQ(rest->Width() + splitter->Width() + side->Width(), form->ClientWidth());
    else
        EXPECT_EQ(rest->Height() + splitter->Height() + side->Height(), form->ClientHeight());
}

INSTANTIATE_TEST_SUITE_P(Drags, SplitterDrag, ::testing::ValuesIn(kDragCases),
                         [](const ::testing::TestParamInfo<DragCase>& param) { return param.param.name; });

TEST_F(SplitterTest, ThePatternStyleResizesOnRelease)
{
    Build(alLeft);
    ASSERT_EQ(splitter->ResizeStyle(), rsPattern);
    ASSERT_TRUE(ShowActive());
    Drag({TPoint{20, 0}, TPoint{50, 0}});
    EXPECT_EQ(sizesWhileDragging, (std::vector<int>{100, 100}));
    EXPECT_EQ(side->Width(), 150);
    EXPECT_EQ(moved.count, 1);
}

TEST_F(SplitterTest, TheSizeStaysWithinMinSizeOrSnapsShut)
{
    Build(alLeft);
    splitter->SetResizeStyle(rsUpdate);
    splitter->SetAutoSnap(false);
    ASSERT_TRUE(ShowActive());
    Drag({TPoint{-90, 0}});
    EXPECT_EQ(side->Width(), 40) << "held at MinSize";
    // As far right as leaves MinSize beyond the splitter.
    Drag({TPoint{2000, 0}});
    EXPECT_EQ(form->ClientWidth() - side->Width() - splitter->Width(), 40);
    EXPECT_EQ(rest->Width(), 40);
    // Snapped shut below MinSize.
    splitter->SetAutoSnap(true);
    Drag({TPoint{-(side->Width() - 30), 0}});
    EXPECT_EQ(side->Width(), 0);
    EXPECT_EQ(splitter->Left(), 0);
    EXPECT_THROW(splitter->SetMinSize(0), ERangeError);
}

TEST_F(SplitterTest, ThePointerShowsTheWayItMovesAndItIsASplitter)
{
    Build(alLeft);
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(splitter->Cursor(), crHSplit);
    MouseMoveTo(form.get(), ScreenCentreOf(splitter));
    EXPECT_EQ(WidgetOf(splitter)->cursor().shape(), Qt::SplitHCursor);
    splitter->SetAlign(alTop);
    side->SetAlign(alTop);
    ProcessEvents();
    EXPECT_EQ(splitter->Cursor(), crVSplit);
    EXPECT_EQ(WidgetOf(splitter)->cursor().shape(), Qt::SplitVCursor);
    // A pointer of the program's own stays whatever the alignment.
    splitter->SetCursor(crHandPoint);
    splitter->SetAlign(alLeft);
    side->SetAlign(alLeft);
    ProcessEvents();
    EXPECT_EQ(splitter->Cursor(), crHandPoint);
    EXPECT_EQ(WidgetOf(splitter)->cursor().shape(), Qt::PointingHandCursor);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(splitter));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Splitter);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Splitter1");
}

TEST_F(SplitterTest, ABeveledSplitterDrawsARaisedEdge)
{
    Build(alLeft);
    splitter->SetWidth(6);
    splitter->SetBeveled(true);
    ASSERT_TRUE(ShowActive());
    const QImage grab = GrabWindow(form.get());
    const TPoint centre = ScreenCentreOf(splitter);
    const TPoint origin = splitter->ClientOrigin();
    EXPECT_EQ(PixelAt(grab, form.get(), TPoint{origin.X, centre.Y}), Rgb(clBtnHighlight));
    EXPECT_EQ(PixelAt(grab, form.get(), TPoint{origin.X + 5, centre.Y}), Rgb(clBtnShadow));
    EXPECT_EQ(PixelAt(grab, form.get(), TPoint{origin.X + 2, centre.Y}), Rgb(clBtnFace));
}

TEST_F(SplitterTest, TheBevelIsWholeAtEveryPixelRatio)
{
    Build(alLeft);
    splitter->SetWidth(6);
    splitter->SetBeveled(true);
    ASSERT_TRUE(ShowActive());
    QWidget* w = WidgetOf(splitter);
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage image(qCeil(w->width() * ratio), qCeil(w->height() * ratio), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        w->render(&image);
        const int y = image.height() / 2;
        const int unit = qFloor(ratio);
        // Every device pixel of the first unit is light, of the last unit dark, between them the face.
        for (int x = 0; x < unit; ++x)
            EXPECT_EQ(image.pixelColor(x, y), Rgb(clBtnHighlight)) << "device column " << x;
        for (int x = image.width() - unit; x < image.width(); ++x)
            EXPECT_EQ(image.pixelColor(x, y), Rgb(clBtnShadow)) << "device column " << x;
        EXPECT_EQ(image.pixelColor(image.width() / 2, y), Rgb(clBtnFace));
    }
}
