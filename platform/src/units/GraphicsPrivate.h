#pragma once
// The toolkit side of a graphic: its decoded pixels.

#include <Graphics.h>

#include <QIcon>
#include <QImage>
#include <QPalette>

class QWidget;

struct TGraphicData {
    QImage image;
};

inline const QImage& ImageOf(const TGraphic& graphic) { return graphic.Data().image; }
QColor ToQColor(TColor color);
// Sets one role of a widget's palette to a colour of the class library.
void SetPaletteColour(QWidget* widget, QPalette::ColorRole role, TColor colour);

// A form's window icon: every size of the icon's stream, else its picture.
QIcon WindowIconOf(const TIcon& icon);

// Decodes a whole picture of one format (empty: by its content), refusing a
// size over the limits of TGraphic (ERangeError, what names the picture) and
// throwing EInvalidGraphic(invalid, with the decoder's words) for data it
// cannot read. ARGB32 if the picture has alpha, else RGB32.
QImage DecodePicture(const std::uint8_t* data, std::size_t size, const char* format, const char* what,
                     const std::string& invalid);
