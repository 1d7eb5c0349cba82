#pragma once
// The toolkit side of a graphic: its decoded pixels.

#include <Graphics.h>

#include <QImage>

struct TGraphicData {
    QImage image;
};

inline const QImage& ImageOf(const TGraphic& graphic) { return graphic.Data().image; }
QColor ToQColor(TColor color);
