// The non-visual helpers read from a layout: a timer that starts once the
// layout is loaded, a popup menu with its nested items named by controls'
// PopupMenu, and the errors a wrong value or reference gives.

#include <ActnList.h>
#include <ComCtrls.h>
#include <Dialogs.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <string>
#include <vector>

namespace {

// Target form for the helper layouts. Three components have fields here; the tests fetch the
// others with FindComponent. The handlers log to Calls, and two of them add the sender's name,
// which tells whether an action or a button raised the event.
class THelperForm : public TForm {
public:
    TTimer* Timer1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Copy1 = nullptr;
    std::vector<std::string> Calls;

    explicit THelperForm(TComponent* owner) : TForm(owner) {}
    void Timer1Timer(TObject*) { Calls.push_back("Timer1Timer"); }
    void PopupMenu1Popup(TObject*) { Calls.push_back("PopupMenu1Popup"); }
    // The cast is unchecked, so this handler may be bound just to events whose sender is a
    // TComponent, such as an action.
    void Action1Execute(TObject* sender) { Calls.push_back("Action1Execute " + static_cast<TComponent*>(sender)->Name()); }
    void ButtonClick(TObject* sender) { Calls.push_back("ButtonClick " + static_cast<TComponent*>(sender)->Name()); }

    static const TPublished<THelperForm>& Published()
    {
        // Made on the first call and kept. Layouts bind events through the handler names listed
        // here, so a new handler needs its own entry.
        static const TPublished<THelperForm> table("THelperForm", {
                                                                      Field<&THelperForm::Timer1>("Timer1"),
                                                                      Field<&THelperForm::PopupMenu1>("PopupMenu1"),
                                                                      Field<&THelperForm::Copy1>("Copy1"),
                                                                      Method<&THelperForm::Timer1Timer>("Timer1Timer"),
                                                                      Method<&THelperForm::PopupMenu1Popup>("PopupMenu1Popup"),
                                                                      Method<&THelperForm::Action1Execute>("Action1Execute"),
                                                                      Method<&THelperForm::ButtonClick>("ButtonClick"),
                                                                  });
        return table;
    }
};

// Turns the event loop until the condition holds; false if it never did.
bool WaitFor(const std::function<bool()>& condition)
{
    // Ten seconds is the upper limit for a slow machine, not the usual wait: the loop ends as soon
    // as the condition holds. The 20 ms passed to each turn keep the condition tested often.
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Asked once more, so a condition that came true in the last turn counts even if the deadline
    // has passed. It is called repeatedly and should change nothing itself.
    return condition();
}

std::string HelperLayout(const std::string& body) { return "object HelperForm: THelperForm\n" + body + "end\n"; }

TEST(HelperComponents, ATimerIsReadAndRunsOnceTheLayoutIsLoaded)
{
    THelperForm form(nullptr);
    ReadComponentFromText(HelperLayout(R"(  object Timer1: TTimer
    Left = 48
    Top = 8
    Enabled = False
    Interval = 5
    OnTimer = Timer1Timer
  end
  object Timer2: TTimer
    Interval = 0
  end
)"),
                          &form, THelperForm::Published());
    ASSERT_NE(form.Timer1, nullptr);
    EXPECT_FALSE(form.Timer1->Enabled());
    EXPECT_EQ(form.Timer1->Interval(), 5u);
    // Timer2 has no field on the form, so it is found by name. The cast gives null for a missing
    // component as well as for a wrong type, and one check covers both.
    auto* timer2 = dynamic_cast<TTimer*>(form.FindComponent("Timer2"));
    ASSERT_NE(timer2, nullptr);
    EXPECT_EQ(timer2->Interval(), 0u);
    // The layout does not set Enabled for Timer2, and an interval of 0 leaves it True.
    EXPECT_TRUE(timer2->Enabled());
    form.Timer1->SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return !form.Calls.empty(); }));
    // Looks at the first entry alone, since a 5 ms timer may fire more than once before the wait
    // ends.
    EXPECT_EQ(form.Calls.front(), "Timer1Timer");
}

TEST(HelperComponents, APopupMenuTakesItsNestedItemsAndControlsNameIt)
{
    THelperForm form(nullptr);
    // The form and Memo1 name PopupMenu1 before the layout declares it, so the reference can be
    // settled no earlier than when that object exists.
    ReadComponentFromText(HelperLayout(R"(  PopupMenu = PopupMenu1
  object Memo1: TMemo
    PopupMenu = PopupMenu1
  end
  object Panel1: TPanel
  end
  object PopupMenu1: TPopupMenu
    AutoPopup = False
    OnPopup = PopupMenu1Popup
    Left = 80
    Top = 8
    object Copy1: TMenuItem
      Caption = '&Copy'
    end
    object More1: TMenuItem
      Caption = 'More'
      object Inner1: TMenuItem
        Caption = 'Inner'
      end
    end
  end
)"),
                          &form, THelperForm::Published());
    ASSERT_NE(form.PopupMenu1, nullptr);
    TPopupMenu* menu = form.PopupMenu1;
    EXPECT_FALSE(menu->AutoPopup());
    ASSERT_EQ(menu->Items()->Count(), 2);
    // Copy1 is nested inside the menu, not directly in the form, yet its published field is
    // filled: the name counts, not the place in the tree.
    EXPECT_EQ(menu->Items()->Items(0), form.Copy1);
    EXPECT_EQ(form.Copy1->Caption(), "&Copy");
    ASSERT_EQ(menu->Items()->Items(1)->Count(), 1);
    EXPECT_EQ(menu->Items()->Items(1)->Items(0)->Caption(), "Inner");
    EXPECT_EQ(form.PopupMenu(), menu);
    EXPECT_EQ(dynamic_cast<TControl*>(form.FindComponent("Memo1"))->PopupMenu(), menu);
    // A control without the property reports null; it does not take over the form's menu.
    EXPECT_EQ(dynamic_cast<TControl*>(form.FindComponent("Panel1"))->PopupMenu(), nullptr);
    ASSERT_TRUE(menu->OnPopup);
    menu->OnPopup(menu);
    // The one entry comes from the explicit call above, so reading the layout did not raise
    // OnPopup.
    EXPECT_EQ(form.Calls, std::vector<std::string>{"PopupMenu1Popup"});
}

TEST(HelperComponents, ActionsNestInTheirListAndClientsTakeWhatTheyHaveNotSetThemselves)
{
    THelperForm form(nullptr);
    // The clients come before ActionList1, so their Action references point forward. ToolButton2
    // sets its own Caption, Enabled and OnClick, while ToolButton1 and Save1 leave these to the
    // action.
    ReadComponentFromText(HelperLayout(R"(  object ToolBar1: TToolBar
    object ToolButton1: TToolButton
      Action = Action1
    end
    object ToolButton2: TToolButton
      Action = Action1
      Caption = 'Own'
      Enabled = False
      OnClick = ButtonClick
    end
  end
  object MainMenu1: TMainMenu
    object Save1: TMenuItem
      Action = Action1
    end
    object Check1: TMenuItem
      Checked = True
    end
  end
  object ActionList1: TActionList
    Left = 16
    Top = 40
    object Action1: TAction
      Caption = '&Save'
      Category = 'File'
      Hint = 'Save it'
      Checked = True
      AutoCheck = True
      ShortCut = 16467
      OnExecute = Action1Execute
    end
    object Action2: TAction
      Visible = False
    end
  end
)"),
                          &form, THelperForm::Published());
    auto* list = dynamic_cast<TActionList*>(form.FindComponent("ActionList1"));
    auto* action = dynamic_cast<TAction*>(form.FindComponent("Action1"));
    auto* button1 = dynamic_cast<TToolButton*>(form.FindComponent("ToolButton1"));
    auto* button2 = dynamic_cast<TToolButton*>(form.FindComponent("ToolButton2"));
    auto* save = dynamic_cast<TMenuItem*>(form.FindComponent("Save1"));
    ASSERT_TRUE(list && action && button1 && button2 && save);
    ASSERT_EQ(list->ActionCount(), 2);
    EXPECT_EQ(list->Actions(0), action);
    EXPECT_EQ(action->ActionList(), list);
    EXPECT_EQ(action->Category(), "File");
    EXPECT_TRUE(action->Checked() && action->AutoCheck());
    // An action nested in the list must also have left the loading state once the read is over.
    EXPECT_FALSE(list->Actions(1)->ComponentState() & csLoading);
    EXPECT_FALSE(dynamic_cast<TAction*>(list->Actions(1))->Visible());
    // Being listed and being owned are separate: the action belongs to the list's order, but the
    // form is its owner.
    EXPECT_EQ(action->Owner(), &form);

    EXPECT_EQ(button1->Action(), action);
    EXPECT_EQ(button1->Caption(), "&Save");
    EXPECT_EQ(button1->Hint(), "Save it");
    EXPECT_EQ(button2->Caption(), "Own") << "a caption the layout gives the client stays";
    EXPECT_FALSE(button2->Enabled());
    EXPECT_EQ(save->Caption(), "&Save");
    EXPECT_TRUE(save->Checked());
    // 16467 = 16384 + 83, where 83 is the code of S and 16384 stands for Ctrl. The layout gives
    // the number to the action alone; Save1 takes it over.
    EXPECT_EQ(action->ShortCut(), ShortCut('S', ssCtrl));
    EXPECT_EQ(save->ShortCut(), 16467) << "Ctrl+S";
    EXPECT_TRUE(dynamic_cast<TMenuItem*>(form.FindComponent("Check1"))->Checked());

    // The layout's own OnClick runs in place of the action; the others execute it.
    button2->SetEnabled(true);
    button1->Click();
    button2->Click();
    save->Click();
    // A click that goes through the action passes the action as sender, so the first and third
    // entries both read Action1, whichever client was clicked. ToolButton2 passes itself.
    EXPECT_EQ(form.Calls, (std::vector<std::string>{"Action1Execute Action1", "ButtonClick ToolButton2",
                                                    "Action1Execute Action1"}));
    // Checked starts True; ToolButton1 makes it False and Save1 makes it True again. Had
    // ToolButton2 executed the action too, a third flip would leave it False.
    EXPECT_TRUE(action->Checked()) << "AutoCheck flipped it twice";
}

TEST(HelperComponents, TheCommonDialogsTakeTheirProperties)
{
    THelperForm form(nullptr);
    // The dialogs are read but not opened. OnShow borrows PopupMenu1Popup, which shows that a
    // handler may serve events of different components when its parameters fit.
    ReadComponentFromText(HelperLayout(R"(  object OpenDialog1: TOpenDialog
    Left = 8
    Top = 80
    DefaultExt = 'txt'
    FileName = 'notes.txt'
    Filter = 'Text files|*.txt|All|*.*'
    FilterIndex = 2
    InitialDir = '/tmp'
    Options = [ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist, ofEnableSizing]
    Title = 'Open notes'
    OnShow = PopupMenu1Popup
  end
  object SaveDialog1: TSaveDialog
    Options = [ofOverwritePrompt]
  end
  object ColorDialog1: TColorDialog
    Color = clRed
  end
  object FontDialog1: TFontDialog
    Font.Name = 'Arial'
    Font.Style = [fsItalic]
  end
)"),
                          &form, THelperForm::Published());
    auto* open = dynamic_cast<TOpenDialog*>(form.FindComponent("OpenDialog1"));
    auto* save = dynamic_cast<TSaveDialog*>(form.FindComponent("SaveDialog1"));
    auto* color = dynamic_cast<TColorDialog*>(form.FindComponent("ColorDialog1"));
    auto* font = dynamic_cast<TFontDialog*>(form.FindComponent("FontDialog1"));
    ASSERT_TRUE(open && save && color && font);
    EXPECT_EQ(open->DefaultExt(), "txt");
    EXPECT_EQ(open->FileName(), "notes.txt");
    EXPECT_EQ(open->Filter(), "Text files|*.txt|All|*.*");
    EXPECT_EQ(open->FilterIndex(), 2);
    EXPECT_EQ(open->InitialDir(), "/tmp");
    EXPECT_EQ(open->Options(), ofHideReadOnly | ofAllowMultiSelect | ofFileMustExist | ofEnableSizing);
    EXPECT_EQ(open->Title(), "Open notes");
    EXPECT_TRUE(open->OnShow);
    // The set read replaces the options the dialog began with, so this one bit is all that
    // remains. The cast gives the enumerator the unsigned type of the mask.
    EXPECT_EQ(save->Options(), unsigned(ofOverwritePrompt));
    EXPECT_EQ(color->Color(), clRed);
    // The dotted names Font.Name and Font.Style reach through to the dialog's own font object.
    EXPECT_EQ(font->Font()->Name(), "Arial");
    EXPECT_EQ(font->Font()->Style(), unsigned(fsItalic));
}

// The message fragments must all occur in one error text, so a case can check the property and the
// refused value without fixing the words between them.
struct BadHelper {
    const char* name;
    std::string text;
    std::vector<std::string> message;
};

class HelperComponentErrors : public ::testing::TestWithParam<BadHelper> {};

TEST_P(HelperComponentErrors, NameTheFault)
{
    THelperForm form(nullptr);
    try {
        ReadComponentFromText(GetParam().text, &form, THelperForm::Published());
        FAIL() << "the layout was read";
    } catch (const EReadError& e) {
        for (const std::string& part : GetParam().message)
            EXPECT_NE(e.Message().find(part), std::string::npos) << e.Message();
    }
    // Components made before the fault must be gone again. In PopupMenuNamesAMainMenu both objects
    // are valid by themselves and the error lies in the reference between them, so there is
    // something to undo.
    EXPECT_EQ(form.ComponentCount(), 0) << "a failed read leaves nothing behind";
}

// ActionOnAMemo names an Action1 its layout lacks, yet the expected error is the unknown property,
// not the missing object. TimerWidth is refused although a timer takes Left and Top in the first
// test. In ShortCutOutOfRange, 70000 lies above 65535, the largest 16-bit number.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HelperComponentErrors,
    ::testing::Values(
        BadHelper{"NegativeInterval", HelperLayout("  object Timer1: TTimer\n    Interval = -5\n  end\n"),
                  {"property 'Interval' of Timer1 (TTimer)", "cannot take -5"}},
        BadHelper{"TimerWidth", HelperLayout("  object Timer1: TTimer\n    Width = 5\n  end\n"), {"'Width'"}},
        BadHelper{"PopupMenuNamesAMainMenu",
                  HelperLayout("  object Memo1: TMemo\n    PopupMenu = MainMenu1\n  end\n  object MainMenu1: TMainMenu\n  end\n"),
                  {"property 'PopupMenu' of Memo1 (TMemo) needs a TPopupMenu, but 'MainMenu1' is a TMainMenu"}},
        BadHelper{"ActionInAPanel",
                  HelperLayout("  object Panel1: TPanel\n    object Action1: TAction\n    end\n  end\n"),
                  {"action Action1 (TAction) is nested in Panel1 (TPanel); it belongs in an action list"}},
        BadHelper{"ActionNamesATimer",
                  HelperLayout("  object ToolBar1: TToolBar\n    object ToolButton1: TToolButton\n      Action = Timer1\n"
                         "    end\n  end\n  object Timer1: TTimer\n  end\n"),
                  {"property 'Action' of ToolButton1 (TToolButton) needs a TBasicAction, but 'Timer1' is a TTimer"}},
        BadHelper{"ActionOnAMemo", HelperLayout("  object Memo1: TMemo\n    Action = Action1\n  end\n"),
                  {"unknown property 'Action' of Memo1 (TMemo)"}},
        BadHelper{"UnknownOpenOption", HelperLayout("  object OpenDialog1: TOpenDialog\n    Options = [ofFoo]\n  end\n"),
                  {"property 'Options' of OpenDialog1 (TOpenDialog)", "ofFoo"}},
        BadHelper{"ShortCutOutOfRange", HelperLayout("  object ActionList1: TActionList\n    object Action1: TAction\n"
                                               "      ShortCut = 70000\n    end\n  end\n"),
                  {"property 'ShortCut' of Action1 (TAction) cannot take 70000"}},
        BadHelper{"ItemInAPanel",
                  HelperLayout("  object Panel1: TPanel\n    object N1: TMenuItem\n    end\n  end\n"),
                  {"menu item N1 (TMenuItem) is nested in Panel1 (TPanel)"}}),
    [](const ::testing::TestParamInfo<BadHelper>& param) { return std::string(param.param.name); });

} // namespace
