// The date and time picker, over QDateTimeEdit with its calendar pop-up.

#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <ComCtrls.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>

#include <cmath>
#include <functional>
#include <string>

namespace {

// The box ShowCheckbox puts before the value, inside the edit's frame.
class DateTimeWidget : public Carrier<QDateTimeEdit> {
public:
    // Values run in UTC at both ends, here and in ToQDateTime, so a clock time that daylight
    // saving skips or repeats is neither shifted nor refused.
    DateTimeWidget() { setTimeSpec(Qt::UTC); }

    // Called when the user ticks or clears the box.
    std::function<void(bool checked)> onToggled;

    // The box is made the first time it is shown, so that a picker without
    // one has no hidden box for assistive technology to find.
    void ShowBox(bool show, bool checked)
    {
        if (show && !box) {
            box = new QCheckBox(this);
            box->setFocusPolicy(Qt::NoFocus);
            box->setChecked(checked);
            // Connected after the first setChecked, so making the box reports nothing. Later calls
            // to setChecked in ShowBox do emit toggled; the handler set in CreatePeer drops those
            // by comparing with FChecked.
            QObject::connect(box, &QCheckBox::toggled, this, [this](bool on) {
                if (onToggled)
                    onToggled(on);
            });
        }
        // With no box made yet there is nothing to undo: the margins, the colours and the
        // read-only state were not touched.
        if (!box)
            return;
        box->setVisible(show);
        box->setChecked(checked);
        // The text starts to the right of the box, with a gap of 2 pixels. A hidden box gives the
        // room back.
        const int room = show ? box->sizeHint().width() + 2 : 0;
        lineEdit()->setTextMargins(room, 0, 0, 0);
        // Unticked, the value is greyed and the keys leave it alone.
        setReadOnly(show && !checked);
        QPalette palette = lineEdit()->palette();
        // The normal colour is read from the edit's own palette, not the line's, as the line's may
        // still hold the grey of an earlier call. The line's Disabled group is left alone, so it
        // can serve as the source of the grey each time.
        palette.setColor(QPalette::Active, QPalette::Text,
                         show && !checked ? palette.color(QPalette::Disabled, QPalette::Text)
                                          : this->palette().color(QPalette::Active, QPalette::Text));
        // The same colour for an inactive window, or the grey would come and go as the window
        // gains and loses activation.
        palette.setColor(QPalette::Inactive, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
        lineEdit()->setPalette(palette);
        // A box made after the last resize has no geometry yet, so it is placed here as well as in
        // resizeEvent.
        PlaceBox();
    }

    QLineEdit* Line() const { return lineEdit(); }

    // Null until first shown. The widget is its parent and deletes it.
    QCheckBox* box = nullptr;

protected:
    // F4 and Alt+Down drop the calendar down, as a click on the arrow does.
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool drop = e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier));
        // Without a calendar (the time kind), or with the box unticked, there is nothing to drop
        // down, so the key takes its usual path.
        if (!drop || !calendarPopup() || isReadOnly()) {
            Carrier<QDateTimeEdit>::keyPressEvent(e);
            return;
        }
        e->accept();
        // The calendar is opened by handing the widget a left press at the arrow, 6 pixels in from
        // the right edge and halfway down.
        const QPointF arrow(width() - kArrowInset, height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        mousePressEvent(&press);
    }

    void resizeEvent(QResizeEvent* e) override
    {
        Carrier<QDateTimeEdit>::resizeEvent(e);
        PlaceBox();
    }

private:
    // Within the drop-down arrow at the right end of the field.
    static constexpr int kArrowInset = 6;

    void PlaceBox()
    {
        if (!box)
            return;
        const QSize size = box->sizeHint();
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        box->setGeometry(frame + 1, (height() - size.height()) / 2, size.width(), size.height());
    }
};

QDateTime ToQDateTime(TDateTime value)
{
    unsigned short y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, mi, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
}

TDateTime FromQDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const TDateTime day = EncodeDate(static_cast<unsigned short>(date.year()), static_cast<unsigned short>(date.month()),
                                     static_cast<unsigned short>(date.day()));
    const TDateTime fraction = EncodeTime(static_cast<unsigned short>(time.hour()), static_cast<unsigned short>(time.minute()),
                                          static_cast<unsigned short>(time.second()), static_cast<unsigned short>(time.msec()));
    // The time fraction counts away from zero on negative days: day -2 at 06:00 is -2.25, not
    // -1.75. Time, SetDate and SetTime keep to the same rule.
    return day < 0 ? day - fraction : day + fraction;
}

// The class library's format letters as the toolkit's. Runs of one letter
// are taken whole; letters that are no field are kept as text.
QString ToQtFormat(const std::string& format)
{
    QString out;
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'') {
            // Quoted text, '' inside it a quote: the toolkit reads it the same way.
            size_t end = i + 1;
            // Looks for the closing quote, stepping over doubled ones. If there is none, end stops
            // at the end of the string.
            while (end < format.size()) {
                if (format[end] == '\'' && end + 1 < format.size() && format[end + 1] == '\'') {
                    end += 2;
                    continue;
                }
                if (format[end] == '\'')
                    break;
                ++end;
            }
            // Copies the quotes along with the text. For 'at' at the start, end is 3 and four
            // characters are taken; without the closing quote end + 1 would pass the end, so the
            // length is cut to the string.
            out += QString::fromStdString(format.substr(i, std::min(end + 1, format.size()) - i));
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        switch (c) {
        // The toolkit's longest day field is dddd; a fifth d would start a second field, so longer
        // runs are cut to four. The month is treated alike.
        case 'd': out += QString(static_cast<int>(std::min<size_t>(run, 4)), QLatin1Char('d')); break;
        case 'M': out += QString(static_cast<int>(std::min<size_t>(run, 4)), QLatin1Char('M')); break;
        // One y or two give the two-digit year, as a single y is no field to the toolkit; three or
        // more give four digits.
        case 'y': out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        // 12-hour with AM/PM, else the toolkit's hours count to 23 (it has no
        // 12-hour hour without the marker).
        case 'h': out += run == 1 ? QStringLiteral("h") : QStringLiteral("hh"); break;
        case 'H': out += run == 1 ? QStringLiteral("H") : QStringLiteral("HH"); break;
        case 'm': out += run == 1 ? QStringLiteral("m") : QStringLiteral("mm"); break;
        case 's': out += run == 1 ? QStringLiteral("s") : QStringLiteral("ss"); break;
        // One marker for the whole run, t or tt. Its presence is also what makes the toolkit read
        // h as a 12-hour hour.
        case 't': out += QStringLiteral("AP"); break;
        // The era has no field in the toolkit.
        case 'g': break;
        default:
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                out += QLatin1Char('\'') + QString(static_cast<int>(run), QLatin1Char(c)) + QLatin1Char('\'');
            else
                out += QString(static_cast<int>(run), QLatin1Char(c));
        }
        i += run;
    }
    return out;
}

std::string DateText(TDateTime value)
{
    return ToQDateTime(value).date().toString(Qt::ISODate).toStdString();
}

} // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 186;
    FHeight = 21;
    TControl::SetColor(clWindow);
    SetTabStop(true);
    // Today, now, as the class library's picker starts.
    FDateTime = FromQDateTime(QDateTime(QDate::currentDate(), QTime::currentTime(), Qt::UTC));
}

TDateTimePicker::~TDateTimePicker()
{
    // Comes before the widget goes, so that signals sent while it is torn down meet csDestroying
    // in the CreatePeer handlers and raise no events.
    Destroying();
    DestroyHandle();
}

void TDateTimePicker::CheckRange(TDateTime value) const
{
    // Whole days are compared, so any time on the last day passes: with a maximum of 100, 100.75
    // is accepted and 101 is refused. A bound of 0 means no bound.
    const double day = std::trunc(value);
    if (FMinDate != 0 && day < std::trunc(FMinDate))
        throw EDateTimeError("Date " + DateText(value) + " is before the minimum of " + DateText(FMinDate));
    if (FMaxDate != 0 && day > std::trunc(FMaxDate))
        throw EDateTimeError("Date " + DateText(value) + " is after the maximum of " + DateText(FMaxDate));
}

void TDateTimePicker::SetDateTime(TDateTime value)
{
    // The finite test is needed because NaN would pass both comparisons. The lower limit is
    // accepted, the upper one is not.
    if (!std::isfinite(value) || value < -693593 || value >= 2958466)
        throw EDateTimeError("Date and time out of range: " + std::to_string(value));
    // Throws before anything is stored, so a refused value leaves the picker as it was. A value
    // set this way raises no OnChange, since PushValue holds FPushing.
    CheckRange(value);
    if (StoreProperty(FDateTime, value))
        PushValue();
}

TDate TDateTimePicker::Date() const { return std::trunc(FDateTime); }

TTime TDateTimePicker::Time() const { return std::fabs(FDateTime - std::trunc(FDateTime)); }

void TDateTimePicker::SetDate(TDate value)
{
    // Keeps the time of day and changes the day. With 06:00 held, a move to day -2 gives -2.25, so
    // the sign has to be chosen from the new day.
    const double day = std::trunc(value);
    const double time = Time();
    SetDateTime(day < 0 ? day - time : day + time);
}

void TDateTimePicker::SetTime(TTime value)
{
    const double day = Date();
    // The day part of the argument is dropped: 5.5 sets noon on the day already held.
    const double time = std::fabs(value - std::trunc(value));
    SetDateTime(day < 0 ? day - time : day + time);
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    if (StoreProperty(FKind, value))
        PushFormat();
}

void TDateTimePicker::SetFormat(const std::string& value)
{
    if (StoreProperty(FFormat, value))
        PushFormat();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value)
{
    if (StoreProperty(FDateFormat, value))
        PushFormat();
}

void TDateTimePicker::SetShowCheckbox(bool value)
{
    if (StoreProperty(FShowCheckbox, value))
        PushCheckbox();
}

void TDateTimePicker::SetChecked(bool value)
{
    // FChecked is stored before the push, so the toggled signal this causes finds the two equal
    // and raises no OnChange.
    if (StoreProperty(FChecked, value))
        PushCheckbox();
}

void TDateTimePicker::SetMinDate(TDate value)
{
    value = std::trunc(value);
    // 0 clears the bound and skips this test. A minimum equal to the maximum is allowed and leaves
    // a single day.
    if (FMaxDate != 0 && value != 0 && value > FMaxDate)
        throw EDateTimeError("MinDate " + DateText(value) + " is after MaxDate " + DateText(FMaxDate));
    if (!StoreProperty(FMinDate, value))
        return;
    // The held date is pulled up to the new minimum with its time of day kept. The bound is
    // already stored, so SetDate checks against the new one.
    if (FMinDate != 0 && Date() < FMinDate)
        SetDate(FMinDate);
    PushRange();
}

void TDateTimePicker::SetMaxDate(TDate value)
{
    value = std::trunc(value);
    if (FMinDate != 0 && value != 0 && value < FMinDate)
        throw EDateTimeError("MaxDate " + DateText(value) + " is before MinDate " + DateText(FMinDate));
    if (!StoreProperty(FMaxDate, value))
        return;
    // The mirror of SetMinDate: with 100.75 held, a maximum of 90 gives 90.75.
    if (FMaxDate != 0 && Date() > FMaxDate)
        SetDate(FMaxDate);
    // Follows SetDate so that the field's range and value are both set from the final state.
    PushRange();
}

void TDateTimePicker::PushValue()
{
    DateTimeWidget* edit = WidgetAs<DateTimeWidget>(this);
    if (!edit)
        return;
    // setDateTime emits dateTimeChanged before it returns. The flag keeps the handler from taking
    // that for a user's change and from writing the field's value, rounded to milliseconds, over
    // FDateTime.
    FPushing = true;
    edit->setDateTime(ToQDateTime(FDateTime));
    FPushing = false;
}

void TDateTimePicker::PushFormat()
{
    DateTimeWidget* edit = WidgetAs<DateTimeWidget>(this);
    if (!edit)
        return;
    QString format;
    // A format of the program's own wins over the kind, and the kind over the date format.
    // Clearing FFormat brings back the locale's format.
    if (!FFormat.empty())
        format = ToQtFormat(FFormat);
    else if (FKind == dtkTime)
        format = QLocale().timeFormat(QLocale::LongFormat);
    else
        format = QLocale().dateFormat(FDateFormat == dfLong ? QLocale::LongFormat : QLocale::ShortFormat);
    FPushing = true;
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(FKind == dtkDate);
    edit->setDateTime(ToQDateTime(FDateTime));
    FPushing = false;
}

void TDateTimePicker::PushRange()
{
    DateTimeWidget* edit = WidgetAs<DateTimeWidget>(this);
    if (!edit)
        return;
    FPushing = true;
    edit->setMinimumDateTime(FMinDate != 0 ? ToQDateTime(FMinDate) : QDateTime(QDate(100, 1, 1), QTime(0, 0), Qt::UTC));
    // The bound is a day, so its last millisecond, 23:59:59.999, is added; at midnight the field
    // would refuse the rest of that day, which CheckRange accepts.
    edit->setMaximumDateTime(FMaxDate != 0 ? ToQDateTime(FMaxDate).addMSecs(86399999)
                                           : QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    // Narrowing the range can move the field's own value, so the stored one is put back.
    edit->setDateTime(ToQDateTime(FDateTime));
    FPushing = false;
}

void TDateTimePicker::PushCheckbox()
{
    if (DateTimeWidget* edit = WidgetAs<DateTimeWidget>(this))
        edit->ShowBox(FShowCheckbox, FChecked);
}

TControlPeer* TDateTimePicker::CreatePeer()
{
    auto* edit = new DateTimeWidget();
    // The edit is also the connection's context, so the connection ends with the widget.
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& value) {
        if (FPushing || (ComponentState() & csDestroying) || !value.isValid())
            return;
        const TDateTime now = FromQDateTime(value);
        if (now == FDateTime)
            return;
        // Stored directly, not through SetDateTime: the field already shows this value and
        // PushRange has given it the bounds, so nothing is pushed back.
        FDateTime = now;
        RaiseEvent(OnChange, this);
    });
    edit->onToggled = [this, edit](bool checked) {
        if (ComponentState() & csDestroying || checked == FChecked)
            return;
        FChecked = checked;
        // Brings the grey text and the read-only state in line with the tick. The box already has
        // this state, so no second toggled follows.
        edit->ShowBox(FShowCheckbox, FChecked);
        RaiseEvent(OnChange, this);
    };
    return new TControlPeer(this, edit);
}

void TDateTimePicker::SyncPeer()
{
    TWinControl::SyncPeer();
    // Setters find no widget before the peer exists and just store, so everything is pushed here.
    // The range goes first; PushFormat then sets the value again under it.
    PushRange();
    PushFormat();
    PushCheckbox();
}

// The value is drawn on the control's colour (clWindow unless set), in text
// that reads on it; so are the buttons and the calendar that drops down.
void TDateTimePicker::ColorChanged()
{
    TWinControl::ColorChanged();
    DateTimeWidget* edit = WidgetAs<DateTimeWidget>(this);
    if (!edit)
        return;
    QPalette palette = edit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
        palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Window));
    }
    edit->setPalette(palette);
    // The line's text colour was set explicitly by ShowBox, so it has to be worked out again from
    // the new palette.
    PushCheckbox();
}

void TDateTimePicker::FontChanged()
{
    TWinControl::FontChanged();
    // The text keeps the font's colour where it reads.
    ColorChanged();
}
