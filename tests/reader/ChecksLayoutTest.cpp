// Check boxes, radio buttons, group boxes, radio groups, bevels, shapes and
// paint boxes read from a layout: every published property reaches its
// setter (Brush.Color and Pen.Width through their objects), children nest
// in group boxes, a radio group's ItemIndex waits for its Items whatever
// their order, no OnClick is raised by the read, and a wrong identifier is
// an error at its line.

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads one layout that holds a control of each kind under test and compares the getters with what
// the layout wrote. The form's published table links the control names and the two handlers, and
// the handlers do no more than record their senders. That record shows both that reading raised no
// click and that later changes reach the handler in order. The fixture reads the layout anew for
// each test, while the error test builds short layouts of its own.
class TChecksForm : public TForm {
public:
    TCheckBox* CheckBox1 = nullptr;
    TCheckBox* CheckBox2 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TRadioGroup* RadioGroup2 = nullptr;
    TBevel* Bevel1 = nullptr;
    TShape* Shape1 = nullptr;
    TPaintBox* PaintBox1 = nullptr;

    explicit TChecksForm(TComponent* owner) : TForm(owner) {}

    void Clicked(TObject* sender) { clicks.push_back(sender); }
    void Painted(TObject* sender) { paints.push_back(sender); }

    static const TPublished<TChecksForm>& Published()
    {
        // Built once and shared by later reads. A handler named in the layout, such as Clicked, is
        // found through its string here.
        static const TPublished<TChecksForm> table("TChecksForm", {
            Field<&TChecksForm::CheckBox1>("CheckBox1"),
            Field<&TChecksForm::CheckBox2>("CheckBox2"),
            Field<&TChecksForm::GroupBox1>("GroupBox1"),
            Field<&TChecksForm::RadioButton1>("RadioButton1"),
            Field<&TChecksForm::RadioButton2>("RadioButton2"),
            Field<&TChecksForm::RadioGroup1>("RadioGroup1"),
            Field<&TChecksForm::RadioGroup2>("RadioGroup2"),
            Field<&TChecksForm::Bevel1>("Bevel1"),
            Field<&TChecksForm::Shape1>("Shape1"),
            Field<&TChecksForm::PaintBox1>("PaintBox1"),
            Method<&TChecksForm::Clicked>("Clicked"),
            Method<&TChecksForm::Painted>("Painted"),
        });
        return table;
    }

    // Senders in the order of their calls, so a test can check who raised the event as well as how
    // often.
    std::vector<TObject*> clicks;
    std::vector<TObject*> paints;
};

// The order of properties matters here. RadioGroup1 gives ItemIndex before its Items, RadioGroup2
// gives it after them and beyond their range, and the check boxes and radio buttons have OnClick
// last. RadioButton2 and CheckBox1 also leave out properties that their neighbours write, so
// defaults can be checked.
const char* const kChecksLayout = R"(object ChecksForm: TChecksForm
  Left = 0
  Top = 0
  Width = 480
  Height = 360
  Caption = 'Checks'
  object CheckBox1: TCheckBox
    Left = 8
    Top = 8
    Width = 120
    Height = 17
    Alignment = taLeftJustify
    AllowGrayed = True
    Anchors = [akLeft, akBottom]
    Cursor = crHandPoint
    Caption = '&Bold'
    State = cbGrayed
    TabOrder = 0
    OnClick = Clicked
  end
  object CheckBox2: TCheckBox
    Left = 8
    Top = 30
    Width = 120
    Height = 17
    Caption = 'Italic'
    Checked = True
    Font.Color = clRed
    ParentFont = False
    TabOrder = 1
    OnClick = Clicked
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 56
    Width = 185
    Height = 90
    Caption = '&Size'
    TabOrder = 2
    object RadioButton1: TRadioButton
      Left = 10
      Top = 20
      Width = 100
      Height = 17
      Alignment = taLeftJustify
      Caption = 'Small'
      TabOrder = 0
      OnClick = Clicked
    end
    object RadioButton2: TRadioButton
      Left = 10
      Top = 44
      Width = 100
      Height = 17
      Caption = 'Large'
      Checked = True
      TabOrder = 1
      OnClick = Clicked
    end
  end
  object RadioGroup1: TRadioGroup
    Left = 200
    Top = 8
    Width = 185
    Height = 105
    Caption = 'Colour'
    Columns = 2
    ItemIndex = 1
    Items.Strings = (
      'Red'
      'Green'
      'Blue')
    TabOrder = 3
    OnClick = Clicked
  end
  object RadioGroup2: TRadioGroup
    Left = 200
    Top = 120
    Width = 185
    Height = 80
    Caption = 'Items first'
    Items.Strings = (
      'One'
      'Two')
    ItemIndex = 5
    TabOrder = 4
  end
  object Bevel1: TBevel
    Left = 8
    Top = 160
    Width = 185
    Height = 2
    Cursor = crCross
    Shape = bsTopLine
    Style = bsRaised
  end
  object Shape1: TShape
    Left = 8
    Top = 170
    Width = 65
    Height = 40
    Brush.Color = clYellow
    Brush.Style = bsDiagCross
    Pen.Color = clBlue
    Pen.Style = psDash
    Pen.Width = 3
    Shape = stRoundSquare
  end
  object PaintBox1: TPaintBox
    Left = 80
    Top = 170
    Width = 100
    Height = 40
    Color = clAqua
    OnPaint = Painted
  end
end
)";

class ChecksLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form has no owner, so TearDown deletes it. The pointer is set before the read
        // starts, so the form is released even when the read throws.
        form = new TChecksForm(nullptr);
        ReadComponentFromText(std::string(kChecksLayout), form, TChecksForm::Published());
    }
    void TearDown() override { delete form; }

    TChecksForm* form = nullptr;
};

} // namespace

TEST_F(ChecksLayout, EveryPropertyReachesItsControl)
{
    ASSERT_NE(form->CheckBox1, nullptr);
    EXPECT_EQ(form->CheckBox1->Alignment(), taLeftJustify);
    EXPECT_TRUE(form->CheckBox1->AllowGrayed());
    EXPECT_EQ(form->CheckBox1->Caption(), "&Bold");
    EXPECT_EQ(form->CheckBox1->State(), cbGrayed);
    // The layout does not write TabStop; this is the control's default.
    EXPECT_TRUE(form->CheckBox1->TabStop());
    // What every control publishes reaches these too.
    EXPECT_EQ(form->CheckBox1->Anchors(), TAnchors{akLeft | akBottom});
    EXPECT_EQ(form->CheckBox1->Cursor(), crHandPoint);
    EXPECT_EQ(form->Bevel1->Cursor(), crCross);
    EXPECT_TRUE(form->CheckBox2->Checked());
    // The colour is the box's own: the layout also sets ParentFont to False, so the form's font
    // does not apply.
    EXPECT_EQ(form->CheckBox2->Font()->Color(), clRed);

    // Nesting in the layout decides the parent, yet the nested buttons still fill the form's
    // published fields.
    EXPECT_EQ(form->RadioButton1->Parent(), form->GroupBox1);
    EXPECT_EQ(form->RadioButton2->Parent(), form->GroupBox1);
    EXPECT_EQ(form->GroupBox1->Caption(), "&Size");
    EXPECT_FALSE(form->RadioButton1->Checked());
    EXPECT_EQ(form->RadioButton1->Alignment(), taLeftJustify);
    // RadioButton2 writes no Alignment, so the default shows; the value read for RadioButton1 has
    // not spread to it.
    EXPECT_EQ(form->RadioButton2->Alignment(), taRightJustify);
    EXPECT_TRUE(form->RadioButton2->Checked());

    TRadioGroup* colours = form->RadioGroup1;
    EXPECT_EQ(colours->Columns(), 2);
    // Fatal on a mismatch, because index 2 is used below.
    ASSERT_EQ(colours->Items()->Count(), 3);
    EXPECT_EQ(colours->Items()->Strings(2), "Blue");
    ASSERT_EQ(colours->ButtonCount(), 3);
    // The index 1 was read while the group had no items, so it had to be kept until the three
    // strings were there.
    EXPECT_EQ(colours->ItemIndex(), 1);
    EXPECT_TRUE(colours->Buttons(1)->Checked());
    EXPECT_FALSE(colours->Buttons(0)->Checked());
    EXPECT_EQ(colours->Buttons(2)->Caption(), "Blue");
    // Two columns: the third item heads the second.
    EXPECT_GT(colours->Buttons(2)->Left(), colours->Buttons(0)->Left());
    // The buttons are the group's, not the form's components.
    EXPECT_EQ(colours->Buttons(0)->Owner(), colours);
    EXPECT_EQ(form->FindComponent("RadioGroup1"), colours);
    // An index given after the items, and out of their range, is held to it.
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 1);
    EXPECT_TRUE(form->RadioGroup2->Buttons(1)->Checked());

    EXPECT_EQ(form->Bevel1->Shape(), bsTopLine);
    EXPECT_EQ(form->Bevel1->Style(), bsRaised);
    EXPECT_EQ(form->Shape1->Shape(), stRoundSquare);
    EXPECT_EQ(form->Shape1->Brush()->Color(), clYellow);
    EXPECT_EQ(form->Shape1->Brush()->Style(), bsDiagCross);
    EXPECT_EQ(form->Shape1->Pen()->Color(), clBlue);
    EXPECT_EQ(form->Shape1->Pen()->Style(), psDash);
    EXPECT_EQ(form->Shape1->Pen()->Width(), 3);
    EXPECT_EQ(form->PaintBox1->Color(), clAqua);
    // An event converts to true when a handler is bound; nothing has been painted at this point.
    EXPECT_TRUE(form->PaintBox1->OnPaint);
}

TEST_F(ChecksLayout, TheReadRaisesNoClickAndTheHandlersAreBound)
{
    // Checked and State come before OnClick, ItemIndex is applied in Loaded.
    EXPECT_TRUE(form->clicks.empty());
    // Each of the three calls changes a value: CheckBox2 was checked, RadioGroup1 stood at 1 and
    // RadioButton1 was off. A call that changed nothing could not show that the handler is bound.
    form->CheckBox2->SetChecked(false);
    form->RadioGroup1->SetItemIndex(0);
    form->RadioButton1->SetChecked(true);
    // Three entries exactly. The radio group reports itself, not its inner button, and
    // RadioButton2 raises no click when its neighbour switches it off.
    EXPECT_EQ(form->clicks, (std::vector<TObject*>{form->CheckBox2, form->RadioGroup1, form->RadioButton1}));
    EXPECT_FALSE(form->RadioButton2->Checked());
}

TEST(ChecksLayoutErrors, AnUnknownIdentifierIsAnErrorAtItsLine)
{
    const struct {
        // Holds the object's header line as well as the property name, so the property falls on
        // the line after the header.
        const char* property;
        const char* value;
    } cases[] = {
        {"object C: TCheckBox\n    State", "cbMaybe"},
        {"object B: TBevel\n    Shape", "bsCircle"},
        {"object S: TShape\n    Pen.Style", "psWavy"},
        {"object S: TShape\n    Brush.Style", "bsDotted"},
        {"object C: TCheckBox\n    Alignment", "taCenter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text =
            std::string("object ChecksForm: TChecksForm\n  ") + c.property + " = " + c.value + "\n  end\nend\n";
        // Built inside the loop, so whatever a failed read leaves on the form goes away with it.
        TChecksForm form(nullptr);
        try {
            ReadComponentFromText(text, &form, TChecksForm::Published());
            ADD_FAILURE() << "read without an error";
        } catch (const EReadError& e) {
            // The line is checked as a number, and the text must also name the identifier that was
            // refused. taCenter is a known alignment elsewhere, but a check box takes left or
            // right only.
            EXPECT_EQ(e.Line(), 3) << e.Message();
            EXPECT_NE(e.Message().find(c.value), std::string::npos) << e.Message();
        }
    }
}
