/*
 * Compares screen grabs pixel by pixel for the end-to-end tests. The checks that pass or fail
 * gather their differing pixels in one collector, which turns them into a test result with a short
 * list of examples. Checking for a shown picture is the blending check at full alpha. The
 * remaining functions return counts or rectangles and leave the verdict to the test.
 */
#include "Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

namespace {

const int kReportedPixels = 5;

std::string Colour(QRgb c)
{
    std::ostringstream text;
    text << "(" << qRed(c) << "," << qGreen(c) << "," << qBlue(c) << ")";
    return text.str();
}

// Collects the pixels that are off and reports the first few.
class Mismatches {
public:
    void Add(int x, int y, QRgb seen, const std::string& expected)
    {
        // The count goes up for each mismatch, but only the first five are written out, so a
        // wholly different grab still gives a readable message.
        if (count++ < kReportedPixels)
            text << "\n  at (" << x << "," << y << ") seen " << Colour(seen) << ", expected " << expected;
    }
    // The total is used only in the message; no mismatch means success, even when nothing was
    // compared.
    AssertionResult Result(const std::string& what, int of) const
    {
        if (count == 0)
            return AssertionSuccess();
        return AssertionFailure() << count << " of " << of << " pixels " << what << text.str();
    }

private:
    int count = 0;
    std::ostringstream text;
};

bool Inside(const QImage& image, QPoint p) { return image.rect().contains(p); }

} // namespace

// The first image is the expected one and the second the one seen. The area is clipped to the
// image, so parts beyond its edge are not compared.
AssertionResult SameInside(const QImage& a, const QImage& b, const QRect& area)
{
    if (a.size() != b.size())
        return AssertionFailure() << "the grabs differ in size";
    QRect r = area.intersected(a.rect());
    Mismatches off;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                off.Add(x, y, b.pixel(x, y), Colour(a.pixel(x, y)));
    return off.Result("changed", r.width() * r.height());
}

AssertionResult SameExcept(const QImage& a, const QImage& b, const std::vector<QRect>& holes)
{
    if (a.size() != b.size())
        return AssertionFailure() << "the grabs differ in size";
    Mismatches off;
    int compared = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QPoint p(x, y);
            // Holes may overlap or reach past the image; a pixel inside at least one is left out
            // of both the comparison and the total.
            if (std::any_of(holes.begin(), holes.end(), [&](const QRect& h) { return h.contains(p); }))
                continue;
            ++compared;
            if (a.pixel(p) != b.pixel(p))
                off.Add(x, y, b.pixel(p), Colour(a.pixel(p)));
        }
    return off.Result("changed outside the areas allowed to change", compared);
}

// The area is in picture pixels, and origin is where the picture's top-left corner lies in both
// grabs. Each channel must be within tolerance of the picture blended over what lies under it.
AssertionResult Composed(const QImage& shot, const QImage& under, QPoint origin, const QImage& picture,
                         const QRect& area, int alpha, int tolerance)
{
    Mismatches off;
    int compared = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QPoint at = origin + QPoint(x, y);
            // Fails at once instead of clipping, so an overlay partly off the grab can't pass on
            // its visible part alone.
            if (!Inside(shot, at) || !Inside(under, at) || !picture.rect().contains(x, y))
                return AssertionFailure() << "pixel (" << x << "," << y << ") of the picture lies off the grab";
            ++compared;
            QRgb p = picture.pixel(x, y), u = under.pixel(at), s = shot.pixel(at);
            // Kept as a fraction so that rounding is left to the tolerance. Picture 200 over 100
            // at alpha 127 gives (127 * 200 + 128 * 100) / 255, about 149.8; with tolerance 2,
            // values 148 to 151 pass.
            auto mix = [&](int pc, int uc) { return (alpha * pc + (255 - alpha) * uc) / 255.0; };
            double r = mix(qRed(p), qRed(u)), g = mix(qGreen(p), qGreen(u)), b = mix(qBlue(p), qBlue(u));
            if (std::abs(qRed(s) - r) > tolerance || std::abs(qGreen(s) - g) > tolerance ||
                std::abs(qBlue(s) - b) > tolerance) {
                std::ostringstream expected;
                expected << "(" << std::lround(r) << "," << std::lround(g) << "," << std::lround(b) << ") ±"
                         << tolerance << " = picture " << Colour(p) << " at alpha " << alpha << " over "
                         << Colour(u);
                off.Add(at.x(), at.y(), s, expected.str());
            }
        }
    return off.Result("off the composition", compared);
}

AssertionResult ShowsPicture(const QImage& shot, QPoint origin, const QImage& picture, const QRect& area,
                             int tolerance)
{
    // At alpha 255 the lower layer has weight 0, so the shot can stand in for it.
    return Composed(shot, shot, origin, picture, area, 255, tolerance);
}

AssertionResult HidesPicture(const QImage& shot, QPoint origin, const QImage& picture, const QRect& area, int margin)
{
    Mismatches off;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QPoint at = origin + QPoint(x, y);
            if (!Inside(shot, at))
                return AssertionFailure() << "pixel (" << x << "," << y << ") of the picture lies off the grab";
            QRgb p = picture.pixel(x, y), s = shot.pixel(at);
            // The channel that differs most decides. With margin 12, a pixel that is off by 13 in
            // green alone counts as hidden, while one off by 12 still shows the picture.
            int d = std::max({std::abs(qRed(p) - qRed(s)), std::abs(qGreen(p) - qGreen(s)),
                              std::abs(qBlue(p) - qBlue(s))});
            if (d <= margin)
                off.Add(at.x(), at.y(), s, "anything but the picture's " + Colour(p));
        }
    return off.Result("still show the picture", area.width() * area.height());
}

int ChangedCount(const QImage& a, const QImage& b, const QRect& area)
{
    QRect r = area.intersected(a.rect()).intersected(b.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

QRect ChangedBounds(const QImage& a, const QImage& b, const QRect& area)
{
    // Clipping to both images lets grabs of different sizes be compared over their common part.
    QRect r = area.intersected(a.rect()).intersected(b.rect());
    // Starts as a null rectangle, which uniting ignores, and stays null if nothing changed.
    QRect bounds;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The order is top, bottom, left, right, and callers label the sides by index. Each strip is one
// pixel wide and lies inside the rectangle, so a corner belongs to two strips.
std::vector<QRect> InnerEdges(const QRect& rect)
{
    return {QRect(rect.left(), rect.top(), rect.width(), 1), QRect(rect.left(), rect.bottom(), rect.width(), 1),
            QRect(rect.left(), rect.top(), 1, rect.height()), QRect(rect.right(), rect.top(), 1, rect.height())};
}

// The strips don't overlap: the top and bottom ones take the corners. For a 30 x 40 rectangle at
// (10,20) and width 2, the top strip is 34 x 2 at (8,18) and the right one 2 x 40 at (40,20).
std::vector<QRect> OuterBand(const QRect& rect, int width)
{
    QRect grown = rect.adjusted(-width, -width, width, width);
    return {QRect(grown.left(), grown.top(), grown.width(), width),
            QRect(grown.left(), rect.bottom() + 1, grown.width(), width),
            QRect(grown.left(), rect.top(), width, rect.height()),
            QRect(rect.right() + 1, rect.top(), width, rect.height())};
}
