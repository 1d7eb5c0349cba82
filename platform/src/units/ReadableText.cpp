#include "ReadableText.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// WCAG's least contrast for body text.
constexpr double kReadable = 4.5;

double Luminance(const QColor& c)
{
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// The contrast ratio of two colours by their relative luminance (WCAG): 1
// for the same luminance up to 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor ReadableOn(const QColor& text, const QColor& background)
{
    if (ContrastRatio(text, background) >= kReadable)
        return text;
    const QColor black(Qt::black), white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

// A desktop palette's text colours are made for its own faces: the light
// text of a dark scheme does not read on the light grey a layout gives a
// form, and the menu bar draws its titles in ButtonText on the form's face.
// The disabled colours are left to the desktop: they are meant to read less.
void SetFace(QWidget* widget, const QColor& face, const QColor& fontColour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, face);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            const QColor text = palette.color(group, role);
            palette.setColor(group, role, text == fontColour ? text : ReadableOn(text, face));
        }
    widget->setPalette(palette);
}
