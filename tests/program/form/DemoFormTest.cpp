// The demonstration window built from its real layout: three overlays laid
// on first activation, each scroll bar driving only its own overlay, the
// About message, and the blend as composed on screen.

#include "TestSupport.h"
#include "Unit1.h"

#include <Dialogs.h>
#include <Windows.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs a real TForm1 and reads the outcome back from the overlay panels' layered-window
// attributes, the recorded message boxes and grabbed pixels. SetUp builds the application and the
// form and puts a counting handler in front of the form's own activation handler. The tests then
// show the form, which lays the overlays, and move scroll bars or click menu items. An overlay is
// found through its picture, whose parent is the panel, so the form has to be shown before the
// opacity helper can answer. A bar's position p is expected to give alpha 255 - p.
class DemoFormTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Application = new TApplication(nullptr);
        // The application is the form's owner, so deleting Application in TearDown destroys the
        // form too; a separate delete would destroy it twice.
        form = new TForm1(Application);
        // Count activations while the form's own handler still runs.
        original = form->OnActivate;
        // The form's handler has to be saved before this line; afterwards original would hold
        // CountActivation itself and recurse without end.
        form->OnActivate = TNotifyEvent::Bind<&DemoFormTest::CountActivation>(this);
        // The box is closed as soon as it is recorded, because a modal box would otherwise wait
        // for a user.
        SetModalBoxObserver([this](const TModalBoxInfo& box) {
            boxes.push_back(box);
            CloseModalBox();
        });
    }

    void TearDown() override
    {
        // The observer captures this fixture, so it is removed before the fixture goes away.
        SetModalBoxObserver({});
        delete Application;
        Application = nullptr;
        ToolkitTest::TearDown();
    }

    void CountActivation(TObject* sender)
    {
        // Counted before the call, so an activation whose handler throws still counts.
        ++activations;
        original(sender);
    }

    // The overlay panel that carries a picture, or null if the picture is not in one.
    static TPanel* OverlayOf(TImage* image) { return dynamic_cast<TPanel*>(image->Parent()); }

    // Returns int rather than BYTE so that -1, outside 0 to 255, can stand for a picture without
    // an overlay or a panel without layered attributes.
    static int AlphaOf(TImage* image)
    {
        TPanel* overlay = OverlayOf(image);
        BYTE alpha = 0;
        if (!overlay || !GetLayeredWindowAttributes(overlay->Handle(), nullptr, &alpha, nullptr))
            return -1;
        return alpha;
    }

    // Looks at the form's own components only and tells overlays from other panels by their
    // caption; the comparison adds 0 or 1.
    int OverlayCount() const
    {
        int count = 0;
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* panel = dynamic_cast<TPanel*>(form->Components(i)))
                count += panel->Caption() == "LVex.module";
        return count;
    }

    TForm1* form = nullptr;
    TNotifyEvent original;
    int activations = 0;
    std::vector<TModalBoxInfo> boxes;
};

TEST_F(DemoFormTest, FirstActivationLaysThreeOverlaysAtTheLayoutsDefault)
{
    EXPECT_EQ(OverlayCount(), 0);
    ASSERT_TRUE(ShowAndWait(form));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(OverlayCount(), 3);

    struct Pair {
        TWinControl* control;
        TImage* image;
    };
    // The numbering of controls and pictures does not match: the tool bar has Image3 and the
    // string grid Image1.
    for (Pair p : {Pair{form->ToolBar1, form->Image3}, Pair{form->Memo1, form->Image2},
                   Pair{form->StringGrid1, form->Image1}}) {
        SCOPED_TRACE(p.control->Name());
        TPanel* overlay = OverlayOf(p.image);
        ASSERT_NE(overlay, nullptr);
        // 127 is what a bar at 128 gives: 255 - 128.
        EXPECT_EQ(AlphaOf(p.image), 127);
        // ClientOrigin is in screen coordinates, so the panel's Left and Top are expected to be
        // screen coordinates as well.
        EXPECT_EQ(Point(overlay->Left(), overlay->Top()), p.control->ClientOrigin());
        EXPECT_EQ(overlay->Width(), p.control->Width());
        EXPECT_EQ(overlay->Height(), p.control->Height());
        LONG style = GetWindowLongA(overlay->Handle(), GWL_EXSTYLE);
        // The mask ignores other style bits. WS_EX_LAYERED permits the alpha, WS_EX_TRANSPARENT
        // lets the mouse reach the control beneath.
        EXPECT_EQ(style & (WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_LAYERED | WS_EX_TRANSPARENT);
    }
}

TEST_F(DemoFormTest, ALaterActivationOnlyUpdatesTheOverlays)
{
    ASSERT_TRUE(ShowAndWait(form));
    std::vector<TPanel*> before{OverlayOf(form->Image1), OverlayOf(form->Image2), OverlayOf(form->Image3)};
    form->ScrollBar2->SetPosition(40);
    // Called directly, past CountActivation, to repeat the handler without depending on window
    // focus.
    form->FormActivate(form);
    EXPECT_EQ(OverlayCount(), 3);
    // Equal pointers show that the panels were kept, not replaced by new ones.
    EXPECT_EQ((std::vector<TPanel*>{OverlayOf(form->Image1), OverlayOf(form->Image2), OverlayOf(form->Image3)}),
              before);
    EXPECT_EQ(AlphaOf(form->Image2), 215);
}

TEST_F(DemoFormTest, EachScrollBarDrivesOnlyItsOwnOverlay)
{
    ASSERT_TRUE(ShowAndWait(form));
    struct Case {
        TScrollBar* bar;
        TImage* image;
    };
    const std::vector<Case> cases{{form->ScrollBar1, form->Image3}, {form->ScrollBar2, form->Image2},
                                  {form->ScrollBar3, form->Image1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar->Name());
        for (auto [position, alpha] : {std::pair{0, 255}, std::pair{255, 0}, std::pair{200, 55}}) {
            c.bar->SetPosition(position);
            EXPECT_EQ(AlphaOf(c.image), alpha);
            // The other overlays are checked after every move, each against its own bar's current
            // position.
            for (const Case& other : cases) {
                if (other.image != c.image) {
                    EXPECT_EQ(AlphaOf(other.image), 255 - other.bar->Position());
                }
            }
        }
        c.bar->SetPosition(128);
    }
}

TEST_F(DemoFormTest, AboutMessageIsShownAndClosingItDoesNotReactivate)
{
    ASSERT_TRUE(ShowAndWait(form));
    ASSERT_EQ(activations, 1);
    form->N2->Click();
    // Lets an activation queued by the closing box arrive before the count is checked.
    ProcessEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, Application->Title());
    EXPECT_EQ(boxes[0].Text, "Lumivex.alphaBlending Demo on Win2K/XP/2003 \n"
                             "          by Lumivex Team \n"
                             "       Made in Taiwan.\n"
                             " Email: team@lumivex.example.com");
    EXPECT_EQ(boxes[0].Icon, TModalBoxIcon::None);
    EXPECT_EQ(boxes[0].Buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(OverlayCount(), 3);
}

TEST_F(DemoFormTest, ExitCommandClosesTheMainForm)
{
    // From here form points to a second form, whose activations are not counted; the one from
    // SetUp stays with the application.
    Application->CreateForm(&form); // the main form is the first one the application creates
    ASSERT_TRUE(ShowAndWait(form));
    form->N4->Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(Application->Terminated());
}

// The blend as the window shows it: alpha 127 over the memo's white page,
// fully opaque at position 0, gone at position 255.
TEST_F(DemoFormTest, OverlayOverTheMemoBlendsWithThePage)
{
    ASSERT_TRUE(ShowAndWait(form));
    // A flat area of the memo's picture, well inside it, over blank page.
    const TPoint inPicture{72, 152};
    const TGraphic* picture = form->Image2->Picture()->Graphic();
    ASSERT_NE(picture, nullptr);
    QColor pic = QColor::fromRgb(picture->PixelARGB(inPicture.X, inPicture.Y));
    TPoint screen = form->Memo1->ClientToScreen(inPicture);

    form->ScrollBar2->SetPosition(255);
    QColor page = PixelAt(GrabWindow(form), form, screen);
    EXPECT_EQ(page, QColor(Qt::white));

    form->ScrollBar2->SetPosition(0);
    EXPECT_EQ(PixelAt(GrabWindow(form), form, screen), pic);

    form->ScrollBar2->SetPosition(128);
    QColor blended = PixelAt(GrabWindow(form), form, screen);
    // Weights of 127 and 128 add up to 255. Black on white, p = 0 and c = 255, gives 128; the
    // tolerance of 2 leaves room for rounding.
    auto expect = [](int p, int c) { return (127 * p + 128 * c) / 255; };
    EXPECT_NEAR(blended.red(), expect(pic.red(), page.red()), 2);
    EXPECT_NEAR(blended.green(), expect(pic.green(), page.green()), 2);
    EXPECT_NEAR(blended.blue(), expect(pic.blue(), page.blue()), 2);
}

} // namespace
