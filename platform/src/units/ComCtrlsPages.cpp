/*
 * Implements two tabbed controls, one whose tabs each own a page and one whose tabs are plain
 * strings, on top of one Qt tab row. The control objects hold the state and the row mirrors it: a
 * change made by the program goes from the control to the row with the row's syncing flag set, so
 * it is not taken for a click. A click or key goes the other way, through Chosen or Step to the
 * control's UserSelect, which asks OnChanging, stores the choice and then raises OnChange.
 * Geometry runs in a fixed order: place the row, derive the frame from what is left, then fit the
 * pages inside the frame.
 */
#include "ComCtrlsTabs.h"
#include "GraphicsPrivate.h"
#include "ImageLink.h"
#include "Peer.h"
#include "Property.h"

#include <ComCtrls.h>
#include <ImgList.h>

#include <QApplication>
#include <QFocusEvent>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

// ---- The shared tab row ---------------------------------------------------------

namespace {

// Draws its glyph by whole device pixels at any scale.
class CrispIconEngine : public QIconEngine {
public:
    // The conversion to 32-bit ARGB lets Glyph walk the scan lines as arrays of QRgb, whatever
    // format the caller passed.
    explicit CrispIconEngine(const QImage& glyph) : FGlyph(glyph.convertToFormat(QImage::Format_ARGB32)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        // With smoothing off the glyph is enlarged by repeating pixels, so its edges stay hard
        // instead of blurring.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(rect, Glyph(mode));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return QPixmap::fromImage(Glyph(mode).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }

    // size is in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The pixmap is made at full device size and then tagged with the scale: 32 pixels at
        // scale 2 occupy 16 logical units. Multiplying size by scale here would enlarge it twice.
        QPixmap pixmap = this->pixmap(size, mode, state);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Keeps the glyph's proportions inside the offered size: a 16x16 glyph offered 24x32 gives
        // 24x24.
        return FGlyph.size().scaled(size, Qt::KeepAspectRatio).boundedTo(size);
    }

    // The copy starts without the grey image and builds its own when it first draws disabled.
    QIconEngine* clone() const override { return new CrispIconEngine(FGlyph); }

private:
    // The greyed glyph is made the first time a disabled tab is drawn, not
    // on every paint.
    const QImage& Glyph(QIcon::Mode mode)
    {
        if (mode != QIcon::Disabled)
            return FGlyph;
        // A null FGrey means not made yet. A null glyph has no scan lines to convert, so it skips
        // this and is returned as it is below.
        if (FGrey.isNull() && !FGlyph.isNull()) {
            FGrey = FGlyph;
            for (int y = 0; y < FGrey.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(FGrey.scanLine(y));
                for (int x = 0; x < FGrey.width(); ++x) {
                    // Mixes one part of the pixel's grey with two parts of 192, which lifts and
                    // flattens the contrast: black becomes (0 + 384) / 3 = 128 and white (255 +
                    // 384) / 3 = 213. Halving the alpha as well lets the background show through.
                    const int g = (qGray(line[x]) + 2 * 192) / 3;
                    line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
                }
            }
        }
        return FGrey.isNull() ? FGlyph : FGrey;
    }

    QImage FGlyph;
    QImage FGrey;
};

// Tabs on the left or right stand this wide without a widget to measure.
constexpr int kDefaultTabExtent = 20;
// The gap inside the frame around the area beside the tabs.
constexpr int kPageInset = 4;

} // namespace

// QIcon takes ownership of the engine, so nothing here deletes it.
QIcon CrispIcon(const QImage& glyph) { return QIcon(new CrispIconEngine(glyph)); }

TabRow::TabRow(QWidget* parent) : QTabBar(parent)
{
    // Tabs keep their natural width and full caption; when they do not fit, scroll buttons appear
    // instead of shortened text. The base line is off because the owning widget draws the frame
    // itself.
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    // The control's own widget takes the focus and the keys: it is the one
    // in the tab order.
    setFocusPolicy(Qt::NoFocus);
}

// The top position shares the final return with values outside the enumeration, so there is a
// shape for whatever is passed.
QTabBar::Shape TabRow::ShapeOf(TTabPosition position)
{
    switch (position) {
    case tpBottom: return QTabBar::RoundedSouth;
    case tpLeft: return QTabBar::RoundedWest;
    case tpRight: return QTabBar::RoundedEast;
    case tpTop: break;
    }
    return QTabBar::RoundedNorth;
}

void TabRow::SetFace(const QColor& face)
{
    // The tabs that are not chosen are drawn in the button colour: the
    // control's face too, so that the text the face reads with reads on them.
    // Only that role is the row's own; the rest follows the control.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, face);
    setPalette(palette);
}

void TabRow::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the focus rectangle lies over the finished tab.
    QTabBar::paintEvent(event);
    const int current = currentIndex();
    // The row itself cannot take the focus, so the parent's focus decides. The parent must repaint
    // the row when it gains or loses the focus, which its focus handlers do.
    if (!parentWidget() || !parentWidget()->hasFocus() || current < 0)
        return;
    QPainter p(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so 4 is taken off the right and bottom to leave the same 3-pixel gap as on the left and top.
    p.drawRect(tabRect(current).adjusted(3, 3, -4, -4));
}

// Gives the row its full length along one edge and its hinted thickness, cut to the control. A
// 200x100 control with a 24-high hint at the bottom gives (0, 76, 200, 24); at a height of 10 the
// row starts at 0 and is 10 high, not placed at -14.
QRect TabRowRect(const QSize& control, const QSize& hint, TTabPosition position)
{
    const int w = control.width(), h = control.height();
    switch (position) {
    case tpBottom: return QRect(0, std::max(0, h - hint.height()), w, std::min(h, hint.height()));
    case tpLeft: return QRect(0, 0, std::min(w, hint.width()), h);
    case tpRight: return QRect(std::max(0, w - hint.width()), 0, std::min(w, hint.width()), h);
    case tpTop: break;
    }
    return QRect(0, 0, w, std::min(h, hint.height()));
}

// Takes the rest of the control once the row is removed, so row must be the rectangle TabRowRect
// gave for the same size and position. For 200x100 with a 24-high row on top the result is (0, 24,
// 200, 76).
QRect TabFrameRect(const QSize& control, const QRect& row, TTabPosition position)
{
    const QRect all(QPoint(0, 0), control);
    switch (position) {
    case tpBottom: return all.adjusted(0, 0, 0, -row.height());
    case tpLeft: return all.adjusted(row.width(), 0, 0, 0);
    case tpRight: return all.adjusted(0, 0, -row.width(), 0);
    case tpTop: break;
    }
    return all.adjusted(0, row.height(), 0, 0);
}

void DrawTabFrame(QWidget* widget, const QRect& frame)
{
    if (frame.width() < 2 || frame.height() < 2)
        return;
    QPainter p(widget);
    const QColor light = ToQColor(clBtnHighlight), shadow = ToQColor(clBtnShadow), dark = ToQColor(cl3DDkShadow);
    const QRect r = frame.adjusted(0, 0, -1, -1);
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Dark is drawn after light, so the two corners where the lines meet, top right and bottom
    // left, end up dark.
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(shadow);
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
}

// ---- Widgets ----------------------------------------------------------------------

// What the widgets reach of their controls.
class PageControlAccess {
public:
    static void Layout(TPageControl* control) { control->LayoutPages(); }
    static bool UserSelect(TPageControl* control, int index)
    {
        // QTabBar reports -1 when it has no current tab. The check keeps such an index out of
        // FPages and answers that the choice does not stand.
        if (index < 0 || index >= control->PageCount())
            return false;
        return control->UserSelect(control->FPages[static_cast<size_t>(index)]);
    }
    static int ActiveIndex(const TPageControl* control) { return control->ActivePageIndex(); }
};

class TabControlAccess {
public:
    static bool UserSelect(TTabControl* control, int index) { return control->UserSelect(index); }
    static int Index(const TTabControl* control) { return control->TabIndex(); }
};

namespace {

// A control with a row of tabs and a framed area beside it.
template <class Owner>
class TabbedWidget : public Carrier<QWidget> {
public:
    // The row is created as a child of this widget, so Qt deletes it along with the widget.
    explicit TabbedWidget(Owner* owner) : control(owner), row(new TabRow(this))
    {
        setAutoFillBackground(true);
        // A click on the tabs gives the control the focus even where it is no tab stop.
        setFocusPolicy(Qt::ClickFocus);
        // currentChanged fires for clicks and for setCurrentIndex calls alike; Chosen tells them
        // apart by the syncing flag.
        QObject::connect(row, &QTabBar::currentChanged, row, [this](int index) { Chosen(index); });
        // The row always shows a current tab; a click on it while the control
        // has none chosen (no active page, TabIndex -1) chooses it.
        QObject::connect(row, &QTabBar::tabBarClicked, row, [this](int index) {
            // Clicking the tab that is already current raises no currentChanged, which is why this
            // second signal is needed. The index is -1 for a click beside the tabs.
            if (index >= 0 && index == row->currentIndex() && index != Current())
                Chosen(index);
        });
    }

    // Must run after whatever changes the row's size or side: tab texts, icons, font, position or
    // the widget's own size. It does not move the pages; callers that have pages follow it with a
    // layout.
    void Arrange()
    {
        // The shape comes before sizeHint is read, because a row standing on its side has a
        // different hint from a lying one.
        const QTabBar::Shape shape = TabRow::ShapeOf(control->TabPosition());
        if (row->shape() != shape)
            row->setShape(shape);
        const QRect r = TabRowRect(size(), row->sizeHint(), control->TabPosition());
        row->setGeometry(r);
        frame = TabFrameRect(size(), r, control->TabPosition());
        update();
    }

    // The area the pages (or the program's controls) fill, inside the frame.
    QRect Display() const { return frame.adjusted(kPageInset, kPageInset, -kPageInset, -kPageInset); }

    Owner* control;
    TabRow* row;
    QRect frame;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        Carrier<QWidget>::resizeEvent(e);
        // Resized lays out pages from Display, which reads the frame, so the frame has to be
        // brought up to date first.
        Arrange();
        Resized();
    }

    void paintEvent(QPaintEvent*) override { DrawTabFrame(this, frame); }

    void focusInEvent(QFocusEvent* e) override
    {
        Carrier<QWidget>::focusInEvent(e);
        // The dotted rectangle on the current tab depends on this widget's focus, so the row is
        // repainted here and on losing it.
        row->update();
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        Carrier<QWidget>::focusOutEvent(e);
        row->update();
    }

    // The arrow keys on the focused tabs move along them, without wrapping,
    // past hidden tabs. Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp
    // work from the tabs and from any control inside that leaves them.
    void keyPressEvent(QKeyEvent* e) override
    {
        // Other modifiers are masked out, since some platforms set the keypad flag on arrow keys
        // and the comparisons below would then fail.
        const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        const bool back = e->key() == Qt::Key_Left || e->key() == Qt::Key_Up;
        const bool on = e->key() == Qt::Key_Right || e->key() == Qt::Key_Down;
        // hasFocus keeps out arrow keys that a control inside did not use and that travelled up to
        // this widget.
        if ((back || on) && mods == Qt::NoModifier && hasFocus()) {
            // The key is used up even at the end of the row, so it does not go on to the parent
            // and act there.
            e->accept();
            for (int i = row->currentIndex() + (on ? 1 : -1); i >= 0 && i < row->count(); i += on ? 1 : -1)
                if (row->isTabVisible(i) && row->isTabEnabled(i)) {
                    // Not marked as syncing, so this raises currentChanged and takes the same path
                    // as a click, OnChanging included. From tab 1 with tab 2 hidden, Right lands
                    // on tab 3.
                    row->setCurrentIndex(i);
                    break;
                }
            return;
        }
        int step = 0;
        // Qt usually delivers Shift+Tab as Key_Backtab, so the backward case accepts both key
        // codes.
        if (e->key() == Qt::Key_Tab && mods == Qt::ControlModifier)
            step = 1;
        else if ((e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Tab) &&
                 mods == (Qt::ControlModifier | Qt::ShiftModifier))
            step = -1;
        else if (e->key() == Qt::Key_PageDown && mods == Qt::ControlModifier)
            step = 1;
        else if (e->key() == Qt::Key_PageUp && mods == Qt::ControlModifier)
            step = -1;
        if (!step) {
            Carrier<QWidget>::keyPressEvent(e);
            return;
        }
        e->accept();
        Step(step > 0);
    }

    virtual void Resized() {}
    virtual void Step(bool forward) = 0;
    // The current tab of the row changed by the user: true if it stands.
    virtual bool Select(int index) = 0;
    // The index the control holds, which may be -1 and may differ from the row's while a choice is
    // being decided.
    virtual int Current() const = 0;

private:
    void Chosen(int index)
    {
        if (row->syncing)
            return;
        // The program's handler may delete the control and this widget with it. The guarded
        // pointer turns null then, and the row must not be touched.
        QPointer<QWidget> self(this);
        // Starts as false so that a Select that ends early through an exception counts as refused.
        bool stands = false;
        RunGuarded([&] { stands = Select(index); });
        if (!self || stands)
            return;
        // Refused (or the handler failed): the tab chosen before stays.
        row->syncing = true;
        // Without the flag around it this call would raise currentChanged and enter Chosen again,
        // asking the handlers about the tab being restored.
        row->setCurrentIndex(Current());
        row->syncing = false;
    }
};

class PageControlWidget : public TabbedWidget<TPageControl> {
public:
    using TabbedWidget::TabbedWidget;

protected:
    void Resized() override { PageControlAccess::Layout(control); }
    void Step(bool forward) override
    {
        // Nothing has to be put back on refusal: unlike a click, this has not moved the row yet.
        // It moves later, when the control updates its tabs.
        RunGuarded([&] { control->SelectNextPage(forward); });
    }
    bool Select(int index) override { return PageControlAccess::UserSelect(control, index); }
    int Current() const override { return PageControlAccess::ActiveIndex(control); }
};

class TabControlWidget : public TabbedWidget<TTabControl> {
public:
    using TabbedWidget::TabbedWidget;

protected:
    void Step(bool forward) override
    {
        const int count = control->Tabs()->Count();
        if (count == 0)
            return;
        const int now = control->TabIndex();
        // Wraps at both ends. Of 3 tabs, forward from 2 gives (2 + 1) % 3 = 0 and backward from 0
        // gives (0 + 2) % 3 = 2; adding count - 1 avoids a negative remainder. With none chosen,
        // forward starts at the first and backward at the last.
        const int next = now < 0 ? (forward ? 0 : count - 1) : (now + (forward ? 1 : count - 1)) % count;
        // A lone chosen tab steps onto itself, and the handlers are not troubled for that.
        if (next == now)
            return;
        RunGuarded([&] { TabControlAccess::UserSelect(control, next); });
    }
    bool Select(int index) override { return TabControlAccess::UserSelect(control, index); }
    int Current() const override { return TabControlAccess::Index(control); }
};

template <class Owner>
void ApplyRowFace(TabbedWidget<Owner>* widget, TColor colour)
{
    // The control may have no widget at this moment, and then there is no row to colour.
    if (widget)
        widget->row->SetFace(ToQColor(colour));
}

} // namespace

// ---- TTabSheet ----------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    FWidth = 185;
    FHeight = 41;
}

TTabSheet::~TTabSheet()
{
    Destroying();
    if (FPageControl) {
        TPageControl* control = FPageControl;
        // Cleared before the control is told, so that calls reaching this page during the removal
        // no longer lead back to the control. If the control went first it has already cleared the
        // field and this block is skipped.
        FPageControl = nullptr;
        control->RemovePage(this);
    }
}

// Membership follows the parent, so this is the same as reparenting; null takes the page out of
// its control.
void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

// The place among the pages, hidden tabs counted, which is also the index of the page's tab in the
// Qt row.
int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int value)
{
    if (FPageControl)
        FPageControl->MovePage(this, value);
}

// Counts visible tabs alone. With pages A, B and C and B's tab hidden, C has TabIndex 1 but
// PageIndex 2; A page without a tab gives -1.
int TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    int index = 0;
    for (const TTabSheet* page : FPageControl->FPages) {
        if (page == this)
            return index;
        if (page->FTabVisible)
            ++index;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool value)
{
    // FTabVisible is stored before the search below, so this page is already passed over as a
    // candidate.
    if (!StoreProperty(FTabVisible, value) || !FPageControl)
        return;
    // The active page losing its tab hands the page on to the tab now in its place.
    if (!value && FPageControl->ActivePage() == this) {
        // Looks to the right first, then to the left from the nearest page outwards. Hiding B of
        // A, B, C activates C, or A if C is hidden too; if no tab is visible, next stays null and
        // no page is active.
        TTabSheet* next = nullptr;
        const auto& pages = FPageControl->FPages;
        const auto at = std::find(pages.begin(), pages.end(), this);
        for (auto it = at; it != pages.end() && !next; ++it)
            if ((*it)->FTabVisible)
                next = *it;
        for (auto it = std::make_reverse_iterator(at); it != pages.rend() && !next; ++it)
            if ((*it)->FTabVisible)
                next = *it;
        FPageControl->SetActivePage(next);
    }
    FPageControl->UpdateTabs();
}

void TTabSheet::SetImageIndex(int value)
{
    if (StoreProperty(FImageIndex, value) && FPageControl)
        FPageControl->UpdateTabs();
}

// Keeps FPageControl in step with the parent: leave the old control, reparent, then join the new
// one. A parent that is not a page control leaves the field null, and setting the same control
// again does not add the page twice.
void TTabSheet::SetParent(TWinControl* parent)
{
    auto* control = dynamic_cast<TPageControl*>(parent);
    if (FPageControl && FPageControl != control) {
        TPageControl* old = FPageControl;
        FPageControl = nullptr;
        old->RemovePage(this);
    }
    TWinControl::SetParent(parent);
    if (control && FPageControl != control) {
        // The field is set before InsertPage because the layout done there calls SetBounds, which
        // reads it. The reparenting above likewise comes before the page is shown.
        FPageControl = control;
        control->InsertPage(this);
    }
}

// Inside a page control the arguments are ignored and replaced, so a call with the old bounds is
// enough to refit the page.
void TTabSheet::SetBounds(int left, int top, int width, int height)
{
    // A page fills its control's page area.
    if (FPageControl) {
        const auto* tabbed = WidgetAs<const PageControlWidget>(FPageControl);
        QRect area;
        if (tabbed) {
            area = tabbed->Display();
        } else {
            // Before there is a widget the area is estimated with a fixed row extent. A 289x193
            // control with tabs on top gives a frame of (0, 20, 289, 173), and inside the inset
            // (4, 24, 281, 165). It is replaced once the widget exists and pages are laid out
            // again.
            const int w = FPageControl->Width(), h = FPageControl->Height();
            const QSize hint(kDefaultTabExtent, kDefaultTabExtent);
            area = TabFrameRect(QSize(w, h), TabRowRect(QSize(w, h), hint, FPageControl->TabPosition()),
                                FPageControl->TabPosition())
                       .adjusted(kPageInset, kPageInset, -kPageInset, -kPageInset);
        }
        left = area.left();
        top = area.top();
        // In a very small control the inset turns the area negative, so the size stops at zero.
        width = std::max(0, area.width());
        height = std::max(0, area.height());
    }
    TWinControl::SetBounds(left, top, width, height);
}

void TTabSheet::CaptionChanged()
{
    TWinControl::CaptionChanged();
    if (FPageControl)
        FPageControl->UpdateTabs();
}

// ---- TPageControl -------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner)
    : TWinControl(AOwner), FImageChangeLink(std::make_unique<TChangeLink>())
{
    FWidth = 289;
    FHeight = 193;
    SetTabStop(true);
    // A change in the image list comes back through this link and refreshes the icons.
    FImageChangeLink->OnChange = TNotifyEvent::Bind<&TPageControl::ImageListChange>(this);
}

TPageControl::~TPageControl()
{
    Destroying();
    // The pages go with the control's children; they no longer have one.
    for (TTabSheet* page : FPages)
        page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
    FImageChangeLink.reset();
    if (FImages)
        RemoveFreeNotification(FImages);
    FImages = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EListError("Page index out of bounds (" + std::to_string(index) + ")");
    return FPages[static_cast<size_t>(index)];
}

// Changes the page without asking OnChanging or raising OnChange; those belong to UserSelect. Null
// is allowed and leaves no page active, while a page of another control throws before anything has
// changed.
void TPageControl::SetActivePage(TTabSheet* page)
{
    if (page && page->FPageControl != this)
        throw EInvalidOperation("Tab sheet " + page->Name() + " is not a page of " +
                                (Name().empty() ? std::string("this page control") : Name()));
    if (page == FActivePage)
        return;
    // The focus in the page that goes moves to the tabs, not to some other
    // control of the form.
    if (QWidget* old = FActivePage ? WidgetOf(FActivePage) : nullptr) {
        // This has to happen before the old page is hidden, because Qt moves the focus on by
        // itself when the widget holding it disappears.
        QWidget* focus = QApplication::focusWidget();
        if (auto* widget = WidgetAs<PageControlWidget>(this); focus && old->isAncestorOf(focus) && widget)
            widget->setFocus(Qt::OtherFocusReason);
    }
    // Stored first, since both calls below read it to decide what to show and which tab is
    // current.
    FActivePage = page;
    ShowActivePage();
    UpdateTabs();
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int value)
{
    // An index out of range means no active page rather than an error, unlike Pages, which throws.
    SetActivePage(value >= 0 && value < PageCount() ? FPages[static_cast<size_t>(value)] : nullptr);
}

int TPageControl::TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }

void TPageControl::SetTabIndex(int value)
{
    // Matches against visible tabs. Pages with a hidden tab report -1, so the test for value >= 0
    // keeps -1 from picking one of them. A value with no match leaves the active page as it is.
    for (TTabSheet* page : FPages)
        if (page->TabIndex() == value && value >= 0) {
            SetActivePage(page);
            return;
        }
}

void TPageControl::SetTabPosition(TTabPosition value)
{
    if (!StoreProperty(FTabPosition, value))
        return;
    // The frame is recomputed first because the pages take their area from it. Without a widget
    // the pages still move, using the estimate in SetBounds.
    if (auto* widget = WidgetAs<PageControlWidget>(this))
        widget->Arrange();
    LayoutPages();
}

void TPageControl::SetImages(TImageList* images)
{
    if (LinkImages(this, FImageChangeLink.get(), FImages, images))
        UpdateTabs();
}

// Searches in a circle and tries current itself last, so the result can be current when no other
// page qualifies. Null means there are no pages or none passes the visibility test.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const
{
    const int count = PageCount();
    if (count == 0)
        return nullptr;
    const auto at = std::find(FPages.begin(), FPages.end(), current);
    // Without a current page, forward starts at the first page and backward at the last.
    int start = at == FPages.end() ? (goForward ? count - 1 : 0) : static_cast<int>(at - FPages.begin());
    for (int step = 1; step <= count; ++step) {
        // In C++ the remainder of a negative number is negative, hence the second step: backward
        // from 0 of 3 pages, -1 % 3 is -1, plus 3 is 2.
        const int i = ((start + (goForward ? step : -step)) % count + count) % count;
        TTabSheet* page = FPages[static_cast<size_t>(i)];
        if (!checkTabVisible || page->TabVisible())
            return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible)
{
    TTabSheet* page = FindNextPage(FActivePage, goForward, checkTabVisible);
    // Goes through UserSelect, so the handlers are asked as for a click, and OnChanging can
    // refuse.
    if (page && page != FActivePage)
        UserSelect(page);
}

void TPageControl::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FImages) {
        // The pointer is dropped before the update, which would otherwise read images from a list
        // that is going away.
        FImages = nullptr;
        if (!(ComponentState() & csDestroying))
            UpdateTabs();
    }
}

TControlPeer* TPageControl::CreatePeer() { return new TControlPeer(this, new PageControlWidget(this)); }

void TPageControl::SyncPeer()
{
    TWinControl::SyncPeer();
    // The tabs are filled before arranging because the row's size hint depends on them. The layout
    // at the end is unconditional: UpdateTabs fits the pages only when the frame changed.
    UpdateTabs();
    if (auto* widget = WidgetAs<PageControlWidget>(this))
        widget->Arrange();
    LayoutPages();
}

void TPageControl::ColorChanged()
{
    TWinControl::ColorChanged();
    ApplyRowFace(WidgetAs<PageControlWidget>(this), Color());
}

void TPageControl::FontChanged()
{
    TWinControl::FontChanged();
    // Another font makes the tabs another size.
    if (auto* widget = WidgetAs<PageControlWidget>(this)) {
        widget->Arrange();
        LayoutPages();
    }
}

void TPageControl::InsertPage(TTabSheet* page)
{
    FPages.push_back(page);
    // The first page becomes active by itself, without OnChange. A later page is hidden by
    // ShowActivePage until it is chosen.
    if (!FActivePage)
        FActivePage = page;
    ShowActivePage();
    UpdateTabs();
    // Needed even when the frame stayed the same, because the new page has not been fitted to it
    // yet.
    LayoutPages();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    const auto at = std::find(FPages.begin(), FPages.end(), page);
    if (at == FPages.end())
        return;
    // The successor is looked up before the erase, since the search starts from the page's own
    // place. Removing the active C of A, B, C wraps round to A. Hidden tabs count here, so a page
    // without a visible tab can become active.
    TTabSheet* next = FActivePage == page ? FindNextPage(page, true, false) : FActivePage;
    FPages.erase(at);
    // A lone page finds itself as its successor; that must become null, or the control would point
    // at a page it no longer has.
    FActivePage = next == page ? nullptr : next;
    if (ComponentState() & csDestroying)
        return;
    ShowActivePage();
    UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* page, int index)
{
    const auto at = std::find(FPages.begin(), FPages.end(), page);
    if (at == FPages.end())
        return;
    FPages.erase(at);
    // Clamped after the erase, so index is the final position: moving B of A, B, C, D to 2 gives
    // A, C, B, D. An index of 9 would put it last, and a negative one first.
    index = std::clamp(index, 0, PageCount());
    FPages.insert(FPages.begin() + index, page);
    // The active page is held by pointer and so survives the move; this refreshes the texts and
    // the current tab for the new order.
    UpdateTabs();
}

// Returns whether the choice stands, which tells the widget whether to restore the old tab. The
// page already active counts as standing and raises no event.
bool TPageControl::UserSelect(TTabSheet* page)
{
    if (page == FActivePage)
        return true;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    // The handler may have removed the page.
    if (!allow || std::find(FPages.begin(), FPages.end(), page) == FPages.end())
        return false;
    // Comes before OnChange so that the handler sees the new page as active.
    SetActivePage(page);
    if (OnChange)
        OnChange(this);
    return true;
}

// Makes the row match FPages tab for tab, hidden ones included, so that a row index is also a page
// index. Does nothing without a widget; SyncPeer calls it again once there is one.
void TPageControl::UpdateTabs()
{
    auto* widget = WidgetAs<PageControlWidget>(this);
    if (!widget)
        return;
    TabRow* row = widget->row;
    // Adding, removing and hiding tabs can make QTabBar pick another current tab and signal it, so
    // the flag covers the whole rebuild.
    row->syncing = true;
    while (row->count() > PageCount())
        row->removeTab(row->count() - 1);
    while (row->count() < PageCount())
        row->addTab(QString());
    if (FImages)
        row->setIconSize(QSize(FImages->Width(), FImages->Height()));
    for (int i = 0; i < PageCount(); ++i) {
        const TTabSheet* page = FPages[static_cast<size_t>(i)];
        row->setTabText(i, QString::fromStdString(page->Caption()));
        row->setTabVisible(i, page->TabVisible());
        const TBitmap* glyph = FImages ? FImages->Image(page->ImageIndex()) : nullptr;
        // A page without a glyph gets an empty icon, which also clears one left from the page that
        // held this place before.
        row->setTabIcon(i, glyph ? CrispIcon(ImageOf(*glyph)) : QIcon());
    }
    // Set last, after the tabs are in place. With no active page the row keeps a current tab of
    // its own, and a click on that tab is then caught through tabBarClicked.
    if (FActivePage)
        row->setCurrentIndex(ActivePageIndex());
    row->syncing = false;
    // New tabs may need another row size.
    const QRect before = widget->frame;
    widget->Arrange();
    if (widget->frame != before)
        LayoutPages();
}

void TPageControl::ShowActivePage()
{
    // The new page first, so that nothing behind it shows in between.
    if (FActivePage)
        FActivePage->SetVisible(true);
    for (TTabSheet* page : FPages)
        if (page != FActivePage)
            page->SetVisible(false);
}

void TPageControl::LayoutPages()
{
    // The bounds passed are placeholders: SetBounds swaps them for the page area.
    for (TTabSheet* page : FPages)
        page->SetBounds(page->Left(), page->Top(), page->Width(), page->Height());
}

void TPageControl::ImageListChange(TObject*) { UpdateTabs(); }

// ---- TTabControl --------------------------------------------------------------------

// The tab control's Tabs: every change reaches the tabs at once.
class TTabStrings : public TStrings {
public:
    explicit TTabStrings(TTabControl* control) : FControl(control) {}

    int Count() const override { return FItems.Count(); }
    std::string Get(int index) const override { return FItems.Get(index); }
    void Put(int index, const std::string& text) override
    {
        FItems.Put(index, text);
        Changed();
    }
    void Insert(int index, const std::string& text) override
    {
        FItems.Insert(index, text);
        Changed();
    }
    void Delete(int index) override
    {
        FItems.Delete(index);
        Changed();
    }
    void Clear() override
    {
        FItems.Clear();
        Changed();
    }
    void BeginUpdate() override { ++FUpdating; }
    // Nested updates report once, at the outermost end: Begin, Begin, End, End gives a single
    // change. An EndUpdate without a matching BeginUpdate is ignored, so the counter stays at or
    // above zero.
    void EndUpdate() override
    {
        if (FUpdating > 0 && --FUpdating == 0)
            Changed();
    }

private:
    void Changed()
    {
        if (!FUpdating)
            FControl->TabsChanged();
    }

    // Not owned: the control owns this list and hands it a pointer to itself.
    TTabControl* FControl;
    TStringList FItems;
    int FUpdating = 0;
};

// The list merely stores the pointer here, so passing it before the constructor has finished calls
// nothing on the control.
TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner), FTabs(std::make_unique<TTabStrings>(this))
{
    FWidth = 289;
    FHeight = 193;
    SetTabStop(true);
}

TTabControl::~TTabControl() { Destroying(); }

// The program's way to choose a tab, without OnChanging or OnChange. With 3 tabs, 3 or -2 both
// become -1, meaning none chosen.
void TTabControl::SetTabIndex(int value)
{
    if (value < -1 || value >= FTabs->Count())
        value = -1;
    if (!StoreProperty(FTabIndex, value))
        return;
    if (auto* widget = WidgetAs<TabControlWidget>(this)) {
        widget->row->syncing = true;
        // QTabBar ignores -1, so with none chosen the row goes on showing its former tab as
        // current.
        widget->row->setCurrentIndex(FTabIndex);
        widget->row->syncing = false;
    }
}

void TTabControl::SetTabPosition(TTabPosition value)
{
    if (!StoreProperty(FTabPosition, value))
        return;
    if (auto* widget = WidgetAs<TabControlWidget>(this))
        widget->Arrange();
}

TControlPeer* TTabControl::CreatePeer() { return new TControlPeer(this, new TabControlWidget(this)); }

void TTabControl::SyncPeer()
{
    TWinControl::SyncPeer();
    // This fills the row, sets its current tab and arranges the widget, so nothing more is needed
    // for a new peer.
    TabsChanged();
}

void TTabControl::ColorChanged()
{
    TWinControl::ColorChanged();
    ApplyRowFace(WidgetAs<TabControlWidget>(this), Color());
}

void TTabControl::TabsChanged()
{
    // The first tab is chosen when there were none; a chosen tab that went
    // leaves the last one chosen.
    const int count = FTabs->Count();
    // Runs with or without a widget, so the index fits the list either way, and raises no event.
    // With 3 tabs left, an index of 4 becomes 2 and -1 becomes 0; an index still in range stays,
    // even if another text has moved into its place.
    if (count == 0)
        FTabIndex = -1;
    else if (FTabIndex < 0 || FTabIndex >= count)
        FTabIndex = FTabIndex < 0 ? 0 : count - 1;
    auto* widget = WidgetAs<TabControlWidget>(this);
    if (!widget)
        return;
    TabRow* row = widget->row;
    row->syncing = true;
    while (row->count() > count)
        row->removeTab(row->count() - 1);
    while (row->count() < count)
        row->addTab(QString());
    for (int i = 0; i < count; ++i)
        row->setTabText(i, QString::fromStdString(FTabs->Get(i)));
    row->setCurrentIndex(FTabIndex);
    row->syncing = false;
    // Arranged last because the new texts may have changed the row's size hint.
    widget->Arrange();
}

bool TTabControl::UserSelect(int index)
{
    if (index == FTabIndex)
        return true;
    if (index < 0 || index >= FTabs->Count())
        return false;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    // Checked a second time because the handler may have removed tabs; the index could now lie
    // past the end.
    if (!allow || index >= FTabs->Count())
        return false;
    // Stores the index and moves the row under the syncing flag, so a step by key does not come
    // back as a second choice.
    SetTabIndex(index);
    if (OnChange)
        OnChange(this);
    return true;
}
