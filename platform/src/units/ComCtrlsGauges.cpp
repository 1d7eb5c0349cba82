// The track bar (over QSlider), the up-down (two arrow buttons painted here)
// and the progress bar (over QProgressBar).

#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <ComCtrls.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Buttons and the slider's thumb are drawn on the control's face, as their
// text is made to read on it (the desktop's button colour may be dark).
void FaceButtons(QWidget* widget)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Window));
    // A slider's filled groove looks the same whether its window is active
    // or not, as the class library's control does.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    widget->setPalette(palette);
}

// The dotted frame the class library's controls draw inside their edge while
// they have the focus, on whole pixels at any device pixel ratio.
void DrawFocusFrame(QWidget* widget, int inset)
{
    const QRect mark = widget->rect().adjusted(inset, inset, -inset - 1, -inset - 1);
    if (mark.width() < 2 || mark.height() < 2)
        return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(widget->palette().color(QPalette::WindowText), 0, Qt::DotLine));
    painter.drawRect(mark);
}

long long Clamp(long long value, int min, int max) { return std::clamp<long long>(value, min, max); }

} // namespace

// ---- TTrackBar ----------------------------------------------------------------

namespace {

class TrackBarWidget : public Carrier<QSlider> {
public:
    // Returns true if it handled the key.
    std::function<bool(int key)> onKey;

protected:
    // The class library's keys (PgUp lowers the position) come before the toolkit's.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (onKey && e->modifiers() == Qt::NoModifier && onKey(e->key()))
            e->accept();
        else
            Carrier<QSlider>::keyPressEvent(e);
    }

    // The groove and the thumb are the style's; the ticks are drawn here, one
    // device pixel wide in the text colour whatever the state of the window,
    // as the class library's are.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
        DrawTicks(painter, option);
        painter.end();
        if (hasFocus())
            DrawFocusFrame(this, 0);
    }

    // A press anywhere off the thumb moves it by a page towards the press
    // (the toolkit's slider does so only on its narrow groove); a press on
    // the thumb drags it.
    void mousePressEvent(QMouseEvent* e) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QPoint at = e->position().toPoint();
        const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (e->button() != Qt::LeftButton || thumb.contains(at) || maximum() == minimum()) {
            Carrier<QSlider>::mousePressEvent(e);
            return;
        }
        // Min is at the left, and at the top of a vertical bar.
        const bool towardsMax = orientation() == Qt::Horizontal ? at.x() > thumb.center().x() : at.y() > thumb.center().y();
        triggerAction(towardsMax ? SliderPageStepAdd : SliderPageStepSub);
        e->accept();
    }

private:
    void DrawTicks(QPainter& painter, const QStyleOptionSlider& option) const
    {
        if (tickPosition() == NoTicks || maximum() <= minimum())
            return;
        const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const bool horizontal = orientation() == Qt::Horizontal;
        const int thumbLength = horizontal ? thumb.width() : thumb.height();
        const int span = (horizontal ? width() : height()) - thumbLength;
        // At most one tick every other pixel, however wide the range: more would
        // only fill the row (and take as long as the range is wide).
        const long long range = static_cast<long long>(maximum()) - minimum();
        const long long interval = std::max<long long>({1, tickInterval(), range / std::max(1, span / 2)});
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 0));
        const bool before = tickPosition() & TicksAbove, after = tickPosition() & TicksBelow;
        for (long long v = minimum();; v += interval) {
            const int value = static_cast<int>(std::min<long long>(v, maximum()));
            const int at = thumbLength / 2 +
                           QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, option.upsideDown);
            if (horizontal) {
                if (before)
                    painter.drawLine(at, std::max(0, thumb.top() - kTickGap - kTickLength), at, thumb.top() - kTickGap);
                if (after)
                    painter.drawLine(at, thumb.bottom() + kTickGap, at,
                                     std::min(height() - 1, thumb.bottom() + kTickGap + kTickLength));
            } else {
                if (before)
                    painter.drawLine(std::max(0, thumb.left() - kTickGap - kTickLength), at, thumb.left() - kTickGap, at);
                if (after)
                    painter.drawLine(thumb.right() + kTickGap, at,
                                     std::min(width() - 1, thumb.right() + kTickGap + kTickLength), at);
            }
            if (value >= maximum())
                break;
        }
    }

    static constexpr int kTickGap = 2;
    static constexpr int kTickLength = 3;
};

} // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 150;
    FHeight = 45;
    SetTabStop(true);
}

void TTrackBar::SetMin(int value)
{
    if (value == FMin)
        return;
    FMin = value;
    FMax = std::max(FMax, value);
    PushRange();
    ChangePosition(FPosition, false);
}

void TTrackBar::SetMax(int value)
{
    if (value == FMax)
        return;
    FMax = value;
    FMin = std::min(FMin, value);
    PushRange();
    ChangePosition(FPosition, false);
}

void TTrackBar::SetPosition(int value) { ChangePosition(value, false); }

void TTrackBar::ChangePosition(int value, bool byUser)
{
    value = static_cast<int>(Clamp(value, FMin, FMax));
    if (value == FPosition) {
        // The widget may have gone past a held value: show the stored one.
        PushPosition();
        return;
    }
    FPosition = value;
    PushPosition();
    if (byUser)
        RaiseEvent(OnChange, this);
    else if (OnChange)
        OnChange(this);
}

void TTrackBar::SetFrequency(int value)
{
    if (StoreProperty(FFrequency, std::max(1, value)))
        PushRange();
}

void TTrackBar::SetOrientation(TTrackBarOrientation value)
{
    if (!StoreProperty(FOrientation, value))
        return;
    // A layout gives the size for the orientation it names; otherwise the bar turns.
    if (!(ComponentState() & (csLoading | csReading)))
        SetBounds(Left(), Top(), Height(), Width());
    PushRange();
}

void TTrackBar::SetTickStyle(TTickStyle value)
{
    if (StoreProperty(FTickStyle, value))
        PushRange();
}

void TTrackBar::SetTickMarks(TTickMark value)
{
    if (StoreProperty(FTickMarks, value))
        PushRange();
}

void TTrackBar::SetLineSize(int value)
{
    if (StoreProperty(FLineSize, std::max(1, value)))
        PushRange();
}

void TTrackBar::SetPageSize(int value)
{
    if (StoreProperty(FPageSize, std::max(1, value)))
        PushRange();
}

void TTrackBar::PushRange()
{
    QSlider* slider = WidgetAs<QSlider>(this);
    if (!slider)
        return;
    FPushing = true;
    slider->setOrientation(FOrientation == trVertical ? Qt::Vertical : Qt::Horizontal);
    // The toolkit puts a vertical slider's minimum at the bottom; ours is at the top.
    slider->setInvertedAppearance(FOrientation == trVertical);
    slider->setRange(FMin, FMax);
    slider->setSingleStep(FLineSize);
    slider->setPageStep(FPageSize);
    switch (FTickStyle) {
    case tsNone: slider->setTickPosition(QSlider::NoTicks); break;
    case tsAuto: slider->setTickInterval(FFrequency); break;
    // Without ticks of its own, a manual scale shows its two ends.
    case tsManual:
        slider->setTickInterval(static_cast<int>(Clamp(static_cast<long long>(FMax) - FMin, 1, 1 << 30)));
        break;
    }
    if (FTickStyle != tsNone)
        slider->setTickPosition(FTickMarks == tmBoth       ? QSlider::TicksBothSides
                                : FTickMarks == tmTopLeft ? QSlider::TicksAbove
                                                          : QSlider::TicksBelow);
    slider->setValue(FPosition);
    FPushing = false;
}

void TTrackBar::PushPosition()
{
    QSlider* slider = WidgetAs<QSlider>(this);
    if (!slider)
        return;
    FPushing = true;
    slider->setValue(FPosition);
    FPushing = false;
}

TControlPeer* TTrackBar::CreatePeer()
{
    auto* slider = new TrackBarWidget();
    slider->setTracking(true);
    slider->onKey = [this](int key) {
        long long to = FPosition;
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Left: to -= FLineSize; break;
        case Qt::Key_Down:
        case Qt::Key_Right: to += FLineSize; break;
        case Qt::Key_PageUp: to -= FPageSize; break;
        case Qt::Key_PageDown: to += FPageSize; break;
        case Qt::Key_Home: to = FMin; break;
        case Qt::Key_End: to = FMax; break;
        default: return false;
        }
        ChangePosition(static_cast<int>(Clamp(to, FMin, FMax)), true);
        return true;
    };
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [this](int value) {
        if (!FPushing && !(ComponentState() & csDestroying))
            ChangePosition(value, true);
    });
    return new TControlPeer(this, slider);
}

void TTrackBar::SyncPeer()
{
    TWinControl::SyncPeer();
    PushRange();
}

void TTrackBar::ColorChanged()
{
    TWinControl::ColorChanged();
    if (QWidget* w = WidgetOf(this))
        FaceButtons(w);
}

// ---- TUpDown ------------------------------------------------------------------

namespace {

// Two arrow buttons in one widget: the upper (or right) one is btNext.
class UpDownWidget : public Carrier<QWidget> {
public:
    UpDownWidget()
    {
        // It takes the focus only as a tab stop, or when the program gives it.
        setFocusPolicy(Qt::NoFocus);
        FRepeat.setSingleShot(false);
        QObject::connect(&FRepeat, &QTimer::timeout, this, [this] {
            FRepeat.setInterval(kRepeatInterval);
            if (FPressed >= 0 && onStep)
                onStep(static_cast<TUDBtnType>(FPressed));
        });
    }

    bool horizontal = false;
    std::function<void(TUDBtnType)> onStep;
    // Returns true if it handled the key.
    std::function<bool(int key)> onKey;
    // Shown: every widget of the form exists now, the associate's too.
    std::function<void()> onShown;

    // Where each arrow lies: the two halves of the widget.
    QRect ButtonRect(TUDBtnType button) const
    {
        const QRect r = rect();
        if (horizontal) {
            const int half = r.width() / 2;
            return button == btPrev ? QRect(0, 0, half, r.height()) : QRect(half, 0, r.width() - half, r.height());
        }
        const int half = r.height() / 2;
        return button == btNext ? QRect(0, 0, r.width(), half) : QRect(0, half, r.width(), r.height() - half);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (TUDBtnType button : {btNext, btPrev}) {
            QStyleOption option;
            option.initFrom(this);
            option.rect = ButtonRect(button);
            option.state &= ~QStyle::State_HasFocus;
            option.state |= FPressed == button ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
            // The arrow in the middle half of its button.
            const QRect b = option.rect;
            const int side = std::max(3, std::min(b.width(), b.height()) / 2);
            option.rect = QRect(b.center().x() - side / 2, b.center().y() - side / 2, side, side);
            if (FPressed == button)
                option.rect.translate(1, 1);
            QStyle::PrimitiveElement arrow = horizontal ? (button == btNext ? QStyle::PE_IndicatorArrowRight
                                                                             : QStyle::PE_IndicatorArrowLeft)
                                                        : (button == btNext ? QStyle::PE_IndicatorArrowUp
                                                                             : QStyle::PE_IndicatorArrowDown);
            style()->drawPrimitive(arrow, &option, &painter, this);
        }
        painter.end();
        if (hasFocus())
            DrawFocusFrame(this, 2);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) {
            Carrier<QWidget>::mousePressEvent(e);
            return;
        }
        const TUDBtnType button = ButtonRect(btNext).contains(e->position().toPoint()) ? btNext : btPrev;
        FPressed = button;
        update();
        // A held arrow repeats, after a pause.
        FRepeat.start(kRepeatDelay);
        if (onStep)
            onStep(button);
        e->accept();
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            Release();
        Carrier<QWidget>::mouseReleaseEvent(e);
    }

    void showEvent(QShowEvent* e) override
    {
        Carrier<QWidget>::showEvent(e);
        if (onShown)
            onShown();
    }

    void hideEvent(QHideEvent* e) override
    {
        Release();
        Carrier<QWidget>::hideEvent(e);
    }

    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange && !isEnabled())
            Release();
        Carrier<QWidget>::changeEvent(e);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        if (onKey && e->modifiers() == Qt::NoModifier && onKey(e->key()))
            e->accept();
        else
            Carrier<QWidget>::keyPressEvent(e);
    }

private:
    void Release()
    {
        FRepeat.stop();
        if (FPressed >= 0) {
            FPressed = -1;
            update();
        }
    }

    static constexpr int kRepeatDelay = 400;
    static constexpr int kRepeatInterval = 100;
    int FPressed = -1;
    QTimer FRepeat;
};

// Up and Down in the associate step the up-down; the filter lives with the
// up-down's widget and goes with it.
class AssociateKeys : public QObject {
public:
    AssociateKeys(QObject* parent, TUpDown* upDown) : QObject(parent), FUpDown(upDown) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !FUpDown->ArrowKeys() || !FUpDown->Enabled())
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::NoModifier || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
            return QObject::eventFilter(watched, event);
        const TUDBtnType button = key->key() == Qt::Key_Up ? btNext : btPrev;
        TUpDown* upDown = FUpDown;
        RunGuarded([upDown, button] { upDown->Step(button); });
        return true;
    }

private:
    TUpDown* FUpDown;
};

// What the associate shows: an edit's or a memo's text, any other control's caption.
std::string AssociateText(const TWinControl* associate)
{
    if (const auto* edit = dynamic_cast<const TCustomEdit*>(associate))
        return edit->Text();
    if (const auto* memo = dynamic_cast<const TMemo*>(associate))
        return memo->Text();
    return associate->Caption();
}

void SetAssociateText(TWinControl* associate, const std::string& text)
{
    if (auto* edit = dynamic_cast<TCustomEdit*>(associate))
        edit->SetText(text);
    else if (auto* memo = dynamic_cast<TMemo*>(associate))
        memo->SetText(text);
    else
        associate->SetCaption(text);
}

std::string WithThousands(int value, bool thousands)
{
    std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    if (thousands)
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

// A whole number, with or without thousands separators, spaces around it
// allowed; false for anything else.
bool ParseNumber(const std::string& text, long long& number)
{
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return false;
    bool negative = false;
    if (text[begin] == '-' || text[begin] == '+') {
        negative = text[begin] == '-';
        ++begin;
    }
    long long value = 0;
    bool any = false;
    for (size_t i = begin; i <= end; ++i) {
        const char c = text[i];
        if (c == ',' && any)
            continue;
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        any = true;
        if (value > (1LL << 40))
            return false;
    }
    number = negative ? -value : value;
    return any;
}

} // namespace

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 17;
    FHeight = 25;
}

TUpDown::~TUpDown() { SetAssociate(nullptr); }

void TUpDown::SetAssociate(TWinControl* value)
{
    if (value == FAssociate || value == this)
        return;
    if (FAssociate) {
        UnwatchAssociate();
        RemoveFreeNotification(FAssociate);
    }
    FAssociate = value;
    if (!value)
        return;
    FreeNotification(value);
    PlaceBesideAssociate();
    ShowOnAssociate();
    WatchAssociate();
}

void TUpDown::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    // The associate is being destroyed: its widget, and the key filter on
    // it, go with it.
    if (operation == opRemove && component == FAssociate)
        FAssociate = nullptr;
}

void TUpDown::SetAlignButton(TUDAlignButton value)
{
    if (StoreProperty(FAlignButton, value))
        PlaceBesideAssociate();
}

void TUpDown::PlaceBesideAssociate()
{
    // A layout places both controls where they were; the association is
    // made after that, once the associate exists.
    if (!FAssociate || (ComponentState() & (csLoading | csReading)))
        return;
    if (FAssociate->Parent() && FAssociate->Parent() != Parent())
        SetParent(FAssociate->Parent());
    // The associate gives up the room the arrows take.
    const int width = std::min(Width(), FAssociate->Width());
    const int left = FAssociate->Left(), top = FAssociate->Top(), height = FAssociate->Height();
    if (FAlignButton == udRight) {
        FAssociate->SetBounds(left, top, FAssociate->Width() - width, height);
        SetBounds(left + FAssociate->Width(), top, width, height);
    } else {
        FAssociate->SetBounds(left + width, top, FAssociate->Width() - width, height);
        SetBounds(left, top, width, height);
    }
}

void TUpDown::ShowOnAssociate()
{
    if (FAssociate)
        SetAssociateText(FAssociate, WithThousands(FPosition, FThousands));
}

void TUpDown::WatchAssociate()
{
    UpDownWidget* arrows = WidgetAs<UpDownWidget>(this);
    QWidget* target = FAssociate && FAssociate->Peer() ? FAssociate->Peer()->ClientWidget() : nullptr;
    if (!arrows || !target)
        return;
    auto* filter = arrows->findChild<AssociateKeys*>();
    if (!filter)
        filter = new AssociateKeys(arrows, this);
    target->removeEventFilter(filter);
    target->installEventFilter(filter);
    if (QWidget* outer = FAssociate->Peer()->Widget(); outer != target) {
        outer->removeEventFilter(filter);
        outer->installEventFilter(filter);
    }
}

void TUpDown::UnwatchAssociate()
{
    UpDownWidget* arrows = WidgetAs<UpDownWidget>(this);
    auto* filter = arrows ? arrows->findChild<AssociateKeys*>() : nullptr;
    if (!filter || !FAssociate || !FAssociate->Peer())
        return;
    FAssociate->Peer()->ClientWidget()->removeEventFilter(filter);
    FAssociate->Peer()->Widget()->removeEventFilter(filter);
}

void TUpDown::Loaded()
{
    TWinControl::Loaded();
    ShowOnAssociate();
    WatchAssociate();
}

bool TUpDown::ReadAssociate()
{
    long long number = 0;
    if (!FAssociate || !ParseNumber(AssociateText(FAssociate), number))
        return false;
    FPosition = static_cast<int>(Clamp(number, FMin, FMax));
    return true;
}

void TUpDown::SetMin(int value)
{
    if (value == FMin)
        return;
    FMin = value;
    FMax = std::max(FMax, value);
    ChangePosition(FPosition);
}

void TUpDown::SetMax(int value)
{
    if (value == FMax)
        return;
    FMax = value;
    FMin = std::min(FMin, value);
    ChangePosition(FPosition);
}

void TUpDown::SetPosition(int value) { ChangePosition(value); }

void TUpDown::ChangePosition(int value)
{
    value = static_cast<int>(Clamp(value, FMin, FMax));
    if (value == FPosition)
        return;
    FPosition = value;
    ShowOnAssociate();
    if (QWidget* w = WidgetOf(this)) {
        QAccessibleValueChangeEvent event(w, FPosition);
        QAccessible::updateAccessibility(&event);
    }
}

void TUpDown::SetIncrement(int value) { FIncrement = std::max(1, value); }

void TUpDown::SetOrientation(TUDOrientation value)
{
    SetProperty<UpDownWidget>(this, FOrientation, value, [](UpDownWidget* arrows, TUDOrientation orientation) {
        arrows->horizontal = orientation == udHorizontal;
        arrows->update();
    });
}

void TUpDown::SetThousands(bool value)
{
    if (StoreProperty(FThousands, value))
        ShowOnAssociate();
}

void TUpDown::Step(TUDBtnType button)
{
    // What was written in the associate counts from here on.
    ReadAssociate();
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return;
    long long to = static_cast<long long>(FPosition) + (button == btNext ? FIncrement : -FIncrement);
    if (FWrap && to > FMax)
        to = FMin;
    else if (FWrap && to < FMin)
        to = FMax;
    const int before = FPosition;
    ChangePosition(static_cast<int>(Clamp(to, FMin, FMax)));
    // The associate shows the position even where it did not move (it may
    // have held text that was no number).
    if (FPosition == before)
        ShowOnAssociate();
    if (OnClick)
        OnClick(this, button);
}

TControlPeer* TUpDown::CreatePeer()
{
    auto* arrows = new UpDownWidget();
    arrows->onStep = [this](TUDBtnType button) { RunGuarded([this, button] { Step(button); }); };
    arrows->onKey = [this](int key) {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Right: RunGuarded([this] { Step(btNext); }); return true;
        case Qt::Key_Down:
        case Qt::Key_Left: RunGuarded([this] { Step(btPrev); }); return true;
        case Qt::Key_Home: RunGuarded([this] { SetPosition(FMin); }); return true;
        case Qt::Key_End: RunGuarded([this] { SetPosition(FMax); }); return true;
        default: return false;
        }
    };
    arrows->onShown = [this] { WatchAssociate(); };
    return new TControlPeer(this, arrows);
}

void TUpDown::SyncPeer()
{
    TWinControl::SyncPeer();
    if (UpDownWidget* arrows = WidgetAs<UpDownWidget>(this))
        arrows->horizontal = FOrientation == udHorizontal;
    WatchAssociate();
}

void TUpDown::ColorChanged()
{
    TWinControl::ColorChanged();
    if (QWidget* w = WidgetOf(this))
        FaceButtons(w);
}

// ---- TProgressBar -------------------------------------------------------------

namespace {

using ProgressWidget = Carrier<QProgressBar>;

} // namespace

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 150;
    FHeight = 16;
}

void TProgressBar::SetParams(int position, int min, int max)
{
    if (max < min)
        throw EInvalidOperation("Progress bar property out of range: Max (" + std::to_string(max) +
                                ") is below Min (" + std::to_string(min) + ")");
    position = static_cast<int>(Clamp(position, min, max));
    if (position == FPosition && min == FMin && max == FMax)
        return;
    FMin = min;
    FMax = max;
    FPosition = position;
    PushAll();
}

void TProgressBar::StepIt()
{
    const long long range = static_cast<long long>(FMax) - FMin;
    long long to = static_cast<long long>(FPosition) + FStep;
    if (range > 0 && to > FMax)
        to = FMin + (to - FMax) % range;
    else if (range > 0 && to < FMin)
        to = FMax - (FMin - to) % range;
    SetPosition(static_cast<int>(Clamp(to, FMin, FMax)));
}

void TProgressBar::StepBy(int delta)
{
    SetPosition(static_cast<int>(Clamp(static_cast<long long>(FPosition) + delta, FMin, FMax)));
}

void TProgressBar::SetOrientation(TProgressBarOrientation value)
{
    if (!StoreProperty(FOrientation, value))
        return;
    if (!(ComponentState() & (csLoading | csReading)))
        SetBounds(Left(), Top(), Height(), Width());
    PushAll();
}

// The toolkit's bar is always drawn smooth; the value is kept for the program.
void TProgressBar::SetSmooth(bool value) { FSmooth = value; }

void TProgressBar::SetStyle(TProgressBarStyle value)
{
    if (StoreProperty(FStyle, value))
        PushAll();
}

void TProgressBar::SetState(TProgressBarState value)
{
    if (StoreProperty(FState, value))
        ColorChanged();
}

void TProgressBar::PushAll()
{
    QProgressBar* bar = WidgetAs<QProgressBar>(this);
    if (!bar)
        return;
    bar->setOrientation(FOrientation == pbVertical ? Qt::Vertical : Qt::Horizontal);
    // A running block: the toolkit's busy bar is the one with an empty range.
    if (FStyle == pbstMarquee) {
        bar->setRange(0, 0);
    } else {
        bar->setRange(FMin, FMax);
        bar->setValue(FPosition);
    }
    bar->update();
}

TControlPeer* TProgressBar::CreatePeer()
{
    auto* bar = new ProgressWidget();
    // The class library's bar shows no percentage.
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return new TControlPeer(this, bar);
}

void TProgressBar::SyncPeer()
{
    TWinControl::SyncPeer();
    PushAll();
}

void TProgressBar::ColorChanged()
{
    TWinControl::ColorChanged();
    QWidget* w = WidgetOf(this);
    if (!w)
        return;
    FaceButtons(w);
    QPalette palette = w->palette();
    // The empty part is the face; the filled part the highlight, or the
    // state's colour.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    const QColor fill = FState == pbsError    ? QColor(218, 38, 38)
                        : FState == pbsPaused ? QColor(218, 203, 38)
                                              : QApplication::palette().color(QPalette::Highlight);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight, fill);
    w->setPalette(palette);
}
