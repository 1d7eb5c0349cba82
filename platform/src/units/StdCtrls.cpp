/*
 * Puts a multi-line memo, a scroll bar and a static text label on top of toolkit widgets. Each
 * control keeps its state in its own fields, so properties can be set before a widget exists:
 * CreatePeer builds the widget and connects its signals, SyncPeer copies the fields into it, and
 * later setters push what changed. In the memo and the scroll bar, FPushing is up while code
 * writes to the widget, so the widget's signals are not taken for the user's input. A change made
 * by code calls OnChange directly, while one made by the user goes through RaiseEvent. The memo's
 * line list edits the memo's one text string and hands the result back to the memo.
 */
#include "Accessibility.h"
#include "ClientEdge.h"
#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <StdCtrls.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextCursor>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// ---- Text of a memo as lines ------------------------------------------------

// A line feed ends each line; text after the last line feed is one more line.
int CountLines(const std::string& text)
{
    // "a\nb" has one feed and a tail, so 2 lines; "a\nb\n" has two feeds and no tail, also 2; a
    // lone "\n" is 1 and the empty text 0.
    int feeds = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// Where line `index` starts; index == CountLines gives the text's end.
size_t LineStart(const std::string& text, int index)
{
    // For "ab\ncd", index 1 finds the feed at 2 and gives 3; index 2 finds no further feed and
    // gives the size, 5.
    size_t at = 0;
    for (int i = 0; i < index; ++i) {
        size_t feed = text.find('\n', at);
        if (feed == std::string::npos)
            return text.size();
        at = feed + 1;
    }
    return at;
}

size_t LineEnd(const std::string& text, size_t start)
{
    // Gives the position of the line feed itself, so the feed is not part of the line; a last line
    // without one ends at the text's size.
    size_t feed = text.find('\n', start);
    return feed == std::string::npos ? text.size() : feed;
}

// The class library's line break is CR LF; the memo keeps a bare LF.
std::string WithoutCarriageReturns(std::string text)
{
    // Compacts in place: out never passes i, so the characters still to be tested are not yet
    // overwritten. A carriage return with no line feed right after it stays in the text.
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[out++] = text[i];
    text.resize(out);
    return text;
}

// Replaces only the part that differs, so the caret and the undo history of
// what the user typed survive a change made by code.
void ReplaceChangedPart(QPlainTextEdit* edit, const QString& now)
{
    // From "one two" to "one six two" the common prefix is 4 and the common suffix 3, so nothing
    // is removed and "six " is inserted at 4.
    const QString before = edit->toPlainText();
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), now.size());
    while (prefix < shorter && before[prefix] == now[prefix])
        ++prefix;
    // Never split a surrogate pair.
    if (prefix > 0 && before[prefix - 1].isHighSurrogate())
        --prefix;
    // The suffix may not reach into the prefix: from "aa" to "aaa" the prefix takes both
    // characters, the suffix stays 0, and one "a" is inserted at the end.
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    // This is the first character of the common suffix. If it is the low half of a pair, the high
    // half before it differs, so the whole pair is replaced.
    if (suffix > 0 && before[before.size() - suffix].isLowSurrogate())
        --suffix;
    QTextCursor cursor(edit->document());
    cursor.setPosition(static_cast<int>(prefix));
    // The first setPosition drops the anchor at the prefix and this one stretches the selection to
    // the suffix; insertText then replaces that selection as one edit.
    cursor.setPosition(static_cast<int>(before.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(now.mid(prefix, now.size() - prefix - suffix));
}

class MemoWidget : public ScrollAreaCarrier<QPlainTextEdit> {
public:
    MemoWidget()
    {
        SetSunkenClientEdge(this);
        // The class library's memo moves the focus on with Tab unless it wants tabs.
        setTabChangesFocus(true);
    }
};

// Null while the memo has no widget, so callers test the result; the fields then hold the state
// until SyncPeer.
QPlainTextEdit* EditOf(const TMemo* memo) { return dynamic_cast<QPlainTextEdit*>(WidgetOf(memo)); }

} // namespace

// ---- TMemoStrings -------------------------------------------------------------

class TMemoStrings : public TStrings {
public:
    // Keeps a plain pointer back to the memo, which owns this list through FLines.
    explicit TMemoStrings(TMemo* memo) : FMemo(memo) {}

    // Counted from the text at each call; no line index is cached that an edit or typing could
    // leave stale.
    int Count() const override { return CountLines(Current()); }

    std::string Get(int index) const override
    {
        Check(index, Count() - 1);
        // A reference will do here: nothing changes the text before substr has copied the line
        // out.
        const std::string& text = Current();
        size_t start = LineStart(text, index);
        return text.substr(start, LineEnd(text, start) - start);
    }

    void Put(int index, const std::string& line) override
    {
        Check(index, Count() - 1);
        // Works on a copy, because ChangeText compares the new text with FText to decide whether
        // anything changed.
        std::string text = Current();
        size_t start = LineStart(text, index);
        // The line's own feed lies outside the replaced range and stays: Put(1, "x") on "a\nb\nc"
        // replaces one character at 2 and gives "a\nx\nc".
        text.replace(start, LineEnd(text, start) - start, line);
        Commit(std::move(text));
    }

    void Insert(int index, const std::string& line) override
    {
        // One more than the other methods allow, since inserting at Count appends.
        Check(index, Count());
        std::string text = Current();
        if (index == CountLines(text)) {
            // A last line without its line feed gets one first.
            if (!text.empty() && text.back() != '\n')
                text += '\n';
            // Insert(1, "b") on "a" first makes "a\n" and then "a\nb\n"; without the added feed
            // the two would run together as one line.
            text += line + '\n';
        } else {
            text.insert(LineStart(text, index), line + '\n');
        }
        Commit(std::move(text));
    }

    void Delete(int index) override
    {
        Check(index, Count() - 1);
        std::string text = Current();
        size_t start = LineStart(text, index);
        size_t end = LineEnd(text, start);
        text.erase(start, end - start + (end < text.size() ? 1 : 0));
        Commit(std::move(text));
    }

    void Clear() override { Commit(std::string()); }

    // Changes made between these reach the memo (and OnChange) once.
    void BeginUpdate() override
    {
        // Calls may nest; the outermost one takes the working copy, so an inner call does not
        // throw away edits already pending.
        if (FUpdating++ == 0)
            FPending = FMemo->FText;
    }

    void EndUpdate() override
    {
        // An EndUpdate without its BeginUpdate does nothing. The count is back at 0 before
        // ChangeText runs, so an OnChange handler that reads the lines gets the memo's new text,
        // and a batch that ends with the same text raises no event.
        if (FUpdating > 0 && --FUpdating == 0)
            FMemo->ChangeText(std::move(FPending));
    }

private:
    // Reads made during an update see the edits made so far, though the memo does not have them
    // yet.
    const std::string& Current() const { return FUpdating ? FPending : FMemo->FText; }

    void Commit(std::string text)
    {
        // Pending text is normalised here because later edits in the same update look for bare
        // line feeds; ChangeText does this for itself.
        if (FUpdating)
            FPending = WithoutCarriageReturns(std::move(text));
        else
            FMemo->ChangeText(std::move(text));
    }

    static void Check(int index, int limit)
    {
        // The limit is inclusive. For an empty text Count() - 1 is -1, so even index 0 throws.
        if (index < 0 || index > limit)
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }

    TMemo* FMemo;
    int FUpdating = 0;
    // Holds a meaningful text only while FUpdating is above 0: EndUpdate moves it out and the next
    // outermost BeginUpdate fills it again.
    std::string FPending;
};

// ---- TMemo ------------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), FLines(std::make_unique<TMemoStrings>(this))
{
    FWidth = 185;
    FHeight = 89;
    TControl::SetColor(clWindow);
    SetTabStop(true);
}

TMemo::~TMemo()
{
    // Sets csDestroying, which the textChanged handler tests, so signals from the dying widget
    // neither change FText nor raise OnChange.
    Destroying();
    // The widget reads the lines back while it goes; it must go first.
    DestroyComponents();
    // The base destructor would be too late: FLines is destroyed as soon as this body ends.
    DestroyHandle();
}

TStrings* TMemo::Lines() const { return FLines.get(); }

void TMemo::SetLines(const TStrings* lines) { FLines->Assign(lines); }

void TMemo::SetText(const std::string& text) { ChangeText(text); }

void TMemo::ChangeText(std::string text)
{
    // Done before the comparison, so setting "a\r\nb" over a stored "a\nb" counts as no change.
    text = WithoutCarriageReturns(std::move(text));
    if (text == FText)
        return;
    FText = std::move(text);
    if (QPlainTextEdit* edit = EditOf(this)) {
        // Keeps the textChanged handler from reading the widget's text back into FText while the
        // edit is under way.
        FPushing = true;
        ReplaceChangedPart(edit, QString::fromStdString(FText));
        FPushing = false;
    }
    // Raised last, when the field and the widget agree, so a handler may read the text or set it
    // again.
    if (OnChange)
        OnChange(this);
}

void TMemo::SetScrollBars(TScrollStyle value)
{
    if (StoreProperty(FScrollBars, value))
        ApplyWrapping();
}

void TMemo::SetWordWrap(bool value)
{
    if (StoreProperty(FWordWrap, value))
        ApplyWrapping();
}

void TMemo::ApplyWrapping()
{
    QPlainTextEdit* edit = EditOf(this);
    if (!edit)
        return;
    // With ssBoth the text does not wrap even if FWordWrap is true; with ssVertical or no bars
    // FWordWrap decides.
    bool horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
    edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar means lines run on, as in the class library.
    edit->setLineWrapMode(FWordWrap && !horizontal ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetReadOnly(bool value)
{
    SetProperty<QPlainTextEdit>(this, FReadOnly, value, &QPlainTextEdit::setReadOnly);
}

void TMemo::SetWantTabs(bool value)
{
    // The toolkit's flag is the inverse of the property, hence a lambda instead of the setter
    // itself.
    SetProperty<QPlainTextEdit>(this, FWantTabs, value,
                                [](QPlainTextEdit* edit, bool wantTabs) { edit->setTabChangesFocus(!wantTabs); });
}

TControlPeer* TMemo::CreatePeer()
{
    auto* edit = new MemoWidget();
    // What the user types becomes the memo's text.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit] {
        // Text pushed by ChangeText or SyncPeer is already in FText.
        if (FPushing || (ComponentState() & csDestroying))
            return;
        std::string text = edit->toPlainText().toStdString();
        // The toolkit also sends textChanged when just formatting changes; equal text must not
        // raise OnChange.
        if (text == FText)
            return;
        FText = std::move(text);
        RaiseEvent(OnChange, this);
    });
    // The client area lies inside the edge and beside the scroll bars.
    return new TControlPeer(this, edit, edit->viewport());
}

void TMemo::SyncPeer()
{
    TWinControl::SyncPeer();
    QPlainTextEdit* edit = EditOf(this);
    if (!edit)
        return;
    // A new widget has no caret or undo history worth keeping, so the whole text is set at once
    // instead of through ReplaceChangedPart.
    FPushing = true;
    edit->setPlainText(QString::fromStdString(FText));
    FPushing = false;
    edit->setReadOnly(FReadOnly);
    edit->setTabChangesFocus(!FWantTabs);
    ApplyWrapping();
}

void TMemo::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::Text, Font()->Color());
}

void TMemo::ColorChanged()
{
    TWinControl::ColorChanged();
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::Base, Color());
}

// ---- TScrollBar -------------------------------------------------------------

namespace {

// Leaves the meaning of keys to its control through onKey and adds a focus mark to the toolkit's
// drawing.
class ScrollBarWidget : public Carrier<QScrollBar> {
public:
    // Returns true if it handled the key.
    std::function<bool(int key)> onKey;

    // The thumb's area in the widget.
    QRect ThumbRect() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }

protected:
    // The toolkit's own keys differ from the class library's; ours come first.
    void keyPressEvent(QKeyEvent* e) override
    {
        // A key with a modifier, the keypad's included, skips onKey and gets the toolkit's
        // handling.
        if (onKey && e->modifiers() == Qt::NoModifier && onKey(e->key()))
            e->accept();
        else
            Carrier<QScrollBar>::keyPressEvent(e);
    }

    // The bar with the focus says so, as the class library's does, so that a
    // keyboard user sees where the arrows, Home and End go: a dotted frame
    // just inside its thumb.
    void paintEvent(QPaintEvent* e) override
    {
        Carrier<QScrollBar>::paintEvent(e);
        if (!hasFocus())
            return;
        // A one-pixel pen draws a rectangle one pixel wider and taller than its size, hence the
        // extra 1 at the right and bottom. A 20-pixel thumb starting at 0 gets a frame from 3 to
        // 16, which leaves 3 pixels clear on both sides.
        const QRect mark = ThumbRect().adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1);
        // A thumb less than 9 pixels long or thick has no room for the frame and goes without.
        if (mark.width() < 2 || mark.height() < 2)
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(mark);
    }

private:
    // Far enough in to clear the thumb's own edge.
    static constexpr int kFocusInset = 3;
};

QScrollBar* BarOf(const TScrollBar* bar) { return dynamic_cast<QScrollBar*>(WidgetOf(bar)); }

} // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 121;
    FHeight = 17;
    SetTabStop(true);
}

void TScrollBar::SetKind(TScrollBarKind value)
{
    // Turning swaps width and height around the same top left corner: the default 121 by 17
    // becomes 17 by 121.
    if (!StoreProperty(FKind, value))
        return;
    // A layout gives the size for the kind it names; otherwise the bar turns.
    if (!(ComponentState() & (csLoading | csReading)))
        SetBounds(Left(), Top(), Height(), Width());
    PushRange();
}

void TScrollBar::SetParams(int position, int min, int max)
{
    if (max < min)
        throw EInvalidOperation("Scroll bar property out of range: Max (" + std::to_string(max) +
                                ") is below Min (" + std::to_string(min) + ")");
    // Clamping needs min <= max, which the check above ensures. A position outside the limits is
    // no error: 150 in 0 to 100 becomes 100.
    position = std::clamp(position, min, max);
    bool moved = position != FPosition;
    if (!moved && min == FMin && max == FMax)
        return;
    FMin = min;
    FMax = max;
    FPosition = position;
    // A page holds at most as many positions as the range: 0 to 9 has 10, so a page of 20 becomes
    // 10. The sum is done in long long because max - min + 1 can overflow an int.
    FPageSize = static_cast<int>(std::min<long long>(FPageSize, static_cast<long long>(max) - min + 1));
    PushRange();
    // New limits alone raise nothing; they do when they force the position to move.
    if (moved && OnChange)
        OnChange(this);
}

void TScrollBar::SetPageSize(int value)
{
    value = static_cast<int>(std::clamp<long long>(value, 0, static_cast<long long>(FMax) - FMin + 1));
    if (StoreProperty(FPageSize, value))
        PushRange();
}

void TScrollBar::SetSmallChange(int value)
{
    // A step of 0 would leave the arrow keys without effect, and a negative one would turn them
    // round.
    if (value < 1)
        throw ERangeError("SmallChange must be at least 1 (was " + std::to_string(value) + ")");
    if (StoreProperty(FSmallChange, value))
        PushRange();
}

void TScrollBar::SetLargeChange(int value)
{
    if (value < 1)
        throw ERangeError("LargeChange must be at least 1 (was " + std::to_string(value) + ")");
    if (StoreProperty(FLargeChange, value))
        PushRange();
}

void TScrollBar::UserScroll(int position)
{
    // The keys pass position plus or minus step unchecked: at 98 with a step of 10 and FMax 100
    // this gives 100.
    position = std::clamp(position, FMin, FMax);
    if (position == FPosition) {
        // The widget may have gone past a clamped value: show the stored one.
        PushRange();
        return;
    }
    FPosition = position;
    // A key has not moved the widget itself, so the new position is pushed to it before the event
    // is raised.
    PushRange();
    RaiseEvent(OnChange, this);
}

void TScrollBar::PushRange()
{
    QScrollBar* bar = BarOf(this);
    if (!bar)
        return;
    // setRange and setValue can both send valueChanged; without the flag that would come back as a
    // scroll by the user.
    FPushing = true;
    bar->setOrientation(FKind == sbVertical ? Qt::Vertical : Qt::Horizontal);
    // The thumb covers PageSize of the range, so it stops PageSize - 1 short of Max.
    bar->setRange(FMin, FPageSize > 0 ? std::max(FMin, FMax - (FPageSize - 1)) : FMax);
    bar->setSingleStep(FSmallChange);
    // The toolkit sizes the thumb by its page step, so with a PageSize of 0 the thumb follows
    // LargeChange.
    bar->setPageStep(FPageSize > 0 ? FPageSize : FLargeChange);
    // FPosition may lie beyond the widget's maximum: with 0 to 100 and a PageSize of 10 the bar
    // ends at 91, so a position of 100 shows as 91 while the field keeps 100.
    bar->setValue(FPosition);
    FPushing = false;
}

TControlPeer* TScrollBar::CreatePeer()
{
    auto* bar = new ScrollBarWidget();
    bar->setTracking(true);
    bar->onKey = [this](int key) {
        // Both arrow pairs work whatever the Kind. A handled key returns true even at a limit, so
        // the toolkit does not act on it as well.
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Left: UserScroll(FPosition - FSmallChange); return true;
        case Qt::Key_Down:
        case Qt::Key_Right: UserScroll(FPosition + FSmallChange); return true;
        case Qt::Key_PageUp: UserScroll(FPosition - FLargeChange); return true;
        case Qt::Key_PageDown: UserScroll(FPosition + FLargeChange); return true;
        case Qt::Key_Home: UserScroll(FMin); return true;
        case Qt::Key_End: UserScroll(FMax); return true;
        default: return false;
        }
    };
    // A click on the track steps by LargeChange, whatever the thumb's size.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
        // The signal comes after the toolkit has moved the slider position but before it sets the
        // value, so the position set here wins. At 50 with a PageSize of 25 and a LargeChange of
        // 10 the toolkit proposes 75 and this makes it 60, which valueChanged then reports.
        if (action == QAbstractSlider::SliderPageStepAdd)
            bar->setSliderPosition(std::min(bar->value() + FLargeChange, bar->maximum()));
        else if (action == QAbstractSlider::SliderPageStepSub)
            bar->setSliderPosition(std::max(bar->value() - FLargeChange, bar->minimum()));
    });
    QObject::connect(bar, &QAbstractSlider::valueChanged, bar, [this](int value) {
        if (!FPushing && !(ComponentState() & csDestroying))
            UserScroll(value);
    });
    return new TControlPeer(this, bar);
}

void TScrollBar::SyncPeer()
{
    TWinControl::SyncPeer();
    PushRange();
}

// ---- TStaticText ------------------------------------------------------------

namespace {

class StaticTextWidget : public Carrier<QLabel> {
public:
    StaticTextWidget()
    {
        // Markup in a caption shows as typed; by default a QLabel guesses whether its text is rich
        // text.
        setTextFormat(Qt::PlainText);
        setAutoFillBackground(true);
        setMargin(0);
        setIndent(0);
        setWordWrap(false);
    }

    TStaticBorderStyle border = sbsNone;

protected:
    // The 1-px frames are drawn here, the same with every toolkit style.
    void paintEvent(QPaintEvent* e) override
    {
        Carrier<QLabel>::paintEvent(e);
        if (border == sbsNone)
            return;
        QPainter p(this);
        const QRect r = rect();
        // Sunken means shadow at the top and left and highlight at the bottom and right; the other
        // framed style uses one colour all round. The second pair of lines is drawn later and so
        // takes the corners they share.
        const bool sunken = border == sbsSunken;
        p.setPen(ToQColor(sunken ? clBtnShadow : clWindowFrame));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(ToQColor(sunken ? clBtnHighlight : clWindowFrame));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
};

StaticTextWidget* LabelOf(const TStaticText* text) { return dynamic_cast<StaticTextWidget*>(WidgetOf(text)); }

Qt::Alignment ToQtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignTop;
    case taCenter: return Qt::AlignHCenter | Qt::AlignTop;
    case taLeftJustify: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

void ApplyBorder(StaticTextWidget* label, TStaticBorderStyle style)
{
    label->border = style;
    int inset = style == sbsNone ? 0 : 1;
    label->setContentsMargins(inset, inset, inset, inset);
    // The toolkit does not know the border field, and going from one framed style to the other
    // leaves the margins at 1, so the repaint has to be asked for.
    label->update();
}

} // namespace

TStaticText::TStaticText(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 65;
    FHeight = 17;
    FAutoSize = true;
}

// Its control no longer takes its name from this caption.
TStaticText::~TStaticText() { SetFocusControl(nullptr); }

void TStaticText::SetAlignment(TAlignment value)
{
    SetProperty<StaticTextWidget>(this, FAlignment, value,
                                  [](StaticTextWidget* label, TAlignment a) { label->setAlignment(ToQtAlignment(a)); });
}

void TStaticText::SetBorderStyle(TStaticBorderStyle value)
{
    SetProperty<StaticTextWidget>(this, FBorderStyle, value, &ApplyBorder);
}

void TStaticText::SetFocusControl(TWinControl* control)
{
    // Kept because StoreReference overwrites the field, and the control that loses this label
    // needs its name worked out again too.
    TWinControl* previous = FFocusControl;
    if (!StoreReference(this, FFocusControl, control))
        return;
    UpdateAccessibleName(previous);
    UpdateAccessibleName(control);
}

void TStaticText::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    // Clears the field directly: SetFocusControl would go on to work on a component that is being
    // freed.
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

bool TStaticText::CanAutoSize(int& newWidth, int& newHeight)
{
    // The size may be asked for before there is a widget, and font metrics need the toolkit
    // running.
    EnsureToolkit();
    QFontMetrics metrics(ToQFont(*Font()));
    // Measured as a single line, since the label does not wrap. The 4 extra pixels cover the
    // one-pixel inset ApplyBorder sets on each side; an empty caption still gets one line's
    // height.
    newWidth = metrics.horizontalAdvance(QString::fromStdString(Caption())) + 4;
    newHeight = metrics.height() + 4;
    return true;
}

TControlPeer* TStaticText::CreatePeer()
{
    return new TControlPeer(this, new StaticTextWidget());
}

void TStaticText::SyncPeer()
{
    TWinControl::SyncPeer();
    if (StaticTextWidget* label = LabelOf(this)) {
        label->setAlignment(ToQtAlignment(FAlignment));
        ApplyBorder(label, FBorderStyle);
    }
}

void TStaticText::FontChanged()
{
    TWinControl::FontChanged();
    if (QWidget* w = WidgetOf(this))
        SetPaletteColour(w, QPalette::WindowText, Font()->Color());
    // The measured size depends on the font, so an automatic size is worked out again.
    AdjustSize();
}

void TStaticText::CaptionChanged()
{
    if (StaticTextWidget* label = LabelOf(this))
        label->setText(QString::fromStdString(Caption()));
    // Outside the widget test, so the size follows the caption even before a widget exists.
    AdjustSize();
    UpdateAccessibleName(FFocusControl);
}
