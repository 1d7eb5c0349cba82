// Buttons with glyphs: TBitBtn (a push button, see StdCtrlsButtons.cpp for its
// widget) and TSpeedButton (a tool button that never takes the focus).

#include "ButtonsPrivate.h"
#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"
#include "ReadableText.h"

#include <Buttons.h>
#include <Forms.h>

#include <QBackingStore>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// ---- Glyphs and captions, shared by both kinds of button ----------------------

// The side of a standard glyph, in pixels of the layout.
constexpr int kStandardGlyphSide = 16;

void CheckNumGlyphs(int value)
{
    if (value < 1 || value > 4)
        throw ERangeError("NumGlyphs out of range: " + std::to_string(value) + " (1 to 4)");
}

// The picture of the strip for the button's state, in device pixels at the
// ratio the painter draws at: each picture pixel becomes a block of device
// pixels, never a blend of its neighbours.
QPixmap StripGlyph(const TBitmap& bitmap, int numGlyphs, bool enabled, bool pressed, qreal ratio)
{
    const QImage& strip = ImageOf(bitmap);
    const int count = std::clamp(numGlyphs, 1, 4);
    const int width = strip.width() / count;
    if (width <= 0 || strip.height() <= 0)
        return QPixmap();
    int index = 0;
    if (!enabled && count > 1)
        index = 1;
    else if (pressed && count > 2)
        index = 2;
    QImage glyph = strip.copy(index * width, 0, width, strip.height()).convertToFormat(QImage::Format_ARGB32);
    // A picture without alpha is transparent where it has its bottom-left colour.
    const QRgb key = strip.pixel(0, strip.height() - 1) & 0xFFFFFF;
    const QRgb shadow = ToQColor(clBtnShadow).rgb() & 0xFFFFFF;
    const bool keyed = !strip.hasAlphaChannel();
    const bool greyed = !enabled && count == 1;
    for (int y = 0; y < glyph.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x) {
            if (keyed && (line[x] & 0xFFFFFF) == key)
                line[x] = 0;
            else if (greyed && qAlpha(line[x]) != 0)
                line[x] = (static_cast<QRgb>(qAlpha(line[x])) << 24) | shadow;
        }
    }
    const QSize device(qRound(width * ratio), qRound(strip.height() * ratio));
    if (device != glyph.size())
        glyph = glyph.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPixmap pixmap = QPixmap::fromImage(glyph);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The device pixel ratio a paint lands at: the widget's on screen, the
// target's when the widget is drawn into a picture (a grab, a print).
qreal PaintRatio(const QPainter& painter, const QWidget* widget)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    QBackingStore* store = widget->backingStore();
    if (target && !(store && target == store->paintDevice()))
        return target->devicePixelRatioF();
    return widget->devicePixelRatioF();
}

// A standard icon, drawn by the icon engine at the painter's device pixel ratio.
QPixmap IconGlyph(const QIcon& icon, bool enabled, qreal ratio)
{
    if (icon.isNull())
        return QPixmap();
    return icon.pixmap(QSize(kStandardGlyphSide, kStandardGlyphSide), ratio,
                       enabled ? QIcon::Normal : QIcon::Disabled);
}

struct Placement {
    QRect glyph;
    QRect text;
};

// Glyph and caption in the area: side by side or one above the other as the
// layout says, margin from the edge the glyph is at (-1: the two centred
// together), spacing between them (-1: the caption centred in the room the
// glyph leaves); both -1 share the room out evenly.
Placement PlaceGlyphAndCaption(const QRect& area, QSize glyph, QSize text, TButtonLayout layout, int margin,
                               int spacing)
{
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    const int room = across ? area.width() : area.height();
    const int g = across ? glyph.width() : glyph.height();
    const int t = across ? text.width() : text.height();
    if (g == 0 || t == 0)
        spacing = 0;
    if (margin < 0 && spacing < 0)
        margin = spacing = (room - g - t) / 3;
    else if (margin < 0)
        margin = (room - g - spacing - t) / 2;
    else if (spacing < 0)
        spacing = (room - margin - g - t) / 2;
    int glyphAt = margin, textAt = margin + g + spacing;
    if (layout == blGlyphRight || layout == blGlyphBottom) {
        glyphAt = room - margin - g;
        textAt = glyphAt - spacing - t;
    }
    Placement place;
    if (across) {
        place.glyph = QRect(QPoint(area.left() + glyphAt, area.top() + (area.height() - glyph.height()) / 2), glyph);
        place.text = QRect(QPoint(area.left() + textAt, area.top() + (area.height() - text.height()) / 2), text);
    } else {
        place.glyph = QRect(QPoint(area.left() + (area.width() - glyph.width()) / 2, area.top() + glyphAt), glyph);
        place.text = QRect(QPoint(area.left() + (area.width() - text.width()) / 2, area.top() + textAt), text);
    }
    return place;
}

struct GlyphLayout {
    TButtonLayout layout;
    int margin;
    int spacing;
};

void DrawGlyphAndCaption(QPainter& painter, const QRect& area, const QPixmap& glyph, const QString& caption,
                         const QFont& font, const QColor& colour, const GlyphLayout& how)
{
    const QSize glyphSize = glyph.isNull() ? QSize(0, 0) : glyph.deviceIndependentSize().toSize();
    const QSize textSize =
        caption.isEmpty() ? QSize(0, 0) : QFontMetrics(font).size(Qt::TextShowMnemonic, caption);
    const Placement place = PlaceGlyphAndCaption(area, glyphSize, textSize, how.layout, how.margin, how.spacing);
    if (!glyph.isNull())
        painter.drawPixmap(place.glyph.topLeft(), glyph);
    if (!caption.isEmpty()) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(place.text, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    }
}

// ---- TBitBtn's kinds ---------------------------------------------------------

struct KindInfo {
    const char* caption;
    TModalResult modalResult;
    bool isDefault;
    bool isCancel;
    QStyle::StandardPixmap icon;
};

// Indexed by TBitBtnKind; bkCustom's row is never used.
const std::array<KindInfo, 11> kKinds{{
    {"", mrNone, false, false, QStyle::SP_CustomBase},
    {"OK", mrOk, true, false, QStyle::SP_DialogOkButton},
    {"Cancel", mrCancel, false, true, QStyle::SP_DialogCancelButton},
    {"&Help", mrNone, false, false, QStyle::SP_DialogHelpButton},
    {"&Yes", mrYes, true, false, QStyle::SP_DialogYesButton},
    {"&No", mrNo, false, true, QStyle::SP_DialogNoButton},
    {"&Close", mrNone, false, false, QStyle::SP_DialogCloseButton},
    {"Abort", mrAbort, false, false, QStyle::SP_DialogAbortButton},
    {"&Retry", mrRetry, false, false, QStyle::SP_DialogRetryButton},
    {"&Ignore", mrIgnore, false, false, QStyle::SP_DialogIgnoreButton},
    {"&All", mrAll, false, false, QStyle::SP_DialogYesToAllButton},
}};

const KindInfo& InfoOf(TBitBtnKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

} // namespace

// ---- TBitBtn ------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>())
{
    FGlyph->OnChange = TNotifyEvent::Bind<&TBitBtn::GlyphChanged>(this);
}

TBitBtn::~TBitBtn()
{
    Destroying();
    // The widget outlives this part of the button: it must not draw with it.
    if (auto* face = dynamic_cast<ButtonFace*>(WidgetOf(this)))
        face->drawContent = nullptr;
}

TBitBtnKind TBitBtn::Kind() const
{
    if (FKind == bkCustom)
        return bkCustom;
    const KindInfo& kind = InfoOf(FKind);
    if (Default() != kind.isDefault || Cancel() != kind.isCancel || ModalResult() != kind.modalResult ||
        !FGlyph->Empty())
        return bkCustom;
    return FKind;
}

void TBitBtn::SetKind(TBitBtnKind value)
{
    if (value < bkCustom || value > bkAll)
        throw ERangeError("Kind out of range: " + std::to_string(static_cast<int>(value)));
    if (value == Kind())
        return;
    FKind = value;
    if (value != bkCustom) {
        const KindInfo& kind = InfoOf(value);
        SetDefault(kind.isDefault);
        SetCancel(kind.isCancel);
        SetModalResult(kind.modalResult);
        // A layout's own caption, read before the kind, stays.
        if (!(ComponentState() & csLoading) || Caption().empty())
            SetCaption(kind.caption);
        if (!FGlyph->Empty()) {
            TBitmap empty;
            FGlyph->Assign(&empty);
        }
    }
    Invalidate();
}

void TBitBtn::SetGlyph(const TBitmap* value)
{
    TBitmap empty;
    FGlyph->Assign(value ? value : &empty);
}

void TBitBtn::GlyphChanged(TObject*) { Invalidate(); }

void TBitBtn::SetNumGlyphs(int value)
{
    CheckNumGlyphs(value);
    if (StoreProperty(FNumGlyphs, value))
        Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout value)
{
    if (StoreProperty(FLayout, value))
        Invalidate();
}

void TBitBtn::SetSpacing(int value)
{
    if (StoreProperty(FSpacing, std::max(value, -1)))
        Invalidate();
}

void TBitBtn::SetMargin(int value)
{
    if (StoreProperty(FMargin, std::max(value, -1)))
        Invalidate();
}

void TBitBtn::Click()
{
    TButton::Click();
    if (FKind == bkClose) {
        TControl* top = this;
        while (top->Parent())
            top = top->Parent();
        if (auto* form = dynamic_cast<TForm*>(top))
            form->Close();
    }
}

TControlPeer* TBitBtn::CreatePeer()
{
    TControlPeer* peer = TButton::CreatePeer();
    auto* face = dynamic_cast<ButtonFace*>(peer->Widget());
    if (!face)
        return peer;
    face->drawContent = [this, face](QPainter& painter, const QStyleOptionButton& option, const QRect& content) {
        const qreal ratio = PaintRatio(painter, face);
        const bool enabled = option.state & QStyle::State_Enabled;
        const bool pressed = option.state & QStyle::State_Sunken;
        QPixmap glyph;
        if (!FGlyph->Empty())
            glyph = StripGlyph(*FGlyph, FNumGlyphs, enabled, pressed, ratio);
        else if (FKind != bkCustom)
            glyph = IconGlyph(face->style()->standardIcon(InfoOf(FKind).icon, &option, face), enabled, ratio);
        // A pressed button's content moves down and right by a pixel.
        const QRect area = pressed ? content.translated(1, 1) : content;
        const QColor colour = enabled ? option.palette.color(QPalette::ButtonText) : ToQColor(clGrayText);
        DrawGlyphAndCaption(painter, area, glyph, face->text(), face->font(), colour, {FLayout, FMargin, FSpacing});
    };
    return peer;
}

// ---- TSpeedButton -------------------------------------------------------------

namespace {

// A tool button that never takes the focus; its down state is the control's.
class SpeedFace : public QToolButton {
public:
    SpeedFace() { setFocusPolicy(Qt::NoFocus); }

    // Draws the glyph and caption on the bevel the style has drawn.
    std::function<void(QPainter& painter, const QStyleOptionToolButton& option)> drawContent;

protected:
    bool event(QEvent* e) override
    {
        // The accelerator clicks the button at once.
        if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
            if (isEnabled())
                click();
            return true;
        }
        return QToolButton::event(e);
    }

    // A click does not flip the button: the group decides whether it is down.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        if (drawContent)
            drawContent(painter, option);
    }
};

// A click by the mouse is raised once the release has been through the
// window procedure, after OnMouseUp, as a button drawn on its parent does.
class SpeedButtonWidget : public Carrier<SpeedFace> {
public:
    std::function<void()> onClick;

    void Clicked()
    {
        if (FReleasing)
            FClickPending = true;
        else if (onClick)
            onClick();
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonRelease)
            return Carrier<SpeedFace>::event(e);
        QPointer<SpeedButtonWidget> alive(this);
        FReleasing = true;
        const bool result = Carrier<SpeedFace>::event(e);
        if (!alive)
            return result;
        FReleasing = false;
        if (std::exchange(FClickPending, false) && onClick)
            onClick();
        return result;
    }

private:
    bool FReleasing = false;
    bool FClickPending = false;
};

SpeedFace* SpeedFaceOf(const TSpeedButton* button) { return dynamic_cast<SpeedFace*>(WidgetOf(button)); }

} // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>())
{
    FWidth = 23;
    FHeight = 22;
    FGlyph->OnChange = TNotifyEvent::Bind<&TSpeedButton::GlyphChanged>(this);
}

TSpeedButton::~TSpeedButton()
{
    Destroying();
    // The widget draws with the glyph: it goes first.
    DestroyPeer();
}

void TSpeedButton::SetGroupIndex(int value)
{
    if (!StoreProperty(FGroupIndex, value))
        return;
    if (FGroupIndex == 0)
        FDown = false;
    else if (FDown)
        UpdateGroup();
    PushState();
}

void TSpeedButton::SetAllowAllUp(bool value)
{
    FAllowAllUp = value;
    UpdateGroup();
}

void TSpeedButton::SetDown(bool value)
{
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    // The one button down stays down unless the group may be all up.
    if (FDown && !FAllowAllUp)
        return;
    FDown = value;
    if (FDown)
        UpdateGroup();
    PushState();
}

void TSpeedButton::UpdateGroup()
{
    if (FGroupIndex == 0 || !Parent())
        return;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
        if (!other || other == this || other->FGroupIndex != FGroupIndex)
            continue;
        other->FAllowAllUp = FAllowAllUp;
        if (FDown && other->FDown) {
            other->FDown = false;
            other->PushState();
        }
    }
}

void TSpeedButton::PushState()
{
    SpeedFace* face = SpeedFaceOf(this);
    if (!face)
        return;
    FPushing = true;
    face->setCheckable(FGroupIndex != 0);
    face->setChecked(FDown);
    FPushing = false;
    face->update();
}

void TSpeedButton::SetFlat(bool value)
{
    if (SetProperty<SpeedFace>(this, FFlat, value, &SpeedFace::setAutoRaise))
        ColorChanged();
}

void TSpeedButton::SetGlyph(const TBitmap* value)
{
    TBitmap empty;
    FGlyph->Assign(value ? value : &empty);
}

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::SetNumGlyphs(int value)
{
    CheckNumGlyphs(value);
    if (StoreProperty(FNumGlyphs, value))
        Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value)
{
    if (StoreProperty(FLayout, value))
        Invalidate();
}

void TSpeedButton::SetSpacing(int value)
{
    if (StoreProperty(FSpacing, std::max(value, -1)))
        Invalidate();
}

void TSpeedButton::SetMargin(int value)
{
    if (StoreProperty(FMargin, std::max(value, -1)))
        Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::UserClick()
{
    if (FGroupIndex != 0) {
        if (!FDown)
            SetDown(true);
        else if (FAllowAllUp)
            SetDown(false);
        else
            PushState();
    }
    Click();
}

TControlPeer* TSpeedButton::CreatePeer()
{
    auto* face = new SpeedButtonWidget();
    face->onClick = [this] {
        if (!(ComponentState() & csDestroying))
            RunGuarded([this] { UserClick(); });
    };
    QObject::connect(face, &QAbstractButton::clicked, face, [face] { face->Clicked(); });
    // Assistive technology toggles a button of a group without clicking it.
    QObject::connect(face, &QAbstractButton::toggled, face, [this] {
        if (!FPushing && !(ComponentState() & csDestroying))
            RunGuarded([this] { UserClick(); });
    });
    face->drawContent = [this, face](QPainter& painter, const QStyleOptionToolButton& option) {
        const qreal ratio = PaintRatio(painter, face);
        const bool enabled = option.state & QStyle::State_Enabled;
        const bool pressed = option.state & (QStyle::State_Sunken | QStyle::State_On);
        const QPixmap glyph = FGlyph->Empty() ? QPixmap() : StripGlyph(*FGlyph, FNumGlyphs, enabled, pressed, ratio);
        const QRect area = pressed ? face->rect().translated(1, 1) : face->rect();
        const QColor colour = enabled ? option.palette.color(QPalette::ButtonText) : ToQColor(clGrayText);
        DrawGlyphAndCaption(painter, area, glyph, face->text(), face->font(), colour, {FLayout, FMargin, FSpacing});
    };
    return new TControlPeer(this, face);
}

void TSpeedButton::SyncPeer()
{
    TGraphicControl::SyncPeer();
    if (SpeedFace* face = SpeedFaceOf(this))
        face->setAutoRaise(FFlat);
    PushState();
}

void TSpeedButton::FontChanged()
{
    TGraphicControl::FontChanged();
    ColorChanged();
}

void TSpeedButton::ColorChanged()
{
    TGraphicControl::ColorChanged();
    QWidget* w = WidgetOf(this);
    if (!w)
        return;
    SetButtonFace(w, Font()->Color());
    // A flat button shows its parent through it: its text reads on the parent's colour.
    if (FFlat)
        SetFace(w, ToQColor(Color()), ToQColor(Font()->Color()));
}

void TSpeedButton::CaptionChanged()
{
    // The toolkit takes the '&' as the accelerator.
    if (SpeedFace* face = SpeedFaceOf(this)) {
        face->setText(QString::fromStdString(Caption()));
        face->update();
    }
}
