#pragma once
// Desktop palettes a program may meet, and how well one colour reads on
// another, for the tests of readable text. The contrast is worked out here
// on its own, from WCAG's relative luminance, not taken from the platform.

#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>

// A dark scheme, as a desktop's dark theme sets it: light text on dark faces.
inline QPalette DarkDesktopPalette()
{
    const QColor face(49, 54, 59), text(239, 240, 241);
    QPalette palette(face, face);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, QColor(35, 38, 41));
    palette.setColor(QPalette::AlternateBase, face);
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    palette.setColor(QPalette::HighlightedText, text);
    return palette;
}

// From 1 (the same luminance) to 21 (black on white); text reads from 4.5.
inline double ContrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](int value) {
            const double v = value / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
