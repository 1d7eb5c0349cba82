/*
 * Paints a toolbar and its buttons on Qt widgets and turns mouse input into clicks. A
 * ToolButtonWidget keeps just its hot and pressed state and reads caption, glyph and ShowCaptions
 * afresh at each paint, so a setter need only store its value and ask for a repaint. The toolbar
 * dictates the button size: UpdateButtons hands it out after a change of size, images or captions,
 * and TToolButton::SetBounds puts it in place of whatever size a caller passes. The image list is
 * not deleted here; the bar follows it through a change link and its removal notice.
 */
#include "FontMatch.h"
#include "GraphicsPrivate.h"
#include "ImageLink.h"
#include "Peer.h"

#include <ComCtrls.h>
#include <ImgList.h>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace {

// A button size over the limit, refused before it is used.
void CheckButtonSize(int value)
{
    // Only the upper limit is tested; the setters turn negative sizes into 0 afterwards.
    if (value > TControl::MaxControlExtent)
        throw ERangeError("Tool button size out of range: " + std::to_string(value) + " (at most " +
                          std::to_string(TControl::MaxControlExtent) + ")");
}

// Space between a glyph and the caption under it.
constexpr int kCaptionGap = 2;

// Greys a glyph for a disabled button, keeping its alpha.
QImage Greyed(const QImage& glyph)
{
    // This format holds 32 bits a pixel with colours not multiplied by alpha, so a line can be
    // read as QRgb and its grey computed directly. The non-const scanLine detaches the copy, which
    // leaves the glyph's own pixels alone.
    QImage grey = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // One part the pixel's grey to two parts 192: black becomes 128 and white 213, a
            // narrow pale range. Halving the alpha lets the ground show through, 255 becoming 127.
            int g = (qGray(line[x]) + 2 * 192) / 3;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    return grey;
}

void DrawFrame(QPainter& p, const QRect& r, bool sunken)
{
    QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    if (sunken)
        std::swap(light, dark);
    p.setPen(light);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    // Drawn second, the dark lines take the top right and bottom left corners, where they meet the
    // light ones.
    p.setPen(dark);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

class ToolBarWidget : public Carrier<QWidget> {
public:
    explicit ToolBarWidget(TToolBar* owner) : bar(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A flat bar leaves its area to the parent's background.
        if (bar->Flat())
            return;
        QPainter p(this);
        p.fillRect(rect(), ToQColor(bar->Color()));
    }

private:
    TToolBar* bar;
};

class ToolButtonWidget : public Carrier<QWidget> {
public:
    explicit ToolButtonWidget(TToolButton* owner) : button(owner) {}

protected:
    void enterEvent(QEnterEvent* e) override
    {
        hot = true;
        update();
        Carrier<QWidget>::enterEvent(e);
    }

    void leaveEvent(QEvent* e) override
    {
        hot = false;
        update();
        Carrier<QWidget>::leaveEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && isEnabled()) {
            pressed = true;
            update();
        }
        // Accepting keeps the press from going on to the parent widget, for the other mouse
        // buttons as well.
        e->accept();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        // While a mouse button is held, Qt keeps sending the moves here and holds back enter and
        // leave, so hot is worked out from the position. Dragging off a pressed button takes its
        // frame away, and dragging back sinks it again.
        bool inside = rect().contains(e->position().toPoint());
        if (inside != hot) {
            hot = inside;
            update();
        }
        e->accept();
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        if (e->button() != Qt::LeftButton || !pressed)
            return;
        // The state is cleared before the click, as nothing of this widget may be touched after a
        // handler that deletes it. A release outside the button ends the press without a click.
        pressed = false;
        update();
        if (rect().contains(e->position().toPoint()) && isEnabled()) {
            // The handler may delete the button, and this widget with it.
            QPointer<QWidget> self(this);
            RunGuarded([this] { button->Click(); });
            if (!self)
                return;
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect();
        // The button looks sunken only while the mouse is both down and over it, raised when the
        // mouse merely hovers, and has no frame otherwise.
        if (pressed && hot)
            DrawFrame(p, r, true);
        else if (hot && isEnabled())
            DrawFrame(p, r, false);
        // A pressed button's content moves down and right by a pixel.
        QPoint shift = pressed && hot ? QPoint(1, 1) : QPoint(0, 0);

        TToolBar* bar = button->ToolBar();
        bool captions = bar && bar->ShowCaptions() && !button->Caption().empty();
        // The widget's font is also the one the painter starts with, so the measured height fits
        // the text drawn below.
        QFontMetrics metrics(font());
        int textHeight = captions ? metrics.height() : 0;

        const TImageList* images = bar ? bar->Images() : nullptr;
        const TBitmap* glyph = images ? images->Image(button->ImageIndex()) : nullptr;
        int glyphHeight = glyph ? images->Height() : 0;
        // The gap counts only where a glyph and a caption are both there. A glyph 16 high over
        // text 13 high makes 31; in a button 40 high the glyph starts at (40 - 31) / 2 = 4 and the
        // caption at 4 + 16 + 2 = 22.
        int contentHeight = glyphHeight + (captions ? textHeight + (glyph ? kCaptionGap : 0) : 0);
        int top = (height() - contentHeight) / 2;

        if (glyph) {
            const QImage& pixels = ImageOf(*glyph);
            QPoint at((width() - images->Width()) / 2, top);
            p.drawImage(at + shift, isEnabled() ? pixels : Greyed(pixels));
            top += glyphHeight + kCaptionGap;
        }
        if (captions) {
            p.setPen(ToQColor(isEnabled() ? button->Font()->Color() : clGrayText));
            QRect textRect(0, top, width(), textHeight);
            p.drawText(textRect.translated(shift), Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic,
                       QString::fromStdString(button->Caption()));
        }
    }

private:
    TToolButton* button;
    bool hot = false;
    bool pressed = false;
};

} // namespace

// ---- TToolButton ------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // This size lasts until the button gets a toolbar as its parent, which then sets its own.
    FWidth = 23;
    FHeight = 22;
}

TToolButton::~TToolButton()
{
    Destroying();
    // The widget holds a plain pointer to the button, so the peer goes while the button's own part
    // still exists.
    DestroyPeer();
}

// Null without a parent or in a parent of another kind; callers must test for it.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    Invalidate();
}

void TToolButton::SetParent(TWinControl* parent)
{
    TGraphicControl::SetParent(parent);
    // Takes the new toolbar's button size.
    SetBounds(Left(), Top(), Width(), Height());
}

void TToolButton::SetBounds(int left, int top, int width, int height)
{
    // In a toolbar the width and height passed in are dropped: asking for 100 by 50 in a bar with
    // buttons of 30 by 28 gives 30 by 28. Only the position is the caller's choice.
    if (TToolBar* bar = ToolBar()) {
        width = bar->ButtonWidth();
        height = bar->ButtonHeight();
    }
    TGraphicControl::SetBounds(left, top, width, height);
}

void TToolButton::Click() { TGraphicControl::Click(); }

TControlPeer* TToolButton::CreatePeer()
{
    auto* widget = new ToolButtonWidget(this);
    // With tracking on, moves arrive without a mouse button held too, so hot can be corrected at
    // any time.
    widget->setMouseTracking(true);
    return new TControlPeer(this, widget);
}

void TToolButton::CaptionChanged()
{
    // Only a toolbar that shows captions draws it.
    if (TToolBar* bar = ToolBar(); bar && bar->ShowCaptions())
        Invalidate();
}

// ---- TToolBar ---------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner), FImageChangeLink(std::make_unique<TChangeLink>())
{
    FWidth = 150;
    FHeight = FButtonHeight + 4;
    TControl::SetColor(clBtnFace);
    SetAlign(alTop);
    // A change inside the image list reaches the buttons this way, without a call to SetImages.
    FImageChangeLink->OnChange = TNotifyEvent::Bind<&TToolBar::ImageListChange>(this);
}

TToolBar::~TToolBar()
{
    Destroying();
    // The change link goes first, so no image change can call into a bar being taken apart. Then
    // the bar leaves the list's free notifications, and neither side keeps a pointer to the other.
    FImageChangeLink.reset();
    if (FImages)
        RemoveFreeNotification(FImages);
    FImages = nullptr;
}

void TToolBar::SetButtonWidth(int value)
{
    // The check comes before anything is stored, so a refused size leaves the bar as it was. A
    // negative value then becomes 0.
    CheckButtonSize(value);
    value = std::max(value, 0);
    if (value == FButtonWidth)
        return;
    FButtonWidth = value;
    UpdateButtons();
}

void TToolBar::SetButtonHeight(int value)
{
    CheckButtonSize(value);
    value = std::max(value, 0);
    if (value == FButtonHeight)
        return;
    FButtonHeight = value;
    UpdateButtons();
}

void TToolBar::SetImages(TImageList* images)
{
    if (LinkImages(this, FImageChangeLink.get(), FImages, images))
        UpdateButtons();
}

void TToolBar::SetShowCaptions(bool value)
{
    if (value == FShowCaptions)
        return;
    FShowCaptions = value;
    UpdateButtons();
}

void TToolBar::SetFlat(bool value)
{
    if (value == FFlat)
        return;
    FFlat = value;
    Invalidate();
}

int TToolBar::ButtonCount() const
{
    int count = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (dynamic_cast<TToolButton*>(Controls(i)))
            ++count;
    return count;
}

TToolButton* TToolBar::Buttons(int index) const
{
    int seen = 0;
    // The count moves on only at tool buttons, since && stops before seen++ for other controls.
    // With a button, an edit field and a button, index 1 is the last one. A negative index matches
    // nothing and throws.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TToolButton*>(Controls(i)); button && seen++ == index)
            return button;
    throw EListError("Tool button index out of bounds (" + std::to_string(index) + ")");
}

void TToolBar::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == FImages) {
        // The pointer is dropped before the buttons are redrawn, or their paint would ask a list
        // on its way out for glyphs. A bar that is itself being destroyed skips the redraw.
        FImages = nullptr;
        if (!(ComponentState() & csDestroying))
            UpdateButtons();
    }
}

TControlPeer* TToolBar::CreatePeer() { return new TControlPeer(this, new ToolBarWidget(this)); }

void TToolBar::ColorChanged()
{
    TWinControl::ColorChanged();
    Invalidate();
}

void TToolBar::ImageListChange(TObject*) { UpdateButtons(); }

void TToolBar::UpdateButtons()
{
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<TToolButton*>(Controls(i))) {
            // The position is kept and only the size is handed out.
            button->SetBounds(button->Left(), button->Top(), FButtonWidth, FButtonHeight);
            // Asked for even if the size is unchanged, because new images or captions alter only
            // what is drawn.
            button->Invalidate();
        }
}
