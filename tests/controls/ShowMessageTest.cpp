// ShowMessage: a modal box with the text exactly as given, the application
// title as caption, no icon and one OK button, centred on the screen.

#include "ApplicationTesting.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <filesystem>

namespace {

struct TextCase {
    // Used as the suffix of the generated test's name.
    const char* name;
    // UTF-8 bytes; the check against the label relies on toStdString giving UTF-8 back.
    std::string text;
};

class ShowMessageTest : public AppTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ShowMessageTest, ShowsTheTextAsGivenWithTheTitleAsCaption)
{
    const std::string& text = GetParam().text;
    // Must be in place before ShowMessage, which does not return until the box is closed.
    ModalBoxRecorder recorder;
    QString labelText;
    // Starts as a value the test does not expect, so a callback that never ran or stopped early
    // fails the format check, even for the empty text.
    Qt::TextFormat labelFormat = Qt::AutoText;
    recorder.onBox = [&](const TModalBoxInfo&) {
        // What the box's label holds is what a person reads.
        QWidget* box = QApplication::activeModalWidget();
        // An ASSERT in a lambda leaves only the lambda; the test goes on, and the checks after
        // ShowMessage run regardless.
        ASSERT_NE(box, nullptr);
        // The object name QMessageBox gives to the label with its main text.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        labelText = label->text();
        labelFormat = label->textFormat();
    };

    ShowMessage(text);

    ASSERT_EQ(recorder.boxes.size(), 1u);
    const TModalBoxInfo& box = recorder.boxes[0];
    EXPECT_EQ(box.Caption, Application->Title());
    EXPECT_EQ(box.Text, text);
    EXPECT_EQ(labelText.toStdString(), text);
    // With Qt's automatic format the markup case would lose its tags and appear in bold. Plain
    // text also keeps runs of blanks and line breaks.
    EXPECT_EQ(labelFormat, Qt::PlainText);
    EXPECT_EQ(box.Icon, TModalBoxIcon::None);
    EXPECT_EQ(box.Buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(box.Modal);
    EXPECT_EQ(ModalBoxDepth(), 0) << "ShowMessage returned with its box still up";
}

// Each row is a way of altering text on its way to the screen: trimming, joining lines, wrong
// encoding, or reading it as markup.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShowMessageTest,
    ::testing::Values(
        TextCase{"OneLine", "Hello"}, TextCase{"Empty", ""},
        TextCase{"AboutMessage", "Lumivex.alphaBlending Demo on Win2K/XP/2003 \n          by Someone \n       Made in "
                                 "Taiwan.\n Email: someone@example.com"},
        TextCase{"TrailingBlanksAndBlankLine", "first  \n\n   third   "},
        TextCase{"Chinese", "\xE9\x97\x9C\xE6\x96\xBC\xE4\xBD\x9C\xE8\x80\x85 \xE8\xAA\xAA\xE6\x98\x8E"},
        TextCase{"MarkupStaysText", "<b>not bold</b> & <i>x</i>"}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

// Left edge of the first inked pixel in a label rendered on white.
int FirstInkedColumn(QLabel& label)
{
    // Converted to a known format so that the pixels can be compared whatever the screen's own
    // format is.
    QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Columns are the outer loop, so the first dark pixel found is in the leftmost inked column,
    // at whatever height it lies.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    // No ink at all, which callers must tell apart from column 0.
    return -1;
}

// The message box itself: where it stands, its caption, what closing it does.
using MessageBoxTest = AppTest;

TEST_F(MessageBoxTest, LeadingBlanksOfAMessageShiftItsText)
{
    ModalBoxRecorder recorder;
    std::vector<int> inkStart;
    recorder.onBox = [&](const TModalBoxInfo&) {
        auto* label = QApplication::activeModalWidget()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // Black on white is forced because FirstInkedColumn takes anything darker than mid-grey as
        // ink; a dark desktop's background would count from column 0. The automatic fill makes the
        // label paint that white itself.
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        inkStart.push_back(FirstInkedColumn(*label));
    };

    ShowMessage("Made in Taiwan.");
    ShowMessage("       Made in Taiwan.");

    ASSERT_EQ(inkStart.size(), 2u);
    // Rules out the -1 of an empty picture, against which almost any second value would pass.
    ASSERT_GE(inkStart[0], 0);
    // Seven blanks are wider than two pixels in any font.
    EXPECT_GT(inkStart[1], inkStart[0] + 2) << "leading blanks were dropped";
}

TEST_F(MessageBoxTest, AMessageBoxIsCentredOnTheScreen)
{
    ModalBoxRecorder recorder;
    ShowMessage("Centred\non the screen");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    const TModalBoxInfo& box = recorder.boxes[0];
    // An unfilled rectangle has zero edges and could pass for centred, so both widths must be real
    // first.
    ASSERT_GT(box.Bounds.Width(), 0);
    ASSERT_GT(box.Screen.Width(), 0);
    // Left plus right is twice the centre, which avoids halving odd sums. The limit of 8 therefore
    // allows the centres to be 4 pixels apart.
    int dx = (box.Bounds.Left + box.Bounds.Right) - (box.Screen.Left + box.Screen.Right);
    int dy = (box.Bounds.Top + box.Bounds.Bottom) - (box.Screen.Top + box.Screen.Bottom);
    // Doubled coordinates: a few pixels of rounding and frame either way.
    EXPECT_LE(std::abs(dx), 8);
    EXPECT_LE(std::abs(dy), 8);
}

TEST_F(MessageBoxTest, TheCaptionFollowsTheApplicationTitle)
{
    ModalBoxRecorder recorder;
    // Changed after the application object exists, so a caption remembered at start-up would fail.
    Application->SetTitle("Another title");
    ShowMessage("x");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].Caption, "Another title");
}

TEST_F(ToolkitTest, WithoutAnApplicationObjectTheCaptionIsTheExecutableName)
{
    ASSERT_EQ(Application, nullptr);
    ModalBoxRecorder recorder;
    ShowMessage("x");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // On Linux this link leads to the running program; stem drops the directory and the last
    // extension.
    EXPECT_EQ(recorder.boxes[0].Caption, std::filesystem::read_symlink("/proc/self/exe").stem().string());
}

TEST_F(MessageBoxTest, ClosingAMessageBoxDoesNotActivateTheFormAgain)
{
    auto* form = new TForm(Application);
    int activations = 0;
    struct Counter {
        int* count;
        void Activate(TObject*) { ++*count; }
    } counter{&activations};
    form->OnActivate = TNotifyEvent::Bind<&Counter::Activate>(&counter);
    ASSERT_TRUE(ShowAndWait(form));
    ProcessEvents();
    // Showing the form activates it once. That must have happened before the first box, or it
    // would be mistaken for an activation caused by closing one.
    ASSERT_EQ(activations, 1);

    ModalBoxRecorder recorder;
    ShowMessage("About");
    // Activation changes may arrive only after ShowMessage has returned; handling the events lets
    // a wrong one be counted.
    ProcessEvents();
    ShowMessage("About, again");
    ProcessEvents();

    EXPECT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(TForm::ActiveForm(), form);
}

TEST_F(MessageBoxTest, CloseModalBoxPressesOkOfTheInnermostBox)
{
    EXPECT_FALSE(CloseModalBox()) << "no box is up";
    ModalBoxRecorder recorder;
    // The recorder would otherwise close each box itself, leaving nothing for CloseModalBox to do.
    recorder.closeBoxes = false;
    std::vector<std::pair<std::string, int>> seen;
    recorder.onBox = [&](const TModalBoxInfo& info) {
        seen.emplace_back(info.Text, ModalBoxDepth());
        // ShowMessage runs inside the outer box's callback and so enters this same callback again
        // for "inner", at depth 2. It returns once the inner box is closed, and the call below
        // then reaches the outer one.
        if (info.Text == "outer")
            ShowMessage("inner");
        // Inner first, then the outer one once the inner has returned.
        EXPECT_TRUE(CloseModalBox());
    };

    ShowMessage("outer");

    // Each entry is noted before anything is closed, so the outer box comes first with depth 1.
    std::vector<std::pair<std::string, int>> expected{{"outer", 1}, {"inner", 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ModalBoxDepth(), 0);
    EXPECT_FALSE(CloseModalBox());
}

} // namespace
