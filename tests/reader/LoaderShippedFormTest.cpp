// The layout the program ships, embedded as TFORM1, builds a form with the
// demonstration window's fields: every component where the layout puts it,
// with its captions, fonts, pictures, scroll ranges, menu and events.

#include "Unit1Fields.h"

#include <ComCtrls.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Grids.h>
#include <ImgList.h>
#include <Jpeg.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The demonstration window's published members, in its order; the handlers
// only record that they ran.
class TShippedForm : public TForm {
public:
// The field list is a macro that applies another macro to each (type, name) pair. It is expanded
// here to declare the pointers and again in Published() to publish them, so a field added to the
// list gets both and the two cannot drift apart.
#define LVEX_DECLARE_FIELD(type, name) type* name = nullptr;
    LVEX_UNIT1_FIELDS(LVEX_DECLARE_FIELD)
#undef LVEX_DECLARE_FIELD

    explicit TShippedForm(TComponent* owner) : TForm(owner) { InitComponent(this, "TFORM1"); }

    void FormDestroy(TObject* sender)
    {
        // Runs from the form's destruction, so the entry added to Calls dies with the form. Only
        // the static count below can be read afterwards.
        Record("FormDestroy", sender);
        // What the handler still finds of the form while it is freed.
        destroyedWithComponents = ComponentCount();
    }
    void ScrollBar1Change(TObject* sender) { Record("ScrollBar1Change", sender); }
    void FormActivate(TObject* sender) { Record("FormActivate", sender); }
    void ScrollBar2Change(TObject* sender) { Record("ScrollBar2Change", sender); }
    void ScrollBar3Change(TObject* sender) { Record("ScrollBar3Change", sender); }
    void N2Click(TObject* sender) { Record("N2Click", sender); }
    void N4Click(TObject* sender) { Record("N4Click", sender); }

    // The table carries the name TForm1, not the name of this C++ class. InitComponent in the
    // constructor reads the layout into the fields and handlers that are listed here by their
    // names.
    static const TPublished<TShippedForm>& Published()
    {
        using F = TShippedForm;
        // Each list entry expands with its own trailing comma, so the methods can follow directly.
        // Memo1, for example, becomes Field<&F::Memo1>("Memo1"), with the type argument unused.
        static const TPublished<F> table("TForm1", {
#define LVEX_PUBLISH_FIELD(type, name) Field<&F::name>(#name),
                                                       LVEX_UNIT1_FIELDS(LVEX_PUBLISH_FIELD)
#undef LVEX_PUBLISH_FIELD
                                                       Method<&F::FormDestroy>("FormDestroy"),
                                                       Method<&F::ScrollBar1Change>("ScrollBar1Change"),
                                                       Method<&F::FormActivate>("FormActivate"),
                                                       Method<&F::ScrollBar2Change>("ScrollBar2Change"),
                                                       Method<&F::ScrollBar3Change>("ScrollBar3Change"),
                                                       Method<&F::N2Click>("N2Click"),
                                                       Method<&F::N4Click>("N4Click"),
                                                   });
        return table;
    }

    // One handler call. The defaulted comparison matches the method by its text and the sender by
    // address, so a recorded call equals an expected one only if the very same object raised it.
    struct Call {
        std::string method;
        TObject* sender;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Calls;
    // Static because it is read after the form that wrote it has been deleted. The -1 is a value
    // no component count can have, so it shows that the handler has not run.
    static inline int destroyedWithComponents = -1;

private:
    void Record(const char* method, TObject* sender) { Calls.push_back({method, sender}); }
};

// One form serves all the tests of this fixture, so the layout with its pictures is read once.
// SetUp clears only the recorded calls; a test that changes anything else on the form has to put
// it back, or the outcome of other tests depends on their order.
class ShippedForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form = new TShippedForm(nullptr); }
    static void TearDownTestSuite()
    {
        // Deleting the form also runs FormDestroy, which writes the static
        // destroyedWithComponents.
        delete form;
        form = nullptr;
    }
    void SetUp() override { form->Calls.clear(); }

    static TShippedForm* form;
};

TShippedForm* ShippedForm::form = nullptr;

TEST_F(ShippedForm, EveryPublishedFieldIsFilledAndOwnedByTheForm)
{
    const std::vector<TComponent*> fields = {
        form->Image1,      form->Memo1,       form->ScrollBar1,  form->StringGrid1, form->ToolBar1,    form->ToolButton1,
        form->ImageList1,  form->ToolButton2, form->ToolButton3, form->Image2,      form->Image3,      form->ScrollBar2,
        form->ScrollBar3,  form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4, form->StaticText5,
        form->MainMenu1,   form->N1,          form->N2,          form->N3,          form->N4};
    // The null check is an ASSERT because the lines after it dereference the pointer. Both reading
    // flags must be clear, which shows that loading was finished for each component and not only
    // that it was created.
    for (TComponent* c : fields) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Owner(), form) << c->Name();
        EXPECT_EQ(c->ComponentState() & (csLoading | csReading), 0u) << c->Name();
    }
    // Equal to the length of the list above, so a component that the layout creates without a
    // field to hold it would show up here as a higher count.
    EXPECT_EQ(form->ComponentCount(), 23);
}

TEST_F(ShippedForm, TheFormGetsItsNameBoundsCaptionFontAndMenu)
{
    EXPECT_EQ(form->Name(), "Form1");
    // Bounds takes left, top, width and height, so the right edge is 118 + 626 = 744 and the
    // bottom edge 132 + 493 = 625.
    EXPECT_EQ(form->BoundsRect(), Bounds(118, 132, 626, 493));
    EXPECT_EQ(form->Caption(), "Form1- [LVex]");
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(form->Font()->Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(form->Font()->Color(), clWindowText);
    // A negative height gives the size of the characters without the leading. At 96 pixels an
    // inch, 11 pixels are 11 * 72 / 96 = 8.25, a font of about 8 points.
    EXPECT_EQ(form->Font()->Height(), -11);
    EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(form->Font()->Style(), 0u);
    EXPECT_EQ(form->Menu(), form->MainMenu1);
    EXPECT_FALSE(form->OldCreateOrder());
    EXPECT_EQ(form->PixelsPerInch(), 96);
    EXPECT_EQ(form->TextHeight(), 13);
}

TEST_F(ShippedForm, ControlsOfTheFormInStreamOrderWithTheirBounds)
{
    struct Expected {
        TControl* control;
        TRect bounds;
    };
    // The three images come before the windowed controls, which then follow in the same order as
    // in the tab order test. An empty TRect marks a control whose full bounds are not compared
    // here. StaticText3 is absent because its parent is the tool bar, not the form.
    const std::vector<Expected> expected = {
        {form->Image1, Bounds(368, 312, 220, 443)},     {form->Image2, Bounds(344, 160, 209, 241)},
        {form->Image3, Bounds(456, 88, 113, 153)},      {form->Memo1, Bounds(8, 152, 220, 273)},
        {form->ScrollBar1, Bounds(472, 88, 25, 257)},   {form->StringGrid1, Bounds(248, 152, 201, 281)},
        {form->ToolBar1, TRect{}},                      {form->ScrollBar2, Bounds(504, 88, 25, 257)},
        {form->ScrollBar3, Bounds(544, 88, 25, 257)},   {form->StaticText1, TRect{}},
        {form->StaticText2, TRect{}},                   {form->StaticText4, TRect{}},
        {form->StaticText5, TRect{}},
    };
    // Has to stop the test on a mismatch, since the loop counts up to ControlCount() and uses the
    // same index into expected.
    ASSERT_EQ(form->ControlCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < form->ControlCount(); ++i) {
        EXPECT_EQ(form->Controls(i), expected[i].control) << i;
        EXPECT_EQ(expected[i].control->Parent(), form);
        if (expected[i].bounds != TRect{}) {
            EXPECT_EQ(expected[i].control->BoundsRect(), expected[i].bounds) << expected[i].control->Name();
        }
    }
    // The static texts keep their place and size themselves to their captions.
    EXPECT_EQ(form->StaticText1->Left(), 8);
    EXPECT_EQ(form->StaticText1->Top(), 72);
    EXPECT_EQ(form->StaticText2->Left(), 8);
    EXPECT_EQ(form->StaticText2->Top(), 96);
    EXPECT_EQ(form->StaticText4->Left(), 72);
    EXPECT_EQ(form->StaticText4->Top(), 128);
    EXPECT_EQ(form->StaticText5->Left(), 296);
    EXPECT_EQ(form->StaticText5->Top(), 128);
}

TEST_F(ShippedForm, TabOrderAsStored)
{
    // The form's windowed children, where the position in the list is the tab order expected:
    // Memo1 is 0 and StaticText5 is 9. The images take no number.
    const std::vector<TWinControl*> order = {form->Memo1,      form->ScrollBar1,  form->StringGrid1, form->ToolBar1,
                                            form->ScrollBar2,  form->ScrollBar3,  form->StaticText1, form->StaticText2,
                                            form->StaticText4, form->StaticText5};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i]->TabOrder(), static_cast<int>(i)) << order[i]->Name();
    // Tab order is counted separately within each parent. StaticText3 sits on ToolBar1, so its 0
    // does not collide with the 0 of Memo1 on the form.
    EXPECT_EQ(form->StaticText3->TabOrder(), 0);
}

TEST_F(ShippedForm, CaptionsAndOwnFontsOfTheStaticTexts)
{
    EXPECT_EQ(form->StaticText1->Caption(), "Lumivex . AlphaBlend 特效 , 作者: Lumivex Team.  Taiwan");
    EXPECT_EQ(form->StaticText2->Caption(), "可應用在任何控制項上面 , Win2K/XP/2003有效");
    EXPECT_EQ(form->StaticText3->Caption(), "ToolBar");
    EXPECT_EQ(form->StaticText4->Caption(), "Memo");
    EXPECT_EQ(form->StaticText5->Caption(), "StringGrid");
    // ParentFont has to be false for these two: with it set, they would take the form's font and
    // the stored one would be lost. The height of -16 is 16 * 72 / 96 = 12 points at 96 pixels an
    // inch.
    for (TStaticText* text : {form->StaticText1, form->StaticText2}) {
        EXPECT_FALSE(text->ParentFont());
        EXPECT_EQ(text->Font()->Charset(), CHINESEBIG5_CHARSET);
        EXPECT_EQ(text->Font()->Color(), clBlue);
        EXPECT_EQ(text->Font()->Height(), -16);
        EXPECT_EQ(text->Font()->Name(), "新細明體");
        EXPECT_EQ(text->Font()->Style(), 0u);
    }
    // The others show the form's font.
    EXPECT_TRUE(form->StaticText4->ParentFont());
    EXPECT_EQ(form->StaticText4->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(form->StaticText4->Font()->Height(), -11);
}

// What the layout adds for assistive technology changes nothing seen: the
// two captions name their controls, and each scroll bar's hint (not shown)
// says which picture it sets.
TEST_F(ShippedForm, CaptionsNameTheirControlsAndEachScrollBarSaysWhichPictureItSets)
{
    // These links point to other components of the same layout, so they can hold only if the
    // loader turned the stored names into pointers to the components it made.
    EXPECT_EQ(form->StaticText4->FocusControl(), form->Memo1);
    EXPECT_EQ(form->StaticText5->FocusControl(), form->StringGrid1);
    for (TStaticText* text : {form->StaticText1, form->StaticText2, form->StaticText3})
        EXPECT_EQ(text->FocusControl(), nullptr) << text->Name();
    const std::pair<TScrollBar*, const char*> hints[] = {
        {form->ScrollBar1, "ToolBar 圖片透明度"},
        {form->ScrollBar2, "Memo 圖片透明度"},
        {form->ScrollBar3, "StringGrid 圖片透明度"},
    };
    for (const auto& [bar, hint] : hints) {
        EXPECT_EQ(bar->Hint(), hint) << bar->Name();
        EXPECT_FALSE(bar->ShowHint()) << bar->Name();
    }
}

TEST_F(ShippedForm, EachImageHoldsItsJpegAtItsOwnSizeUnstretched)
{
    // The sizes are those of the decoded pictures, not of the controls. They agree only for
    // Image1; Image3 is a control of 113 x 153 that holds a picture of 800 x 600.
    struct Expected {
        TImage* image;
        int width;
        int height;
    };
    for (const Expected& e : {Expected{form->Image1, 220, 443}, Expected{form->Image2, 260, 268},
                              Expected{form->Image3, 800, 600}}) {
        // The cast gives null both for an empty picture and for a graphic of another class, so the
        // ASSERT after it covers the two cases before the pointer is used.
        auto* jpeg = dynamic_cast<TJPEGImage*>(e.image->Picture()->Graphic());
        ASSERT_NE(jpeg, nullptr) << e.image->Name();
        EXPECT_EQ(jpeg->Width(), e.width) << e.image->Name();
        EXPECT_EQ(jpeg->Height(), e.height) << e.image->Name();
        EXPECT_FALSE(e.image->Stretch());
        EXPECT_FALSE(e.image->Center());
    }
}

TEST_F(ShippedForm, MemoGridAndScrollBars)
{
    ASSERT_EQ(form->Memo1->Lines()->Count(), 1);
    EXPECT_EQ(form->Memo1->Lines()->Strings(0), "Memo1");
    EXPECT_EQ(form->Memo1->ScrollBars(), ssBoth);

    EXPECT_EQ(form->StringGrid1->ColCount(), 10);
    EXPECT_EQ(form->StringGrid1->RowCount(), 20);
    EXPECT_EQ(form->StringGrid1->FixedCols(), 1);
    EXPECT_EQ(form->StringGrid1->FixedRows(), 1);

    // The three bars share one setup. With a page size of 0 the position can reach the full Max,
    // so all of 0 to 255 is available, and 128 starts each bar at about the middle.
    for (TScrollBar* bar : {form->ScrollBar1, form->ScrollBar2, form->ScrollBar3}) {
        EXPECT_EQ(bar->Kind(), sbVertical) << bar->Name();
        EXPECT_EQ(bar->Min(), 0);
        EXPECT_EQ(bar->Max(), 255);
        EXPECT_EQ(bar->PageSize(), 0);
        EXPECT_EQ(bar->Position(), 128);
        EXPECT_EQ(bar->SmallChange(), 1);
        EXPECT_EQ(bar->LargeChange(), 1);
    }
}

TEST_F(ShippedForm, TheToolBarItsButtonsAndGlyphs)
{
    TToolBar* bar = form->ToolBar1;
    EXPECT_EQ(bar->Align(), alTop);
    EXPECT_EQ(bar->Top(), 0);
    EXPECT_EQ(bar->Height(), 57);
    EXPECT_EQ(bar->ButtonWidth(), 33);
    EXPECT_EQ(bar->Caption(), "ToolBar1");
    EXPECT_EQ(bar->Images(), form->ImageList1);
    EXPECT_FALSE(bar->ShowCaptions());

    ASSERT_EQ(bar->ButtonCount(), 3);
    const std::vector<TToolButton*> buttons = {form->ToolButton1, form->ToolButton2, form->ToolButton3};
    for (int i = 0; i < 3; ++i) {
        TToolButton* b = buttons[static_cast<std::size_t>(i)];
        EXPECT_EQ(bar->Buttons(i), b);
        EXPECT_EQ(b->Parent(), bar);
        // The buttons stand side by side, each as wide as ButtonWidth: 0, 33 and 66. The static
        // text comes next in the row, which puts it at 3 * 33 = 99.
        EXPECT_EQ(b->Left(), 33 * i);
        EXPECT_EQ(b->Top(), 2);
        // Image indexes count from 0 while the captions count from 1, so the button with image 0
        // reads ToolButton1. The image list must hold at least three glyphs for these indexes,
        // which its count below confirms.
        EXPECT_EQ(b->ImageIndex(), i);
        EXPECT_EQ(b->Caption(), "ToolButton" + std::to_string(i + 1));
    }
    EXPECT_EQ(form->StaticText3->Parent(), bar);
    EXPECT_EQ(form->StaticText3->Left(), 99);
    EXPECT_EQ(form->StaticText3->Top(), 2);

    EXPECT_EQ(form->ImageList1->Width(), 16);
    EXPECT_EQ(form->ImageList1->Height(), 16);
    EXPECT_EQ(form->ImageList1->Count(), 3);
}

TEST_F(ShippedForm, TheMainMenuHasFileWithExitThenHelpWithAbout)
{
    // Items() is the invisible root, whose children are the headings on the menu bar. The
    // component names do not follow the order on the bar: N3 is the first heading and holds N4, N1
    // is the second and holds N2.
    TMenuItem* root = form->MainMenu1->Items();
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Items(0), form->N3);
    EXPECT_EQ(root->Items(1), form->N1);
    EXPECT_EQ(form->N3->Caption(), "檔案");
    EXPECT_EQ(form->N1->Caption(), "說明");
    ASSERT_EQ(form->N3->Count(), 1);
    ASSERT_EQ(form->N1->Count(), 1);
    EXPECT_EQ(form->N3->Items(0), form->N4);
    EXPECT_EQ(form->N1->Items(0), form->N2);
    EXPECT_EQ(form->N4->Caption(), "離開");
    EXPECT_EQ(form->N2->Caption(), "關於作者");
}

// Builds a form of its own, because deleting the shared one would leave the fixture's other tests
// with a dangling pointer. It also needs a suite name of its own, as GoogleTest does not allow
// TEST and TEST_F in one suite.
TEST(ShippedFormLifetime, OnDestroyReachesTheHandlerWhileTheFormIsWhole)
{
    // Deleting any TShippedForm writes this static, the fixture's shared form included. Without
    // the reset, a 23 left from there could pass for the result of this test.
    TShippedForm::destroyedWithComponents = -1;
    delete new TShippedForm(nullptr);
    // The full count shows that the event is raised before the form frees its components, so a
    // handler can still use all of them.
    EXPECT_EQ(TShippedForm::destroyedWithComponents, 23);
}

TEST_F(ShippedForm, EventsAreBoundToTheFormsHandlers)
{
    using F = TShippedForm;
    // Two events are equal when they hold the same method and the same object, so this checks that
    // the handler is bound to this very form.
    EXPECT_EQ(form->OnActivate, TNotifyEvent::Bind<&F::FormActivate>(form));
    EXPECT_EQ(form->OnDestroy, TNotifyEvent::Bind<&F::FormDestroy>(form));
    EXPECT_EQ(form->ScrollBar1->OnChange, TNotifyEvent::Bind<&F::ScrollBar1Change>(form));
    EXPECT_EQ(form->ScrollBar2->OnChange, TNotifyEvent::Bind<&F::ScrollBar2Change>(form));
    EXPECT_EQ(form->ScrollBar3->OnChange, TNotifyEvent::Bind<&F::ScrollBar3Change>(form));
    EXPECT_EQ(form->N4->OnClick, TNotifyEvent::Bind<&F::N4Click>(form));
    EXPECT_EQ(form->N2->OnClick, TNotifyEvent::Bind<&F::N2Click>(form));
    // N1 and N3 are headings that only open a submenu, and the layout gives them no handler.
    EXPECT_FALSE(form->N1->OnClick.Assigned());
    EXPECT_FALSE(form->N3->OnClick.Assigned());

    // Moving a scroll bar and choosing a menu command reach the handlers.
    form->ScrollBar2->SetPosition(200);
    form->N4->Click();
    form->N2->Click();
    using Call = TShippedForm::Call;
    // The calls must be recorded in the order in which they were caused, each with the control or
    // menu item as sender and not the form. An extra call would fail the comparison as well.
    EXPECT_EQ(form->Calls, (std::vector<Call>{{"ScrollBar2Change", form->ScrollBar2}, {"N4Click", form->N4},
                                              {"N2Click", form->N2}}));
    // The form is shared and another test expects 128, so the position is restored. The move
    // raises OnChange again; the call it records is cleared by the next SetUp.
    form->ScrollBar2->SetPosition(128);
}

} // namespace
