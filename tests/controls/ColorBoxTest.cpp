// The colour box: the colours its Style lists, in order and by name, the
// picked colour both ways, the custom entry, and the swatch drawn beside
// each name, sharp at every device pixel ratio.

#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>

#include <string>

namespace {

QComboBox* ComboWidgetOf(const TControl* control) { return dynamic_cast<QComboBox*>(WidgetOf(control)); }

class ColorBoxTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        box = new TColorBox(form.get());
        box->SetName("ColorBox1");
        box->SetParent(form.get());
        box->SetBounds(20, 20, 180, 24);
        box->OnChange = changes.Handler();
    }

    TColorBox* box = nullptr;
    EventCounter changes;
};

struct StyleCase {
    const char* name;
    TColorBoxStyle style;
    int count;
    // The first and the last entries.
    TColor first;
    const char* firstName;
    TColor last;
    const char* lastName;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

const StyleCase kStyleCases[] = {
    {"TheDefault", cbStandardColors | cbExtendedColors | cbSystemColors, 50, clBlack, "clBlack", clMenuBar,
     "clMenuBar"},
    {"StandardOnly", cbStandardColors, 16, clBlack, "clBlack", clWhite, "clWhite"},
    {"ExtendedWithNoneAndDefault", cbExtendedColors | cbIncludeNone | cbIncludeDefault, 6, clNone, "clNone",
     clMedGray, "clMedGray"},
    {"PrettyNames", cbStandardColors | cbPrettyNames, 16, clBlack, "Black", clWhite, "White"},
    {"CustomFirst", cbCustomColor | cbStandardColors, 17, clBlack, "Custom...", clWhite, "clWhite"},
};

class ColorBoxStyles : public ColorBoxTest, public ::testing::WithParamInterface<StyleCase> {};

} // namespace

TEST_P(ColorBoxStyles, TheStyleSaysWhichColoursAreListed)
{
    const StyleCase& c = GetParam();
    box->SetStyle(c.style);
    ASSERT_TRUE(ShowActive());
    ASSERT_EQ(box->ColorCount(), c.count);
    EXPECT_EQ(box->Items()->Count(), c.count);
    EXPECT_EQ(ComboWidgetOf(box)->count(), c.count) << "the widget shows every name";
    EXPECT_EQ(box->Colors(0), c.first);
    EXPECT_EQ(box->ColorNames(0), c.firstName);
    EXPECT_EQ(box->Colors(c.count - 1), c.last);
    EXPECT_EQ(box->ColorNames(c.count - 1), c.lastName);
    EXPECT_THROW(box->Colors(c.count), EListError);
}

INSTANTIATE_TEST_SUITE_P(Styles, ColorBoxStyles, ::testing::ValuesIn(kStyleCases),
                         [](const ::testing::TestParamInfo<StyleCase>& param) { return param.param.name; });

TEST_F(ColorBoxTest, SelectedIsThePickedColourBothWays)
{
    EXPECT_EQ(box->Selected(), clBlack);
    EXPECT_EQ(box->ItemIndex(), 0);
    box->SetSelected(clRed);
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(ComboWidgetOf(box)->currentText().toStdString(), "clRed");
    EXPECT_FALSE(ComboWidgetOf(box)->isEditable()) << "pick only";

    // A colour the list does not have picks nothing, and is what Selected says.
    box->SetSelected(RGB(1, 2, 3));
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Selected(), RGB(1, 2, 3));
    // With a custom entry it becomes that entry's colour.
    box->SetStyle(cbCustomColor | cbStandardColors);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(box->Colors(0), RGB(1, 2, 3));
    EXPECT_EQ(box->Selected(), RGB(1, 2, 3));
    box->SetSelected(clBlue);
    EXPECT_EQ(box->ColorNames(box->ItemIndex()), "clBlue");
    EXPECT_EQ(changes.count, 0) << "code picks raise nothing";

    // The user picks with the keys: Down is the next colour.
    box->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return box->Focused(); }));
    Key(Qt::Key_Down);
    EXPECT_EQ(box->Selected(), clFuchsia);
    EXPECT_EQ(changes.count, 1);
    box->SetStyle(cbStandardColors);
    EXPECT_EQ(box->Selected(), clFuchsia) << "the pick stays when the list is made again";
}

TEST_F(ColorBoxTest, EachNameHasASwatchOfItsColour)
{
    box->SetSelected(clRed);
    ASSERT_TRUE(ShowActive());
    QComboBox* combo = ComboWidgetOf(box);
    // In the box: the swatch left of the name.
    const QImage grab = GrabWindow(form.get());
    const QSize icon = combo->iconSize();
    ASSERT_GT(icon.width(), 4);
    bool red = false;
    for (int x = 0; x < combo->width() / 3 && !red; ++x) {
        const QPoint p = combo->mapTo(TopLevelWidgetOf(form.get()), QPoint(x, combo->height() / 2));
        red = grab.pixelColor(p) == QColor(Qt::red);
    }
    EXPECT_TRUE(red) << "a pure red swatch in the box's left third";

    // In the open list: each row's swatch is its colour.
    box->SetDroppedDown(true);
    ASSERT_TRUE(WaitUntil([this] { return box->DroppedDown(); }));
    QAbstractItemView* view = combo->view();
    QWidget* popup = view->window();
    const QImage list = popup->grab().toImage();
    for (int row : {0, 9, 12, 15}) {
        SCOPED_TRACE(box->ColorNames(row));
        const QRect r = view->visualRect(view->model()->index(row, 0));
        const QPoint rowLeft = view->viewport()->mapTo(popup, QPoint(r.left(), r.center().y()));
        bool found = false;
        for (int x = 0; x < r.width() / 3 && !found; ++x) {
            const QPoint p = (rowLeft + QPoint(x, 0)) * list.devicePixelRatio();
            found = list.pixelColor(p) == Rgb(box->Colors(row));
        }
        EXPECT_TRUE(found);
    }
    box->SetDroppedDown(false);
}

TEST_F(ColorBoxTest, SwatchesAreSharpAtEveryPixelRatio)
{
    box->SetSelected(clTeal);
    ASSERT_TRUE(ShowActive());
    QComboBox* combo = ComboWidgetOf(box);
    const QSize size = combo->iconSize();
    const QIcon icon = combo->itemIcon(box->ItemIndex());
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = icon.pixmap(size, ratio).toImage();
        // Drawn at the ratio, not scaled up from a smaller picture.
        EXPECT_EQ(image.width(), qRound(size.width() * ratio));
        EXPECT_EQ(image.height(), qRound(size.height() * ratio));
        // A one-pixel black frame, then the colour right up to it: no blurred edge.
        const int y = image.height() / 2;
        EXPECT_EQ(image.pixelColor(0, y), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(1, y), Rgb(clTeal));
        EXPECT_EQ(image.pixelColor(image.width() - 2, y), Rgb(clTeal));
        EXPECT_EQ(image.pixelColor(image.width() - 1, y), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(image.width() / 2, 1), Rgb(clTeal));
    }
}
