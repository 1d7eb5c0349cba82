// The track bar, the up-down, the progress bar and the date and time picker
// read from a layout: their properties, the up-down's associate and events
// bound to the form's methods, and the errors a bad value gives.

#include <ComCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <StdCtrls.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Target form for the layouts below. The reader fills the control pointers and binds the handlers
// through the names in Published(). The handlers write to Calls, so one list shows which events
// ran and in what order.
class TGaugesForm : public TForm {
public:
    TTrackBar* TrackBar1 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TStaticText* Copies = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TDateTimePicker* Due = nullptr;

    explicit TGaugesForm(TComponent* owner) : TForm(owner) {}

    void TrackBar1Change(TObject*) { Calls.push_back("track " + std::to_string(TrackBar1->Position())); }
    void UpDown1Click(TObject*, TUDBtnType button) { Calls.push_back(button == btNext ? "next" : "prev"); }
    void UpDown1Changing(TObject*, bool& allow)
    {
        // Runs before the position moves: at 2 the step to 3 is allowed, at 3 the next one is
        // refused.
        Calls.push_back("changing");
        allow = UpDown1->Position() < 3;
    }
    void DueChange(TObject*) { Calls.push_back("due"); }

    static const TPublished<TGaugesForm>& Published()
    {
        // Built on the first call and shared by later ones. The quoted names are what a layout
        // uses for its objects and handlers, so a new control field or handler needs an entry here
        // to be reached by name.
        static const TPublished<TGaugesForm> table("TGaugesForm", {
            Field<&TGaugesForm::TrackBar1>("TrackBar1"),
            Field<&TGaugesForm::UpDown1>("UpDown1"),
            Field<&TGaugesForm::Copies>("Copies"),
            Field<&TGaugesForm::ProgressBar1>("ProgressBar1"),
            Field<&TGaugesForm::Due>("Due"),
            Method<&TGaugesForm::TrackBar1Change>("TrackBar1Change"),
            Method<&TGaugesForm::UpDown1Click>("UpDown1Click"),
            Method<&TGaugesForm::UpDown1Changing>("UpDown1Changing"),
            Method<&TGaugesForm::DueChange>("DueChange"),
        });
        return table;
    }

    std::vector<std::string> Calls;
};

std::string GaugesLayout(const std::string& body)
{
    // The body must end with a line break, or its last end would run into the end that closes the
    // root.
    return "object Form1: TGaugesForm\n  ClientWidth = 400\n  ClientHeight = 300\n" + body + "end\n";
}

const char* const kGauges = R"(  object TrackBar1: TTrackBar
    Left = 8
    Top = 8
    Width = 45
    Height = 150
    Max = 20
    Orientation = trVertical
    Frequency = 5
    LineSize = 2
    PageSize = 4
    Position = 6
    TickMarks = tmBoth
    TickStyle = tsManual
    TabOrder = 0
    OnChange = TrackBar1Change
  end
  object Copies: TStaticText
    Left = 80
    Top = 8
    Width = 48
    Height = 21
    AutoSize = False
    Caption = '2'
  end
  object UpDown1: TUpDown
    Left = 128
    Top = 8
    Width = 16
    Height = 21
    Associate = Copies
    Min = 1
    Max = 5000
    Position = 2
    Increment = 1
    Wrap = True
    ArrowKeys = False
    AlignButton = udRight
    Orientation = udVertical
    TabOrder = 1
    OnChanging = UpDown1Changing
    OnClick = UpDown1Click
  end
  object ProgressBar1: TProgressBar
    Left = 8
    Top = 180
    Width = 200
    Height = 17
    Min = 10
    Max = 60
    Position = 35
    Step = 5
    Smooth = True
    State = pbsPaused
    Style = pbstNormal
    Orientation = pbHorizontal
    TabOrder = 2
  end
  object Due: TDateTimePicker
    Left = 8
    Top = 220
    Width = 186
    Height = 21
    Date = 45356.000000000000000000
    Time = 0.604166666666666700
    MinDate = 45292.000000000000000000
    Format = 'dd/MM/yyyy'
    DateFormat = dfLong
    Kind = dtkDate
    ShowCheckbox = True
    Checked = False
    TabOrder = 3
    OnChange = DueChange
  end
)";

} // namespace

TEST(GaugesLayout, EachControlTakesItsPropertiesAndEvents)
{
    TGaugesForm form(nullptr);
    ReadComponentFromText(GaugesLayout(kGauges), &form, TGaugesForm::Published());

    ASSERT_NE(form.TrackBar1, nullptr);
    // The layout gives Width and Height before Orientation, so turning the bar to vertical
    // afterwards must not swap 45 and 150.
    EXPECT_EQ(form.TrackBar1->BoundsRect(), Bounds(8, 8, 45, 150)) << "the size read stays, orientation or not";
    EXPECT_EQ(form.TrackBar1->Orientation(), trVertical);
    EXPECT_EQ(form.TrackBar1->Max(), 20);
    EXPECT_EQ(form.TrackBar1->Position(), 6);
    EXPECT_EQ(form.TrackBar1->Frequency(), 5);
    EXPECT_EQ(form.TrackBar1->LineSize(), 2);
    EXPECT_EQ(form.TrackBar1->PageSize(), 4);
    EXPECT_EQ(form.TrackBar1->TickMarks(), tmBoth);
    EXPECT_EQ(form.TrackBar1->TickStyle(), tsManual);
    form.TrackBar1->SetPosition(9);

    ASSERT_NE(form.UpDown1, nullptr);
    EXPECT_EQ(form.UpDown1->Associate(), form.Copies);
    // Associate and AlignButton tie the button to the right side of Copies, but the bounds read
    // must win. They already touch: 80 + 48 = 128.
    EXPECT_EQ(form.UpDown1->BoundsRect(), Bounds(128, 8, 16, 21)) << "the layout keeps both where they are";
    EXPECT_EQ(form.Copies->BoundsRect(), Bounds(80, 8, 48, 21));
    EXPECT_EQ(form.UpDown1->Min(), 1);
    EXPECT_EQ(form.UpDown1->Max(), 5000);
    EXPECT_EQ(form.UpDown1->Position(), 2);
    EXPECT_TRUE(form.UpDown1->Wrap());
    EXPECT_FALSE(form.UpDown1->ArrowKeys());
    EXPECT_EQ(form.Copies->Caption(), "2");
    // Position is 2 here. The first step reaches 3 and the caption of Copies follows; the second
    // asks OnChanging and goes no further.
    form.UpDown1->Step(btNext);
    form.UpDown1->Step(btNext);
    EXPECT_EQ(form.UpDown1->Position(), 3) << "the form's OnChanging refuses from 3 on";
    EXPECT_EQ(form.Copies->Caption(), "3");

    ASSERT_NE(form.ProgressBar1, nullptr);
    EXPECT_EQ(form.ProgressBar1->Min(), 10);
    EXPECT_EQ(form.ProgressBar1->Max(), 60);
    EXPECT_EQ(form.ProgressBar1->Position(), 35);
    EXPECT_EQ(form.ProgressBar1->Step(), 5);
    EXPECT_TRUE(form.ProgressBar1->Smooth());
    EXPECT_EQ(form.ProgressBar1->State(), pbsPaused);

    ASSERT_NE(form.Due, nullptr);
    // Dates count days from 30 December 1899. 45292 is 1 January 2024, and 45356 is 64 days later
    // (31 + 29 + 4), which is 5 March.
    EXPECT_EQ(form.Due->Date(), EncodeDate(2024, 3, 5));
    // Time is a fraction of a day: 14.5 / 24 = 0.604166... The tolerance of 1e-9 day is under a
    // tenth of a millisecond.
    EXPECT_NEAR(form.Due->Time(), EncodeTime(14, 30, 0, 0), 1e-9);
    EXPECT_EQ(form.Due->MinDate(), EncodeDate(2024, 1, 1));
    EXPECT_EQ(form.Due->Format(), "dd/MM/yyyy");
    EXPECT_EQ(form.Due->DateFormat(), dfLong);
    EXPECT_TRUE(form.Due->ShowCheckbox());
    EXPECT_FALSE(form.Due->Checked());
    EXPECT_TRUE(form.Due->OnChange) << "OnChange is bound";

    // No entry for track 6 and none for due: setting the values while loading raised no OnChange.
    // The single next shows that the refused step did not reach OnClick.
    EXPECT_EQ(form.Calls, (std::vector<std::string>{"track 9", "changing", "next", "changing"}));
}

// One faulty layout with a fragment of the error it must give. The name becomes part of the test's
// name, so it must be unique in the table and made of letters and digits.
struct GaugeBadCase {
    const char* name;
    std::string text;
    std::string message;
};

class GaugesLayoutErrors : public ::testing::TestWithParam<GaugeBadCase> {};

TEST_P(GaugesLayoutErrors, AreReportedWithTheProperty)
{
    TGaugesForm form(nullptr);
    // Catching the base Exception leaves the kind of error open; the test pins down just a part of
    // its message.
    try {
        ReadComponentFromText(GetParam().text, &form, TGaugesForm::Published());
        ADD_FAILURE() << "read without an error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(GetParam().message), std::string::npos) << e.Message();
    }
}

// DateBeforeTheMinimum asks for 45000, which is 292 days before its MinDate of 45292. In
// UpDownClickOfTheWrongShape the method exists, but DueChange takes no TUDBtnType as a click
// handler must, so the name is found and the binding still refused.
INSTANTIATE_TEST_SUITE_P(
    Table, GaugesLayoutErrors,
    ::testing::Values(
        GaugeBadCase{"UnknownTickStyle", GaugesLayout("  object TrackBar1: TTrackBar\n    TickStyle = tsSome\n  end\n"),
                     "tsSome"},
        GaugeBadCase{"DateAsText", GaugesLayout("  object Due: TDateTimePicker\n    Date = 'today'\n  end\n"),
                     "expects a number"},
        GaugeBadCase{"DateBeforeTheMinimum",
                     GaugesLayout("  object Due: TDateTimePicker\n    MinDate = 45292\n    Date = 45000\n  end\n"),
                     "before the minimum"},
        GaugeBadCase{"ProgressMaxBelowMin",
                     GaugesLayout("  object ProgressBar1: TProgressBar\n    Min = 50\n    Max = 10\n  end\n"), "below Min"},
        GaugeBadCase{"UpDownClickOfTheWrongShape",
                     GaugesLayout("  object UpDown1: TUpDown\n    OnClick = DueChange\n  end\n"), "fit the event"}),
    [](const auto& param) { return std::string(param.param.name); });
