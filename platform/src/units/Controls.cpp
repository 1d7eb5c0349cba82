/*
 * Keeps the state of visual controls (bounds, alignment, anchors, fonts, colours, hints, actions)
 * and mirrors it onto Qt widgets held through a peer. Setters store the value first and pass it to
 * the widget if there is one; SyncPeer passes on the whole state when a widget is made later. A
 * child has a widget only while its parent has one, so windows are built from the parent down.
 * Messages come in through WndProc, which raises mouse events after the widget has had the message
 * and key events before it. Layout runs in Realign, and the flags FAligning, FAnchoring and
 * FInheriting tell the code's own changes from the program's.
 */
#include "Accessibility.h"
#include "FollowingActionLink.h"
#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "MenusPrivate.h"
#include "Peer.h"
#include "Property.h"
#include "ReadableText.h"
#include "WindowServices.h"

#include <ActnList.h>
#include <Controls.h>
#include <Menus.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// A control without a window of its own: painted by its class.
class GraphicWidget : public Carrier<QWidget> {
public:
    using Carrier<QWidget>::Carrier;
};

bool SameBounds(const TControl& c, int left, int top, int width, int height)
{
    return c.Left() == left && c.Top() == top && c.Width() == width && c.Height() == height;
}

// least is 0 for a size, -MaxControlExtent for a position, LLONG_MIN for no lower bound.
void CheckExtent(long long value, long long least, const char* what)
{
    // The bounds are long long so that a sum of two int values can be tested here before it is
    // narrowed.
    if (value < least || value > TControl::MaxControlExtent)
        throw ERangeError(std::string("Control ") + what + " out of range: " + std::to_string(value) + " (at most " +
                          std::to_string(TControl::MaxControlExtent) +
                          (least == -TControl::MaxControlExtent ? " either way)" : ")"));
}

// Frame plus client size, held to the limits before it becomes an int.
int OuterSize(long long frame, long long client, const char* what)
{
    // The client value has no lower bound because a negative one still gives a usable size: a
    // frame of 20 and a client of -5 make 15, while a frame of 4 and a client of -10 make 0. The
    // first check names the client size in its error, the second the outer size.
    CheckExtent(client, LLONG_MIN, (std::string("client ") + what).c_str());
    long long size = std::max(frame + client, 0LL);
    CheckExtent(size, 0, what);
    return static_cast<int>(size);
}

// The toolkit's pointer shape for a cursor.
Qt::CursorShape CursorShapeOf(TCursor cursor)
{
    // Several cursors share one Qt shape, so the mapping cannot be reversed. A value without a
    // case of its own, crDefault among them, becomes the arrow.
    switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// The pointer shape a widget's kind set for itself (a text view's I-beam),
// kept the first time a control's cursor replaces it; -1 for none.
const char* const kOwnCursor = "lvexOwnCursor";

void PutCursor(QWidget* w, TCursor cursor)
{
    // Must run before the first setCursor below, which would overwrite the shape being saved.
    // WA_SetCursor tells a pointer the widget set for itself from one it merely inherits from its
    // parent widget.
    if (!w->property(kOwnCursor).isValid())
        w->setProperty(kOwnCursor, w->testAttribute(Qt::WA_SetCursor) ? static_cast<int>(w->cursor().shape()) : -1);
    if (cursor != crDefault) {
        w->setCursor(CursorShapeOf(cursor));
        return;
    }
    // Going back to crDefault restores the saved shape; with -1 the cursor is unset, so the widget
    // shows its parent widget's pointer again.
    const int own = w->property(kOwnCursor).toInt();
    if (own >= 0)
        w->setCursor(static_cast<Qt::CursorShape>(own));
    else
        w->unsetCursor();
}

// The widgets a control's pointer and mouse input live on: its client widget,
// and the viewport of a scroll area, where the input arrives.
template <class Apply>
void ForInputWidgets(const TControl* control, Apply&& apply)
{
    // A control without a peer is skipped without an error; its settings stay in its fields until
    // SyncPeer calls ApplyInput for a new widget.
    QWidget* w = control->Peer() ? control->Peer()->ClientWidget() : nullptr;
    if (!w)
        return;
    apply(w);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        apply(area->viewport());
}

// A new widget: the control's pointer, and every move of the mouse over it
// reported, buttons held or not, as the window system reports them.
void ApplyInput(const TControl* control)
{
    ForInputWidgets(control, [control](QWidget* w) {
        w->setMouseTracking(true);
        // A control left at crDefault is not touched, so the widget keeps the pointer its kind
        // came with.
        if (control->Cursor() != crDefault)
            PutCursor(w, control->Cursor());
    });
}

// The part of a hint before '|' is the one shown as a tooltip.
QString ShortHint(const std::string& hint)
{
    // "Save|Saves the file" gives "Save". Without a '|' find returns npos and substr takes the
    // whole text; a hint that starts with '|' gives an empty tooltip.
    return QString::fromStdString(hint.substr(0, hint.find('|')));
}

} // namespace

// ---- TMargins ---------------------------------------------------------------

void TMargins::SetBounds(int left, int top, int right, int bottom)
{
    // All four values are checked before one is stored, so an error leaves the margins as they
    // were.
    for (int value : {left, top, right, bottom})
        if (value < 0 || value > TControl::MaxControlExtent)
            throw ERangeError("Margin out of range: " + std::to_string(value) + " (0 to " +
                              std::to_string(TControl::MaxControlExtent) + ")");
    if (left == FLeft && top == FTop && right == FRight && bottom == FBottom)
        return;
    FLeft = left;
    FTop = top;
    FRight = right;
    FBottom = bottom;
    // One notice covers all four edges, raised after they are stored, so a handler that lays out
    // again sees the complete new margins.
    if (OnChange)
        OnChange(this);
}

void TMargins::Assign(const TPersistent* source)
{
    // The cast fails for another class and for a null source alike; both go on to the base class.
    if (auto* other = dynamic_cast<const TMargins*>(source)) {
        SetBounds(other->FLeft, other->FTop, other->FRight, other->FBottom);
        return;
    }
    TPersistent::Assign(source);
}

// ---- TSizeConstraints --------------------------------------------------------

void TSizeConstraints::Check(int value)
{
    // Zero passes because it means no limit, which the clamping methods test for.
    if (value < 0 || value > TControl::MaxControlExtent)
        throw ERangeError("Size limit out of range: " + std::to_string(value) + " (0 for none, at most " +
                          std::to_string(TControl::MaxControlExtent) + ")");
}

// Does not check the range itself: the single setters call Check first, and Assign copies limits
// another object already holds. Each pair is stored in full before OnChange runs, so the handler
// does not see a minimum without its matching maximum.
void TSizeConstraints::SetLimits(int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    if (minWidth == FMinWidth && minHeight == FMinHeight && maxWidth == FMaxWidth && maxHeight == FMaxHeight)
        return;
    FMinWidth = minWidth;
    FMinHeight = minHeight;
    FMaxWidth = maxWidth;
    FMaxHeight = maxHeight;
    if (OnChange)
        OnChange(this);
}

void TSizeConstraints::SetMinWidth(int value)
{
    Check(value);
    // A minimum above the maximum pushes the maximum up: with a maximum of 100, setting the
    // minimum to 150 makes both 150. A maximum of 0 means none and stays 0.
    SetLimits(value, FMinHeight, FMaxWidth && FMaxWidth < value ? value : FMaxWidth, FMaxHeight);
}

void TSizeConstraints::SetMinHeight(int value)
{
    Check(value);
    SetLimits(FMinWidth, value, FMaxWidth, FMaxHeight && FMaxHeight < value ? value : FMaxHeight);
}

void TSizeConstraints::SetMaxWidth(int value)
{
    Check(value);
    // The other way round, a maximum below the minimum pulls the minimum down: with a minimum of
    // 80, setting the maximum to 50 makes both 50. Setting 0 removes the maximum and leaves the
    // minimum alone.
    SetLimits(value && FMinWidth > value ? value : FMinWidth, FMinHeight, value, FMaxHeight);
}

void TSizeConstraints::SetMaxHeight(int value)
{
    Check(value);
    SetLimits(FMinWidth, value && FMinHeight > value ? value : FMinHeight, FMaxWidth, value);
}

// The maximum is applied first and the minimum last, so the minimum would win if the two
// disagreed. With limits 50 and 200, a width of 300 becomes 200 and one of 10 becomes 50; with no
// limits a width of zero or more comes back unchanged.
int TSizeConstraints::ClampWidth(int width) const
{
    if (FMaxWidth && width > FMaxWidth)
        width = FMaxWidth;
    return std::max(width, FMinWidth);
}

int TSizeConstraints::ClampHeight(int height) const
{
    if (FMaxHeight && height > FMaxHeight)
        height = FMaxHeight;
    return std::max(height, FMinHeight);
}

void TSizeConstraints::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TSizeConstraints*>(source)) {
        SetLimits(other->FMinWidth, other->FMinHeight, other->FMaxWidth, other->FMaxHeight);
        return;
    }
    TPersistent::Assign(source);
}

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FConstraints(std::make_unique<TSizeConstraints>()),
      FMargins(std::make_unique<TMargins>())
{
    // Perform calls through this member and not WndProc directly, so it has to be bound before a
    // message can be sent.
    FWindowProc = TWndMethod::Bind<&TControl::WndProc>(this);
    // The font, the constraints and the margins are objects a program can change directly, without
    // a setter of the control. These handlers are how the control learns of it.
    FFont->OnChange = TNotifyEvent::Bind<&TControl::FontChangedThunk>(this);
    FConstraints->OnChange = TNotifyEvent::Bind<&TControl::ConstraintsChangedThunk>(this);
    FMargins->OnChange = TNotifyEvent::Bind<&TControl::MarginsChanged>(this);
}

TControl::~TControl()
{
    // Owned components and the widget go while the control is still in its parent's list.
    // RemoveControl then takes the pointer out of that list, which would otherwise keep the
    // address of a dead object.
    Destroying();
    DestroyComponents();
    DestroyPeer();
    if (FParent)
        FParent->RemoveControl(this);
    FParent = nullptr;
}

// Moves the control between parents: out of the old list, into the new one, then inherited
// settings, widget and layout. The order matters, since each later step reads FParent or what was
// inherited from it.
void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    // Walks up from the new parent; meeting this control on the way means a loop, which would make
    // the upward walks elsewhere endless. It throws before anything has changed.
    for (TWinControl* p = parent; p; p = p->Parent())
        if (p == this)
            throw EInvalidOperation("A control cannot be a parent of itself or of its own parent");
    TWinControl* old = FParent;
    if (old)
        old->RemoveControl(this);
    FParent = parent;
    if (parent) {
        parent->InsertControl(this);
        if (FParentFont)
            InheritFont();
        if (FParentColor)
            InheritColor();
        if (FParentShowHint)
            InheritShowHint();
    }
    // Comes after inheriting, so a widget made here starts with the inherited font and colour. The
    // anchor baseline is taken next, because the old one belongs to the other parent's size.
    UpdatePeer();
    UpdateAnchorRules();
    // Both parents lay out again: the old one to close the gap, the new one to make room.
    if (FAlign != alNone) {
        if (old)
            old->Realign();
        if (parent)
            parent->Realign();
    }
}

// Puts the requested bounds through the limits, stores them, moves the widget and then tells the
// parent and the program. Negative sizes count as 0 and the constraints come after that: a width
// of -5 with a minimum of 20 ends up as 20. A position or size beyond MaxControlExtent throws
// before anything is stored.
void TControl::SetBounds(int left, int top, int width, int height)
{
    CheckExtent(left, -MaxControlExtent, "left");
    CheckExtent(top, -MaxControlExtent, "top");
    width = std::max(width, 0);
    height = std::max(height, 0);
    CheckExtent(width, 0, "width");
    CheckExtent(height, 0, "height");
    width = FConstraints->ClampWidth(width);
    height = FConstraints->ClampHeight(height);
    // Besides saving work, this ends the round of calls in which a layout sets bounds that already
    // hold.
    if (SameBounds(*this, left, top, width, height))
        return;
    bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // Bounds the program sets become the new baseline for the anchors. Those AnchorTo works out
    // must not, or each step would start from an already rounded or cut-off result.
    if (!FAnchoring)
        UpdateAnchorRules();
    ApplyBounds();
    // An aligned control's place is its parent's to decide, so the parent lays out again and may
    // change the bounds just stored.
    if (FParent && FAlign != alNone)
        FParent->Realign();
    if (resized && OnResize)
        OnResize(this);
}

// Takes over bounds the window already has. It therefore applies no limits or constraints and does
// not call ApplyBounds, which would send the same bounds back to the window.
void TControl::StoreBounds(int left, int top, int width, int height)
{
    if (SameBounds(*this, left, top, width, height))
        return;
    bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (!FAnchoring)
        UpdateAnchorRules();
    // The window system resized the control, not the program.
    if (resized)
        RaiseEvent(OnResize, this);
}

void TControl::ApplyBounds()
{
    if (QWidget* w = WidgetOf(this))
        SetWidgetGeometry(w, QRect(FLeft, FTop, FWidth, FHeight));
}

// The opposite direction to ApplyBounds: WndProc calls it once the widget has handled a move or
// size message.
void TControl::BoundsFromPeer()
{
    if (QWidget* w = WidgetOf(this)) {
        QRect g = w->geometry();
        StoreBounds(g.x(), g.y(), g.width(), g.height());
    }
}

int TControl::ClientWidth() const { return FWidth; }
int TControl::ClientHeight() const { return FHeight; }

void TControl::SetClientWidth(int value)
{
    // The difference between outer and client width is the frame. With a width of 200 and a client
    // width of 184, asking for a client width of 300 gives 316. Where the two are equal, as for a
    // control without a window, the value becomes the width itself.
    SetWidth(OuterSize(static_cast<long long>(FWidth) - ClientWidth(), value, "width"));
}

void TControl::SetClientHeight(int value)
{
    SetHeight(OuterSize(static_cast<long long>(FHeight) - ClientHeight(), value, "height"));
}

// Adds up positions along the parents until one overrides this with its real place on screen; a
// control without a parent uses its own position.
TPoint TControl::ClientOrigin() const
{
    if (!FParent)
        return TPoint{FLeft, FTop};
    TPoint origin = FParent->ClientOrigin();
    return TPoint{origin.X + FLeft, origin.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint point) const
{
    TPoint origin = ClientOrigin();
    return TPoint{origin.X + point.X, origin.Y + point.Y};
}

TPoint TControl::ScreenToClient(TPoint point) const
{
    TPoint origin = ClientOrigin();
    return TPoint{point.X - origin.X, point.Y - origin.Y};
}

void TControl::SetCaption(const std::string& caption)
{
    if (!StoreProperty(FCaption, caption))
        return;
    CaptionChanged();
    UpdateAccessibleName(this);
}

void TControl::SetHint(const std::string& hint)
{
    if (StoreProperty(FHint, hint))
        ApplyHint();
}

void TControl::SetShowHint(bool value)
{
    // Setting the value directly ends the inheriting, even when the value is the same as before,
    // because the flag is cleared before the comparison.
    if (!FInheriting)
        FParentShowHint = false;
    if (!StoreProperty(FShowHint, value))
        return;
    ApplyHint();
    // Children that still follow take the new value, and each passes it on to its own followers
    // through this same method.
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->FControls)
            if (child->FParentShowHint)
                child->InheritShowHint();
}

void TControl::SetParentShowHint(bool value)
{
    if (StoreProperty(FParentShowHint, value) && value && FParent)
        InheritShowHint();
}

void TControl::InheritShowHint()
{
    if (!FParent)
        return;
    // While the flag is up SetShowHint leaves FParentShowHint set; without it, the first inherited
    // value would cut the control off from its parent.
    FInheriting = true;
    SetShowHint(FParent->ShowHint());
    FInheriting = false;
}

void TControl::ApplyHint()
{
    // Turning hints off clears the tooltip but keeps FHint, so turning them on again brings the
    // text back.
    if (QWidget* w = WidgetOf(this))
        w->setToolTip(FShowHint ? ShortHint(FHint) : QString());
    UpdateAccessibleName(this);
}

void TControl::SetColor(TColor color)
{
    // As with ShowHint, a colour set directly is the control's own from then on, while one coming
    // through InheritColor is not.
    if (!FInheriting)
        FParentColor = false;
    if (StoreProperty(FColor, color))
        ColorChanged();
}

void TControl::SetParentColor(bool value)
{
    if (StoreProperty(FParentColor, value) && value && FParent)
        InheritColor();
}

void TControl::SetParentFont(bool value)
{
    if (StoreProperty(FParentFont, value) && value && FParent)
        InheritFont();
}

void TControl::InheritFont()
{
    if (!FParent)
        return;
    // FontChanged clears FParentFont whenever this flag is down, so it has to be up while the
    // parent's font is copied in.
    FInheriting = true;
    FFont->Assign(FParent->Font());
    FInheriting = false;
}

void TControl::InheritColor()
{
    if (!FParent)
        return;
    FInheriting = true;
    SetColor(FParent->Color());
    FInheriting = false;
}

void TControl::InheritFromParent()
{
    if (FParentFont)
        InheritFont();
    if (FParentColor)
        InheritColor();
}

void TControl::SetVisible(bool visible)
{
    // Realign passes over invisible controls, so showing or hiding an aligned one takes or frees
    // space among its siblings.
    if (SetProperty<QWidget>(this, FVisible, visible, &QWidget::setVisible) && FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::SetEnabled(bool enabled)
{
    SetProperty<QWidget>(this, FEnabled, enabled, &QWidget::setEnabled);
}

void TControl::SetAlign(TAlign align)
{
    // The parent lays out again even when the new value is alNone, because the space the control
    // held is then free for the others.
    if (StoreProperty(FAlign, align) && FParent)
        FParent->Realign();
}

// Visible as set is not enough: Qt's isVisible also needs the widget's ancestors to be shown.
// Without a widget the answer is false.
bool TControl::Showing() const
{
    if (!FVisible)
        return false;
    if (QWidget* w = WidgetOf(this))
        return w->isVisible();
    return false;
}

void TControl::Invalidate()
{
    // Qt's update only schedules the painting and merges repeated requests, so a run of property
    // changes costs one paint.
    if (QWidget* w = WidgetOf(this))
        w->update();
}

void TControl::Update()
{
    if (QWidget* w = WidgetOf(this))
        RepaintWidget(w);
}

void TControl::Repaint()
{
    if (QWidget* w = WidgetOf(this))
        RepaintWidget(w);
}

void TControl::BringToFront()
{
    if (FParent) {
        // The end of the list is the top of the stack, as in SetChildOrder. The move also counts
        // for layout: among siblings with the same alignment, this control is now placed last.
        auto& list = FParent->FControls;
        list.erase(std::find(list.begin(), list.end(), this));
        list.push_back(this);
    }
    if (QWidget* w = WidgetOf(this))
        w->raise();
}

// Sends the message straight through the window procedure and waits for it. Result starts at 0,
// which is what the caller gets when no handler sets it.
LRESULT TControl::Perform(unsigned msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    WindowServices::MoveScope scope(msg);
    FWindowProc(message);
    return message.Result;
}

// Order of handling: the context menu first, then the widget's own reaction, then the control's
// mouse events. An OnMouseDown handler therefore runs after the widget has already reacted to the
// press.
void TControl::WndProc(TMessage& message)
{
    if (ContextMenuMessage(this, message))
        return;
    // The button messages from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK have consecutive numbers, so one
    // range covers the press, release and double click of all three buttons. The wheel lies
    // outside it.
    const bool isMouse = message.Msg == WM_MOUSEMOVE || (message.Msg >= WM_LBUTTONDOWN && message.Msg <= WM_MBUTTONDBLCLK);
    // Null for a message the program sent with Perform; MouseMessage is told the difference
    // through its last argument.
    QEvent* event = isMouse && FPeer ? FPeer->PendingEvent(message) : nullptr;
    if (FPeer && FPeer->DeliverPending(message)) {
        // The window has its new place by now, so the stored bounds are read back from it.
        if (message.Msg == WM_MOVE || message.Msg == WM_SIZE)
            BoundsFromPeer();
    }
    if (!isMouse)
        return;
    // The mouse went to this control's window: its parents do not see it
    // too, as the toolkit would hand them what the widget left.
    bool alt = false;
    if (event) {
        event->accept();
        alt = static_cast<QInputEvent*>(event)->modifiers() & Qt::AltModifier;
    }
    MouseMessage(message, alt, event != nullptr);
}

TControlPeer* TControl::CreatePeer()
{
    return new TControlPeer(this, new GraphicWidget());
}

// Brings the widget in line with the parent: removed when the parent has none, made when it is
// missing, moved when it sits under another parent.
void TControl::UpdatePeer()
{
    QWidget* parentClient = FParent && FParent->Peer() ? FParent->Peer()->ClientWidget() : nullptr;
    if (!parentClient) {
        DestroyPeer();
        return;
    }
    if (!FPeer) {
        EnsureToolkit();
        FPeer = CreatePeer();
        // The parent comes before SyncPeer because the bounds set there are relative to the parent
        // widget.
        FPeer->Widget()->setParent(parentClient);
        SyncPeer();
        return;
    }
    QWidget* w = FPeer->Widget();
    if (w->parentWidget() != parentClient)
        w->setParent(parentClient);
    // Qt hides a widget when it gets a new parent, so its place and its visibility have to be set
    // again.
    ApplyBounds();
    w->setVisible(FVisible);
}

void TControl::DestroyPeer()
{
    if (!FPeer)
        return;
    // The member is cleared before the peer is deleted, so code reached during the deletion finds
    // no peer instead of a half-destroyed one.
    TControlPeer* peer = FPeer;
    FPeer = nullptr;
    peer->Detach();
    delete peer;
}

// Gives a new widget all that was set before it existed. Showing it comes last, so it does not
// appear at a wrong place or with the wrong look.
void TControl::SyncPeer()
{
    QWidget* w = WidgetOf(this);
    if (!w)
        return;
    ApplyBounds();
    w->setEnabled(FEnabled);
    ApplyFont();
    ColorChanged();
    CaptionChanged();
    ApplyHint();
    ApplyInput(this);
    w->setVisible(FVisible);
}

void TControl::ApplyFont()
{
    // FontChanged clears ParentFont, because a font the program sets is the
    // control's own from then on. A new widget taking the font the control
    // already has is no such choice: one that follows its parent keeps doing so.
    const bool parentFont = FParentFont;
    FontChanged();
    FParentFont = parentFont;
}

// Passes the font to the widget and to the children that follow it. Each child's InheritFont sets
// the flag on that child alone, so the whole branch below keeps inheriting.
void TControl::FontChanged()
{
    if (!FInheriting)
        FParentFont = false;
    if (QWidget* w = WidgetOf(this))
        w->setFont(ToQFont(*FFont));
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->FControls)
            if (child->FParentFont)
                child->InheritFont();
}

// The widget gets background and text colour together, the latter taken from the font. The
// children then follow through InheritColor, level by level.
void TControl::ColorChanged()
{
    if (QWidget* w = WidgetOf(this)) {
        SetFace(w, ToQColor(FColor), ToQColor(FFont->Color()));
        w->update();
    }
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->FControls)
            if (child->FParentColor)
                child->InheritColor();
}

void TControl::CaptionChanged()
{
    Invalidate();
}

void TControl::Click()
{
    ClickClient(FActionLink.get(), OnClick, this);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // The distances the designer laid the control out with: from the
    // parent's design size where it has one, since the parent may have been
    // aligned to another size while its children were read.
    UpdateAnchorRules();
    if (FParent && FParent->FHasDesignSize) {
        // Overrides the size UpdateAnchorRules just read. A parent designed 400 wide and now 500
        // gives a control anchored left and right, and 100 wide in the design, a width of 200.
        FAnchorParentSize = FParent->FDesignSize;
        AnchorTo(FParent->ClientWidth(), FParent->ClientHeight());
    }
    AdjustSize();
}

void TControl::SetAnchors(TAnchors value)
{
    if (StoreProperty(FAnchors, value))
        UpdateAnchorRules();
}

// Records the baseline AnchorTo computes from: the control's bounds together with the parent's
// client size at the same moment. The two belong together; renewing one alone would shift the
// control at the next layout.
void TControl::UpdateAnchorRules()
{
    FAnchorBounds = BoundsRect();
    if (FParent)
        FAnchorParentSize = TPoint{FParent->ClientWidth(), FParent->ClientHeight()};
}

// Works out the bounds from the recorded baseline and not from the current ones. A control cut to
// zero width by a narrow parent therefore regains its full width when the parent grows back.
void TControl::AnchorTo(int parentWidth, int parentHeight)
{
    if (FAlign != alNone || (ComponentState() & (csLoading | csReading | csDestroying)))
        return;
    // Anchored left and top the control stays where it is whatever the parent's size, so there is
    // nothing to compute.
    if (FAnchors == (akLeft | akTop))
        return;
    // One axis: the near edge, the size and the parent's extent it was laid out in.
    auto place = [](bool nearEdge, bool farEdge, int position, int size, int was, int now, int& newPosition,
                    int& newSize) {
        // For a parent going from 400 to 500: with both edges a size of 100 becomes 200; with the
        // far edge alone a position of 300 becomes 400. With neither, the centre keeps its
        // proportion: position 150 and size 100 have their centre at 200, which moves to 250 and
        // gives position 200. The test on was avoids dividing by zero.
        newPosition = position;
        newSize = size;
        if (nearEdge && farEdge)
            newSize = std::max(0, size + now - was);
        else if (farEdge)
            newPosition = position + now - was;
        else if (!nearEdge && was > 0)
            newPosition = static_cast<int>(std::lround((position + size / 2.0) * now / was - size / 2.0));
    };
    const TRect& b = FAnchorBounds;
    int left, width, top, height;
    place(FAnchors & akLeft, FAnchors & akRight, b.Left, b.Width(), FAnchorParentSize.X, parentWidth, left, width);
    place(FAnchors & akTop, FAnchors & akBottom, b.Top, b.Height(), FAnchorParentSize.Y, parentHeight, top, height);
    // SetBounds can throw, by its range check or from an OnResize handler. The flag has to come
    // down then too, or later moves by the program would no longer renew the baseline.
    FAnchoring = true;
    try {
        SetBounds(left, top, width, height);
    } catch (...) {
        FAnchoring = false;
        throw;
    }
    FAnchoring = false;
}

void TControl::ConstraintsChanged()
{
    // Setting the current bounds again sends them through the new limits; if they already fit,
    // SetBounds returns without doing anything.
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

// The base class has no natural size, so AutoSize has no effect unless a derived class overrides
// this, writes the size it wants and returns true.
bool TControl::CanAutoSize(int&, int&) { return false; }

void TControl::AdjustSize()
{
    // While loading, the caption, font and other content may still be incomplete; Loaded calls
    // this again at the end.
    if (!FAutoSize || (ComponentState() & (csLoading | csReading | csDestroying)))
        return;
    int width = FWidth, height = FHeight;
    // The wanted size still goes through SetBounds, so the constraints have the last word.
    if (CanAutoSize(width, height))
        SetBounds(FLeft, FTop, width, height);
}

void TControl::SetAutoSize(bool value)
{
    if (StoreProperty(FAutoSize, value))
        AdjustSize();
}

void TControl::MarginsChanged(TObject*)
{
    // Margins count only for an aligned control that asks for them, so other changes cost no
    // layout.
    if (FParent && FAlign != alNone && FAlignWithMargins)
        FParent->Realign();
}

void TControl::SetAlignWithMargins(bool value)
{
    if (StoreProperty(FAlignWithMargins, value) && FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::SetCursor(TCursor value)
{
    if (StoreProperty(FCursor, value))
        ApplyCursor();
}

void TControl::ApplyCursor()
{
    ForInputWidgets(this, [this](QWidget* w) { PutCursor(w, FCursor); });
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

// Turns a mouse message into the control's events. fromToolkit is false for messages sent with
// Perform, which matters for double clicks, where a message from the toolkit has been preceded by
// a press.
void TControl::MouseMessage(const TMessage& message, bool alt, bool fromToolkit)
{
    enum Kind { Down, Double, Up, Move };
    Kind kind;
    TMouseButton button = mbLeft;
    switch (message.Msg) {
    case WM_LBUTTONDOWN: kind = Down; break;
    case WM_RBUTTONDOWN: kind = Down, button = mbRight; break;
    case WM_MBUTTONDOWN: kind = Down, button = mbMiddle; break;
    case WM_LBUTTONDBLCLK: kind = Double; break;
    case WM_RBUTTONDBLCLK: kind = Double, button = mbRight; break;
    case WM_MBUTTONDBLCLK: kind = Double, button = mbMiddle; break;
    case WM_LBUTTONUP: kind = Up; break;
    case WM_RBUTTONUP: kind = Up, button = mbRight; break;
    case WM_MBUTTONUP: kind = Up, button = mbMiddle; break;
    case WM_MOUSEMOVE: kind = Move; break;
    default: return;
    }
    // The keys held come with the message; Alt only with the toolkit's event.
    TShiftState shift = 0;
    if (message.WParam & MK_SHIFT)
        shift |= ssShift;
    if (message.WParam & MK_CONTROL)
        shift |= ssCtrl;
    if (message.WParam & MK_LBUTTON)
        shift |= ssLeft;
    if (message.WParam & MK_RBUTTON)
        shift |= ssRight;
    if (message.WParam & MK_MBUTTON)
        shift |= ssMiddle;
    if (alt)
        shift |= ssAlt;
    const int x = LoWord(message.LParam), y = HiWord(message.LParam);
    switch (kind) {
    case Down:
        // Remembers that the left press landed here, so a release whose press began elsewhere
        // makes no click.
        if (button == mbLeft)
            FLeftPressed = true;
        MouseDown(button, shift, x, y);
        break;
    case Double:
        // The second press of a double click is no click of its own.
        if (button == mbLeft) {
            // The second press set the flag again; cleared here, it keeps the release that follows
            // from raising another Click.
            FLeftPressed = false;
            DblClick();
        }
        // The toolkit reports the second press on its own before the double
        // click: that press raised OnMouseDown already.
        if (!fromToolkit)
            MouseDown(button, shift | ssDouble, x, y);
        break;
    case Up:
        // A click is a press and a release on the control, the release inside it.
        if (button == mbLeft && std::exchange(FLeftPressed, false) && ClicksOnMouseUp() && x >= 0 && y >= 0 &&
            x < ClientWidth() && y < ClientHeight())
            Click();
        MouseUp(button, shift, x, y);
        break;
    case Move: MouseMove(shift, x, y); break;
    }
}

// ---- Popup menu ---------------------------------------------------------------

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    StoreReference(this, FPopupMenu, menu);
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The menu belongs to someone else; when it is removed the pointer is dropped, so it does not
    // outlive the menu.
    if (operation == opRemove && component && component == FPopupMenu)
        FPopupMenu = nullptr;
}

// ---- Action -------------------------------------------------------------------

// A control's link follows, besides, the checked state the control shows
// and the hint.
class TControlActionLink final : public TFollowingActionLink<TControl> {
public:
    using TFollowingActionLink::TFollowingActionLink;

    void SetChecked(bool value) override
    {
        // Compares the control with the action's present value, not with the incoming one. A
        // control whose checked state already differs from the action's was set apart by the
        // program and keeps its own.
        if (auto* a = Custom(); a && FClient->ActionChecked() == a->Checked())
            FClient->SetActionChecked(value);
    }
    void SetHint(const std::string& value) override
    {
        // The same test for the hint: if the control shows "Open" while the action still holds
        // "Save", the new hint is not passed on.
        if (auto* a = Custom(); a && FClient->Hint() == a->Hint())
            FClient->SetHint(value);
    }
};

void TControl::SetAction(TBasicAction* action)
{
    // An action that is still loading passes true, so what the layout gave the control takes
    // precedence over the action's values.
    if (TieToAction<TControlActionLink>(FActionLink, this, action))
        ActionChange(action, (action->ComponentState() & csLoading) != 0);
}

void TControl::ActionChange(TBasicAction* action, bool checkDefaults)
{
    // The action replaces OnClick, unless a layout gave the control its own.
    if (!checkDefaults)
        OnClick = TNotifyEvent();
    auto* a = dynamic_cast<TCustomAction*>(action);
    if (!a)
        return;
    // With checkDefaults a property is taken over only while it still has its starting value. For
    // the caption that is empty or equal to the control's name; a caption such as "Close" from the
    // layout stays.
    if (!checkDefaults || FCaption.empty() || FCaption == Name())
        SetCaption(a->Caption());
    // Enabled and visible start as true, so a control laid out disabled or hidden stays that way
    // even if its action is enabled or visible.
    if (!checkDefaults || FEnabled)
        SetEnabled(a->Enabled());
    if (!checkDefaults || FHint.empty())
        SetHint(a->Hint());
    if (!checkDefaults || FVisible)
        SetVisible(a->Visible());
    if (!checkDefaults || !ActionChecked())
        SetActionChecked(a->Checked());
}

// ---- TWinControl ------------------------------------------------------------

namespace {

// The toolkit's key for a character a handler put in place of another.
int KeyOfCharacter(char c)
{
    // 'a' and 'A' both give the key code 65, and '5' gives 53. A character without a key here,
    // such as another control code, gives 0.
    switch (c) {
    case '\r': return Qt::Key_Return;
    case '\t': return Qt::Key_Tab;
    case '\b': return Qt::Key_Backspace;
    case '\x1b': return Qt::Key_Escape;
    default: break;
    }
    // The toolkit's keys for printable ASCII are their upper-case codes.
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    return c >= ' ' && c < 0x7f ? c : 0;
}

// The top-level control a control is shown in.
TWinControl* TopLevelOf(TWinControl* control)
{
    TWinControl* top = control;
    while (top->Parent())
        top = top->Parent();
    return top;
}

} // namespace

// Offers the key to the top-level control first if it previews keys, then to this control's
// handler. The key goes by reference: a preview that changes it passes the changed key on, and one
// that sets it to 0 ends the matter. True means the key was taken.
bool TWinControl::DoKeyDown(Word& key, TShiftState shift)
{
    TWinControl* top = TopLevelOf(this);
    // The test against this ends the recursion: called on the top-level control itself, the method
    // goes straight to OnKeyDown and raises it once.
    if (top != this && top->PreviewsKeys() && top->DoKeyDown(key, shift))
        return true;
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    return key == 0;
}

// Takes the same route as DoKeyDown, with the character '\0' as the sign that it was taken.
bool TWinControl::DoKeyPress(char& key)
{
    TWinControl* top = TopLevelOf(this);
    if (top != this && top->PreviewsKeys() && top->DoKeyPress(key))
        return true;
    if (OnKeyPress)
        OnKeyPress(this, key);
    return key == 0;
}

bool TWinControl::DoKeyUp(Word& key, TShiftState shift)
{
    TWinControl* top = TopLevelOf(this);
    if (top != this && top->PreviewsKeys() && top->DoKeyUp(key, shift))
        return true;
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
    return key == 0;
}

// Raises the key events before the widget sees the key, then hands on the original key, a changed
// one or nothing. Messages other than key down and key up go to the base class untouched.
void TWinControl::WndProc(TMessage& message)
{
    if (message.Msg != WM_KEYDOWN && message.Msg != WM_KEYUP) {
        TControl::WndProc(message);
        return;
    }
    // A key the window system delivers (not one the program sends with Perform).
    auto* event = Peer() ? static_cast<QKeyEvent*>(Peer()->PendingEvent(message)) : nullptr;
    // Qt offers a key the focused widget ignored to its parent widgets as well. Without this test
    // those parents would raise their key events for a key that was not typed into them.
    if (event && !HasKeyFocus(this)) {
        TControl::WndProc(message);
        return;
    }
    const TShiftState shift = event ? ShiftStateOf(event->modifiers(), QApplication::mouseButtons()) : 0;
    const Word original = static_cast<Word>(message.WParam);
    Word key = original;
    if (message.Msg == WM_KEYUP) {
        if (DoKeyUp(key, shift)) {
            if (event)
                event->accept();
            return;
        }
        // A message from Perform carries a changed key on in WParam; a release from the window
        // system goes to the widget as it came.
        if (!event)
            message.WParam = key;
        TControl::WndProc(message);
        return;
    }
    const bool keyTaken = DoKeyDown(key, shift);
    // The character the key makes, as the window system would post it after
    // the key itself: raised even when OnKeyDown took the key.
    const QString text = event ? event->text() : QString();
    // Only a single ASCII character raises OnKeyPress, since the handler receives one char;
    // arrows, function keys and accented letters do not.
    const bool hasChar = text.size() == 1 && text.at(0).unicode() < 0x80;
    const char typed = hasChar ? static_cast<char>(text.at(0).unicode()) : '\0';
    char c = typed;
    const bool charTaken = hasChar && DoKeyPress(c);
    // A message sent with Perform has no text, so OnKeyPress was not raised for it; it goes on
    // with the key as the handlers left it, or stops here if they took it.
    if (!event) {
        message.WParam = key;
        if (!keyTaken)
            TControl::WndProc(message);
        return;
    }
    // Nothing is left for the widget: the key was taken, and there was no character or it was
    // taken too.
    if (keyTaken && (!hasChar || charTaken)) {
        event->accept();
        return;
    }
    // Nothing was changed, so the original event goes on and keeps all its details.
    if (!keyTaken && key == original && (!hasChar || c == typed)) {
        TControl::WndProc(message);
        return;
    }
    // A handler changed the key or the character: the widget gets the key as
    // changed, and the character (if any is left) as its text.
    int toolkitKey = keyTaken ? 0 : key == original ? event->key() : ToolkitKey(key);
    QString changedText;
    if (hasChar && !charTaken) {
        changedText = c == typed ? text : QString(QChar(c));
        // When OnKeyPress turns 'a' into 'b', the key has to change with the text, or the widget
        // would get the key of one letter and the text of the other.
        if (c != typed && !keyTaken)
            toolkitKey = KeyOfCharacter(c);
    }
    QKeyEvent changed(QEvent::KeyPress, toolkitKey, event->modifiers(), changedText, event->isAutoRepeat());
    Peer()->DeliverPendingAs(message, &changed);
    // A key a handler took goes no further up (to the form's default button).
    if (keyTaken)
        event->accept();
}

namespace {

// A plain windowed control: fills its client area with its colour.
class WindowWidget : public Carrier<QWidget> {
public:
    WindowWidget() { setAutoFillBackground(true); }
};

} // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FPadding(std::make_unique<TPadding>())
{
    FPadding->OnChange = TNotifyEvent::Bind<&TWinControl::PaddingChanged>(this);
}

TWinControl::~TWinControl()
{
    Destroying();
    DestroyComponents();
    // Deleting a child removes it from FControls through RemoveControl, which is what ends this
    // loop. Components this control owns went before, and those that were children have left the
    // list already.
    while (!FControls.empty())
        delete FControls.back();
    // Has to happen here and not in the base destructor, which no longer knows of the window
    // handle and would leave it registered.
    DestroyHandle();
}

// The window is made on first demand, so asking for the handle can throw if the control has no
// parent to be created in.
HWND TWinControl::Handle()
{
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

TControl* TWinControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
    return FControls[static_cast<size_t>(index)];
}

// Moves a child within the stacking order, 0 being the bottom. The position counts after the child
// is taken out: in A, B, C, moving A to 2 gives B, C, A. Larger values mean the end; a negative
// order or a control that is not a child changes nothing.
void TWinControl::SetChildOrder(TControl* child, int order)
{
    auto it = std::find(FControls.begin(), FControls.end(), child);
    if (it == FControls.end() || order < 0)
        return;
    FControls.erase(it);
    auto at = static_cast<std::size_t>(order) < FControls.size() ? FControls.begin() + order : FControls.end();
    FControls.insert(at, child);
    // The widgets stack as the list says: each raised in turn ends on top.
    for (TControl* c : FControls)
        if (QWidget* w = WidgetOf(c))
            w->raise();
}

// Controls without a window of their own cannot take the focus, so the tab list holds windowed
// ones only; a new one goes last.
void TWinControl::InsertControl(TControl* control)
{
    FControls.push_back(control);
    if (auto* win = dynamic_cast<TWinControl*>(control))
        FTabList.push_back(win);
}

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it != FControls.end())
        FControls.erase(it);
    // Searches by address and does not cast to TWinControl: when called from the destructor of
    // TControl, the object is no longer a TWinControl and a dynamic_cast would fail.
    auto tab = std::find(FTabList.begin(), FTabList.end(), control);
    if (tab != FTabList.end())
        FTabList.erase(tab);
}

int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order)
{
    if (!Parent())
        return;
    auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // The limit is taken after the control is out of the list, so the position counts among the
    // others: in a list of three, 9 becomes 2, the last place, and -1 becomes 0.
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
    Parent()->UpdateTabChain();
}

void TWinControl::SetTabStop(bool value)
{
    if (StoreProperty(FTabStop, value))
        UpdateTabChain();
}

// Lists each child directly before its own descendants, the order in which Tab is meant to walk
// through nested controls.
void TWinControl::AppendTabChain(std::vector<TWinControl*>& chain) const
{
    for (TWinControl* child : FTabList) {
        chain.push_back(child);
        child->AppendTabChain(chain);
    }
}

namespace {

// The focus policy a widget's kind had before the tab stop setting changed it.
const char* const kNaturalFocus = "lvexNaturalFocusPolicy";

// A tab stop takes the focus by Tab and by clicking; any other control only
// by clicking, and only if its kind of widget takes the focus at all (a text
// box does, a panel or a label does not).
void ApplyFocusPolicy(QWidget* w, bool tabStop)
{
    // The first policy found is the widget's own and is saved once; on later calls focusPolicy may
    // return what this function set itself.
    QVariant natural = w->property(kNaturalFocus);
    if (!natural.isValid()) {
        natural = static_cast<int>(w->focusPolicy());
        w->setProperty(kNaturalFocus, natural);
    }
    Qt::FocusPolicy policy = Qt::StrongFocus;
    // For a text box, whose own policy includes clicking, this gives ClickFocus; for a panel
    // without any it gives NoFocus.
    if (!tabStop)
        policy = (natural.toInt() & Qt::ClickFocus) ? Qt::ClickFocus : Qt::NoFocus;
    // While this property is present the widget's real policy is being held in it, so the new one
    // is put there and the widget is left alone.
    if (w->property(kSavedFocusPolicy).isValid())
        w->setProperty(kSavedFocusPolicy, static_cast<int>(policy));
    else
        w->setFocusPolicy(policy);
}

} // namespace

// Rebuilds the whole window's chain and not just this control's place in it, because Qt only links
// widgets in pairs and a moved control changes the links on both sides.
void TWinControl::UpdateTabChain()
{
    if (QWidget* w = WidgetOf(this))
        ApplyFocusPolicy(w, FTabStop);
    // The toolkit's focus chain follows the tab order of the whole window.
    const TWinControl* top = this;
    while (top->Parent())
        top = top->Parent();
    QWidget* topWidget = WidgetOf(top);
    // Before the top-level window exists there is nothing to link; CreateHandle calls this again
    // for each window it makes.
    if (!topWidget)
        return;
    std::vector<TWinControl*> chain;
    top->AppendTabChain(chain);
    QWidget* previous = nullptr;
    for (TWinControl* c : chain) {
        // A control skipped here leaves previous as it was, so its neighbours are linked directly
        // to each other.
        QWidget* w = WidgetOf(c);
        // Windows the window services keep apart (layered ones) have their own chain.
        if (!w || w->focusPolicy() == Qt::NoFocus || w->window() != topWidget->window())
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

bool TWinControl::CanFocus() const
{
    // Each control up to the enclosing top-level window must be visible and enabled, but that
    // window itself is not tested. A control in a hidden form can therefore be given the focus, to
    // have it when the form is shown.
    for (const TWinControl* c = this; c; c = c->Parent()) {
        if (c != this && c->IsTopLevel())
            break;
        if (!c->Visible() || !c->Enabled())
            return false;
    }
    if (FHandle) {
        if (NativeWindow* w = WindowServices::Find(FHandle))
            if (WindowServices::IsMouseTransparent(*w))
                return false;
    }
    return true;
}

// Searches the tab chain in a circle from the current control. The chain covers nested controls
// too, and checkParent narrows the choice to direct children.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const
{
    std::vector<TWinControl*> chain;
    AppendTabChain(chain);
    const int count = static_cast<int>(chain.size());
    if (count == 0)
        return nullptr;
    auto found = std::find(chain.begin(), chain.end(), current);
    // Without a current control, start just before the first (or after the last).
    int start = found != chain.end() ? static_cast<int>(found - chain.begin()) : (goForward ? count - 1 : 0);
    // With three controls, going back from the first gives (0 + 2) % 3 = 2, the last. The starting
    // place is tried last, so the loop goes round once and returns null if no control qualifies.
    int i = start;
    do {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* c = chain[static_cast<size_t>(i)];
        if (c != current && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this) && c->CanFocus())
            return c;
    } while (i != start);
    return nullptr;
}

bool TWinControl::Focused() const
{
    QWidget* w = WidgetOf(this);
    return w && w->hasFocus();
}

void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // Has to come before the widget is fetched: a control that has not been shown yet may have no
    // window to focus.
    HandleNeeded();
    if (QWidget* w = WidgetOf(this)) {
        // A hidden window keeps the request and honours it when shown.
        if (w->window()->isVisible())
            w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

// The window system knows the true place on screen, frames included; adding up the parents'
// positions is used only while there is no window.
TPoint TWinControl::ClientOrigin() const
{
    if (FPeer) {
        QPoint p = FPeer->ClientScreenOrigin();
        return TPoint{p.x(), p.y()};
    }
    return TControl::ClientOrigin();
}

int TWinControl::ClientWidth() const
{
    // The client widget leaves out frames and scroll bars around it. Until there is a window the
    // outer width stands in for it, so the frame then counts as 0 in SetClientWidth.
    if (FPeer && FPeer->ClientWidget())
        return FPeer->ClientWidget()->width();
    return Width();
}

int TWinControl::ClientHeight() const
{
    if (FPeer && FPeer->ClientWidget())
        return FPeer->ClientWidget()->height();
    return Height();
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    // Compared before the base call, which replaces the stored size. Negative values are raised to
    // 0 just as they are there, so they do not count as a change for an already empty control.
    bool resized = std::max(width, 0) != Width() || std::max(height, 0) != Height();
    TControl::SetBounds(left, top, width, height);
    if (resized)
        Realign();
}

void TWinControl::ApplyBounds()
{
    // Without a window the bounds just stay stored; CreateHandle applies them through SyncPeer.
    if (FHandle)
        WindowServices::Place(this);
}

void TWinControl::BoundsFromPeer()
{
    if (!FHandle)
        return;
    TRect r = WindowServices::LogicalBounds(this);
    StoreBounds(r.Left, r.Top, r.Width(), r.Height());
    // StoreBounds does not lay out the children, so it is done here after the user or the window
    // system has changed the size.
    Realign();
}

void TWinControl::Repaint()
{
    if (QWidget* w = WidgetOf(this))
        RepaintWidget(w);
}

// Lays out the children in two passes: unaligned ones by their anchors, then aligned ones into
// what is left of the client area.
void TWinControl::Realign()
{
    // Placing an aligned child calls its SetBounds, which calls this method again; the flag stops
    // that inner call.
    if (FAligning)
        return;
    FAligning = true;
    const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
    // The controls that are not aligned follow their anchors.
    for (TControl* c : std::vector<TControl*>(FControls))
        if (c->Align() == alNone)
            c->AnchorTo(clientWidth, clientHeight);
    // The aligned ones fill the client area less the padding, each with its
    // margins kept free around it when it aligns with them.
    int left = FPadding->Left(), top = FPadding->Top();
    // If the padding is larger than the client area, the right edge stops at the left one and the
    // area is empty instead of negative.
    int right = std::max(left, clientWidth - FPadding->Right());
    int bottom = std::max(top, clientHeight - FPadding->Bottom());
    // Each control takes a strip off the remaining area. In 400 by 300, a top one 30 high and a
    // bottom one 20 high leave 250 in height; a left one 100 wide then gets that height, and a
    // client one gets 300 by 250 at 100, 30. Siblings with the same alignment go in list order,
    // the first nearest the edge.
    auto place = [&](TAlign align) {
        for (TControl* c : FControls) {
            if (c->Align() != align || !c->Visible())
                continue;
            const bool withMargins = c->AlignWithMargins();
            const TMargins& m = *c->Margins();
            const int ml = withMargins ? m.Left() : 0, mt = withMargins ? m.Top() : 0;
            const int mr = withMargins ? m.Right() : 0, mb = withMargins ? m.Bottom() : 0;
            const int width = std::max(0, right - left - ml - mr), height = std::max(0, bottom - top - mt - mb);
            switch (align) {
            case alTop:
                c->SetBounds(left + ml, top + mt, width, c->Height());
                // The height is read again after SetBounds because constraints may have changed
                // it. With margins of 5 and a height of 30, the next control starts 40 lower.
                top += mt + c->Height() + mb;
                break;
            case alBottom:
                c->SetBounds(left + ml, bottom - mb - c->Height(), width, c->Height());
                bottom -= mt + c->Height() + mb;
                break;
            case alLeft:
                c->SetBounds(left + ml, top + mt, c->Width(), height);
                left += ml + c->Width() + mr;
                break;
            case alRight:
                c->SetBounds(right - mr - c->Width(), top + mt, c->Width(), height);
                right -= ml + c->Width() + mr;
                break;
            // Takes nothing off the area, so several client-aligned controls lie on top of each
            // other in the same place.
            case alClient: c->SetBounds(left + ml, top + mt, width, height); break;
            case alNone: break;
            }
        }
    };
    // This order gives top and bottom controls the full width, left and right ones the height
    // between them, and client ones the rest.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
        place(a);
    FAligning = false;
}

TControlPeer* TWinControl::CreatePeer()
{
    return new TControlPeer(this, new WindowWidget());
}

void TWinControl::UpdatePeer()
{
    TWinControl* parent = Parent();
    if (!parent || !parent->HandleAllocated()) {
        // A child cannot keep a window when its parent has none, while a top-level control stands
        // on its own.
        if (!IsTopLevel())
            DestroyHandle();
        return;
    }
    if (!FHandle) {
        CreateHandle();
        return;
    }
    // Already has a window: move it under the new parent's window.
    ::SetParent(FHandle, parent->Handle());
}

// Makes the window and then those of the children. Asking for the parent's handle may do the whole
// job, since the parent's own creation updates its children, which is why FHandle is tested a
// second time.
void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    TWinControl* parent = Parent();
    if (!parent && !IsTopLevel())
        throw EInvalidParent("Control '" + Name() + "' has no parent window");
    HWND parentHandle = parent ? parent->Handle() : 0;
    // Making the parent's window makes its children's, this one's included.
    if (FHandle)
        return;
    EnsureToolkit();
    // The peer has to exist before the window is registered, and FHandle has to be set before
    // SyncPeer, because ApplyBounds does nothing without it.
    SetPeer(CreatePeer());
    FHandle = WindowServices::Register(this, parentHandle, DefaultExStyle(), IsTopLevel());
    SyncPeer();
    UpdateTabChain();
    // The children follow once this window exists, since UpdatePeer gives them one only under a
    // parent that has its own. The loop runs over a copy, as the calls can lead to changes in the
    // list.
    for (TControl* child : std::vector<TControl*>(FControls))
        child->UpdatePeer();
    // Until now the layout used the outer size; with a widget the client size is known, so the
    // children are placed again.
    Realign();
}

// Differs from the version for controls without a window: it does not set the visibility itself,
// and the bounds come last and go through WindowServices.
void TWinControl::SyncPeer()
{
    QWidget* w = WidgetOf(this);
    if (!w)
        return;
    w->setEnabled(Enabled());
    ApplyFont();
    ColorChanged();
    CaptionChanged();
    ApplyHint();
    ApplyInput(this);
    ApplyBounds();
}

void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    // Sent while the handle, the widget and the children's windows all still exist, so a handler
    // can use them one last time.
    Perform(WM_DESTROY);
    WindowServices::DestroyOwned(FHandle);
    // The children lose their windows but stay in FControls with all their settings, so a later
    // CreateHandle can build the whole branch again.
    for (TControl* child : std::vector<TControl*>(FControls)) {
        if (auto* win = dynamic_cast<TWinControl*>(child))
            win->DestroyHandle();
        else
            child->DestroyPeer();
    }
    // Unregister still needs the handle, so it is cleared afterwards; the widget goes last.
    WindowServices::Unregister(FHandle);
    FHandle = 0;
    DestroyPeer();
}
