#pragma once
// What the list view and the tree view share: item text that reads on the
// item's background whatever palette the desktop sets, the focus frame's
// pen, and a model the control can hold still through BeginUpdate.

#include "ReadableText.h"

#include <Classes.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <string>

inline void CheckIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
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
