#pragma once
// What the list view and the tree view share: item text that reads on the
// item's background whatever palette the desktop sets.

#include <QColor>
#include <QPalette>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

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
