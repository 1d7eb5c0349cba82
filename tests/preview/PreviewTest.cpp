// lvex-preview run as a user runs it: layout files and command lines, checked
// by exit status, by the lines it prints and by the pixels of its screenshots.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs the previewer in dir with the arguments, without any display: what it
// shows can only go to a screenshot.
Outcome Preview(const QString& dir, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"})
        environment.remove(QString::fromLatin1(name));
    // A runtime folder of its own, so that the toolkit has nothing to warn about on a machine
    // without a session.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir);
    program.start(QStringLiteral(LVEX_PREVIEW), arguments);
    Outcome run;
    if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
        run.err = QStringLiteral("(the previewer did not end)");
        return run;
    }
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

QString Layouts() { return QStringLiteral(LVEX_PREVIEW_LAYOUTS); }

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A form with one panel in a plain colour and a picture-less image beside it.
const char* const kPanelForm = R"(object PanelForm: TForm
  Left = 0
  Top = 0
  ClientWidth = 200
  ClientHeight = 150
  Color = clWhite
  object Panel1: TPanel
    Left = 20
    Top = 30
    Width = 120
    Height = 90
    BevelOuter = bvNone
    Color = $00C08040
    ParentBackground = False
  end
  object Image1: TImage
    Left = 150
    Top = 10
    Width = 40
    Height = 40
  end
end
)";

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(WriteFile(dir.filePath("Panel.dfm"), kPanelForm));
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(QColor(220, 30, 10));
        ASSERT_TRUE(red.save(dir.filePath("red.png")));
        ASSERT_TRUE(red.save(dir.filePath("red.bmp")));
        ASSERT_TRUE(red.save(dir.filePath("red.jpg"), "JPEG", 100));
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

// A command line, and what the previewer must answer.
struct CommandLine {
    const char* name;
    QStringList arguments;
    int status;
    // Each must appear in the output named (stdout for status 0, else stderr).
    QStringList says;
};

void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

class CommandLines : public PreviewTest, public ::testing::WithParamInterface<CommandLine> {};

TEST_P(CommandLines, EndWithTheirStatusAndSayWhy)
{
    const CommandLine& c = GetParam();
    const Outcome run = Preview(dir.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << "stdout:\n" << run.out.toStdString() << "stderr:\n" << run.err.toStdString();
    const QString& text = c.status == 0 ? run.out : run.err;
    for (const QString& part : c.says)
        EXPECT_TRUE(text.contains(part)) << "expected '" << part.toStdString() << "' in:\n" << text.toStdString();
    if (c.status == 2) {
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: lvex-preview"))) << run.err.toStdString();
    }
    if (c.status == 1) {
        // One line that says what went wrong, no usage.
        EXPECT_EQ(run.err.trimmed().count(u'\n'), 0) << run.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Preview, CommandLines,
    ::testing::Values(
        CommandLine{"NoLayout", {}, 2, {"no layout file named"}},
        CommandLine{"UnknownOption", {"--bogus", "Panel.dfm"}, 2, {"unknown option '--bogus'"}},
        CommandLine{"TwoLayouts", {"Panel.dfm", "Other.dfm"}, 2, {"one layout file only"}},
        CommandLine{"OptionWithoutValue", {"Panel.dfm", "--screenshot"}, 2, {"--screenshot needs a value"}},
        CommandLine{"BlendWithoutPicture", {"--blend", "Panel1", "Panel.dfm"}, 2, {"NAME=PICTURE[@LEVEL]"}},
        CommandLine{"LevelOutOfRange", {"--blend", "Panel1=red.png@256", "Panel.dfm"}, 2, {"from 0 to 255"}},
        CommandLine{"BlendNamesNoComponent",
                    {"--blend", "Memo9=red.png", "--screenshot", "out.png", "Panel.dfm"}, 2,
                    {"no component named Memo9"}},
        CommandLine{"BlendNamesAGraphicControl",
                    {"--blend", "Image1=red.png", "--screenshot", "out.png", "Panel.dfm"}, 2,
                    {"Image1 (TImage) is not a windowed control"}},
        CommandLine{"BlendNamesTheSameControlTwice",
                    {"--blend", "Panel1=red.png", "--blend", "Panel1=red.bmp", "Panel.dfm"}, 2, {"twice"}},
        CommandLine{"LayoutMissing", {"--list", "Missing.dfm"}, 1, {"Missing.dfm: cannot open the layout"}},
        CommandLine{"PictureMissing", {"--blend", "Panel1=none.png", "--screenshot", "out.png", "Panel.dfm"}, 1,
                    {"none.png: cannot open the picture"}},
        CommandLine{"PictureNotAPicture", {"--blend", "Panel1=Panel.dfm", "--screenshot", "out.png", "Panel.dfm"},
                    1, {"Panel.dfm: not a picture"}},
        CommandLine{"ScreenshotUnwritable", {"--screenshot", "no/such/folder/out.png", "Panel.dfm"}, 1,
                    {"no/such/folder/out.png"}},
        CommandLine{"NoDisplayToShowOn", {"Panel.dfm"}, 1, {"no display to show the form on"}},
        CommandLine{"ListNeedsNoDisplay", {"--list", "Panel.dfm"}, 0,
                    {"PanelForm: TForm", "  Panel1: TPanel (20, 30, 120 x 90) windowed",
                     "  Image1: TImage (150, 10, 40 x 40) not windowed"}}),
    [](const ::testing::TestParamInfo<CommandLine>& param) { return std::string(param.param.name); });

// The layout's own colours: what the panel shows with no overlay, read from a
// screenshot, and the picture's red.
TEST_F(PreviewTest, AnOverlayIsBlendedAsTheArithmeticSaysAtEveryLevel)
{
    const QRect panel(20, 30, 120, 90);
    const Outcome plain = Preview(dir.path(), {"--screenshot", "plain.png", "Panel.dfm"});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    const QImage below(Path("plain.png"));
    ASSERT_FALSE(below.isNull());
    // The client area, at least as large as the layout asks (the frame the platform draws decides
    // the rest).
    ASSERT_GE(below.width(), 200);
    ASSERT_GE(below.height(), 150);
    const QColor picture(220, 30, 10);

    for (const char* picturesFile : {"red.png", "red.bmp"}) {
        for (int level : {0, 40, 128, 200, 255}) {
            SCOPED_TRACE(std::string(picturesFile) + " at level " + std::to_string(level));
            const QString blend = QStringLiteral("Panel1=%1@%2").arg(QString::fromLatin1(picturesFile)).arg(level);
            const Outcome run = Preview(dir.path(), {"--blend", blend, "--screenshot", "shot.png", "Panel.dfm"});
            ASSERT_EQ(run.status, 0) << run.err.toStdString();
            const QImage shot(Path("shot.png"));
            ASSERT_EQ(shot.size(), below.size());
            const int alpha = 255 - level;
            int worst = 0;
            for (int y = panel.top() + 1; y < panel.bottom(); ++y)
                for (int x = panel.left() + 1; x < panel.right(); ++x) {
                    const QColor b = below.pixelColor(x, y);
                    const QColor s = shot.pixelColor(x, y);
                    auto expected = [&](int p, int c) { return (alpha * p + (255 - alpha) * c + 127) / 255; };
                    worst = std::max({worst, std::abs(s.red() - expected(picture.red(), b.red())),
                                      std::abs(s.green() - expected(picture.green(), b.green())),
                                      std::abs(s.blue() - expected(picture.blue(), b.blue()))});
                }
            EXPECT_LE(worst, 2) << "the overlay is not (alpha * picture + (255 - alpha) * control) / 255";
            // Outside the panel nothing changes.
            for (QPoint p : {QPoint(5, 5), QPoint(panel.right() + 3, panel.center().y()),
                             QPoint(panel.center().x(), panel.bottom() + 3)})
                EXPECT_EQ(shot.pixel(p), below.pixel(p)) << "at " << p.x() << "," << p.y();
        }
    }
}

} // namespace

namespace {

// Every layout of the real-world table opens in the tool mode and shows: the
// previewer renders it, and each line it reports names the file, a line and a
// column.
TEST_F(PreviewTest, EveryLayoutOfTheRealWorldTableShows)
{
    const QDir layouts(Layouts());
    const QStringList files = layouts.entryList({"*.dfm", "*.lfm"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 6) << "the table of layouts is missing from " << Layouts().toStdString();
    const QRegularExpression note(QStringLiteral("^(.+):([0-9]+):([0-9]+): \\S.*$"));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString layout = layouts.filePath(file);
        const Outcome run = Preview(dir.path(), {"--screenshot", "shot.png", layout});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QImage shot(Path("shot.png"));
        EXPECT_FALSE(shot.isNull());
        EXPECT_GT(shot.width() * shot.height(), 0);
        for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = note.match(line);
            EXPECT_TRUE(m.hasMatch() && m.captured(1) == layout && m.captured(2).toInt() > 0)
                << "not a report line: " << line.toStdString();
        }
        QFile::remove(Path("shot.png"));
    }
}

} // namespace
