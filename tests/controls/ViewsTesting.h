#pragma once
// What the tests of the list view, the tree view and the grid share: how
// well a view's text reads in its picture at a device pixel ratio
// (RenderAt), and their fixtures run on the light and the dark desktop
// palette.

#include "DesktopPalettes.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

// The best contrast against the colour at the area's left edge that any
// pixel of the area (in the widget's units) has.
inline double BestContrast(const QImage& image, const QRect& area)
{
    const qreal ratio = image.devicePixelRatio();
    const QColor background = image.pixelColor(int((area.left() + 1) * ratio), int(area.center().y() * ratio));
    double best = 1;
    for (int y = int(area.top() * ratio); y < int((area.bottom() + 1) * ratio); ++y)
        for (int x = int(area.left() * ratio); x < int((area.right() + 1) * ratio); ++x)
            if (image.valid(x, y))
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), background));
    return best;
}

// Colour changes along the top line of an area: a dotted frame makes many.
inline int ChangesAlongTop(const QImage& image, const QRect& area)
{
    int changes = 0;
    for (int x = area.left() + 1; x <= area.right(); ++x)
        changes += image.pixel(x, area.top()) != image.pixel(x - 1, area.top()) ? 1 : 0;
    return changes;
}

// A fixture run with the desktop's palette light (false) and dark (true);
// the application's palette is put back after each test.
template <class Fixture>
class OnDesktopPalette : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        saved = QApplication::palette();
        QApplication::setPalette(this->GetParam() ? DarkDesktopPalette() : QApplication::style()->standardPalette());
    }
    void TearDown() override
    {
        QApplication::setPalette(saved);
        Fixture::TearDown();
    }
    QPalette saved;
};

inline std::string DesktopName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; }
