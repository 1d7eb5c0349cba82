#pragma once
// What the list view and the tree view share: item text that reads on the
// item's background whatever palette the desktop sets, the focus frame's
// pen, and a model the control can hold still through BeginUpdate.

#include <Classes.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>

inline void CheckIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// How well one colour reads on another: 1 (the same luminance) to 21.
inline double ColourContrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](int value) {
            const double v = value / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text colour if it reads on the background, else black or white,
// whichever reads better.
inline QColor ReadableOn(const QColor& text, const QColor& background)
{
    if (ColourContrast(text, background) >= 4.5)
        return text;
    return ColourContrast(Qt::black, background) >= ColourContrast(Qt::white, background) ? QColor(Qt::black)
                                                                                           : QColor(Qt::white);
}

// Makes an item's text and selected text read on their backgrounds.
inline void MakeItemTextReadable(QStyleOptionViewItem& option)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QPalette& p = option.palette;
        p.setColor(group, QPalette::Text, ReadableOn(p.color(group, QPalette::Text), p.color(group, QPalette::Base)));
        p.setColor(group, QPalette::HighlightedText,
                   ReadableOn(p.color(group, QPalette::HighlightedText), p.color(group, QPalette::Highlight)));
    }
}

// Saves the painter and sets it up for the dotted frame of the focused item,
// in the colour of the item's text.
inline void BeginFocusFrame(QPainter* p, const QStyleOptionViewItem& o, const QWidget* host)
{
    p->save();
    const QPalette::ColorGroup group = host->isEnabled() ? QPalette::Active : QPalette::Disabled;
    QPen dots(o.palette.color(group, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    dots.setStyle(Qt::DotLine);
    dots.setCosmetic(true);
    p->setPen(dots);
    p->setBrush(Qt::NoBrush);
}

// An item model whose rows the control announces one at a time, and which it
// can hold: between Hold(true) and Hold(false) the views ask nothing of it.
template <class Base>
class HeldModel : public Base {
public:
    using Base::Base;

    void Hold(bool hold)
    {
        if (hold == held)
            return;
        held = hold;
        if (hold)
            this->beginResetModel();
        else
            this->endResetModel();
    }

    void Reset()
    {
        if (held)
            return;
        this->beginResetModel();
        this->endResetModel();
    }

    void BeginRows(bool insert, const QModelIndex& parent, int row)
    {
        if (insert)
            this->beginInsertRows(parent, row, row);
        else
            this->beginRemoveRows(parent, row, row);
    }
    void EndRows(bool insert)
    {
        if (insert)
            this->endInsertRows();
        else
            this->endRemoveRows();
    }

private:
    bool held = false;
};
