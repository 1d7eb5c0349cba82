// The colour box: a pick-only combo box whose items are colour names, each
// with a swatch of its colour. The names are the combo box's items (the
// widget holds them); the colours lie beside them, in the same order.

#include "GraphicsPrivate.h"
#include "Peer.h"

#include <ExtCtrls.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>

#include <iterator>

namespace {

// One row of the tables below. Populate copies the colour into FColors and the name into the combo
// box's items, at the same index. That shared index is what ties the two lists together, so a
// change to one has to be matched in the other.
struct NamedColour {
    TColor colour;
    const char* name;
};

// Row order is the order in the drop-down. SetSelected takes the first entry whose value matches.
constexpr NamedColour kStandardColours[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"},     {clOlive, "clOlive"},
    {clNavy, "clNavy"},   {clPurple, "clPurple"}, {clTeal, "clTeal"},       {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"},     {clLime, "clLime"},       {clYellow, "clYellow"},
    {clBlue, "clBlue"},   {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},     {clWhite, "clWhite"},
};

constexpr NamedColour kExtendedColours[] = {
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
};

constexpr NamedColour kSystemColours[] = {
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

// Lacks the "cl" prefix, so cbPrettyNames leaves it as it is.
const char* const kCustomName = "Custom...";

// A swatch drawn at whatever size and pixel ratio it is asked for, so that
// it is as sharp as the text beside it: the colour inside a black frame.
class SwatchEngine : public QIconEngine {
public:
    // QIcon owns the engine it is given and may clone it, so the engine keeps its own copy of the
    // colour and no link to the box.
    explicit SwatchEngine(const QColor& colour) : FColour(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->fillRect(rect, FColour);
        // A pen of width 0 is cosmetic: one device pixel wide at any scale.
        painter->setPen(QPen(Qt::black, 0));
        painter->setBrush(Qt::NoBrush);
        // Half a unit inwards keeps the frame inside the rectangle: for a 24 by 16 swatch it runs
        // from 0.5 to 23.5 across and from 0.5 to 15.5 down.
        painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, so it is cleared before anything is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new SwatchEngine(FColour); }

private:
    QColor FColour;
};

// Null while the control has no widget, or when its widget is not a QComboBox; callers test for
// it.
QComboBox* ComboWidgetOf(const TControl* control) { return dynamic_cast<QComboBox*>(WidgetOf(control)); }

// The swatch of a colour; clNone and clDefault show the colours the box gives them.
QIcon Swatch(TColor colour, TColor noneColour, TColor defaultColour)
{
    // Only the picture is replaced. FColors keeps clNone or clDefault itself, and that is what
    // Selected returns.
    if (colour == clNone)
        colour = noneColour;
    else if (colour == clDefault)
        colour = defaultColour;
    return QIcon(new SwatchEngine(ToQColor(colour)));
}

} // namespace

TColorBox::TColorBox(TComponent* AOwner) : TComboBox(AOwner)
{
    // Qualified because TColorBox::SetStyle, which takes the set of colour groups, hides the combo
    // box's own SetStyle.
    TComboBox::SetStyle(csDropDownList);
    Populate();
}

// The current row decides. With no row chosen the answer is FSelected, so a colour that was set
// but is not in the list can still be read back.
TColor TColorBox::Selected() const
{
    const int index = ItemIndex();
    return index >= 0 && index < ColorCount() ? FColors[static_cast<size_t>(index)] : FSelected;
}

// Looks the colour up by value and selects its row. An unlisted colour goes into the custom entry
// if there is one; otherwise the index stays -1 and only FSelected remembers it.
void TColorBox::SetSelected(TColor value)
{
    FSelected = value;
    int index = -1;
    // Entry 0 is skipped when it is the custom one, so a named entry wins. With just the custom
    // and standard groups, clRed selects row 10 even if the custom entry holds clRed too.
    for (int i = 0; i < ColorCount() && index < 0; ++i)
        if (FColors[static_cast<size_t>(i)] == value && !((FStyle & cbCustomColor) && i == 0))
            index = i;
    if (index < 0 && (FStyle & cbCustomColor)) {
        // A colour the list does not have becomes the custom entry's.
        FCustomColor = value;
        // Entry 0 exists here, because Populate adds the custom entry first whenever cbCustomColor
        // is set.
        FColors[0] = value;
        if (QComboBox* combo = ComboWidgetOf(this); combo && combo->count() > 0)
            combo->setItemIcon(0, Swatch(value, FNoneColorColor, FDefaultColorColor));
        index = 0;
    }
    SetItemIndex(index);
}

void TColorBox::SetStyle(TColorBoxStyle value)
{
    if (value == FStyle)
        return;
    // Populate reads FStyle, so it is stored first. The selection is found again by colour, not by
    // row, since rows shift when groups come or go.
    FStyle = value;
    Populate();
}

void TColorBox::SetDefaultColorColor(TColor value)
{
    if (value != FDefaultColorColor) {
        FDefaultColorColor = value;
        ShowSwatches();
    }
}

void TColorBox::SetNoneColorColor(TColor value)
{
    if (value != FNoneColorColor) {
        FNoneColorColor = value;
        ShowSwatches();
    }
}

TColor TColorBox::Colors(int index) const
{
    if (index < 0 || index >= ColorCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FColors[static_cast<size_t>(index)];
}

std::string TColorBox::ColorNames(int index) const
{
    // Unlike Selected, a bad index throws here, before the vector is reached.
    if (index < 0 || index >= ColorCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    // The text as shown: with cbPrettyNames set, "Black" and not "clBlack".
    return Items()->Get(index);
}

// Rebuilds both lists from FStyle. They are gathered in locals first, then the old entries are
// replaced, the swatches drawn and FSelected chosen again.
void TColorBox::Populate()
{
    std::vector<TColor> colours;
    std::vector<std::string> names;
    const auto add = [&](TColor colour, const std::string& name) {
        colours.push_back(colour);
        // Pretty names lose the identifier's "cl".
        names.push_back((FStyle & cbPrettyNames) && name.rfind("cl", 0) == 0 ? name.substr(2) : name);
    };
    // Has to stay the first entry: SetSelected writes the custom colour to index 0.
    if (FStyle & cbCustomColor)
        add(FCustomColor, kCustomName);
    if (FStyle & cbIncludeNone)
        add(clNone, "clNone");
    if (FStyle & cbIncludeDefault)
        add(clDefault, "clDefault");
    const auto addAll = [&](const auto& table) {
        for (const NamedColour& c : table)
            add(c.colour, c.name);
    };
    if (FStyle & cbStandardColors)
        addAll(kStandardColours);
    if (FStyle & cbExtendedColors)
        addAll(kExtendedColours);
    if (FStyle & cbSystemColors)
        addAll(kSystemColours);

    FColors.clear();
    Items()->Clear();
    // The colours go in before the names, so each row already has its colour when its text is
    // inserted.
    FColors = colours;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        Items()->Insert(i, names[static_cast<size_t>(i)]);
    ShowSwatches();
    SetSelected(FSelected);
}

void TColorBox::ShowSwatches()
{
    QComboBox* combo = ComboWidgetOf(this);
    if (!combo)
        return;
    // The swatch follows the font and is half as wide again as it is high: a font height of 16
    // gives 14, so 21 by 14. The height never drops below 8.
    const int side = std::max(8, combo->fontMetrics().height() - 2);
    combo->setIconSize(QSize(side * 3 / 2, side));
    // The drop-down list is a view of its own, with its own icon size.
    combo->view()->setIconSize(QSize(side * 3 / 2, side));
    // Stops at the shorter of the two lists, as the widget may hold fewer rows than FColors.
    for (int i = 0; i < ColorCount() && i < combo->count(); ++i)
        combo->setItemIcon(i, Swatch(FColors[static_cast<size_t>(i)], FNoneColorColor, FDefaultColorColor));
}

void TColorBox::UserSelected()
{
    const int index = ItemIndex();
    // Populate selects by FSelected. Without this, a change of style would bring back the colour
    // last set in code instead of the user's.
    if (index >= 0 && index < ColorCount())
        FSelected = FColors[static_cast<size_t>(index)];
    TComboBox::UserSelected();
}

void TColorBox::SyncPeer()
{
    TComboBox::SyncPeer();
    // The icons exist only in the widget, so they are set again once the base class has brought it
    // up to date.
    ShowSwatches();
}
