// The form's own properties and events as a layout sets them and a user of
// the form meets them: where the window goes, its frame and buttons, its
// opacity, size limits, pointer, state, the keys it previews, closing that
// can be refused, and ShowModal's result.

#include "StdCtrlsTesting.h"

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>
#include <Windows.h>

#include <QCursor>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads a form from layout text, shows it as a real window and compares what the form reports with
// what Qt and the Windows-style calls say about that window. The form's handlers write to one log,
// so a test can check which events ran and in what order, while a few plain fields steer what the
// handlers answer. The fixture's Read must come first, since it builds the form and binds the
// first memo's key handlers; tests then show it, act as program or user, and check. A table covers
// single properties, and separate tests cover closing, keys, limits, modal running, placement,
// colours and opacity.
class TPropsForm : public TForm {
public:
    TMemo* Memo1 = nullptr;
    TMemo* Memo2 = nullptr;

    explicit TPropsForm(TComponent* owner) : TForm(owner) {}

    // Entries stay in call order and gather from the moment the layout is read. Key tests clear it
    // after the form has focus, so the create and show entries do not get into their comparison.
    std::vector<std::string> log;
    bool allowClose = true;
    TCloseAction action = caHide;
    // What the form's key handlers do with the key they see.
    Word takeKey = 0;
    // Zero in changeFrom switches the replacement off. Zero in changeTo is a real answer: it
    // swallows the character.
    char changeFrom = 0;
    char changeTo = 0;

    // The entry tells whether the layout's memo was already bound to its field when OnCreate ran.
    void FormCreate(TObject*) { log.push_back(Memo1 ? "create with Memo1" : "create"); }
    void FormShow(TObject*) { log.push_back("show"); }
    void FormCloseQuery(TObject*, bool& canClose)
    {
        log.push_back("closequery");
        canClose = allowClose;
    }
    void FormClose(TObject*, TCloseAction& closeAction)
    {
        log.push_back("close");
        closeAction = action;
    }
    void FormKeyDown(TObject*, Word& key, TShiftState) { Down("form", key); }
    void FormKeyPress(TObject*, char& key) { Press("form", key); }
    void FormKeyUp(TObject*, Word& key, TShiftState) { log.push_back("form up " + std::to_string(key)); }
    void MemoKeyDown(TObject*, Word& key, TShiftState) { log.push_back("memo down " + std::to_string(key)); }
    void MemoKeyPress(TObject*, char& key) { log.push_back(std::string("memo press ") + key); }
    void MemoKeyUp(TObject*, Word& key, TShiftState) { log.push_back("memo up " + std::to_string(key)); }

    static const TPublished<TPropsForm>& Published()
    {
        // The names here are those Layout uses for fields and events. The memo's handlers are left
        // out because Read binds them in code.
        static const TPublished<TPropsForm> table("TPropsForm", {
            Field<&TPropsForm::Memo1>("Memo1"),
            Field<&TPropsForm::Memo2>("Memo2"),
            Method<&TPropsForm::FormCreate>("FormCreate"),
            Method<&TPropsForm::FormShow>("FormShow"),
            Method<&TPropsForm::FormCloseQuery>("FormCloseQuery"),
            Method<&TPropsForm::FormClose>("FormClose"),
            Method<&TPropsForm::FormKeyDown>("FormKeyDown"),
            Method<&TPropsForm::FormKeyPress>("FormKeyPress"),
            Method<&TPropsForm::FormKeyUp>("FormKeyUp"),
        });
        return table;
    }

private:
    // Logs the key before clearing it, so the log shows what arrived even when the key is taken.
    // With takeKey at its default of 0, the comparison changes nothing.
    void Down(const char* who, Word& key)
    {
        log.push_back(std::string(who) + " down " + std::to_string(key));
        if (key == takeKey)
            key = 0;
    }
    void Press(const char* who, char& key)
    {
        log.push_back(std::string(who) + " press " + key);
        if (changeFrom && key == changeFrom)
            key = changeTo;
    }
};

// Two memos, the events bound, the rest as the case says.
std::string Layout(const std::string& properties)
{
    // The case's lines go after the default bounds and before the events, so each must be indented
    // as a property of the form and end with a newline. The memos reach to x = 8 + 150 = 158 and y
    // = 110 + 90 = 200, which the AutoSize and colour cases rely on.
    return "object Props: TPropsForm\n  Left = 60\n  Top = 50\n  Width = 400\n  Height = 300\n" + properties +
           "  OnCreate = FormCreate\n  OnShow = FormShow\n  OnCloseQuery = FormCloseQuery\n  OnClose = FormClose\n"
           "  OnKeyDown = FormKeyDown\n  OnKeyPress = FormKeyPress\n  OnKeyUp = FormKeyUp\n"
           "  object Memo1: TMemo\n    Left = 8\n    Top = 8\n    Width = 150\n    Height = 90\n    TabOrder = 0\n  end\n"
           "  object Memo2: TMemo\n    Left = 8\n    Top = 110\n    Width = 150\n    Height = 90\n    TabOrder = 1\n  end\n"
           "end\n";
}

// Takes the part of the primary screen left free by panels and taskbars, which is what the
// placement cases measure against.
QRect ScreenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class FormProps : public ToolkitTest {
protected:
    // Starts afresh with a new form and a new log. The memo events can be bound only after
    // reading, because Memo1 is null until then; OnCreate has already been logged by the time this
    // returns.
    void Read(const std::string& properties = std::string())
    {
        form = std::make_unique<TPropsForm>(nullptr);
        ReadComponentFromText(Layout(properties), form.get(), TPropsForm::Published());
        form->Memo1->OnKeyDown = TKeyEvent::Bind<&TPropsForm::MemoKeyDown>(form.get());
        form->Memo1->OnKeyPress = TKeyPressEvent::Bind<&TPropsForm::MemoKeyPress>(form.get());
        form->Memo1->OnKeyUp = TKeyEvent::Bind<&TPropsForm::MemoKeyUp>(form.get());
    }

    // Key tests need the window active as well as visible, or the memo could not take the keyboard
    // focus.
    bool ShowActive()
    {
        return ShowAndWait(form.get()) && ActivateAndWait(form.get());
    }

    // The key and the text it types are given separately, so a key such as Down can be sent
    // without a character. Events are processed before returning, so callers can read the log at
    // once.
    void Key(int key, const QString& text = QString())
    {
        PressKey(form.get(), key, Qt::NoModifier, text);
        ProcessEvents();
    }

    // The user closes the window by its frame.
    void CloseByFrame()
    {
        // Closing the QWindow rather than calling the form's Close brings the request in from the
        // window's side, as a click on the frame would.
        TopLevelWindowOf(form.get())->close();
        ProcessEvents();
    }

    QWidget* Top() const { return TopLevelWidgetOf(form.get()); }
    std::string Memo1Text() const { return form->Memo1->Lines()->Text(); }

    // The form goes before the base fixture's own teardown, so its window is no longer there when
    // that runs.
    void TearDown() override
    {
        form.reset();
        ToolkitTest::TearDown();
    }

    std::unique_ptr<TPropsForm> form;
};

// ---- Each property read from a layout, and what it does ---------------------

struct PropertyCase {
    const char* name;
    std::string properties;
    // Called once the form is shown, with its top-level widget, so it can look at both the
    // properties and the real window.
    std::function<void(TPropsForm& form, QWidget* top)> check;
};

const std::vector<PropertyCase>& PropertyCases()
{
    static const std::vector<PropertyCase> cases = {
        {"PositionDesigned", "  Position = poDesigned\n",
         [](TPropsForm& f, QWidget*) {
             EXPECT_EQ(f.Position(), poDesigned);
             EXPECT_EQ(f.Left(), 60);
             EXPECT_EQ(f.Top(), 50);
         }},
        {"PositionScreenCenter", "  Position = poScreenCenter\n",
         [](TPropsForm& f, QWidget*) {
             // The size comes from Layout: on a free area of 1920 x 1040 at 0, 0 the form lands at
             // (1920 - 400) / 2 = 760 and (1040 - 300) / 2 = 370.
             const QRect area = ScreenArea();
             EXPECT_EQ(f.Left(), area.left() + (area.width() - 400) / 2);
             EXPECT_EQ(f.Top(), area.top() + (area.height() - 300) / 2);
         }},
        {"PositionDesktopCenter", "  Position = poDesktopCenter\n",
         [](TPropsForm& f, QWidget*) {
             // The desktop is the area of all the screens together, so with several screens this
             // centre can differ from the primary screen's.
             const QRect area = QGuiApplication::primaryScreen()->availableVirtualGeometry();
             EXPECT_EQ(f.Left(), area.left() + (area.width() - 400) / 2);
         }},
        {"PositionDefaultSizeOnly", "  Position = poDefaultSizeOnly\n",
         [](TPropsForm& f, QWidget*) {
             // Multiplying before dividing keeps the integer result close: 1366 gives 4098 / 4 =
             // 1024. Left stays at the layout's 60, since this position replaces the size but not
             // the place.
             EXPECT_EQ(f.Width(), ScreenArea().width() * 3 / 4);
             EXPECT_EQ(f.Height(), ScreenArea().height() * 3 / 4);
             EXPECT_EQ(f.Left(), 60);
         }},
        {"BorderStyleSizeable", "  BorderStyle = bsSizeable\n",
         [](TPropsForm& f, QWidget* top) {
             EXPECT_EQ(f.BorderStyle(), bsSizeable);
             EXPECT_EQ(top->windowType(), Qt::Window);
             // Equal minimum and maximum sizes are how a Qt window is held to a fixed size, so a
             // difference here means the user can resize it.
             EXPECT_NE(top->minimumSize(), top->maximumSize());
             EXPECT_TRUE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
             EXPECT_TRUE(top->windowFlags() & Qt::WindowMinimizeButtonHint);
         }},
        {"BorderStyleSingleIsFixed", "  BorderStyle = bsSingle\n",
         [](TPropsForm&, QWidget* top) {
             EXPECT_EQ(top->windowType(), Qt::Window);
             EXPECT_EQ(top->minimumSize(), top->maximumSize());
             EXPECT_EQ(top->minimumSize(), top->size());
         }},
        {"BorderStyleDialog", "  BorderStyle = bsDialog\n",
         [](TPropsForm&, QWidget* top) {
             EXPECT_EQ(top->windowType(), Qt::Dialog);
             EXPECT_EQ(top->minimumSize(), top->maximumSize());
             // The default BorderIcons are in force here, so it is the dialog border that removes
             // the two buttons.
             EXPECT_FALSE(top->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
             EXPECT_TRUE(top->windowFlags() & Qt::WindowCloseButtonHint);
         }},
        {"BorderStyleNone", "  BorderStyle = bsNone\n",
         [](TPropsForm& f, QWidget* top) {
             EXPECT_TRUE(top->windowFlags() & Qt::FramelessWindowHint);
             // No frame: the client area is the whole window.
             EXPECT_EQ(f.ClientOrigin(), Point(f.Left(), f.Top()));
             EXPECT_EQ(f.ClientWidth(), 400);
         }},
        {"BorderStyleToolWindow", "  BorderStyle = bsToolWindow\n",
         [](TPropsForm&, QWidget* top) {
             EXPECT_EQ(top->windowType(), Qt::Tool);
             EXPECT_EQ(top->minimumSize(), top->maximumSize());
         }},
        {"BorderStyleSizeToolWin", "  BorderStyle = bsSizeToolWin\n",
         [](TPropsForm&, QWidget* top) {
             EXPECT_EQ(top->windowType(), Qt::Tool);
             EXPECT_NE(top->minimumSize(), top->maximumSize());
         }},
        {"BorderIconsWithoutMaximize", "  BorderIcons = [biSystemMenu, biMinimize]\n",
         [](TPropsForm& f, QWidget* top) {
             EXPECT_EQ(f.BorderIcons(), TBorderIcons(biSystemMenu | biMinimize));
             EXPECT_TRUE(top->windowFlags() & Qt::WindowMinimizeButtonHint);
             EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
             EXPECT_TRUE(top->windowFlags() & Qt::WindowCloseButtonHint);
         }},
        {"BorderIconsNone", "  BorderIcons = []\n",
         [](TPropsForm&, QWidget* top) {
             // The mask covers four flags, so one of them left on fails the check. The title is
             // tested apart because losing the buttons must not take the caption with them.
             EXPECT_FALSE(top->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
             EXPECT_TRUE(top->windowFlags() & Qt::WindowTitleHint);
         }},
        {"BorderIconsHelpOnADialog", "  BorderStyle = bsDialog\n  BorderIcons = [biSystemMenu, biHelp]\n",
         [](TPropsForm&, QWidget* top) { EXPECT_TRUE(top->windowFlags() & Qt::WindowContextHelpButtonHint); }},
        {"AlphaBlend", "  AlphaBlend = True\n  AlphaBlendValue = 128\n",
         [](TPropsForm& f, QWidget*) {
             EXPECT_TRUE(f.AlphaBlend());
             EXPECT_EQ(f.AlphaBlendValue(), 128);
             // The same opacity is checked through the extended window style, the layered
             // attributes and Qt's window, so the three views have to agree.
             EXPECT_TRUE(GetWindowLongA(f.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
             BYTE alpha = 0;
             DWORD flags = 0;
             ASSERT_TRUE(GetLayeredWindowAttributes(f.Handle(), nullptr, &alpha, &flags));
             EXPECT_EQ(alpha, 128);
             EXPECT_EQ(flags, LWA_ALPHA);
             // 128 / 255 is about 0.502; the tolerance allows for rounding on the way through the
             // window's floating-point opacity.
             EXPECT_NEAR(TopLevelWindowOf(&f)->opacity(), 128 / 255.0, 1e-6);
         }},
        {"AlphaBlendValueWithoutAlphaBlend", "  AlphaBlendValue = 100\n",
         [](TPropsForm& f, QWidget*) {
             // The value alone has no effect: without AlphaBlend the window is neither layered nor
             // translucent.
             EXPECT_FALSE(GetWindowLongA(f.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
             EXPECT_EQ(TopLevelWindowOf(&f)->opacity(), 1.0);
         }},
        {"FormStyleStayOnTop", "  FormStyle = fsStayOnTop\n",
         [](TPropsForm& f, QWidget* top) {
             EXPECT_EQ(f.FormStyle(), fsStayOnTop);
             EXPECT_TRUE(top->windowFlags() & Qt::WindowStaysOnTopHint);
         }},
        {"FormStyleMDIFormIsAPlainWindow", "  FormStyle = fsMDIForm\n",
         [](TPropsForm& f, QWidget* top) {
             EXPECT_EQ(f.FormStyle(), fsMDIForm);
             EXPECT_EQ(top->windowType(), Qt::Window);
             EXPECT_FALSE(top->windowFlags() & Qt::WindowStaysOnTopHint);
         }},
        {"WindowStateMaximized", "  WindowState = wsMaximized\n",
         [](TPropsForm& f, QWidget* top) {
             EXPECT_EQ(f.WindowState(), wsMaximized);
             EXPECT_TRUE(top->isMaximized());
         }},
        {"ConstraintsHoldTheLayoutsSize",
         "  Constraints.MinWidth = 450\n  Constraints.MaxHeight = 250\n  Constraints.MinHeight = 100\n"
         "  Constraints.MaxWidth = 600\n",
         [](TPropsForm& f, QWidget* top) {
             // Read, the layout's 400 x 300 became 450 x 250; shown, the window
             // keeps its client size when the real frame is thinner than the usual.
             EXPECT_EQ(f.Width(), 450);
             EXPECT_LE(f.Height(), 250);
             EXPECT_EQ(f.Constraints()->MaxWidth(), 600);
             EXPECT_EQ(f.Constraints()->MinHeight(), 100);
             // The window manager is held to them too, with the frame it has.
             EXPECT_EQ(top->maximumSize().width(), 600 - (f.Width() - top->width()));
             // Constraints count the frame while Qt's limits do not, so the frame's share is taken
             // off. With a frame adding 30 to the height, a maximum of 250 becomes 220 for the
             // widget.
             EXPECT_EQ(top->maximumSize().height(), 250 - (f.Height() - top->height()));
             EXPECT_EQ(top->minimumSize().width(), 450 - (f.Width() - top->width()));
         }},
        {"CursorHandPoint", "  Cursor = crHandPoint\n",
         [](TPropsForm& f, QWidget*) {
             EXPECT_EQ(f.Cursor(), crHandPoint);
             // The pointer is read from a child inside the form's widget, the surface the mouse is
             // over, and not from the top-level widget.
             EXPECT_EQ(WidgetOf(&f)->findChild<QWidget*>()->cursor().shape(), Qt::PointingHandCursor);
         }},
        {"AutoSizeFitsTheControls", "  AutoSize = True\n",
         [](TPropsForm& f, QWidget*) {
             // The client area shrinks to the furthest right and bottom edges of the memos, 158 by
             // 200, in place of what the layout's 400 x 300 would give.
             EXPECT_EQ(f.ClientWidth(), 8 + 150);
             EXPECT_EQ(f.ClientHeight(), 110 + 90);
         }},
        {"ActiveControlHasTheFocusOnShow", "  ActiveControl = Memo2\n",
         [](TPropsForm& f, QWidget*) {
             // Focus arrives through the event loop after the window is activated, so it has to be
             // waited for.
             EXPECT_TRUE(WaitUntil([&] { return f.Memo2->Focused(); }));
             EXPECT_EQ(f.ActiveControl(), f.Memo2);
         }},
        {"ShowHintAndHint", "  Hint = 'The form'\n  ShowHint = True\n",
         [](TPropsForm& f, QWidget*) {
             EXPECT_TRUE(f.ShowHint());
             EXPECT_EQ(WidgetOf(&f)->toolTip(), QStringLiteral("The form"));
             // The controls follow their form's ShowHint unless told otherwise.
             EXPECT_TRUE(f.Memo1->ShowHint());
             f.Memo2->SetHint("Second");
             EXPECT_EQ(WidgetOf(f.Memo2)->toolTip(), QStringLiteral("Second"));
             // Setting ShowHint on the memo itself stops it following the form. The form is then
             // switched off and on, because a real change is what would reach the controls: Memo1
             // follows it and Memo2 keeps its own false.
             f.Memo2->SetShowHint(false);
             f.SetShowHint(false);
             f.SetShowHint(true);
             EXPECT_FALSE(f.Memo2->ShowHint());
             EXPECT_TRUE(f.Memo1->ShowHint());
         }},
        {"SystemColour", "  Color = clAppWorkSpace\n",
         [](TPropsForm& f, QWidget*) {
             EXPECT_EQ(f.Color(), clAppWorkSpace);
             const QImage grab = GrabWindow(&f);
             // Five pixels in from the bottom right corner is bare form, well clear of the memos,
             // so the pixel shows the form's own colour.
             const TPoint corner = f.ClientToScreen(Point(f.ClientWidth() - 5, f.ClientHeight() - 5));
             EXPECT_EQ(PixelAt(grab, &f, corner), QColor(128, 128, 128));
         }},
    };
    return cases;
}

class FormPropertyTable : public FormProps, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(FormPropertyTable, IsReadFromTheLayoutAndShowsOnTheWindow)
{
    const PropertyCase& c = GetParam();
    Read(c.properties);
    // The window must exist and be on screen before Top() is handed to the check, and the extra
    // round of events lets late changes of state or geometry arrive.
    ASSERT_TRUE(ShowAndWait(form.get()));
    ProcessEvents();
    c.check(*form, Top());
}

INSTANTIATE_TEST_SUITE_P(Layout, FormPropertyTable, ::testing::ValuesIn(PropertyCases()),
                         [](const ::testing::TestParamInfo<PropertyCase>& p) { return std::string(p.param.name); });

// ---- Events ------------------------------------------------------------------

TEST_F(FormProps, OnCreateRunsOnceTheLayoutIsReadAndOnShowWhenShown)
{
    Read();
    // The whole log is compared, so a second create event, or one fired before the memo was bound,
    // would fail.
    EXPECT_EQ(form->log, (std::vector<std::string>{"create with Memo1"}));
    ASSERT_TRUE(ShowAndWait(form.get()));
    EXPECT_EQ(form->log, (std::vector<std::string>{"create with Memo1", "show"}));
}

TEST_F(FormProps, OnCloseQueryThatRefusesKeepsTheFormOpen)
{
    Read();
    ASSERT_TRUE(ShowAndWait(form.get()));
    form->allowClose = false;
    form->Close();
    CloseByFrame();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(Top()->isVisible());
    // Two attempts, one by the program and one by the frame, give one closequery each and no
    // close: a refusal stops before OnClose.
    EXPECT_EQ(form->log, (std::vector<std::string>{"create with Memo1", "show", "closequery", "closequery"}));

    form->allowClose = true;
    CloseByFrame();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Top()->isVisible());
    EXPECT_EQ(form->log.back(), "close");
}

TEST_F(FormProps, OnCloseActionSaysWhatClosingDoes)
{
    struct Case {
        TCloseAction action;
        bool visible;
        TWindowState state;
    };
    // Hiding and minimising differ in what the form reports: a minimised form still counts as
    // visible.
    for (const Case& c : {Case{caNone, true, wsNormal}, Case{caHide, false, wsNormal}, Case{caMinimize, true, wsMinimized}}) {
        SCOPED_TRACE(c.action);
        Read();
        ASSERT_TRUE(ShowAndWait(form.get()));
        form->action = c.action;
        CloseByFrame();
        EXPECT_EQ(form->Visible(), c.visible);
        EXPECT_EQ(form->WindowState(), c.state);
        // Read builds the next form before its assignment destroys the old one, so the old form is
        // dropped here to keep two from being alive together.
        form.reset();
    }
}

TEST_F(FormProps, CaFreeFreesTheFormOnceItsHandlerReturns)
{
    Read();
    ASSERT_TRUE(ShowAndWait(form.get()));
    // The owner learns that the form is gone.
    TComponent owner(nullptr);
    // Ownership leaves the fixture's pointer, because caFree deletes the form and the fixture
    // would otherwise delete it a second time.
    auto* released = form.release();
    owner.InsertComponent(released);
    released->action = caFree;
    released->Close();
    // The form must outlive its own Close call, whose code is still running in it. It is hidden at
    // once, and the owner's count drops to 0 only when later events are processed.
    EXPECT_EQ(owner.ComponentCount(), 1) << "freed inside Close";
    EXPECT_FALSE(released->Visible());
    EXPECT_TRUE(WaitUntil([&] { return owner.ComponentCount() == 0; }));
}

// ---- Keys ----------------------------------------------------------------------

TEST_F(FormProps, WithKeyPreviewTheFormSeesEachKeyBeforeTheFocusedControl)
{
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview);
        Read(preview ? "  KeyPreview = True\n" : "");
        ASSERT_TRUE(ShowActive());
        form->Memo1->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return form->Memo1->Focused(); }));
        form->log.clear();
        Key(Qt::Key_A, "a");
        // Key down and key up carry the key code, 65 for the A key, while key press carries the
        // typed character, 'a'. In each pair the form comes before the memo.
        const std::vector<std::string> both = {"form down 65", "memo down 65", "form press a",
                                               "memo press a", "form up 65",   "memo up 65"};
        const std::vector<std::string> memoOnly = {"memo down 65", "memo press a", "memo up 65"};
        EXPECT_EQ(form->log, preview ? both : memoOnly);
        // The memo's text ends each line with a newline, so one typed letter reads back as "a" and
        // a line end.
        EXPECT_EQ(Memo1Text(), "a\n");
        form.reset();
    }
}

TEST_F(FormProps, OnKeyPressChangesOrSwallowsTheCharacter)
{
    struct Case {
        char to;
        const char* typed;
    };
    // The form turns 'a' into another letter, swallows it with zero, or makes it a capital; the
    // second value is the memo's whole text afterwards.
    for (const Case& c : {Case{'b', "b\n"}, Case{'\0', ""}, Case{'Z', "Z\n"}}) {
        SCOPED_TRACE(c.typed);
        Read("  KeyPreview = True\n");
        ASSERT_TRUE(ShowActive());
        form->Memo1->SetFocus();
        ASSERT_TRUE(WaitUntil([&] { return form->Memo1->Focused(); }));
        form->changeFrom = 'a';
        form->changeTo = c.to;
        form->log.clear();
        Key(Qt::Key_A, "a");
        EXPECT_EQ(Memo1Text(), c.typed);
        // The control sees the character as the form left it, or not at all.
        const bool memoPressed =
            std::find(form->log.begin(), form->log.end(), std::string("memo press ") + c.to) != form->log.end();
        // A zero passed on to the memo would be logged with a NUL at the end, and the search would
        // find it. Not finding it therefore shows that the memo's handler was not called.
        EXPECT_EQ(memoPressed, c.to != '\0');
        form.reset();
    }
}

TEST_F(FormProps, AKeyTakenInOnKeyDownStillTypesItsCharacter)
{
    // As on the class library's platform: the character follows the key
    // down; only OnKeyPress keeps it from the control.
    Read("  KeyPreview = True\n");
    ASSERT_TRUE(ShowActive());
    form->Memo1->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return form->Memo1->Focused(); }));
    form->takeKey = 'A';
    form->log.clear();
    Key(Qt::Key_A, "a");
    // Only "memo down 65" is missing: the form's handler set the key to 0, which kept the key down
    // from the memo but not the press or the key up.
    EXPECT_EQ(form->log, (std::vector<std::string>{"form down 65", "form press a", "memo press a", "form up 65",
                                                   "memo up 65"}));
    EXPECT_EQ(Memo1Text(), "a\n");

    // A key without a character taken in OnKeyDown never reaches the control.
    form->Memo1->Lines()->SetText("one\ntwo");
    auto* edit = dynamic_cast<QPlainTextEdit*>(WidgetOf(form->Memo1));
    ASSERT_NE(edit, nullptr);
    // The cursor starts on the first of two lines, so a Down key that gets through has a line to
    // move to.
    edit->moveCursor(QTextCursor::Start);
    form->takeKey = VK_DOWN;
    Key(Qt::Key_Down);
    EXPECT_EQ(edit->textCursor().blockNumber(), 0);
    // The same key, no longer taken, now moves the cursor. This shows that the earlier standstill
    // came from the form's handler.
    form->takeKey = 0;
    Key(Qt::Key_Down);
    EXPECT_EQ(edit->textCursor().blockNumber(), 1);
}

// ---- Size limits -----------------------------------------------------------------

TEST_F(FormProps, ConstraintsLimitTheProgramsAndTheUsersResizing)
{
    Read("  Constraints.MinWidth = 300\n  Constraints.MaxWidth = 500\n  Constraints.MinHeight = 200\n"
         "  Constraints.MaxHeight = 400\n");
    ASSERT_TRUE(ShowAndWait(form.get()));
    // Each dimension breaks a different limit: 900 is cut to the maximum of 500 and 100 is raised
    // to the minimum of 200.
    form->SetBounds(60, 50, 900, 100);
    EXPECT_EQ(form->Width(), 500);
    EXPECT_EQ(form->Height(), 200);
    // The window manager resizes the window as the user drags its edge.
    Top()->resize(2000, 2000);
    ProcessEvents();
    EXPECT_EQ(form->Width(), 500);
    EXPECT_EQ(form->Height(), 400);
    Top()->resize(10, 10);
    ProcessEvents();
    EXPECT_EQ(form->Width(), 300);
    EXPECT_EQ(form->Height(), 200);
    // A tighter limit set later takes the form with it.
    form->Constraints()->SetMaxWidth(350);
    // The new maximum of 350 is still above the current 300, so the width stays.
    EXPECT_EQ(form->Width(), 300);
    // A minimum of 400 is above the maximum of 350, so the maximum is raised to 400 along with the
    // form's width, and the two limits stay in order.
    form->Constraints()->SetMinWidth(400);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Constraints()->MaxWidth(), 400);
    EXPECT_THROW(form->Constraints()->SetMinHeight(-1), ERangeError);
}

// ---- ShowModal -------------------------------------------------------------------

class ShowModalTest : public FormProps {};

TEST_F(ShowModalTest, ReturnsTheModalResultSetWhileItRuns)
{
    for (TModalResult result : {mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrAll, mrNoToAll,
                                mrYesToAll, mrClose}) {
        SCOPED_TRACE(result);
        Read();
        // ShowModal does not return until the form is done, so the action is queued beforehand and
        // runs inside the modal loop. The captured locals are still alive then, because this
        // function is waiting in that call.
        QTimer::singleShot(20, qApp, [&] {
            EXPECT_TRUE(form->Visible());
            form->SetModalResult(result);
        });
        EXPECT_EQ(form->ShowModal(), result);
        EXPECT_FALSE(form->Visible());
        // The result can still be read from the form after the loop has ended and the form is
        // hidden.
        EXPECT_EQ(form->ModalResult(), result);
        form.reset();
    }
}

TEST_F(ShowModalTest, ClosingByTheFrameGivesMrCancel)
{
    Read();
    QTimer::singleShot(20, qApp, [&] { CloseByFrame(); });
    // The frame gives no result of its own, so mrCancel stands for it, and the usual close events
    // still run.
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(form->log.back(), "close");
}

TEST_F(ShowModalTest, AKeyHandlerEndsItAndOnCloseQueryCanRefuse)
{
    Read("  KeyPreview = True\n");
    form->allowClose = false;
    int escapes = 0;
    // Escape (real key input inside the modal loop) asks to end; the second
    // time OnCloseQuery agrees.
    struct Escaper {
        // Points at the fixture's form and the test's counter, both of which must outlive the
        // modal loop that calls KeyDown.
        TPropsForm* form;
        int* escapes;
        void KeyDown(TObject*, Word& key, TShiftState)
        {
            if (key != VK_ESCAPE)
                return;
            // The count goes up before the comparison: the first Escape gives 1 and refuses, the
            // second gives 2 and agrees. The answer must be in place before the result is set,
            // since that is what leads to OnCloseQuery.
            form->allowClose = ++*escapes == 2;
            form->SetModalResult(mrAbort);
        }
    } escaper{form.get(), &escapes};
    // This replaces the FormKeyDown bound by the layout, so the form's key downs are not logged in
    // this test.
    form->OnKeyDown = TKeyEvent::Bind<&Escaper::KeyDown>(&escaper);
    QTimer::singleShot(20, qApp, [&] { Key(Qt::Key_Escape, "\x1b"); });
    // The second Escape once the first has been refused, however long a busy machine takes.
    QTimer second;
    QObject::connect(&second, &QTimer::timeout, qApp, [&] {
        // Checks every 10 ms and does nothing until the first refusal is in the log.
        if (std::count(form->log.begin(), form->log.end(), "closequery") < 1)
            return;
        // Stopped before the key is sent, because Key processes events and the timer could
        // otherwise fire again inside this handler.
        second.stop();
        EXPECT_EQ(escapes, 1);
        EXPECT_TRUE(form->Visible()) << "refused by OnCloseQuery";
        // A refused close puts the result back to mrNone, so the modal loop goes on and the next
        // Escape can set it anew.
        EXPECT_EQ(form->ModalResult(), mrNone);
        Key(Qt::Key_Escape, "\x1b");
    });
    second.start(10);
    EXPECT_EQ(form->ShowModal(), mrAbort);
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(std::count(form->log.begin(), form->log.end(), "closequery"), 2);
}

TEST_F(ShowModalTest, AVisibleFormCannotBeShownModally)
{
    Read();
    ASSERT_TRUE(ShowAndWait(form.get()));
    // The refusal comes as an exception before any modal loop starts, and the form stays as it
    // was.
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
    EXPECT_TRUE(form->Visible());
}

TEST_F(ShowModalTest, SettingModalResultOnAFormNotShownModallyClosesNothing)
{
    Read();
    ASSERT_TRUE(ShowAndWait(form.get()));
    form->SetModalResult(mrOk);
    // Gives a close that might have been queued the chance to run, so the form still being visible
    // means something.
    ProcessEvents();
    EXPECT_TRUE(form->Visible());
}

// ---- Placement relative to other forms ---------------------------------------

TEST_F(FormProps, OwnerAndMainFormCenterCentreOnThatForm)
{
    // Application is a global shared by the whole program. The test needs it empty at the start
    // and puts it back to null at the end.
    ASSERT_EQ(Application, nullptr);
    Application = new TApplication(nullptr);
    TForm* mainForm = nullptr;
    Application->CreateForm(&mainForm);
    mainForm->SetBounds(380, 260, 400, 320);
    TForm owner(nullptr);
    owner.SetBounds(10, 20, 500, 400);
    ASSERT_TRUE(ShowAndWait(mainForm));
    ASSERT_TRUE(ShowAndWait(&owner));
    struct Case {
        const char* position;
        TRect over;
    };
    // The rectangles are taken after both forms are shown, so they hold the bounds the windows
    // really have.
    for (const Case& c : {Case{"poOwnerFormCenter", owner.BoundsRect()}, Case{"poMainFormCenter", mainForm->BoundsRect()}}) {
        SCOPED_TRACE(c.position);
        auto* dialog = new TPropsForm(&owner);
        ReadComponentFromText(Layout("  Position = " + std::string(c.position) + "\n"), dialog, TPropsForm::Published());
        ASSERT_TRUE(ShowAndWait(dialog));
        EXPECT_EQ(dialog->Left(), c.over.Left + (c.over.Width() - 400) / 2);
        // For an owner still at 10, 20 and 500 x 400, the dialog belongs at 10 + 50 = 60 and 20 +
        // 50 = 70. The layout's own place is 60, 50, so Top is what tells the two apart there.
        EXPECT_EQ(dialog->Top(), c.over.Top + (c.over.Height() - 300) / 2);
        // Deleted here so the first dialog is gone before the next is placed, and before the owner
        // on the stack is destroyed.
        delete dialog;
    }
    delete Application;
    Application = nullptr;
}

// ---- Colours --------------------------------------------------------------------

TEST(SystemColours, EveryStandardNameIsKnownAndDrawnInTheClassicScheme)
{
    struct Case {
        const char* name;
        TColor color;
        TColor rgb;
    };
    const Case cases[] = {
        {"clAppWorkSpace", clAppWorkSpace, RGB(128, 128, 128)},
        {"clInactiveCaption", clInactiveCaption, RGB(128, 128, 128)},
        {"clActiveBorder", clActiveBorder, RGB(212, 208, 200)},
        {"clInactiveBorder", clInactiveBorder, RGB(212, 208, 200)},
        {"clInactiveCaptionText", clInactiveCaptionText, RGB(212, 208, 200)},
        {"clHotLight", clHotLight, RGB(0, 0, 128)},
        {"clGradientActiveCaption", clGradientActiveCaption, RGB(166, 202, 240)},
        {"clGradientInactiveCaption", clGradientInactiveCaption, RGB(192, 192, 192)},
        {"clMenuHighlight", clMenuHighlight, RGB(10, 36, 106)},
        {"clMenuBar", clMenuBar, RGB(212, 208, 200)},
        {"clMoneyGreen", clMoneyGreen, RGB(192, 220, 192)},
        {"clSkyBlue", clSkyBlue, RGB(166, 202, 240)},
        {"clCream", clCream, RGB(255, 251, 240)},
        {"clMedGray", clMedGray, RGB(160, 160, 164)},
        {"clLtGray", clLtGray, RGB(192, 192, 192)},
        {"clDkGray", clDkGray, RGB(128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TColor color = 0;
        ASSERT_TRUE(IdentToColor(c.name, color));
        // A name must give the symbolic constant first; turning that into red, green and blue is a
        // separate step, checked on the next line.
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(ColorToRGB(color), c.rgb);
    }
}

// ---- Opacity -------------------------------------------------------------------

TEST_F(FormProps, AlphaBlendCanBeChangedWhileShownAndSwitchedOff)
{
    Read("  AlphaBlend = True\n  AlphaBlendValue = 200\n");
    ASSERT_TRUE(ShowAndWait(form.get()));
    QWindow* window = TopLevelWindowOf(form.get());
    // The window is fetched once and kept, so these checks also show that the opacity changes on
    // the window already on screen.
    form->SetAlphaBlendValue(40);
    EXPECT_NEAR(window->opacity(), 40 / 255.0, 1e-6);
    form->SetAlphaBlend(false);
    EXPECT_EQ(window->opacity(), 1.0);
    EXPECT_FALSE(GetWindowLongA(form->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_THROW(form->SetAlphaBlendValue(256), ERangeError);
    // The rejected 256 leaves the last good value, and switching AlphaBlend off did not reset it
    // either.
    EXPECT_EQ(form->AlphaBlendValue(), 40);
}

} // namespace
