// The scroll box, over QScrollArea: its children's widgets lie in the area's
// viewport, and scrolling moves them there as the window system scrolls a
// window, so each child's Left and Top follow what is shown (the toolkit
// reports the moves, and each child stores its new place).

#include "ClientEdge.h"
#include "Peer.h"
#include "Property.h"

#include <Forms.h>

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {

// Tells the box when a child of the viewport comes, goes, moves or changes size.
class ChildWatcher : public QObject {
public:
    // Empty until CreatePeer sets it; runs inside the event that caused it, so it must bear being
    // called again while it is still running.
    std::function<void()> changed;
    // While set, the moves and resizes are not told (the box looks once itself).
    bool paused = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ChildAdded:
            // From here on the filter also sees the child's own events, so a widget added to the
            // child later is watched as well.
            if (auto* child = static_cast<QChildEvent*>(e)->child(); child->isWidgetType())
                child->installEventFilter(this);
            Changed();
            break;
        case QEvent::ChildRemoved:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: Changed(); break;
        default: break;
        }
        // The base answer lets the event go on to its widget: the watcher looks and never
        // swallows.
        return QObject::eventFilter(watched, e);
    }

private:
    void Changed()
    {
        // What happens while paused is dropped, not queued, so whoever pauses has to call changed
        // afterwards.
        if (changed && !paused)
            changed();
    }
};

class ScrollBoxWidget : public ScrollAreaCarrier<QScrollArea> {
public:
    ScrollBoxWidget()
    {
        viewport()->installEventFilter(&watcher);
    }

    // This body runs before the base class takes the viewport and its children down. With both
    // callbacks cleared first, the events of that teardown cannot call back into the TScrollBox.
    ~ScrollBoxWidget() override
    {
        watcher.changed = nullptr;
        onResized = nullptr;
    }

    ChildWatcher watcher;
    std::function<void()> onResized;

protected:
    // The base goes first, so that its own work for the new size is done before the box measures.
    // Qt sends the viewport's resizes to this handler, so a bar that comes or goes can lead here
    // too.
    void resizeEvent(QResizeEvent* e) override
    {
        ScrollAreaCarrier<QScrollArea>::resizeEvent(e);
        if (onResized)
            onResized();
    }

    // The children move with what is shown (the area has no content widget of its own).
    // Each child's move would have the box measure its content again, before the child
    // had stored its new place; the box measures once, when every child has moved.
    void scrollContentsBy(int dx, int dy) override
    {
        watcher.paused = true;
        // QWidget::scroll moves the child widgets along with the pixels. When the vertical bar
        // goes from 0 to 30, dy is -30, and a child shown at Top 50 then lies at 20.
        viewport()->scroll(dx, dy);
        watcher.paused = false;
        if (watcher.changed)
            watcher.changed();
    }
};

// Null while the box has no widget of this kind; callers then use their stored values or do
// nothing.
ScrollBoxWidget* BoxOf(const TScrollBox* box) { return dynamic_cast<ScrollBoxWidget*>(WidgetOf(box)); }

QScrollBar* BarOf(const TScrollBox* box, bool horizontal)
{
    ScrollBoxWidget* w = BoxOf(box);
    return w ? (horizontal ? w->horizontalScrollBar() : w->verticalScrollBar()) : nullptr;
}

void ApplyFrame(QScrollArea* area, TBorderStyle style)
{
    if (style == bsNone)
        area->setFrameStyle(QFrame::NoFrame);
    else
        SetSunkenClientEdge(area);
}

} // namespace

// ---- TControlScrollBar ----------------------------------------------------------

int TControlScrollBar::Position() const
{
    // With a window the bar's own value counts, since the bar may have limited what it was given;
    // FPosition answers only without one.
    if (QScrollBar* bar = BarOf(FControl, FHorizontal))
        return bar->value();
    return FPosition;
}

void TControlScrollBar::SetPosition(int value)
{
    const int client = FHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
    // The last position shows the end of the content: with a range of 500 and a client size of
    // 200, 350 becomes 300. The inner max keeps the upper bound from falling below 0 when the
    // content is smaller than the client area, as std::clamp needs ordered bounds.
    value = std::clamp(value, 0, std::max(0, Range() - client));
    FPosition = value;
    if (QScrollBar* bar = BarOf(FControl, FHorizontal))
        bar->setValue(value);
}

int TControlScrollBar::Range() const
{
    // With AutoScroll on, the extent is measured anew on each call and FRange is left out of
    // account.
    return FControl->AutoScroll() ? FControl->ContentExtent(FHorizontal) : FRange;
}

void TControlScrollBar::SetRange(int value)
{
    if (value < 0)
        throw ERangeError("Scroll range must not be below 0 (was " + std::to_string(value) + ")");
    FRange = value;
    // A range set by hand ends AutoScroll for both bars, as the flag belongs to the box. It is
    // written directly because SetAutoScroll does nothing more when the flag is already off, and
    // the new range would not reach the bar.
    FControl->FAutoScroll = false;
    FControl->UpdateScrollRange();
}

void TControlScrollBar::SetVisible(bool value)
{
    if (StoreProperty(FVisible, value))
        FControl->UpdateScrollRange();
}

void TControlScrollBar::SetIncrement(int value)
{
    if (value < 1)
        throw ERangeError("Scroll increment must be at least 1 (was " + std::to_string(value) + ")");
    if (StoreProperty(FIncrement, value))
        if (QScrollBar* bar = BarOf(FControl, FHorizontal))
            bar->setSingleStep(value);
}

void TControlScrollBar::SetTracking(bool value)
{
    if (StoreProperty(FTracking, value))
        if (QScrollBar* bar = BarOf(FControl, FHorizontal))
            bar->setTracking(value);
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    QScrollBar* bar = BarOf(FControl, FHorizontal);
    // A bar counts as visible only when it is really on screen: QWidget::isVisible is false as
    // long as a parent window is hidden.
    return FVisible && bar && bar->isVisible();
}

void TControlScrollBar::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TControlScrollBar*>(source)) {
        SetVisible(other->Visible());
        SetIncrement(other->Increment());
        SetTracking(other->Tracking());
        // The range comes before the position, because SetPosition limits its value by the range.
        // A source with AutoScroll on has a measured range, which is not copied, so this box keeps
        // its own way of finding one.
        if (!other->FControl->AutoScroll())
            SetRange(other->Range());
        SetPosition(other->Position());
        return;
    }
    TPersistent::Assign(source);
}

// ---- TScrollBox -------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner)
    : TWinControl(AOwner), FHorzScrollBar(std::make_unique<TControlScrollBar>(this, true)),
      FVertScrollBar(std::make_unique<TControlScrollBar>(this, false))
{
    FWidth = 185;
    FHeight = 41;
}

TScrollBox::~TScrollBox()
{
    Destroying();
    DestroyComponents();
    // The count is read again each turn, so the loop ends only because a deleted child leaves the
    // list. It catches children still here after DestroyComponents, and the window goes after
    // them.
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
    DestroyHandle();
}

void TScrollBox::SetAutoScroll(bool value)
{
    if (StoreProperty(FAutoScroll, value))
        UpdateScrollRange();
}

void TScrollBox::SetBorderStyle(TBorderStyle value)
{
    if (value != bsNone && value != bsSingle)
        throw ERangeError("A scroll box's BorderStyle is bsNone or bsSingle");
    if (SetProperty<QScrollArea>(this, FBorderStyle, value, &ApplyFrame))
        UpdateScrollRange();
}

int TScrollBox::ClientWidth() const
{
    if (ScrollBoxWidget* w = BoxOf(this))
        return w->viewport()->width();
    // Without a window the frame is taken as 2 pixels a side: a width of 185 gives 181 with
    // bsSingle. Scroll bars are not counted here, while the viewport's width already leaves them
    // out.
    return std::max(0, Width() - (FBorderStyle == bsNone ? 0 : 4));
}

int TScrollBox::ClientHeight() const
{
    if (ScrollBoxWidget* w = BoxOf(this))
        return w->viewport()->height();
    return std::max(0, Height() - (FBorderStyle == bsNone ? 0 : 4));
}

int TScrollBox::ContentExtent(bool horizontal) const
{
    // The children lie where they are shown: the content starts Position before them.
    const int position = horizontal ? FHorzScrollBar->Position() : FVertScrollBar->Position();
    int extent = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible())
            continue;
        // Aligned children fill what is shown; they do not make the content larger.
        if (c->Align() == alClient || (horizontal ? (c->Align() == alTop || c->Align() == alBottom)
                                                  : (c->Align() == alLeft || c->Align() == alRight)))
            continue;
        // Adding the position back makes the result the same however far the box is scrolled: a
        // child of height 40 shown at Top 20 with the position at 30 reaches to 90, as it did at
        // Top 50 unscrolled.
        extent = std::max(extent, position + (horizontal ? c->Left() + c->Width() : c->Top() + c->Height()));
    }
    return extent;
}

void TScrollBox::UpdateScrollRange()
{
    ScrollBoxWidget* w = BoxOf(this);
    // Changing a policy or range can show a bar, resize the viewport or move the children, and
    // each of these leads back here; FUpdating stops that second entry.
    if (!w || FUpdating || (ComponentState() & csDestroying))
        return;
    FUpdating = true;
    w->setHorizontalScrollBarPolicy(FHorzScrollBar->Visible() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(FVertScrollBar->Visible() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A bar switched off counts as having no content, so it asks for no room and its range below
    // becomes 0, which takes the box back to the start in that direction.
    const int horz = FHorzScrollBar->Visible() ? FHorzScrollBar->Range() : 0;
    const int vert = FVertScrollBar->Visible() ? FVertScrollBar->Range() : 0;
    // The bars take room from the viewport, and the room they leave decides
    // whether the other is needed.
    const QSize shown = w->maximumViewportSize();
    const int barWidth = w->verticalScrollBar()->sizeHint().width();
    const int barHeight = w->horizontalScrollBar()->sizeHint().height();
    bool needH = horz > shown.width();
    bool needV = vert > shown.height();
    // One bar can bring in the other. With 200 x 100 to show, bars 16 thick and content of 195 x
    // 150, the height needs a vertical bar; that leaves 184, so the width needs one too. The
    // maxima become 195 - 184 = 11 and 150 - 84 = 66.
    if (needH && !needV)
        needV = vert > shown.height() - barHeight;
    if (needV && !needH)
        needH = horz > shown.width() - barWidth;
    const int width = shown.width() - (needV ? barWidth : 0);
    const int height = shown.height() - (needH ? barHeight : 0);
    QScrollBar* h = w->horizontalScrollBar();
    QScrollBar* v = w->verticalScrollBar();
    // A smaller maximum may pull the value back, which scrolls the children at once; FUpdating is
    // still set, so their moves do not start another measurement.
    h->setRange(0, std::max(0, horz - width));
    h->setPageStep(std::max(1, width));
    h->setSingleStep(FHorzScrollBar->Increment());
    h->setTracking(FHorzScrollBar->Tracking());
    v->setRange(0, std::max(0, vert - height));
    v->setPageStep(std::max(1, height));
    v->setSingleStep(FVertScrollBar->Increment());
    v->setTracking(FVertScrollBar->Tracking());
    // An exit added between setting and clearing this flag would leave the box unable to measure
    // again.
    FUpdating = false;
}

void TScrollBox::ScrollInView(TControl* control)
{
    ScrollBoxWidget* w = BoxOf(this);
    if (!w || !control || control == this)
        return;
    TPoint origin = control->ClientOrigin();
    const TPoint client = ClientOrigin();
    // Measured from client origins, so a control nested deeper than a direct child works as well.
    const int left = origin.X - client.X, top = origin.Y - client.Y;
    const auto bring = [](QScrollBar* bar, int start, int size, int shown) {
        if (start < 0)
            bar->setValue(bar->value() + start);
        else if (start + size > shown)
            bar->setValue(bar->value() + std::min(start, start + size - shown));
    };
    bring(w->horizontalScrollBar(), left, control->Width(), ClientWidth());
    // top was measured before the horizontal bar moved and still holds, as that bar shifts things
    // sideways only.
    bring(w->verticalScrollBar(), top, control->Height(), ClientHeight());
}

TControlPeer* TScrollBox::CreatePeer()
{
    auto* box = new ScrollBoxWidget();
    box->watcher.changed = [this] { UpdateScrollRange(); };
    box->onResized = [this] { UpdateScrollRange(); };
    // The widget is the connection's context, so the connection ends with it. FPosition is written
    // directly, since SetPosition would set the bar again.
    QObject::connect(box->horizontalScrollBar(), &QScrollBar::valueChanged, box, [this](int value) {
        if (!(ComponentState() & csDestroying))
            FHorzScrollBar->FPosition = value;
    });
    QObject::connect(box->verticalScrollBar(), &QScrollBar::valueChanged, box, [this](int value) {
        if (!(ComponentState() & csDestroying))
            FVertScrollBar->FPosition = value;
    });
    return new TControlPeer(this, box, box->viewport());
}

void TScrollBox::SyncPeer()
{
    TWinControl::SyncPeer();
    ScrollBoxWidget* w = BoxOf(this);
    if (!w)
        return;
    // The frame takes room from the viewport, so it is set before the range is worked out.
    ApplyFrame(w, FBorderStyle);
    // A new window starts at the content's start, its children where the layout put them.
    FHorzScrollBar->FPosition = 0;
    FVertScrollBar->FPosition = 0;
    UpdateScrollRange();
}
