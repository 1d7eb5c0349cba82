// The window services over the toolkit: a table of windows by handle,
// extended styles, parenting and layered windows.
//
// A layered window cannot be a child window: under any window but the
// desktop it stays top-level in screen coordinates, owned by that window. It
// is drawn inside its owner's top-level widget, at its screen position minus
// the owner's, so that it needs no compositing manager.

#include "Accessibility.h"
#include "LayerEffect.h"
#include "Peer.h"
#include "WindowServices.h"

#include <Forms.h>
#include <Windows.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

namespace {

constexpr HWND kDesktop = 0x00010010;

struct Table {
    std::unordered_map<HWND, NativeWindow> windows;
    // Handles are never reused, so a stale one never finds a new window.
    HWND next = kDesktop + 4;
    // WM_MOVE handlers running, and the owners whose owned windows wait for
    // the outermost one to return.
    int moveDepth = 0;
    std::vector<HWND> movedOwners;
};

Table& TheTable()
{
    static Table table;
    return table;
}

bool IsLayered(const NativeWindow& w) { return (w.exStyle & WS_EX_LAYERED) != 0; }

bool IsAncestor(HWND ancestor, HWND window)
{
    for (NativeWindow* w = WindowServices::Find(window); w && w->parent; w = WindowServices::Find(w->parent))
        if (w->parent == ancestor)
            return true;
    return false;
}

void SetFocusable(QWidget* widget, bool focusable)
{
    const char* key = kSavedFocusPolicy;
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    widgets.prepend(widget);
    for (QWidget* w : widgets) {
        if (!focusable) {
            if (!w->property(key).isValid())
                w->setProperty(key, static_cast<int>(w->focusPolicy()));
            w->setFocusPolicy(Qt::NoFocus);
            if (w->hasFocus())
                w->clearFocus();
        } else if (w->property(key).isValid()) {
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(w->property(key).toInt()));
            w->setProperty(key, QVariant());
        }
    }
}

// A top-level window of the desktop (no owner) appears only once the event
// loop turns, so a window parented to the desktop and back at once never
// shows up on its own.
void ShowTopLevelLater(HWND handle)
{
    QTimer::singleShot(0, qApp, [handle] {
        NativeWindow* w = WindowServices::Find(handle);
        if (!w || w->parent || w->owner || w->selfPlaced)
            return;
        QWidget* widget = WidgetOf(w->control);
        if (widget && w->control->Visible() && widget->isWindow())
            widget->show();
    });
}

// A child of a surface that covers it, paints nothing, takes no input and lies
// under everything; hiding it marks all of the surface as changed (see
// RecomposeWhole). It is made when the first layered window joins the
// surface, so that a later move adds no child.
QWidget* Recomposer(QWidget* surface)
{
    static const char* const kName = "lvexRecomposer";
    auto* veil = surface->findChild<QWidget*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
    if (!veil) {
        veil = new QWidget(surface);
        veil->setObjectName(QLatin1String(kName));
        veil->setAttribute(Qt::WA_TransparentForMouseEvents);
        veil->setFocusPolicy(Qt::NoFocus);
        // Nothing a person sees: assistive technology must not find it.
        SetDecoration(veil, true);
        veil->setGeometry(surface->rect());
        veil->lower();
        veil->show();
    }
    return veil;
}

// Marks a whole surface as changed, so that what moves on it before it is
// painted again costs the toolkit no more bookkeeping: otherwise it gathers
// each moved window's strips into one region, at a cost that grows with every
// strip already in it. (QWidget::update() does not do this: it only asks for
// a paint: with it, engine_bench's move of a form with 128 overlays took 167
// instead of 94 us, 1.45 times as long as 128 moves with one overlay.)
void RecomposeWhole(QWidget* surface)
{
    QWidget* veil = Recomposer(surface);
    if (veil->geometry() != surface->rect())
        veil->setGeometry(surface->rect());
    veil->hide();
    veil->show();
}

// Where an owned window's widget goes on its owner's surface: its stored
// bounds are on the screen.
QRect OwnedGeometry(const NativeWindow& w, const QWidget* surface)
{
    const TRect r = w.control->BoundsRect();
    return QRect(r.Left, r.Top, r.Width(), r.Height()).translated(-surface->geometry().topLeft());
}

} // namespace

QWidget* OwnerSurface(const NativeWindow& owner)
{
    QWidget* widget = WidgetOf(owner.control);
    return widget ? widget->window() : nullptr;
}

HWND WindowServices::Register(TWinControl* control, HWND parent, LONG exStyle, bool selfPlaced)
{
    Table& t = TheTable();
    HWND handle = t.next;
    t.next += 4;
    NativeWindow w;
    w.handle = handle;
    w.control = control;
    w.parent = parent;
    w.exStyle = exStyle;
    w.selfPlaced = selfPlaced;
    t.windows.emplace(handle, w);
    return handle;
}

void WindowServices::Unregister(HWND handle) { TheTable().windows.erase(handle); }

NativeWindow* WindowServices::Find(HWND handle)
{
    auto& windows = TheTable().windows;
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : &it->second;
}

std::vector<NativeWindow*> WindowServices::All()
{
    std::vector<NativeWindow*> result;
    for (auto& [handle, w] : TheTable().windows)
        result.push_back(&w);
    return result;
}

bool WindowServices::IsMouseTransparent(const NativeWindow& w)
{
    return IsLayered(w) && (w.exStyle & WS_EX_TRANSPARENT);
}

void WindowServices::Place(TWinControl* control)
{
    NativeWindow* w = Find(control->FHandle);
    QWidget* widget = WidgetOf(control);
    if (!w || !widget || w->selfPlaced)
        return;
    QRect bounds(control->Left(), control->Top(), control->Width(), control->Height());
    if (w->parent) {
        NativeWindow* parent = Find(w->parent);
        QWidget* client = parent && parent->control->Peer() ? parent->control->Peer()->ClientWidget() : nullptr;
        if (client && widget->parentWidget() != client)
            widget->setParent(client);
        SetWidgetGeometry(widget, bounds);
    } else if (w->owner) {
        NativeWindow* owner = Find(w->owner);
        QWidget* surface = owner ? OwnerSurface(*owner) : nullptr;
        if (surface) {
            // Over the owner's whole content, as a window above it. The
            // owner's controls live in its client widget, so a layered window
            // stays on top once raised; raising it on every move would cost a
            // pass over all its siblings each time.
            if (widget->parentWidget() != surface) {
                Recomposer(surface);
                widget->setParent(surface);
                widget->raise();
            }
            // Moved while its owner's move is handled, it is placed once that
            // returns, where it then belongs (see OwnerMoved).
            if (!PlacementPending(w->owner))
                SetWidgetGeometry(widget, OwnedGeometry(*w, surface));
        }
    } else {
        if (!widget->isWindow()) {
            widget->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            ShowTopLevelLater(w->handle);
        }
        SetWidgetGeometry(widget, bounds);
    }
    if (!widget->isWindow() || w->parent || w->owner)
        widget->setVisible(control->Visible());
    ApplyStyle(*w);
}

TRect WindowServices::LogicalBounds(TWinControl* control)
{
    NativeWindow* w = Find(control->FHandle);
    QWidget* widget = WidgetOf(control);
    if (!w || !widget)
        return control->BoundsRect();
    QRect g = widget->geometry();
    if (!w->parent && w->owner && !widget->isWindow())
        g.translate(widget->window()->geometry().topLeft());
    return Bounds(g.x(), g.y(), g.width(), g.height());
}

namespace {

void PlaceOwned(HWND owner)
{
    // The owned windows keep their place on the screen, so they move on the
    // owner's surface. The surface is then composed again as a whole, once,
    // and every one of those moves is part of that composition; gathering the
    // strip each move uncovers would cost more with every window.
    NativeWindow* o = WindowServices::Find(owner);
    QWidget* surface = o ? OwnerSurface(*o) : nullptr;
    if (!surface)
        return;
    bool recomposed = false;
    for (auto& [handle, w] : TheTable().windows) {
        if (w.owner != owner || w.parent)
            continue;
        QWidget* widget = WidgetOf(w.control);
        if (!recomposed && widget && !w.selfPlaced &&
            (widget->parentWidget() != surface || widget->geometry() != OwnedGeometry(w, surface))) {
            RecomposeWhole(surface);
            recomposed = true;
        }
        WindowServices::Place(w.control);
    }
}

} // namespace

void WindowServices::OwnerMoved(HWND owner)
{
    Table& t = TheTable();
    if (t.moveDepth == 0) {
        PlaceOwned(owner);
        return;
    }
    if (std::find(t.movedOwners.begin(), t.movedOwners.end(), owner) == t.movedOwners.end())
        t.movedOwners.push_back(owner);
}

bool WindowServices::PlacementPending(HWND owner)
{
    const auto& owners = TheTable().movedOwners;
    return std::find(owners.begin(), owners.end(), owner) != owners.end();
}

void WindowServices::SettlePlacement(const QWidget* widget)
{
    Table& t = TheTable();
    if (t.movedOwners.empty())
        return;
    HWND owner = 0;
    if (widget) {
        // The widget right under the top-level one: an owned window's, if any.
        const QWidget* top = widget;
        while (top->parentWidget() && !top->parentWidget()->isWindow())
            top = top->parentWidget();
        const auto* carrier = dynamic_cast<const CarrierBase*>(top);
        const auto* control =
            carrier && carrier->peer ? dynamic_cast<const TWinControl*>(carrier->peer->Control()) : nullptr;
        const NativeWindow* w = control ? Find(control->FHandle) : nullptr;
        if (!w || w->parent || !PlacementPending(w->owner))
            return;
        owner = w->owner;
    }
    // Off the list first: placing them must not wait again.
    std::vector<HWND> settling;
    if (owner) {
        settling.push_back(owner);
        t.movedOwners.erase(std::remove(t.movedOwners.begin(), t.movedOwners.end(), owner), t.movedOwners.end());
    } else {
        settling.swap(t.movedOwners);
    }
    for (HWND h : settling)
        PlaceOwned(h);
}

void WindowServices::MoveScope::Enter() { ++TheTable().moveDepth; }

void WindowServices::MoveScope::Leave()
{
    Table& t = TheTable();
    if (--t.moveDepth > 0)
        return;
    while (!t.movedOwners.empty()) {
        const HWND owner = t.movedOwners.front();
        t.movedOwners.erase(t.movedOwners.begin());
        PlaceOwned(owner);
    }
}

void WindowServices::DestroyOwned(HWND owner)
{
    std::vector<TWinControl*> owned;
    for (auto& [handle, w] : TheTable().windows)
        if (w.owner == owner)
            owned.push_back(w.control);
    for (TWinControl* c : owned)
        c->DestroyHandle();
}

void WindowServices::ApplyStyle(NativeWindow& w)
{
    QWidget* widget = WidgetOf(w.control);
    if (!widget)
        return;
    bool layered = IsLayered(w);
    // A layered window shows nothing until its alpha is set.
    const BYTE alpha = layered ? (w.alphaSet && (w.flags & LWA_ALPHA) ? w.alpha : 0) : 255;
    if (widget->isWindow()) {
        widget->setGraphicsEffect(nullptr);
        widget->setWindowOpacity(alpha / 255.0);
    } else if (!layered) {
        if (widget->graphicsEffect())
            widget->setGraphicsEffect(nullptr);
    } else {
        auto* effect = dynamic_cast<LayerEffect*>(widget->graphicsEffect());
        if (!effect) {
            effect = new LayerEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->SetAlpha(alpha);
    }
    bool transparent = IsMouseTransparent(w);
    if (widget->testAttribute(Qt::WA_TransparentForMouseEvents) != transparent) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
        SetFocusable(widget, !transparent);
    }
    bool tool = (w.exStyle & WS_EX_TOOLWINDOW) != 0;
    if (widget->isWindow() && !w.selfPlaced && tool != bool(widget->windowFlags() & Qt::Tool))
        widget->setWindowFlag(Qt::Tool, tool);
}

// ---- The calls --------------------------------------------------------------

LONG GetWindowLongA(HWND window, int index)
{
    NativeWindow* w = WindowServices::Find(window);
    if (!w || index != GWL_EXSTYLE)
        return 0;
    return w->exStyle;
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    NativeWindow* w = WindowServices::Find(window);
    if (!w || index != GWL_EXSTYLE)
        return 0;
    LONG previous = w->exStyle;
    w->exStyle = value;
    // Dropping the layered style forgets the opacity, as the window system does.
    if ((previous & WS_EX_LAYERED) && !(value & WS_EX_LAYERED))
        w->alphaSet = false;
    // What a layered window shows lies over the controls it decorates; they,
    // not it, are what assistive technology reads.
    if ((previous ^ value) & WS_EX_LAYERED)
        DecorationChanged(WidgetOf(w->control));
    WindowServices::ApplyStyle(*w);
    return previous;
}

HWND GetDesktopWindow() { return kDesktop; }

HWND GetParent(HWND window)
{
    NativeWindow* w = WindowServices::Find(window);
    if (!w)
        return 0;
    return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND window, HWND newParent)
{
    NativeWindow* w = WindowServices::Find(window);
    if (!w || w->selfPlaced)
        return 0;
    if (newParent == kDesktop)
        newParent = 0;
    if (newParent) {
        if (newParent == window || !WindowServices::Find(newParent) || IsAncestor(window, newParent))
            return 0;
    }
    HWND previous = w->parent ? w->parent : kDesktop;
    if (!newParent) {
        w->parent = 0;
        w->owner = 0;
    } else if (IsLayered(*w)) {
        w->parent = 0;
        w->owner = newParent;
    } else {
        w->parent = newParent;
        w->owner = 0;
    }
    WindowServices::Place(w->control);
    return previous;
}

BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags)
{
    NativeWindow* w = WindowServices::Find(window);
    if (!w || !IsLayered(*w))
        return 0;
    w->key = key;
    w->alpha = alpha;
    w->flags = flags;
    w->alphaSet = true;
    WindowServices::ApplyStyle(*w);
    return 1;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags)
{
    NativeWindow* w = WindowServices::Find(window);
    if (!w || !IsLayered(*w) || !w->alphaSet)
        return 0;
    if (key)
        *key = w->key;
    if (alpha)
        *alpha = w->alpha;
    if (flags)
        *flags = w->flags;
    return 1;
}

BOOL IsWindow(HWND window) { return window == kDesktop || WindowServices::Find(window) ? 1 : 0; }

BOOL IsWindowVisible(HWND window)
{
    NativeWindow* w = WindowServices::Find(window);
    QWidget* widget = w ? WidgetOf(w->control) : nullptr;
    return widget && widget->isVisible() ? 1 : 0;
}

BOOL GetWindowRect(HWND window, TRect* rect)
{
    NativeWindow* w = WindowServices::Find(window);
    QWidget* widget = w ? WidgetOf(w->control) : nullptr;
    if (!widget || !rect)
        return 0;
    // An owned window waiting to be placed after its owner moved is where it
    // was on the screen.
    if (!w->parent && w->owner && WindowServices::PlacementPending(w->owner)) {
        *rect = w->control->BoundsRect();
        return 1;
    }
    QRect frame = widget->isWindow() ? widget->frameGeometry() : widget->geometry();
    QPoint topLeft = widget->isWindow() ? frame.topLeft() : widget->mapToGlobal(QPoint(0, 0));
    *rect = Bounds(topLeft.x(), topLeft.y(), frame.width(), frame.height());
    return 1;
}

HWND WindowFromPoint(TPoint screenPoint)
{
    WindowServices::SettlePlacement(nullptr);
    QPoint p(screenPoint.X, screenPoint.Y);
    QWidget* top = QApplication::widgetAt(p);
    for (QWidget* widget = top; widget; widget = widget->parentWidget()) {
        for (NativeWindow* w : WindowServices::All())
            if (WidgetOf(w->control) == widget)
                return w->handle;
    }
    return 0;
}
