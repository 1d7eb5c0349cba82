#pragma once
// Comparisons of grabbed images, exact or by the alpha arithmetic. Every failure names the
// first pixels that are off, with what was seen and what was expected.

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

// Every pixel of area is the same in a and b.
testing::AssertionResult SameInside(const QImage& a, const QImage& b, const QRect& area);
// Every pixel of a and b outside the holes is the same.
testing::AssertionResult SameExcept(const QImage& a, const QImage& b, const std::vector<QRect>& holes);

// For every picture pixel p in area, shot(origin + p) is picture(p) laid at alpha over
// under(origin + p): (alpha * picture + (255 - alpha) * under) / 255, within tolerance per channel.
testing::AssertionResult Composed(const QImage& shot, const QImage& under, QPoint origin, const QImage& picture,
                                  const QRect& area, int alpha, int tolerance);
// As Composed at alpha 255: the shot shows the picture itself.
testing::AssertionResult ShowsPicture(const QImage& shot, QPoint origin, const QImage& picture, const QRect& area,
                                      int tolerance);
// No pixel of area shows the picture: each is more than margin off on some channel.
testing::AssertionResult HidesPicture(const QImage& shot, QPoint origin, const QImage& picture, const QRect& area,
                                      int margin);

// How many pixels of area differ between a and b, and the smallest rectangle holding them.
int ChangedCount(const QImage& a, const QImage& b, const QRect& area);
QRect ChangedBounds(const QImage& a, const QImage& b, const QRect& area);

// The 1-pixel lines just inside the four sides of rect, and the band of the given width just
// outside them (top, bottom, left, right).
std::vector<QRect> InnerEdges(const QRect& rect);
std::vector<QRect> OuterBand(const QRect& rect, int width);
