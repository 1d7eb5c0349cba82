// TDateTimePicker: the value and its halves, the class library's format
// letters as shown, Up and Down on the part under the caret, the calendar
// that drops down, the check box, the date limits, readable text under a dark
// desktop, the focus, and what assistive technology reads from it.

#include "DesktopPalettes.h"
#include "StdCtrlsTesting.h"

#include <ComCtrls.h>

#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <string>

namespace {

// The result is null when the picker has no widget or one of another kind; Shown turns that into a
// text, so a comparison fails readably.
QDateTimeEdit* EditOf(const TDateTimePicker* picker) { return dynamic_cast<QDateTimeEdit*>(WidgetOf(picker)); }

std::string Shown(const TDateTimePicker* picker)
{
    QDateTimeEdit* edit = EditOf(picker);
    return edit ? edit->text().toStdString() : "(no widget)";
}

class DateTimePickerTest : public FormTest {
protected:
    void SetUp() override
    {
        // Month and day names as the tests spell them.
        FSavedLocale = QLocale();
        // The default locale is replaced before the form and picker are made, because widgets take
        // it up when they are created. The old one is saved first for TearDown.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FormTest::SetUp();
        picker = new TDateTimePicker(form.get());
        picker->SetName("DateTimePicker1");
        picker->SetBounds(20, 20, 200, 24);
        // The whole part of the value is the day and the fraction the time: 14:30 is 14.5 / 24,
        // about 0.604. It is set before OnChange is connected.
        picker->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0));
        picker->OnChange = changes.Handler();
        picker->SetParent(form.get());
    }

    void TearDown() override
    {
        FormTest::TearDown();
        // Restored after the base class has finished with the form, so the widgets keep one locale
        // for their whole life.
        QLocale::setDefault(FSavedLocale);
    }

    void ShowFocused()
    {
        ASSERT_TRUE(ShowActive());
        picker->SetFocus();
        ASSERT_TRUE(WaitUntil([this] { return picker->Focused(); }));
        // Cleared last, so that whatever showing and focusing raise is not counted against the
        // keys that follow.
        changes.count = 0;
    }

    TDateTimePicker* picker = nullptr;
    EventCounter changes;

private:
    QLocale FSavedLocale;
};

// Gives the day without padding and drops the time of day, so 5 March 2024 at 14:30 reads
// "2024-3-5".
std::string DateOf(TDateTime value)
{
    unsigned short y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

} // namespace

TEST_F(DateTimePickerTest, DateAndTimeAreTheTwoHalvesOfTheValue)
{
    EXPECT_EQ(picker->Date(), EncodeDate(2024, 3, 5));
    // Times are fractions of a day and not exact in binary, hence the tolerance; 1e-9 of a day is
    // less than a tenth of a millisecond.
    EXPECT_NEAR(picker->Time(), EncodeTime(14, 30, 0, 0), 1e-9);
    // The 0.9 would be 21:36. Only the whole part may be taken, so the time must still be 14:30
    // afterwards.
    picker->SetDate(EncodeDate(1999, 12, 31) + 0.9);
    EXPECT_EQ(picker->Date(), EncodeDate(1999, 12, 31));
    EXPECT_NEAR(picker->Time(), EncodeTime(14, 30, 0, 0), 1e-9) << "a new day keeps the time";
    // The mirror case: the 3 would be three days, and only the fraction, 08:15, may be taken.
    picker->SetTime(EncodeTime(8, 15, 0, 0) + 3);
    EXPECT_EQ(picker->Date(), EncodeDate(1999, 12, 31)) << "a new time keeps the day";
    EXPECT_NEAR(picker->DateTime(), EncodeDate(1999, 12, 31) + EncodeTime(8, 15, 0, 0), 1e-9);
    EXPECT_EQ(changes.count, 0) << "values the program sets raise nothing";
    // A new picker starts at today.
    TDateTimePicker fresh(nullptr);
    EXPECT_EQ(fresh.Date(), EncodeDate(static_cast<unsigned short>(QDate::currentDate().year()),
                                       static_cast<unsigned short>(QDate::currentDate().month()),
                                       static_cast<unsigned short>(QDate::currentDate().day())));
    EXPECT_EQ(fresh.Kind(), dtkDate);
    EXPECT_TRUE(fresh.TabStop());
}

TEST_F(DateTimePickerTest, TheFormatLettersAreTheClassLibrarys)
{
    ASSERT_TRUE(ShowActive());
    // Case matters: MM is the month and mm the minutes, HH counts to 23 and hh to 12, so 14:30
    // shows as 02:30 with PM. Text in single quotes is shown as it is, and a date picker may show
    // time letters too.
    const struct {
        TDateTimeKind kind;
        const char* format;
        const char* shown;
    } cases[] = {
        {dtkDate, "dd/MM/yyyy", "05/03/2024"},
        {dtkDate, "d/M/yy", "5/3/24"},
        {dtkDate, "dddd, MMMM d, yyyy", "Tuesday, March 5, 2024"},
        {dtkDate, "ddd d MMM", "Tue 5 Mar"},
        {dtkDate, "'Week of' MMM d", "Week of Mar 5"},
        {dtkDate, "yyyy.MM.dd 'at' HH:mm", "2024.03.05 at 14:30"},
        {dtkTime, "HH:mm", "14:30"},
        {dtkTime, "hh:mm:ss tt", "02:30:00 PM"},
        {dtkTime, "h:mm t", "2:30 PM"},
    };
    // One picker goes through all the rows with its value unchanged, so each format must fully
    // replace the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        picker->SetKind(c.kind);
        picker->SetFormat(c.format);
        EXPECT_EQ(Shown(picker), c.shown);
    }
    EXPECT_EQ(changes.count, 0);
}

TEST_F(DateTimePickerTest, UpAndDownStepThePartUnderTheCaret)
{
    picker->SetFormat("dd/MM/yyyy");
    ShowFocused();
    // With the focus just given, the caret is in the first part, the day, so 5 becomes 6.
    Key(Qt::Key_Up);
    EXPECT_EQ(Shown(picker), "06/03/2024");
    EXPECT_EQ(DateOf(picker->Date()), "2024-3-6");
    EXPECT_EQ(changes.count, 1);
    // Right moves the caret on to the month, then the year.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right);
    // The month goes from 3 to 2. February has a 6th, so the day needs no adjusting.
    Key(Qt::Key_Down);
    EXPECT_EQ(DateOf(picker->Date()), "2024-2-6");
    Key(Qt::Key_End);
    // End puts the caret in the last part, the year, and 2024 becomes 2025.
    Key(Qt::Key_Up);
    EXPECT_EQ(DateOf(picker->Date()), "2025-2-6");
    EXPECT_NEAR(picker->Time(), EncodeTime(14, 30, 0, 0), 1e-9) << "the time of day stays";
    // Three steps make three changes; moving the caret raises none.
    EXPECT_EQ(changes.count, 3);

    // A time: the hours, then the minutes.
    picker->SetKind(dtkTime);
    picker->SetFormat("HH:mm");
    // The count starts again after the new kind and format, so the 2 expected below comes from the
    // two steps alone.
    changes.count = 0;
    Key(Qt::Key_Home);
    Key(Qt::Key_Up);
    EXPECT_EQ(Shown(picker), "15:30");
    Key(Qt::Key_End);
    // The caret is now in the minutes: 30 goes to 29 and the hour stays at 15.
    Key(Qt::Key_Down);
    EXPECT_EQ(Shown(picker), "15:29");
    EXPECT_EQ(DateOf(picker->Date()), "2025-2-6");
    EXPECT_EQ(changes.count, 2);
}

TEST_F(DateTimePickerTest, TheCalendarDropsDownAndPicksADay)
{
    picker->SetFormat("dd/MM/yyyy");
    ShowFocused();
    Key(Qt::Key_F4);
    QCalendarWidget* calendar = EditOf(picker)->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(WaitUntil([calendar] { return calendar->isVisible(); })) << "F4 drops the calendar down";
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 5));
    // A week on, picked with the keys of the calendar.
    QWidget* view = QApplication::focusWidget();
    ASSERT_NE(view, nullptr);
    // Down moves one row, which is seven days: 5 March becomes 12 March. Return takes that day and
    // closes the calendar.
    for (int key : {Qt::Key_Down, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        ProcessEvents();
    }
    EXPECT_TRUE(WaitUntil([calendar] { return !calendar->isVisible(); }));
    EXPECT_EQ(DateOf(picker->Date()), "2024-3-12");
    // Moving to the day and picking it count as a single change.
    EXPECT_EQ(changes.count, 1);
    // A click on the arrow at the right end drops it down too.
    const QPoint arrow = EditOf(picker)->mapToGlobal(QPoint(EditOf(picker)->width() - 6, EditOf(picker)->height() / 2));
    ClickAt(form.get(), TPoint{arrow.x(), arrow.y()});
    EXPECT_TRUE(WaitUntil([calendar] { return calendar->isVisible(); }));
    calendar->close();
    EXPECT_TRUE(WaitUntil([calendar] { return !calendar->isVisible(); }));
    // Closing the calendar without a pick leaves the count where the first pick put it.
    EXPECT_EQ(changes.count, 1);
}

TEST_F(DateTimePickerTest, TheCheckBoxGreysTheValueAndRaisesOnChange)
{
    picker->SetFormat("dd/MM/yyyy");
    ASSERT_TRUE(ShowActive());
    EXPECT_EQ(EditOf(picker)->findChild<QCheckBox*>(), nullptr) << "no box until it is asked for";
    // Set while the form is already showing, so the box has to be added to a live widget.
    picker->SetShowCheckbox(true);
    ShowFocused();
    auto* box = EditOf(picker)->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isChecked());
    QLineEdit* line = EditOf(picker)->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // The ticked colour is kept to compare with twice: it must differ once the box is unticked and
    // come back when it is ticked again.
    const QColor normal = line->palette().color(QPalette::Active, QPalette::Text);
    const QPoint centre = box->mapToGlobal(box->rect().center());
    ClickAt(form.get(), TPoint{centre.x(), centre.y()});
    EXPECT_FALSE(picker->Checked());
    EXPECT_EQ(changes.count, 1);
    EXPECT_NE(line->palette().color(QPalette::Active, QPalette::Text), normal) << "the value is greyed";
    // Unticked, the keys leave the value alone.
    picker->SetFocus();
    Key(Qt::Key_Up);
    EXPECT_EQ(DateOf(picker->Date()), "2024-3-5");
    ClickAt(form.get(), TPoint{centre.x(), centre.y()});
    EXPECT_TRUE(picker->Checked());
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(line->palette().color(QPalette::Active, QPalette::Text), normal);
    // The value is not drawn under the box.
    EXPECT_GE(line->mapTo(EditOf(picker), QPoint(line->textMargins().left(), 0)).x(), box->geometry().right());
    // The program's own setting raises nothing.
    picker->SetChecked(false);
    EXPECT_EQ(changes.count, 2);
    // Unticking from the program reaches the widget as well, which then takes no typing.
    EXPECT_TRUE(EditOf(picker)->isReadOnly());
}

TEST_F(DateTimePickerTest, DatesOutsideTheLimitsAreRefused)
{
    picker->SetFormat("dd/MM/yyyy");
    picker->SetMinDate(EncodeDate(2024, 3, 1));
    picker->SetMaxDate(EncodeDate(2024, 3, 31));
    // The days tried are the nearest ones outside: 29 February, as 2024 is a leap year, and 1
    // April. The limit itself, 31 March, is accepted below.
    EXPECT_THROW(picker->SetDate(EncodeDate(2024, 2, 29)), EDateTimeError);
    EXPECT_THROW(picker->SetDate(EncodeDate(2024, 4, 1)), EDateTimeError);
    // A refused date throws and leaves the old value in place.
    EXPECT_EQ(DateOf(picker->Date()), "2024-3-5");
    EXPECT_NO_THROW(picker->SetDate(EncodeDate(2024, 3, 31)));
    EXPECT_THROW(picker->SetMinDate(EncodeDate(2024, 4, 2)), EDateTimeError) << "a minimum after the maximum";
    // A limit moved past the value takes the value with it.
    picker->SetMaxDate(EncodeDate(2024, 3, 20));
    EXPECT_EQ(DateOf(picker->Date()), "2024-3-20");
    // The user cannot step past a limit either.
    ShowFocused();
    Key(Qt::Key_Up);
    EXPECT_EQ(DateOf(picker->Date()), "2024-3-20");
    // A step stopped by the limit is no change and raises nothing.
    EXPECT_EQ(changes.count, 0);
    // With the maximum gone, the same key that was held at the 20th now reaches the 21st.
    picker->SetMaxDate(0);
    Key(Qt::Key_Up);
    EXPECT_EQ(DateOf(picker->Date()), "2024-3-21") << "0 is no limit";
}

TEST_F(DateTimePickerTest, TheValueReadsUnderADarkDesktop)
{
    const QPalette saved = QApplication::palette();
    // The palette belongs to the whole application, so it is set before the form is shown and the
    // saved one is put back at the end.
    QApplication::setPalette(DarkDesktopPalette());
    picker->SetFormat("dd/MM/yyyy");
    ASSERT_TRUE(ShowActive());
    QDateTimeEdit* edit = EditOf(picker);
    QLineEdit* line = edit->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // The edit and the line edit inside it each have a palette, and the inner one draws the text,
    // so both are checked, in the active and the inactive state.
    for (const QWidget* w : {static_cast<const QWidget*>(edit), static_cast<const QWidget*>(line)}) {
        const QPalette p = w->palette();
        EXPECT_GE(ContrastRatio(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Base)), 4.5);
        EXPECT_GE(ContrastRatio(p.color(QPalette::Inactive, QPalette::Text), p.color(QPalette::Base)), 4.5);
        EXPECT_GE(ContrastRatio(p.color(QPalette::ButtonText), p.color(QPalette::Button)), 4.5);
    }
    // On screen: the strongest ink of the text against the field's colour.
    const QImage image = line->grab().toImage();
    // The ground is sampled near the right end at half height, clear of the date, which starts at
    // the left.
    const QColor ground = image.pixelColor(image.width() - 3, image.height() / 2);
    // A ratio of 1 means two equal colours, the lowest there is. The highest is kept because the
    // smoothed edges of letters blend into the ground and would pull an average down.
    double best = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            best = std::max(best, ContrastRatio(image.pixelColor(x, y), ground));
    EXPECT_GE(best, 4.5);
    QApplication::setPalette(saved);
}

TEST_F(DateTimePickerTest, TheFocusedPickerLooksFocused)
{
    // A second control gives the focus somewhere to go, so the picker can lose it while the form
    // stays active.
    auto* other = new TTrackBar(form.get());
    other->SetBounds(20, 100, 100, 30);
    other->SetParent(form.get());
    picker->SetFormat("dd/MM/yyyy");
    ShowFocused();
    QWidget* w = WidgetOf(picker);
    // Taken while the picker still has the focus; the second picture waits until it has really
    // lost it, or the two could be the same.
    const QImage focused = w->grab().toImage();
    other->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return !picker->Focused(); }));
    EXPECT_NE(w->grab().toImage(), focused);
}

TEST_F(DateTimePickerTest, AssistiveTechnologyReadsTheDateShown)
{
    // The picker has no caption, so the hint is expected to serve as its accessible name.
    picker->SetHint("Due date");
    picker->SetFormat("dd/MM/yyyy");
    ASSERT_TRUE(ShowActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(picker));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Due date");
    // The value is read in the format shown on screen, day first, and without the time of day that
    // the picker also holds.
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), "05/03/2024");
    EXPECT_TRUE(iface->state().focusable);
}
