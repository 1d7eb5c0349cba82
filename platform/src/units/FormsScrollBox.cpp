// The scroll box, over QScrollArea: the children's widgets go in the area's
// content widget, which is as large as the children reach (and at least as
// large as what is shown), so the area's bars scroll them.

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

// The content: tells the box when a child comes, goes, moves or changes size.
class ScrollContent : public QWidget {
public:
    ScrollContent() { setAutoFillBackground(false); }

    std::function<void()> onChildrenChanged;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
            auto* child = static_cast<QChildEvent*>(e)->child();
            if (child->isWidgetType()) {
                if (e->type() == QEvent::ChildAdded)
                    child->installEventFilter(this);
                Changed();
            }
        }
        return QWidget::event(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: Changed(); break;
        default: break;
        }
        return QWidget::eventFilter(watched, e);
    }

private:
    void Changed()
    {
        if (onChildrenChanged)
            onChildrenChanged();
    }
};

class ScrollBoxWidget : public ScrollAreaCarrier<QScrollArea> {
public:
    ScrollBoxWidget()
    {
        content = new ScrollContent();
        setWidget(content);
        setWidgetResizable(false);
    }

    ~ScrollBoxWidget() override
    {
        content->onChildrenChanged = nullptr;
        onViewportResized = nullptr;
        onScrolled = nullptr;
    }

    ScrollContent* content;
    std::function<void()> onViewportResized;
    std::function<void()> onScrolled;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        ScrollAreaCarrier<QScrollArea>::resizeEvent(e);
        if (onViewportResized)
            onViewportResized();
    }

    void scrollContentsBy(int dx, int dy) override
    {
        ScrollAreaCarrier<QScrollArea>::scrollContentsBy(dx, dy);
        if (onScrolled)
            onScrolled();
    }
};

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
    if (QScrollBar* bar = BarOf(FControl, FHorizontal))
        return bar->value();
    return FPosition;
}

void TControlScrollBar::SetPosition(int value)
{
    const int client = FHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
    value = std::clamp(value, 0, std::max(0, Range() - client));
    FPosition = value;
    if (QScrollBar* bar = BarOf(FControl, FHorizontal))
        bar->setValue(value);
}

int TControlScrollBar::Range() const
{
    return FControl->AutoScroll() ? FControl->ContentExtent(FHorizontal) : FRange;
}

void TControlScrollBar::SetRange(int value)
{
    if (value < 0)
        throw ERangeError("Scroll range must not be below 0 (was " + std::to_string(value) + ")");
    FRange = value;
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

bool TControlScrollBar::IsScrollBarVisible() const
{
    QScrollBar* bar = BarOf(FControl, FHorizontal);
    return FVisible && bar && bar->isVisible();
}

void TControlScrollBar::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TControlScrollBar*>(source)) {
        SetVisible(other->Visible());
        SetIncrement(other->Increment());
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
    int extent = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible())
            continue;
        // Aligned children fill what is shown; they do not make the content larger.
        if (c->Align() == alClient || (horizontal ? (c->Align() == alTop || c->Align() == alBottom)
                                                  : (c->Align() == alLeft || c->Align() == alRight)))
            continue;
        extent = std::max(extent, horizontal ? c->Left() + c->Width() : c->Top() + c->Height());
    }
    return extent;
}

void TScrollBox::UpdateScrollRange()
{
    ScrollBoxWidget* w = BoxOf(this);
    if (!w || FUpdating || (ComponentState() & csDestroying))
        return;
    FUpdating = true;
    w->setHorizontalScrollBarPolicy(FHorzScrollBar->Visible() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(FVertScrollBar->Visible() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The bars take room from the viewport, and the room they leave decides
    // whether the other is needed: two rounds settle it.
    for (int round = 0; round < 2; ++round) {
        const QSize shown = w->maximumViewportSize();
        const int barWidth = w->verticalScrollBar()->sizeHint().width();
        const int barHeight = w->horizontalScrollBar()->sizeHint().height();
        const int horz = FHorzScrollBar->Visible() ? FHorzScrollBar->Range() : 0;
        const int vert = FVertScrollBar->Visible() ? FVertScrollBar->Range() : 0;
        bool needH = horz > shown.width();
        bool needV = vert > shown.height();
        if (needH && !needV)
            needV = vert > shown.height() - barHeight;
        if (needV && !needH)
            needH = horz > shown.width() - barWidth;
        const int width = shown.width() - (needV ? barWidth : 0);
        const int height = shown.height() - (needH ? barHeight : 0);
        w->content->resize(std::max(horz, width), std::max(vert, height));
    }
    w->horizontalScrollBar()->setSingleStep(FHorzScrollBar->Increment());
    w->verticalScrollBar()->setSingleStep(FVertScrollBar->Increment());
    FUpdating = false;
}

void TScrollBox::ScrollInView(TControl* control)
{
    ScrollBoxWidget* w = BoxOf(this);
    QWidget* target = WidgetOf(control);
    if (w && target && w->content->isAncestorOf(target))
        w->ensureWidgetVisible(target, 0, 0);
}

TControlPeer* TScrollBox::CreatePeer()
{
    auto* box = new ScrollBoxWidget();
    box->content->onChildrenChanged = [this] { UpdateScrollRange(); };
    box->onViewportResized = [this] { UpdateScrollRange(); };
    box->onScrolled = [this, box] {
        if (!(ComponentState() & csDestroying)) {
            FHorzScrollBar->FPosition = box->horizontalScrollBar()->value();
            FVertScrollBar->FPosition = box->verticalScrollBar()->value();
        }
    };
    // Children go in the content, so that they scroll with it.
    return new TControlPeer(this, box, box->content);
}

void TScrollBox::SyncPeer()
{
    TWinControl::SyncPeer();
    ScrollBoxWidget* w = BoxOf(this);
    if (!w)
        return;
    ApplyFrame(w, FBorderStyle);
    UpdateScrollRange();
    w->horizontalScrollBar()->setValue(FHorzScrollBar->FPosition);
    w->verticalScrollBar()->setValue(FVertScrollBar->FPosition);
}
