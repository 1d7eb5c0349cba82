// The common dialogs, driven as a person drives them: Execute opens the
// toolkit's dialog, the test types into it and accepts or escapes, and the
// dialog's properties tell what was chosen.

#include "ApplicationTesting.h"

#include <Dialogs.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Runs what once a modal window that match accepts is up, from inside its
// own loop; seen stays false if none came before the limit.
class WhenModal {
public:
    // The timer can fire only while an event loop runs, so the object is made before Execute is
    // called and must outlive it. Its lambda holds this, and what may capture the test's locals by
    // reference for the same reason.
    WhenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> what)
        : FMatch(std::move(match)), FWhat(std::move(what))
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && FMatch(modal)) {
                // The timer stops before FWhat runs, because FWhat may send a key that opens a
                // message box with its own event loop. A timer still running there would match the
                // first dialog again and run FWhat a second time.
                FPoll.stop();
                seen = true;
                FWhat(modal);
            } else if (++FTicks > 2000) {
                // One poll every 5 ms and more than 2000 misses makes a limit of about ten
                // seconds. A modal window that does not match counts as a miss too, just like no
                // window at all.
                FPoll.stop();
            }
        });
        FPoll.start(5);
    }
    bool seen = false;

private:
    std::function<bool(QWidget*)> FMatch;
    std::function<void(QWidget*)> FWhat;
    QTimer FPoll;
    int FTicks = 0;
};

// The cast goes by the object's real type, so subclasses of Dialog match as well. This is what
// lets two watchers, one for a file dialog and one for a message box, wait at the same time.
template <class Dialog>
std::function<bool(QWidget*)> Is()
{
    return [](QWidget* w) { return qobject_cast<Dialog*>(w) != nullptr; };
}

// A key through the window, to the widget that has the focus there.
void Key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    // sendEvent delivers at once, so when Key returns the window has handled the press, including
    // any message box opened and closed on the way. The window must be a top-level one already
    // shown, as other widgets have no window handle.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QGuiApplication::sendEvent(window->windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QGuiApplication::sendEvent(window->windowHandle(), &release);
    // And lets go of Ctrl, so that the toolkit's idea of the keys held is right again.
    if (modifiers & Qt::ControlModifier) {
        QKeyEvent ctrl(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QGuiApplication::sendEvent(window->windowHandle(), &ctrl);
    }
}

// Replaces the text of the line edit, typing it key by key.
void TypeInto(QLineEdit* edit, const QString& text)
{
    // Focus comes first, since Key sends to the window and the window passes the key to whichever
    // widget has the focus.
    edit->setFocus();
    QWidget* window = edit->window();
    // A field with text is selected whole and erased, so "a.txt" followed by typing "b.txt" ends
    // as "b.txt" and not as both names joined.
    if (!edit->text().isEmpty()) {
        Key(window, Qt::Key_A, Qt::ControlModifier);
        Key(window, Qt::Key_Backspace);
    }
    for (QChar c : text)
        Key(window, KeyOf(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
}

// This is the object name Qt's own file dialog gives its name field. In a colour or font dialog
// nothing is found and the result is null, which Accept allows for.
QLineEdit* FileNameEdit(QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// Return accepts the dialog; one that stays up is a failure, escaped so the test goes on.
void Accept(QWidget* dialog)
{
    Key(dialog, Qt::Key_Return);
    if (dialog->isVisible()) {
        QLineEdit* edit = FileNameEdit(dialog);
        ADD_FAILURE() << "the dialog did not take Return" << (edit ? " with " + edit->text().toStdString() : "");
        // Without this the dialog's loop would keep running and Execute would not return until the
        // watchdog fired.
        Key(dialog, Qt::Key_Escape);
    }
}

class CommonDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // A dialog the test failed to close would hold the test forever.
        watchdog.setSingleShot(true);
        // Modal windows can be nested, a message box over a file dialog, so the loop closes the
        // active one and asks again until none is left. Each one is reported by its class name.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a " << modal->metaObject()->className() << " was still up";
                modal->close();
            }
        });
        // Twenty seconds is longer than the ten or so a WhenModal waits, so a watcher gives up
        // before the watchdog steps in.
        watchdog.start(20000);
        ASSERT_TRUE(dir.isValid());
        // Two names match *.txt and one does not, so a test can tell from the count whether a
        // filter was applied.
        for (const char* name : {"a.txt", "b.txt", "c.log"}) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

    // The folder and what is in it are deleted with the fixture, so each test starts with just the
    // three files from SetUp.
    QTemporaryDir dir;
    QTimer watchdog;
};

TEST_F(CommonDialogTest, OpenTakesTheFileTypedAndTheFilterAndTitleShow)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.path().toStdString());
    // The string alternates description and patterns, and semicolons part the patterns. The dialog
    // shows each pair as one name filter: "Logs and text" with *.log;*.txt becomes "Logs and text
    // (*.log *.txt)".
    dialog.SetFilter("Text files|*.txt|Logs and text|*.log;*.txt|All|*.*");
    // The index counts from 1, so 2 is the "Logs and text" pair.
    dialog.SetFilterIndex(2);
    dialog.SetTitle("Pick a file");
    dialog.SetOptions(ofFileMustExist);
    QStringList filters;
    QString selectedFilter, title, directory;
    WhenModal opens(Is<QFileDialog>(), [&](QWidget* w) {
        auto* fd = static_cast<QFileDialog*>(w);
        // What the dialog shows has to be read here, while it is up; the checks wait until Execute
        // has returned.
        filters = fd->nameFilters();
        selectedFilter = fd->selectedNameFilter();
        title = fd->windowTitle();
        directory = fd->directory().absolutePath();
        TypeInto(FileNameEdit(fd), "c.log");
        Accept(fd);
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(opens.seen);
    EXPECT_EQ(filters, (QStringList{"Text files (*.txt)", "Logs and text (*.log *.txt)", "All (*.*)"}));
    EXPECT_EQ(selectedFilter, "Logs and text (*.log *.txt)");
    EXPECT_EQ(title, "Pick a file");
    EXPECT_EQ(directory, QDir(dir.path()).absolutePath());
    EXPECT_EQ(dialog.FileName(), Path("c.log"));
    // An assertion rather than an expectation, so that Get(0) is not reached with an empty list.
    ASSERT_EQ(dialog.Files()->Count(), 1);
    EXPECT_EQ(dialog.Files()->Get(0), Path("c.log"));
    EXPECT_EQ(dialog.FilterIndex(), 2);
}

TEST_F(CommonDialogTest, EscapeReturnsFalseAndLeavesTheValues)
{
    TOpenDialog dialog(nullptr);
    // No initial directory is set: the full path goes in, and the name field is expected to show
    // only its last part.
    dialog.SetFileName(Path("a.txt"));
    dialog.SetFilter("Text|*.txt|All|*.*");
    dialog.SetFilterIndex(1);
    QString shownName;
    WhenModal opens(Is<QFileDialog>(), [&](QWidget* w) {
        shownName = FileNameEdit(w)->text();
        TypeInto(FileNameEdit(w), "b.txt");
        Key(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(opens.seen);
    EXPECT_EQ(shownName, "a.txt") << "the dialog starts with FileName";
    EXPECT_EQ(dialog.FileName(), Path("a.txt"));
    // Files holds what an accepted dialog chose; setting FileName beforehand puts nothing in it.
    EXPECT_EQ(dialog.Files()->Count(), 0);
    EXPECT_EQ(dialog.FilterIndex(), 1);
}

TEST_F(CommonDialogTest, AFileThatMustExistButDoesNotIsRefused)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.path().toStdString());
    dialog.SetOptions(ofFileMustExist);
    QString warning;
    // This watcher has to exist before Execute too. The box comes up inside the Key call that
    // sends Return to the file dialog, and that call returns only after this lambda has dismissed
    // the box.
    WhenModal box(Is<QMessageBox>(), [&](QWidget* w) {
        warning = static_cast<QMessageBox*>(w)->text();
        Key(w, Qt::Key_Return);
    });
    bool stillOpen = false;
    WhenModal opens(Is<QFileDialog>(), [&](QWidget* w) {
        TypeInto(FileNameEdit(w), "missing.txt");
        Key(w, Qt::Key_Return);
        // Read between Return and Escape: after the Escape the dialog is hidden whether or not it
        // refused the name.
        stillOpen = w->isVisible();
        Key(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(box.seen);
    EXPECT_TRUE(warning.contains("missing.txt")) << warning.toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.FileName(), "");
}

TEST_F(CommonDialogTest, MultiSelectGivesEveryFileChosen)
{
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(dir.path().toStdString());
    dialog.SetFilter("Text|*.txt");
    dialog.SetOptions(ofAllowMultiSelect | ofFileMustExist);
    WhenModal opens(Is<QFileDialog>(), [&](QWidget* w) {
        // Ctrl+A in the list of files selects every one the filter shows.
        QAbstractItemView* view = nullptr;
        // The dialog has a list view and a tree view for the files, of which one is visible at a
        // time. The names keep out its other item views.
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (v->isVisible() && (v->objectName() == u"listView" || v->objectName() == u"treeView"))
                view = v;
        ASSERT_NE(view, nullptr);
        // The file model fills in the background. Selecting before both .txt rows are there would
        // choose too few files; c.log is filtered out, hence 2 and not 3.
        EXPECT_TRUE(WaitUntil([view] { return view->model()->rowCount(view->rootIndex()) == 2; }));
        view->setFocus();
        Key(w, Qt::Key_A, Qt::ControlModifier);
        // The names chosen show in the name field, where Return opens them.
        FileNameEdit(w)->setFocus();
        Accept(w);
    });
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(dialog.Files()->Count(), 2);
    std::vector<std::string> files{dialog.Files()->Get(0), dialog.Files()->Get(1)};
    // The order in which the dialog returns the names is not part of the check, so they are
    // sorted. FileName is compared with the unsorted first entry below.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{Path("a.txt"), Path("b.txt")}));
    EXPECT_EQ(dialog.FileName(), dialog.Files()->Get(0));
}

TEST_F(CommonDialogTest, SaveAddsTheDefaultExtensionAndAsksBeforeOverwritingOnlyWhenTold)
{
    struct Case {
        const char* name;
        TOpenOptions options;
        const char* typed;
        bool asks;
        const char* result;
    };
    // Typing "a" prompts only if the extension is added before the check for an existing file,
    // since "a" itself does not exist but "a.txt" does. "b.txt" already has its extension and must
    // not become "b.txt.txt".
    const Case cases[] = {
        {"new name, extension added", ofOverwritePrompt, "notes", false, "notes.txt"},
        {"existing file, prompt", ofOverwritePrompt, "a", true, "a.txt"},
        {"existing file, no prompt", 0, "b.txt", false, "b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSaveDialog dialog(nullptr);
        dialog.SetInitialDir(dir.path().toStdString());
        dialog.SetDefaultExt("txt");
        dialog.SetOptions(c.options);
        QString question;
        WhenModal box(Is<QMessageBox>(), [&](QWidget* w) {
            auto* mb = static_cast<QMessageBox*>(w);
            question = mb->text();
            // The button is clicked by its role, so the answer does not depend on which button
            // Return would press.
            mb->button(QMessageBox::Yes)->click();
        });
        WhenModal opens(Is<QFileDialog>(), [&](QWidget* w) {
            TypeInto(FileNameEdit(w), c.typed);
            Accept(w);
        });
        ASSERT_TRUE(dialog.Execute());
        // In the cases without a prompt the box watcher is still polling when Execute returns;
        // seen is then false, and the watcher ends with this pass of the loop.
        EXPECT_EQ(box.seen, c.asks) << question.toStdString();
        EXPECT_EQ(dialog.FileName(), Path(c.result));
    }
}

TEST_F(CommonDialogTest, TheColourDialogStartsWithColorAndReturnsTheOneTyped)
{
    TColorDialog dialog(nullptr);
    // Three different bytes, so that red and blue swapped on the way to the dialog would show.
    dialog.SetColor(RGB(0x12, 0x34, 0x56));
    QColor shown;
    WhenModal opens(Is<QColorDialog>(), [&](QWidget* w) {
        auto* cd = static_cast<QColorDialog*>(w);
        shown = cd->currentColor();
        // The colour's text field ("HTML:") takes #rrggbb.
        QLineEdit* html = nullptr;
        for (QLineEdit* edit : cd->findChildren<QLineEdit*>())
            if (edit->text().startsWith(u'#'))
                html = edit;
        ASSERT_NE(html, nullptr);
        TypeInto(html, "#a0b0c0");
        Accept(cd);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(shown, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(dialog.Color(), RGB(0xa0, 0xb0, 0xc0));

    // The same dialog object runs again. The first watcher stopped at its match, so only this one
    // acts, and the escape must leave the colour chosen in the first run.
    WhenModal escaped(Is<QColorDialog>(), [&](QWidget* w) { Key(w, Qt::Key_Escape); });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), RGB(0xa0, 0xb0, 0xc0));
}

TEST_F(CommonDialogTest, TheFontDialogReturnsTheSizeTypedAndKeepsTheColour)
{
    TFontDialog dialog(nullptr);
    dialog.Font()->SetSize(12);
    dialog.Font()->SetColor(clRed);
    int shownSize = 0;
    WhenModal opens(Is<QFontDialog>(), [&](QWidget* w) {
        auto* fd = static_cast<QFontDialog*>(w);
        // The size is read before the search below, which finds the field by comparing its text
        // with this number, "12" here.
        shownSize = fd->currentFont().pointSize();
        // The size field is the line edit whose text is the size.
        QLineEdit* size = nullptr;
        for (QLineEdit* edit : fd->findChildren<QLineEdit*>())
            if (edit->text() == QString::number(shownSize))
                size = edit;
        ASSERT_NE(size, nullptr);
        TypeInto(size, "20");
        Accept(fd);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(shownSize, 12);
    EXPECT_EQ(dialog.Font()->Size(), 20);
    // Qt's font dialog has no colour to choose, so red survives only if taking over the chosen
    // font leaves the colour alone.
    EXPECT_EQ(dialog.Font()->Color(), clRed);
}

TEST_F(CommonDialogTest, OnShowAndOnCloseFrameTheDialog)
{
    // Each handler notes whether a modal window was up at the moment it was called, so the log
    // proves both the order and the timing of the events.
    struct Steps {
        std::vector<std::string> log;
        void Show(TObject*) { log.push_back(QApplication::activeModalWidget() ? "show, dialog up" : "show, no dialog"); }
        void Close(TObject*) { log.push_back(QApplication::activeModalWidget() ? "close, dialog up" : "close"); }
    } steps;
    TColorDialog dialog(nullptr);
    dialog.OnShow = TNotifyEvent::Bind<&Steps::Show>(&steps);
    dialog.OnClose = TNotifyEvent::Bind<&Steps::Close>(&steps);
    WhenModal opens(Is<QColorDialog>(), [&](QWidget* w) { Key(w, Qt::Key_Escape); });
    EXPECT_FALSE(dialog.Execute());
    // OnShow comes with the dialog already on screen, OnClose after it has gone, and OnClose is
    // raised for an escaped dialog as well.
    EXPECT_EQ(steps.log, (std::vector<std::string>{"show, dialog up", "close"}));
}

} // namespace
