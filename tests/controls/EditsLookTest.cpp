// How the label and the edit family look whatever the desktop: their text
// (and an edit's selection) reads under a dark desktop palette as under a
// light one, and they are drawn crisp at device pixel ratios above 1 — edges
// on whole device pixels in their own colours, faces without blended seams,
// text laid out at the device's resolution rather than enlarged.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>
#include <Mask.h>
#include <Spin.h>
#include <StdCtrls.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <functional>
#include <set>
#include <string>

namespace {

// The line widget an edit shows its text in.
QLineEdit* LineOf(const TControl* control)
{
    QWidget* w = WidgetOf(control);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line;
    return w ? w->findChild<QLineEdit*>() : nullptr;
}

// The pixel of the image that stands out most from the background, as a
// contrast ratio: what the eye reads of the text drawn there.
double StrongestInk(const QImage& image, const QRect& area, const QColor& background)
{
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, ContrastRatio(image.pixelColor(x, y), background));
    return best;
}

struct Kind {
    const char* name;
    // Makes the control on the form with some text in it.
    std::function<TControl*(TForm*)> make;
    bool edit;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

template <class T>
T* Place(TForm* form, int top)
{
    auto* c = new T(form);
    c->SetParent(form);
    c->SetBounds(16, top, 160, 24);
    return c;
}

const Kind kKinds[] = {
    {"Label", [](TForm* f) -> TControl* { auto* l = Place<TLabel>(f, 16); l->SetCaption("&Readable label"); return l; }, false},
    {"Edit", [](TForm* f) -> TControl* { auto* e = Place<TEdit>(f, 16); e->SetText("Readable text"); return e; }, true},
    {"MaskEdit", [](TForm* f) -> TControl* {
         auto* e = Place<TMaskEdit>(f, 16);
         e->SetEditMask("LLLL-0000;1;_");
         e->SetText("ABCD-1234");
         return e;
     }, true},
    {"LabeledEdit", [](TForm* f) -> TControl* {
         auto* e = Place<TLabeledEdit>(f, 40);
         e->EditLabel()->SetCaption("Its label");
         e->SetText("Readable text");
         return e;
     }, true},
    {"SpinEdit", [](TForm* f) -> TControl* { auto* e = Place<TSpinEdit>(f, 16); e->SetValue(123456); return e; }, true},
};

class EditsOnADarkDesktop : public WindowCheckedTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        WindowCheckedTest::SetUp();
        FSaved = QApplication::palette();
        QApplication::setPalette(DarkDesktopPalette());
    }
    void TearDown() override
    {
        QApplication::setPalette(FSaved);
        WindowCheckedTest::TearDown();
    }

private:
    QPalette FSaved;
};

} // namespace

TEST_P(EditsOnADarkDesktop, TheTextReads)
{
    TForm form(nullptr);
    form.SetBounds(60, 60, 320, 200);
    TControl* control = GetParam().make(&form);
    ASSERT_TRUE(ShowAndWait(&form));
    QWidget* widget = WidgetOf(control);
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPalette palette = widget->palette();
    if (!GetParam().edit) {
        const QColor face = Rgb(clBtnFace);
        EXPECT_EQ(palette.color(QPalette::Window), face);
        EXPECT_GE(ContrastRatio(palette.color(QPalette::WindowText), face), 4.5);
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), face) << "the label's face";
        EXPECT_GE(StrongestInk(image, image.rect(), face), 4.5);
        return;
    }
    QLineEdit* line = LineOf(control);
    ASSERT_NE(line, nullptr);
    const QColor base = Rgb(clWindow);
    EXPECT_EQ(line->palette().color(QPalette::Base), base);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_GE(ContrastRatio(line->palette().color(group, QPalette::Text), base), 4.5);
        EXPECT_GE(ContrastRatio(line->palette().color(group, QPalette::HighlightedText),
                                line->palette().color(group, QPalette::Highlight)),
                  4.5)
            << "the selection reads";
    }
    // The pixels of the text area: white, with ink that reads on it.
    const QRect text = QRect(line->mapTo(widget, QPoint(0, 0)), line->size()).adjusted(3, 3, -3, -3);
    ASSERT_TRUE(text.isValid());
    EXPECT_GE(StrongestInk(image, text, base), 4.5);
    if (auto* labelled = dynamic_cast<TLabeledEdit*>(control)) {
        const QImage label = WidgetOf(labelled->EditLabel())->grab().toImage();
        EXPECT_GE(StrongestInk(label, label.rect(), Rgb(clBtnFace)), 4.5) << "its label";
    }
    // Selected, the text still reads: its highlight is the classic one.
    line->setFocus();
    line->selectAll();
    ASSERT_TRUE(WaitUntil([line] { return line->hasFocus(); }));
    const QImage selected = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GE(StrongestInk(selected, text, Rgb(clHighlight)), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditsOnADarkDesktop, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& param) { return param.param.name; });

namespace {

// The widget drawn into a buffer at a device pixel ratio, as the window
// system's surface at that scale has it painted.
QImage RenderEditAt(QWidget* widget, qreal ratio)
{
    QImage image(QSize(qCeil(widget->width() * ratio), qCeil(widget->height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget->render(&image);
    return image;
}

class DrawnCrisp : public FormTest, public ::testing::WithParamInterface<double> {};

} // namespace

// The sunken edge: every device pixel of it is one of its four colours or the
// white face, none a blend of two.
TEST_P(DrawnCrisp, TheEditsEdgeLiesOnWholeDevicePixels)
{
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 121, 21);
    ASSERT_TRUE(ShowActive());
    const qreal ratio = GetParam();
    const QImage image = RenderEditAt(WidgetOf(edit), ratio);
    ASSERT_EQ(image.width(), qCeil(121 * ratio));
    const std::set<QRgb> allowed = {Rgb(clBtnShadow).rgb(), Rgb(cl3DDkShadow).rgb(), Rgb(clBtnHighlight).rgb(),
                                    Rgb(cl3DLight).rgb(), Rgb(clWindow).rgb()};
    // The device pixels whose centres lie inside the edit are its own.
    const int width = qFloor(121 * ratio + 0.5), height = qFloor(21 * ratio + 0.5);
    const int band = qCeil(2 * ratio) + 1;
    int edgePixels = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inBand = x < band || y < band || x >= width - band || y >= height - band;
            if (!inBand)
                continue;
            ++edgePixels;
            EXPECT_TRUE(allowed.count(image.pixel(x, y))) << "a blended edge pixel at " << x << "," << y << ": "
                                                          << QColor(image.pixel(x, y)).name().toStdString();
        }
    ASSERT_GT(edgePixels, 0);
    // The outermost device row is the outer line, the next inside it the inner one.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0), Rgb(clBtnShadow));
    EXPECT_EQ(image.pixelColor(image.width() / 2, qFloor(1.5 * ratio)), Rgb(cl3DDkShadow));
    EXPECT_EQ(image.pixelColor(image.width() / 2, height - 1), Rgb(clBtnHighlight));
}

// A label's face fills its whole device area in its colour, and its text is
// drawn at the device's resolution: taller in device pixels by the ratio, and
// not the picture at ratio 1 enlarged.
TEST_P(DrawnCrisp, ALabelsTextIsDrawnAtTheDeviceResolution)
{
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetLeft(10);
    label->SetTop(10);
    label->Font()->SetHeight(-13);
    label->SetCaption("Hamburgefonstiv");
    ASSERT_TRUE(ShowActive());
    const qreal ratio = GetParam();
    const QColor face = Rgb(clBtnFace);
    const QImage one = RenderEditAt(WidgetOf(label), 1.0);
    const QImage scaled = RenderEditAt(WidgetOf(label), ratio);
    auto inkRows = [&](const QImage& image) {
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != face && image.pixelColor(x, y) != QColor(Qt::magenta)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    const int width = qFloor(label->Width() * ratio + 0.5), height = qFloor(label->Height() * ratio + 0.5);
    for (int x = 0; x < width; ++x)
        ASSERT_EQ(scaled.pixelColor(x, height - 1), face) << "the face stops short at " << x;
    for (int y = 0; y < height; ++y)
        ASSERT_EQ(scaled.pixelColor(width - 1, y), face) << "the face stops short at row " << y;
    EXPECT_NEAR(inkRows(scaled), inkRows(one) * ratio, ratio + 1.0);
    // The ratio-1 picture enlarged to the same size differs from what was drawn.
    const QImage enlarged = one.scaled(scaled.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int differing = 0;
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x)
            differing += scaled.pixel(x, y) != enlarged.pixel(x, y) && scaled.pixel(x, y) != QColor(Qt::magenta).rgb() ? 1 : 0;
    EXPECT_GT(differing, scaled.width()) << "the text looks like the ratio-1 picture enlarged";
}

// A spin box keeps its white face exactly, buttons beside it.
TEST_P(DrawnCrisp, ASpinEditsFaceIsExact)
{
    auto* spin = new TSpinEdit(form.get());
    spin->SetParent(form.get());
    spin->SetBounds(10, 10, 121, 24);
    ASSERT_TRUE(ShowActive());
    const qreal ratio = GetParam();
    const QImage image = RenderEditAt(WidgetOf(spin), ratio);
    QLineEdit* line = LineOf(spin);
    ASSERT_NE(line, nullptr);
    // Right of the digit, inside the line: the face, in device pixels too.
    const QRect area(line->mapTo(WidgetOf(spin), QPoint(0, 0)), line->size());
    const QPoint at(qFloor((area.right() - 4) * ratio), qFloor(area.center().y() * ratio));
    EXPECT_EQ(image.pixelColor(at), Rgb(clWindow));
}

INSTANTIATE_TEST_SUITE_P(Ratios, DrawnCrisp, ::testing::Values(1.25, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& param) {
                             return "At" + std::to_string(static_cast<int>(param.param * 100));
                         });

namespace {

class EditsShowTheFocus : public FormTest, public ::testing::WithParamInterface<Kind> {};

const Kind kEditKinds[] = {kKinds[1], kKinds[2], kKinds[3], kKinds[4]};

} // namespace

// Two boxes alike but for the focus: the one with it is drawn otherwise (its
// caret, its selection, its frame), and the mark moves with the focus.
TEST_P(EditsShowTheFocus, TheFocusedBoxIsDrawnWithAMark)
{
    TControl* first = GetParam().make(form.get());
    TControl* second = GetParam().make(form.get());
    second->SetTop(first->Top() + 60);
    auto* one = dynamic_cast<TWinControl*>(first);
    auto* two = dynamic_cast<TWinControl*>(second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(ShowActive());
    auto differ = [&] {
        const QImage a = WidgetOf(first)->grab().toImage();
        const QImage b = WidgetOf(second)->grab().toImage();
        return a.size() == b.size() && a != b;
    };
    one->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return one->Focused(); }));
    EXPECT_TRUE(WaitUntil(differ)) << "the focused box looks like the other";
    // Tab takes the focus, and the mark, to the other one.
    Key(Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return two->Focused(); }));
    const QImage unfocused = WidgetOf(first)->grab().toImage();
    EXPECT_TRUE(WaitUntil([&] { return WidgetOf(second)->grab().toImage() != unfocused; }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditsShowTheFocus, ::testing::ValuesIn(kEditKinds),
                         [](const ::testing::TestParamInfo<Kind>& param) { return param.param.name; });
