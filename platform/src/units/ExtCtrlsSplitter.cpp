// The splitter: a painted bar whose mouse drag resizes the aligned control it
// lies against; the parent's alignment then moves the splitter with it.

#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <ExtCtrls.h>

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace {

// The bar's widget. It turns mouse events into a single coordinate along the direction of travel
// and hands that to onPress and onDrag; all sizing is left to TSplitter, whose CreatePeer sets
// both functions. An upright bar (vertical) travels along x, a flat one along y.
class SplitterWidget : public Carrier<QWidget> {
public:
    SplitterWidget() { setAutoFillBackground(true); }

    std::function<void(int)> onPress;
    // The flag is true for the last call, made when the button is released.
    std::function<void(int, bool)> onDrag;
    bool vertical = true;
    bool beveled = false;

protected:
    // Screen coordinates: the bar itself moves while it is dragged.
    int Along(const QMouseEvent* e) const
    {
        const QPointF p = e->globalPosition();
        return static_cast<int>(vertical ? p.x() : p.y());
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) {
            Carrier<QWidget>::mousePressEvent(e);
            return;
        }
        // Qt keeps sending mouse events to the widget where the button went down, so the drag goes
        // on when the pointer leaves the thin bar.
        FDragging = true;
        if (onPress)
            onPress(Along(e));
        e->accept();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (FDragging && onDrag)
            onDrag(Along(e), false);
        e->accept();
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Only the left button ends a drag; releasing another one in the middle leaves it running.
        if (e->button() == Qt::LeftButton && FDragging) {
            FDragging = false;
            if (onDrag)
                onDrag(Along(e), true);
        }
        e->accept();
    }

    void paintEvent(QPaintEvent* e) override
    {
        Carrier<QWidget>::paintEvent(e);
        if (!beveled)
            return;
        // A raised edge along the bar: light on the near side, dark on the far
        // one, each a strip one unit wide, whole at any pixel ratio.
        QPainter painter(this);
        const QRect r = rect();
        const QRect nearStrip = vertical ? QRect(r.left(), r.top(), 1, r.height()) : QRect(r.left(), r.top(), r.width(), 1);
        const QRect farStrip = vertical ? QRect(r.right(), r.top(), 1, r.height()) : QRect(r.left(), r.bottom(), r.width(), 1);
        painter.fillRect(nearStrip, ToQColor(clBtnHighlight));
        painter.fillRect(farStrip, ToQColor(clBtnShadow));
    }

private:
    bool FDragging = false;
};

SplitterWidget* SplitterOf(const TSplitter* splitter) { return dynamic_cast<SplitterWidget*>(WidgetOf(splitter)); }

} // namespace

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FWidth = 3;
    FHeight = 100;
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

void TSplitter::SetBounds(int left, int top, int width, int height)
{
    TGraphicControl::SetBounds(left, top, width, height);
    // Comes after the new bounds so that direction and cursor agree with the current alignment.
    FollowAlign();
}

void TSplitter::FollowAlign()
{
    if (SplitterWidget* w = SplitterOf(this))
        w->vertical = Vertical();
    // Only the two split cursors are swapped for each other; any other cursor is left as it was
    // set.
    if (Cursor() == crHSplit || Cursor() == crVSplit)
        SetCursor(Vertical() ? crHSplit : crVSplit);
}

void TSplitter::SetMinSize(int value)
{
    if (value < 1)
        throw ERangeError("MinSize must be at least 1 (was " + std::to_string(value) + ")");
    FMinSize = value;
}

void TSplitter::SetBeveled(bool value)
{
    SetProperty<SplitterWidget>(this, FBeveled, value, [](SplitterWidget* w, bool beveled) {
        w->beveled = beveled;
        w->update();
    });
}

// The visible sibling with the same Align whose edge touches the splitter's near side.
TControl* TSplitter::FindControl() const
{
    TWinControl* parent = Parent();
    if (!parent)
        return nullptr;
    // The edges must meet exactly, and the first match wins. For alLeft, a control at 0 with a
    // width of 150 matches a splitter whose Left is 150.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        switch (Align()) {
        case alLeft:
            if (c->Left() + c->Width() == Left())
                return c;
            break;
        case alRight:
            if (c->Left() == Left() + Width())
                return c;
            break;
        case alTop:
            if (c->Top() + c->Height() == Top())
                return c;
            break;
        case alBottom:
            if (c->Top() == Top() + Height())
                return c;
            break;
        default: break;
        }
    }
    return nullptr;
}

// How far the control could grow before running into something. The parent is used without a test,
// because StartDrag calls this only after FindControl has found a control, which takes a parent.
int TSplitter::RoomBeyond() const
{
    TWinControl* parent = Parent();
    const bool vertical = Vertical();
    const bool forward = Align() == alLeft || Align() == alTop;
    const auto start = [vertical](const TControl* c) { return vertical ? c->Left() : c->Top(); };
    const auto size = [vertical](const TControl* c) { return vertical ? c->Width() : c->Height(); };
    const TAlign same = Align();
    const TAlign opposite = same == alLeft ? alRight : same == alRight ? alLeft : same == alTop ? alBottom : alTop;
    // Beyond the splitter lie more controls aligned its way (they move along
    // when the control grows), then the first one aligned the other way, or
    // the client edge.
    const int near = forward ? start(this) + size(this) : start(this);
    int edge = forward ? (vertical ? parent->ClientWidth() : parent->ClientHeight()) : 0;
    int taken = 0;
    // With a client width of 500, an alLeft splitter from 150 to 153, another alLeft control 50
    // wide after it and an alRight one at 400: near is 153, edge 400, taken 50, so 197 remain.
    // Controls with other alignments, such as client ones, do not reduce the room.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* c = parent->Controls(i);
        if (c == this || !c->Visible())
            continue;
        const bool beyond = forward ? start(c) >= near : start(c) + size(c) <= near;
        if (!beyond)
            continue;
        if (c->Align() == same)
            taken += size(c);
        else if (c->Align() == opposite)
            edge = forward ? std::min(edge, start(c)) : std::max(edge, start(c) + size(c));
    }
    return std::max(0, (forward ? edge - near : near - edge) - taken);
}

// Notes everything the drag is measured against. If no control touches the splitter, FControl
// stays null and DragTo ignores the whole drag.
void TSplitter::StartDrag(int at)
{
    FControl = FindControl();
    if (!FControl)
        return;
    FDownAt = at;
    FOldSize = Vertical() ? FControl->Width() : FControl->Height();
    // Leaves FMinSize free on the far side: an old size of 150, room of 197 and a minimum of 30
    // give 317. With less room than the minimum, the control cannot grow at all.
    FMaxSize = FOldSize + std::max(0, RoomBeyond() - FMinSize);
    FPendingSize = -1;
}

void TSplitter::DragTo(int at, bool finished)
{
    if (!FControl)
        return;
    const bool forward = Align() == alLeft || Align() == alTop;
    // Always counted from the press, not from the last move, so stopping at a limit builds up no
    // error. From 150, a move of 40 to the right gives 190 for alLeft and 110 for alRight.
    int size = FOldSize + (forward ? at - FDownAt : FDownAt - at);
    // With a minimum of 30, a size of 20 closes the control to 0 when FAutoSnap is on; otherwise
    // it stays at 30, or at FMaxSize if that is smaller.
    if (size < FMinSize)
        size = FAutoSnap ? 0 : std::min(FMinSize, FMaxSize);
    size = std::min(size, FMaxSize);
    if (FResizeStyle == rsUpdate) {
        // This style resizes at every move; the others only note the size and apply it on release.
        ApplySize(size);
    } else {
        FPendingSize = size;
        if (finished)
            ApplySize(FPendingSize);
    }
    if (finished)
        FControl = nullptr;
}

void TSplitter::ApplySize(int size)
{
    const int now = Vertical() ? FControl->Width() : FControl->Height();
    // OnMoved is raised only for a real change of size, and after it has been made.
    if (size == now)
        return;
    if (Vertical())
        FControl->SetWidth(size);
    else
        FControl->SetHeight(size);
    RaiseEvent(OnMoved, this);
}

TControlPeer* TSplitter::CreatePeer()
{
    auto* w = new SplitterWidget();
    w->onPress = [this](int at) { StartDrag(at); };
    // A drag can raise OnMoved and so run the program's own handler; Qt does not support
    // exceptions passing through its event handling, hence the guard.
    w->onDrag = [this](int at, bool finished) { RunGuarded([&] { DragTo(at, finished); }); };
    return new TControlPeer(this, w);
}

void TSplitter::SyncPeer()
{
    TGraphicControl::SyncPeer();
    // A new widget starts upright and flat, so the bevel is copied here and FollowAlign sets the
    // direction.
    if (SplitterWidget* w = SplitterOf(this))
        w->beveled = FBeveled;
    FollowAlign();
}
