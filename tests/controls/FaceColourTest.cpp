// A control's colour under any desktop palette: the face stays the colour the
// program gave it, and the text drawn on it reads (a WCAG contrast ratio of
// at least 4.5), the program's own font colour kept where it is used.

#include "DesktopPalettes.h"
#include "TestSupport.h"

#include <ExtCtrls.h>
#include <Forms.h>
#include <Graphics.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <QApplication>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>

#include <string>

namespace {

// The dark scheme, or the style's own light one.
QPalette DesktopPalette(bool dark) { return dark ? DarkDesktopPalette() : QApplication::style()->standardPalette(); }

struct FaceCase {
    const char* name;
    bool darkDesktop;
    TColor colour;
    TColor fontColour;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

const FaceCase kFaceCases[] = {
    {"GreyFaceOnADarkDesktop", true, clBtnFace, clWindowText},
    {"BlueTextOnGreyOnADarkDesktop", true, clBtnFace, clBlue},
    {"WhiteTextOnNavyOnADarkDesktop", true, clNavy, clWhite},
    {"NavyFaceOnALightDesktop", false, clNavy, clYellow},
    {"GreyFaceOnALightDesktop", false, clBtnFace, clWindowText},
};

class FaceColour : public WindowCheckedTest, public ::testing::WithParamInterface<FaceCase> {
protected:
    void SetUp() override
    {
        WindowCheckedTest::SetUp();
        FSaved = QApplication::palette();
        QApplication::setPalette(DesktopPalette(GetParam().darkDesktop));
    }
    void TearDown() override
    {
        QApplication::setPalette(FSaved);
        WindowCheckedTest::TearDown();
    }

private:
    QPalette FSaved;
};

// Every text role of the widget reads on the face, which is the colour given.
void ExpectReadable(const char* what, const QWidget* widget, const QColor& face)
{
    SCOPED_TRACE(what);
    const QPalette palette = widget->palette();
    EXPECT_EQ(palette.color(QPalette::Window), face) << palette.color(QPalette::Window).name().toStdString();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            const QColor text = palette.color(group, role);
            EXPECT_GE(ContrastRatio(text, face), 4.5) << "role " << role << " of group " << group << ": "
                                                 << text.name().toStdString() << " on "
                                                 << face.name().toStdString();
        }
}

} // namespace

TEST_P(FaceColour, TheFaceKeepsTheColourGivenAndItsTextReads)
{
    const FaceCase& c = GetParam();
    TForm form(nullptr);
    form.SetBounds(80, 60, 360, 240);
    auto* menu = new TMainMenu(&form);
    auto* title = new TMenuItem(&form);
    title->SetCaption("File");
    menu->Items()->Add(title);
    form.SetMenu(menu);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 120, 60);
    auto* text = new TStaticText(&form);
    text->SetParent(&form);
    text->SetBounds(10, 90, 120, 20);
    text->SetCaption("Static text");
    for (TControl* control : {static_cast<TControl*>(&form), static_cast<TControl*>(panel), static_cast<TControl*>(text)}) {
        control->SetColor(c.colour);
        control->Font()->SetColor(c.fontColour);
    }
    ASSERT_TRUE(ShowAndWait(&form));
    QWidget* top = TopLevelWidgetOf(&form);
    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const QColor face = Rgb(c.colour);

    // And so they stay when the desktop changes its palette later.
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "after the desktop palette changed" : "as shown");
        if (changed) {
            QApplication::setPalette(DesktopPalette(!c.darkDesktop));
            ProcessEvents();
        }
        ExpectReadable("the form", top, face);
        ExpectReadable("the form's client area", form.Peer()->ClientWidget(), face);
        ExpectReadable("the menu bar (it draws its titles on the form's face)", bar, face);
        ExpectReadable("the panel", WidgetOf(panel), face);
        ExpectReadable("the static text", WidgetOf(text), face);
        // The static text is drawn in its font's colour, as the program asked.
        EXPECT_EQ(WidgetOf(text)->palette().color(QPalette::WindowText), Rgb(c.fontColour));
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceColour, ::testing::ValuesIn(kFaceCases),
                         [](const ::testing::TestParamInfo<FaceCase>& param) { return param.param.name; });
