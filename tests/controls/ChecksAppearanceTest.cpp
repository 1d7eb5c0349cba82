// How check boxes, radio buttons and group boxes look and read: their text
// and marks read under a dark desktop palette and on a face of the program's
// colour, at device pixel ratios 1 to 2, drawn at the device's resolution
// (not a picture scaled up); the focus shows however it came; assistive
// technology meets each with its role, name, state and action.

#include "ChecksTesting.h"
#include "DesktopPalettes.h"

#include <ExtCtrls.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <string>

namespace {

// Places real controls on a shown form, renders them one at a time into images and measures the
// pixels: contrast with a known background for legibility, counted differences between two renders
// for state, focus and sharpness. The widget's own style is asked where a mark or caption lies, so
// the measurements follow the style's layout. The look tests run once per table row, with the
// application palette swapped before the controls are made and put back after the form is gone.
// The last test leaves pixels aside and drives the accessibility interfaces, checking that actions
// there and clicks on the control move the same state.
constexpr qreal kCheckRatios[] = {1.0, 1.25, 1.5, 2.0};

// The highest contrast any pixel of the image's logical area has with the colour.
double BestContrast(const QImage& image, const QRect& area, const QColor& against)
{
    // 1.0 is the contrast of a colour with itself, so an area that is blank or outside the image
    // fails a threshold instead of passing it.
    double best = 1.0;
    const qreal ratio = image.devicePixelRatio();
    // QRect's right() and bottom() are inclusive, so the far edge is scaled as the next pixel's
    // start, less one: columns 3 to 6 at ratio 1.5 become 4 to 9, which takes in the partly
    // covered device pixels at both ends.
    const QRect device(QPoint(int(area.left() * ratio), int(area.top() * ratio)),
                       QPoint(int((area.right() + 1) * ratio) - 1, int((area.bottom() + 1) * ratio) - 1));
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (image.valid(x, y))
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), against));
    return best;
}

// Gives the part's rectangle in the widget's logical coordinates, as BestContrast expects. The
// control must already have its widget, and a button widget at that, since the cast is unchecked.
QRect ButtonArea(const TControl* control, QStyle::SubElement element)
{
    auto* button = static_cast<QAbstractButton*>(WidgetOf(control));
    QStyleOptionButton option;
    // initFrom fills in the general state such as rectangle, font metrics and palette; the text is
    // specific to buttons and has to be copied by hand.
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(element, &option, button);
}

// The group box counterpart of ButtonArea: its caption is a subcontrol of a complex control, so
// the style needs the title, its alignment and the parts present before it can say where the label
// lies.
QRect GroupCaptionArea(const TGroupBox* box)
{
    auto* group = static_cast<QGroupBox*>(WidgetOf(box));
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = group->alignment();
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
}

// One row of the look tests. The name ends up in the test's name, so it must be unique and made of
// letters, digits or underscores.
struct LookCase {
    const char* name;
    bool darkDesktop;
    TColor face;
    TColor font;
};

// GoogleTest finds this through the argument's namespace and prints the name in place of the
// struct's raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

// The first and last rows differ in the desktop palette alone, so a failure in just the first
// points to desktop colours reaching the controls.
const LookCase kLooks[] = {
    {"GreyFaceOnADarkDesktop", true, clBtnFace, clWindowText},
    {"NavyFaceWhiteTextOnADarkDesktop", true, clNavy, clWhite},
    {"GreyFaceOnALightDesktop", false, clBtnFace, clWindowText},
};

// A form the controls are placed on.
class ChecksForm : public FormTest {
protected:
    // A control owned by the form, in parent (the form if null), with its
    // bounds and (if any) caption.
    template <class Control>
    Control* Place(int left, int top, int width, int height, const std::string& caption = {},
                   TWinControl* parent = nullptr)
    {
        auto* control = new Control(form.get());
        control->SetParent(parent ? parent : form.get());
        control->SetBounds(left, top, width, height);
        // An ordinary run-time test, so SetCaption has to compile for every Control used here,
        // even one placed without a caption.
        if (!caption.empty())
            control->SetCaption(caption);
        return control;
    }
};

class ChecksLook : public ChecksForm, public ::testing::WithParamInterface<LookCase> {
protected:
    // The palette changes before the test body places its controls. The light case sets the
    // style's standard palette rather than keeping the current one, so the machine's own desktop
    // colours don't decide the result.
    void SetUp() override
    {
        ChecksForm::SetUp();
        FSaved = QApplication::palette();
        QApplication::setPalette(GetParam().darkDesktop ? DarkDesktopPalette() : QApplication::style()->standardPalette());
    }
    // Undoes SetUp in reverse: the form goes first, so its controls don't live through the palette
    // change, and the base class then finds form already empty.
    void TearDown() override
    {
        form.reset();
        QApplication::setPalette(FSaved);
        ChecksForm::TearDown();
    }

private:
    // The application palette is shared by the whole process; without this copy, tests run later
    // would inherit the dark one.
    QPalette FSaved;
};

} // namespace

// Checks legibility twice: first the colour pairs in the palette, then the pixels drawn, as a
// style may paint with other colours than the palette suggests.
TEST_P(ChecksLook, CaptionsAndMarksReadAtEveryRatio)
{
    const LookCase& c = GetParam();
    form->SetColor(c.face);
    // Set on the form alone; the last check reads it back from the check box's palette, so it also
    // covers the child taking over its parent's font.
    form->Font()->SetColor(c.font);
    auto* box = Place<TCheckBox>(10, 10, 160, 24, "MWMW &check");
    box->SetChecked(true);
    auto* radio = Place<TRadioButton>(10, 40, 160, 24, "MWMW &radio");
    radio->SetChecked(true);
    auto* group = Place<TGroupBox>(10, 80, 200, 80, "MWMW &group");
    ASSERT_TRUE(ShowActive());
    const QColor face = Rgb(c.face);

    for (const TControl* button : {static_cast<const TControl*>(box), static_cast<const TControl*>(radio)}) {
        SCOPED_TRACE(button->Caption());
        const QPalette palette = WidgetOf(button)->palette();
        // The inactive group matters as well: a wrong colour there would show up once another
        // window is active.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_GE(ContrastRatio(palette.color(g, QPalette::WindowText), face), 4.5);
            EXPECT_GE(ContrastRatio(palette.color(g, QPalette::Text), palette.color(g, QPalette::Base)), 4.5);
        }
        const bool isBox = button == box;
        const QRect mark = ButtonArea(button, isBox ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator);
        const QRect text = ButtonArea(button, isBox ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents);
        // An empty mark would leave nothing to measure, and the contrast checks below would fail
        // without saying why.
        ASSERT_FALSE(mark.isEmpty());
        for (qreal ratio : kCheckRatios) {
            SCOPED_TRACE(ratio);
            // The mark's area is shrunk by 3 logical pixels a side to leave out the indicator's
            // dark outline, which would pass the check by itself: a 13 x 13 indicator is measured
            // over its inner 7 x 7.
            const QImage image = RenderAt(button, ratio, face);
            // The mark on its white box, and the caption on the face.
            EXPECT_GE(BestContrast(image, mark.adjusted(3, 3, -3, -3), Rgb(clWindow)), 4.5);
            EXPECT_GE(BestContrast(image, text, face), 4.5);
        }
    }
    const QRect caption = GroupCaptionArea(group);
    ASSERT_FALSE(caption.isEmpty());
    for (qreal ratio : kCheckRatios) {
        SCOPED_TRACE(ratio);
        EXPECT_GE(BestContrast(RenderAt(group, ratio, face), caption, face), 4.5);
    }
    // The program's own font colour is kept where it reads.
    EXPECT_EQ(WidgetOf(box)->palette().color(QPalette::WindowText), Rgb(c.font));
}

// The generator appends the row's name, giving for example
// Looks/ChecksLook.CaptionsAndMarksReadAtEveryRatio/GreyFaceOnADarkDesktop.
INSTANTIATE_TEST_SUITE_P(Looks, ChecksLook, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<LookCase>& param) { return param.param.name; });

namespace {

class ChecksDrawing : public ChecksForm {};

} // namespace

TEST_F(ChecksDrawing, EachIsDrawnAtTheDeviceResolutionAndShowsItsState)
{
    auto* box = Place<TCheckBox>(10, 10, 160, 24, "Check");
    auto* radio = Place<TRadioButton>(10, 40, 160, 24, "Radio");
    auto* group = Place<TGroupBox>(10, 80, 200, 80, "Group");
    ASSERT_TRUE(ShowActive());
    const QColor face = Rgb(clBtnFace);

    for (const TControl* control : {static_cast<const TControl*>(box), static_cast<const TControl*>(radio),
                                    static_cast<const TControl*>(group)}) {
        SCOPED_TRACE(control->Caption());
        // Not the ratio-1 picture with each pixel doubled: edges and glyphs are finer.
        const QImage twice = RenderAt(control, 2.0, face);
        // Doubling brings the ratio-1 picture to the size of the other, 320 x 48 for a 160 x 24
        // control, so the two can be compared pixel by pixel.
        const QImage doubled = PixelDoubled(RenderAt(control, 1.0, face));
        EXPECT_GT(Differences(twice.convertToFormat(QImage::Format_RGB32), doubled.convertToFormat(QImage::Format_RGB32)),
                  20);
    }
    // The state shows at every ratio.
    for (qreal ratio : kCheckRatios) {
        SCOPED_TRACE(ratio);
        // Starts each round from the off state, since the previous ratio left the box grayed and
        // the radio button checked. The off pictures are taken again as well, because the image
        // size changes with the ratio.
        box->SetChecked(false);
        radio->SetChecked(false);
        const QImage boxOff = RenderAt(box, ratio, face), radioOff = RenderAt(radio, ratio, face);
        box->SetChecked(true);
        radio->SetChecked(true);
        EXPECT_GT(Differences(RenderAt(box, ratio, face), boxOff), 4);
        EXPECT_GT(Differences(RenderAt(radio, ratio, face), radioOff), 4);
        box->SetState(cbGrayed);
        EXPECT_GT(Differences(RenderAt(box, ratio, face), boxOff), 4);
    }
}

TEST_F(ChecksDrawing, TheFocusShowsHoweverItCame)
{
    auto* memo = Place<TMemo>(200, 10, 100, 40);
    auto* box = Place<TCheckBox>(10, 10, 160, 24, "Check");
    auto* radio = Place<TRadioButton>(10, 40, 160, 24, "Radio");
    // Checked beforehand, so that the click further down leaves its mark as it is.
    radio->SetChecked(true);
    ASSERT_TRUE(ShowActive());
    const QColor face = Rgb(clBtnFace);
    for (TWinControl* control : {static_cast<TWinControl*>(box), static_cast<TWinControl*>(radio)}) {
        SCOPED_TRACE(control->Caption());
        // The memo takes the focus first, so the reference picture shows the control unfocused on
        // the same form.
        memo->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));
        const QImage without = RenderAt(control, 1.0, face);
        // By code, by a click: neither is a key moving the focus.
        control->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == control; }));
        EXPECT_GT(Differences(RenderAt(control, 1.0, face), without), 10);
        memo->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));
        ClickAt(form.get(), ScreenCentreOf(control));
        ASSERT_EQ(FocusedControl(), control);
        const QImage clicked = RenderAt(control, 1.0, face);
        // The click has also toggled the check box, so its picture is compared with a new one
        // taken after the focus has left. Against the earlier reference, the changed mark would
        // count as a focus sign.
        memo->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return FocusedControl() == memo; }));
        EXPECT_GT(Differences(clicked, RenderAt(control, 1.0, face)), 10);
    }
}

// ---- Assistive technology ------------------------------------------------------

namespace {

class ChecksAccessible : public ChecksForm {};

} // namespace

TEST_F(ChecksAccessible, EachHasItsRoleNameStateAndAction)
{
    // A single ampersand marks the accelerator and is dropped from the name, while a doubled one
    // stands for a literal ampersand: the name expected is "Bold & bright".
    auto* box = Place<TCheckBox>(10, 10, 160, 24, "&Bold && bright");
    auto* group = Place<TGroupBox>(10, 40, 200, 120, "&Size");
    auto* radio = Place<TRadioButton>(10, 30, 120, 24, "&Large", group);
    auto* other = Place<TRadioButton>(10, 60, 120, 24, "Small", group);
    // Gives the action on the other button a sibling to uncheck.
    other->SetChecked(true);
    auto* radios = Place<TRadioGroup>(220, 40, 200, 120, "Colour");
    radios->Items()->Add("Red");
    auto* bevel = Place<TBevel>(10, 300, 50, 50);
    auto* shape = Place<TShape>(70, 300, 50, 50);
    auto* paintBox = Place<TPaintBox>(130, 300, 50, 50);
    EventCounter boxClicks, radioClicks;
    box->OnClick = boxClicks.Handler();
    radio->OnClick = radioClicks.Handler();
    ASSERT_TRUE(ShowActive());

    // A null name means that the name is not checked, as for the three painted controls.
    const struct {
        const TControl* control;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {box, QAccessible::CheckBox, "Bold & bright"}, {radio, QAccessible::RadioButton, "Large"},
        {group, QAccessible::Grouping, "Size"},        {radios, QAccessible::Grouping, "Colour"},
        {radios->Buttons(0), QAccessible::RadioButton, "Red"}, {bevel, QAccessible::Separator, nullptr},
        {shape, QAccessible::Graphic, nullptr},        {paintBox, QAccessible::Canvas, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "a painted control");
        QAccessibleInterface* iface = AccessibleOf(c.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role) << "role " << iface->role();
        if (c.name) {
            EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.name);
        }
    }

    // The check box: checkable, its state followed both ways.
    QAccessibleInterface* boxIface = AccessibleOf(box);
    // The interface is fetched once and asked again after each change, so it has to report the
    // live state.
    EXPECT_TRUE(boxIface->state().checkable);
    EXPECT_FALSE(boxIface->state().checked);
    ClickAt(form.get(), ScreenCentreOf(box));
    EXPECT_TRUE(boxIface->state().checked);
    QAccessibleActionInterface* actions = boxIface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(boxIface->state().checked);
    // One for the mouse click and one for the toggle action: the action raises OnClick just as the
    // user's click does.
    EXPECT_EQ(boxClicks.count, 2);

    // The radio button: its action checks it (and unchecks its sibling); a
    // second one leaves it checked, as a click does.
    QAccessibleInterface* radioIface = AccessibleOf(radio);
    EXPECT_FALSE(radioIface->state().checked);
    radioIface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(radio->Checked());
    EXPECT_FALSE(other->Checked());
    EXPECT_TRUE(radioIface->state().checked);
    radioIface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(radio->Checked());
    EXPECT_TRUE(radioIface->state().checked);
    // The second action changed nothing, so it raised nothing.
    EXPECT_EQ(radioClicks.count, 1);
    // The group's children are its buttons.
    EXPECT_EQ(AccessibleOf(group)->childCount(), 2);
}
