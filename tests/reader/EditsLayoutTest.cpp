// Labels and the edit family read from a layout as the class library writes
// them: every published property set, a label's FocusControl naming an edit
// further down, a labelled edit's EditLabel.* properties, a masked Text read
// through its EditMask, a spin edit's Value held to the limits written before
// it, events bound and not raised while the layout is read, and the faults a
// layout can have.

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Mask.h>
#include <Spin.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Target of the edits layout: a pointer for each of its six components, found by name, and two
// handlers that leave a trace in plain members. A test can therefore look at properties and at
// raised events on the same object.
class TEditsForm : public TForm {
public:
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TMaskEdit* MaskEdit1 = nullptr;
    TLabeledEdit* LabeledEdit1 = nullptr;
    TSpinEdit* SpinEdit1 = nullptr;
    // Counts OnChange calls. It has to be still 0 after reading and 1 after a single SetText.
    int changes = 0;
    std::string pressed;

    explicit TEditsForm(TComponent* owner) : TForm(owner) {}

    void Edit1Change(TObject*) { ++changes; }
    // The key comes by reference because a handler may replace it. This one only appends it to the
    // record and leaves it as it was.
    void Edit1KeyPress(TObject*, char& key) { pressed += key; }

    static const TPublished<TEditsForm>& Published()
    {
        // Made once, on first use, and shared by the tests. Each string must equal the name
        // written in the layout: an object's name for a field, the word after an On... property
        // for a method.
        static const TPublished<TEditsForm> table("TEditsForm", {
            Field<&TEditsForm::Label1>("Label1"),
            Field<&TEditsForm::Edit1>("Edit1"),
            Field<&TEditsForm::Edit2>("Edit2"),
            Field<&TEditsForm::MaskEdit1>("MaskEdit1"),
            Field<&TEditsForm::LabeledEdit1>("LabeledEdit1"),
            Field<&TEditsForm::SpinEdit1>("SpinEdit1"),
            Method<&TEditsForm::Edit1Change>("Edit1Change"),
            Method<&TEditsForm::Edit1KeyPress>("Edit1KeyPress"),
        });
        return table;
    }
};

// The order of properties matters in several places. CharCase stands before Text, MaxValue and
// MinValue before Value, EditMask before the masked Text, and Label1 names Edit1 before that
// object appears. Moving these lines changes what the test proves.
const char* const kEditsLayout = R"(object EditsForm: TEditsForm
  Left = 0
  Top = 0
  Caption = 'Edits'
  ClientHeight = 300
  ClientWidth = 400
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 31
    Height = 13
    Alignment = taRightJustify
    AutoSize = False
    Caption = '&Name:'
    FocusControl = Edit1
    Layout = tlCenter
    ShowAccelChar = True
    Transparent = True
    WordWrap = False
    Hint = 'Your name'
  end
  object Edit1: TEdit
    Left = 8
    Top = 24
    Width = 121
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    AutoSelect = False
    CharCase = ecUpperCase
    MaxLength = 10
    NumbersOnly = False
    PasswordChar = '*'
    ReadOnly = True
    TabOrder = 0
    Text = 'abc'
    OnChange = Edit1Change
    OnKeyPress = Edit1KeyPress
  end
  object Edit2: TEdit
    Left = 8
    Top = 56
    Width = 121
    Height = 21
    NumbersOnly = True
    PasswordChar = #42
    TabOrder = 1
  end
  object MaskEdit1: TMaskEdit
    Left = 8
    Top = 88
    Width = 120
    Height = 21
    EditMask = '!(999)000-0000;1;_'
    MaxLength = 13
    TabOrder = 2
    Text = '(415)555-1234'
  end
  object LabeledEdit1: TLabeledEdit
    Left = 100
    Top = 120
    Width = 121
    Height = 21
    EditLabel.Width = 44
    EditLabel.Height = 13
    EditLabel.Caption = 'Postcode'
    EditLabel.Font.Style = [fsBold]
    LabelPosition = lpLeft
    LabelSpacing = 6
    TabOrder = 3
    Text = 'AB1'
  end
  object SpinEdit1: TSpinEdit
    Left = 8
    Top = 152
    Width = 121
    Height = 22
    Cursor = crHandPoint
    EditorEnabled = False
    Increment = 2
    MaxValue = 20
    MinValue = 1
    TabOrder = 4
    Value = 50
  end
end
)";

TEST(EditsLayout, EveryPublishedPropertyIsRead)
{
    TEditsForm form(nullptr);
    ReadComponentFromText(kEditsLayout, &form, TEditsForm::Published());
    // These six checks are fatal because the pointers are dereferenced below; a null one would
    // crash the run instead of naming the component that was not read.
    ASSERT_NE(form.Label1, nullptr);
    ASSERT_NE(form.Edit1, nullptr);
    ASSERT_NE(form.Edit2, nullptr);
    ASSERT_NE(form.MaskEdit1, nullptr);
    ASSERT_NE(form.LabeledEdit1, nullptr);
    ASSERT_NE(form.SpinEdit1, nullptr);

    EXPECT_EQ(form.Label1->Caption(), "&Name:");
    EXPECT_EQ(form.Label1->FocusControl(), form.Edit1) << "a reference to an edit further down";
    EXPECT_EQ(form.Label1->Alignment(), taRightJustify);
    EXPECT_EQ(form.Label1->Layout(), tlCenter);
    EXPECT_TRUE(form.Label1->Transparent());
    EXPECT_EQ(form.Label1->Hint(), "Your name");
    EXPECT_FALSE(form.Label1->AutoSize());
    // Left, Top, Width, Height as written. The size comes before AutoSize = False in the text, so
    // the label must not be refitted in between either.
    EXPECT_EQ(form.Label1->BoundsRect(), Bounds(8, 8, 31, 13)) << "not sized to its caption";
    EXPECT_EQ(form.Label1->Parent(), &form);

    // The layout says 'abc'. ReadOnly = True also stands before Text, yet the text gets in: it
    // holds back the user's typing, not a value set by the reader.
    EXPECT_EQ(form.Edit1->Text(), "ABC") << "CharCase comes before Text";
    EXPECT_EQ(form.Edit1->MaxLength(), 10);
    EXPECT_EQ(form.Edit1->PasswordChar(), '*');
    EXPECT_TRUE(form.Edit1->ReadOnly());
    EXPECT_FALSE(form.Edit1->AutoSelect());
    EXPECT_EQ(form.Edit1->CharCase(), ecUpperCase);
    // Combining enumerators with | gives an integer, so the result is cast back to the set type
    // for the comparison.
    EXPECT_EQ(form.Edit1->Anchors(), static_cast<TAnchors>(akLeft | akTop | akRight)) << "a property every control has";
    // Character code 42 is '*', so the code form and the quoted form used for Edit1 must give the
    // same character.
    EXPECT_EQ(form.Edit2->PasswordChar(), '*') << "#42";
    EXPECT_TRUE(form.Edit2->NumbersOnly());
    EXPECT_EQ(form.Edit2->TabOrder(), 1);

    EXPECT_TRUE(form.MaskEdit1->IsMasked());
    // The 1 in the second field of the mask keeps literal characters in Text. That is why Text and
    // EditText agree here; with 0 the brackets and the dash would be left out of Text.
    EXPECT_EQ(form.MaskEdit1->Text(), "(415)555-1234");
    EXPECT_EQ(form.MaskEdit1->EditText(), "(415)555-1234");

    TBoundLabel* label = form.LabeledEdit1->EditLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "Postcode");
    EXPECT_EQ(label->Font()->Style(), static_cast<unsigned>(fsBold));
    EXPECT_EQ(form.LabeledEdit1->LabelPosition(), lpLeft);
    EXPECT_EQ(form.LabeledEdit1->LabelSpacing(), 6);
    EXPECT_EQ(form.LabeledEdit1->Text(), "AB1");
    // Once read, the label is fitted to its caption and lies left of the edit.
    EXPECT_EQ(label->Parent(), &form);
    // The label's parent is the form, so its position is in the same coordinates as the edit's.
    // 100 is the edit's Left and 6 the LabelSpacing: a label 40 wide would start at 54. The width
    // is asked for, not written as 44, because the label is fitted to its bold caption after
    // reading.
    EXPECT_EQ(label->Left() + label->Width() + 6, 100);
    // Centred on the edit, whose Top is 120 and Height 21. A label 13 high would lie at 120 + 8 /
    // 2 = 124.
    EXPECT_EQ(label->Top(), 120 + (21 - label->Height()) / 2);

    // The layout writes 50, and the limits 1 and 20 are already set when it arrives.
    EXPECT_EQ(form.SpinEdit1->Value(), 20) << "held to MaxValue, written before it";
    EXPECT_EQ(form.SpinEdit1->MinValue(), 1);
    EXPECT_EQ(form.SpinEdit1->Increment(), 2);
    EXPECT_FALSE(form.SpinEdit1->EditorEnabled());
    EXPECT_EQ(form.SpinEdit1->Cursor(), crHandPoint);
}

TEST(EditsLayout, EventsAreBoundAndNotRaisedWhileReading)
{
    TEditsForm form(nullptr);
    ReadComponentFromText(kEditsLayout, &form, TEditsForm::Published());
    EXPECT_EQ(form.changes, 0) << "Text set by the layout raises no OnChange";
    // The same property that was silent during reading now raises the event, which shows that the
    // handler was bound and the silence was not due to a missing link.
    form.Edit1->SetText("new");
    EXPECT_EQ(form.changes, 1);
    // A variable is needed since the key is passed by reference. The handler is expected to see
    // 'q' as pressed, although CharCase is ecUpperCase.
    char key = 'q';
    form.Edit1->DoKeyPress(key);
    EXPECT_EQ(form.pressed, "q");
}

TEST(EditsLayout, FaultsNameTheirPlace)
{
    // Each row is a property line, the line number the message must give and the word it must
    // quote. The rows cover a string too long for a single character, two identifiers that are not
    // known, and an unknown name behind a known prefix.
    const struct {
        const char* property;
        int line;
        const char* words;
    } cases[] = {
        {"PasswordChar = 'ab'", 3, "PasswordChar"},
        {"CharCase = ecTitleCase", 3, "ecTitleCase"},
        {"LabelPosition = lpTop", 3, "lpTop"},
        {"EditLabel.Nonsense = 1", 3, "Nonsense"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        const std::string layout = std::string("object EditsForm: TEditsForm\n  object LabeledEdit1: TLabeledEdit\n    ") +
                                   c.property + "\n  end\nend\n";
        TEditsForm form(nullptr);
        try {
            ReadComponentFromText(layout, &form, TEditsForm::Published());
            // Records the failure without leaving the test, so the remaining rows still run.
            // FAIL() would return here.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            const std::string message = e.Message();
            // Searching backward from position 0 can match only at the start, so 0 means that the
            // message begins with these words.
            EXPECT_EQ(message.rfind("Layout error at line " + std::to_string(c.line), 0), 0u) << message;
            EXPECT_NE(message.find(c.words), std::string::npos) << message;
        }
        // The faulty property stands inside LabeledEdit1, whose object line has been passed by
        // then. A failed read must still leave no component on the form.
        EXPECT_EQ(form.ComponentCount(), 0);
    }
}

} // namespace
