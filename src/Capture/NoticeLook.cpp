/*
 * Samples a small grid of opaque pixels from a painted notice and later looks for the same pattern
 * at every position of a larger picture. The constructor collects the points and puts the most
 * distinctive one first; appearsIn tests that point before the others, so most positions of a
 * differing background cost one comparison. A notice that yields no points is never found.
 */
#include "Capture/NoticeLook.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Applied to red, green and blue separately: a wanted value of 100 accepts 88 to 112. Alpha is not
// compared.
constexpr int tolerance = 12;       // per channel
constexpr int columns = 24;
constexpr int rows = 3;

bool near(QRgb seen, QRgb wanted)
{
    return std::abs(qRed(seen) - qRed(wanted)) <= tolerance && std::abs(qGreen(seen) - qGreen(wanted)) <= tolerance
           && std::abs(qBlue(seen) - qBlue(wanted)) <= tolerance;
}

}  // namespace

NoticeLook::NoticeLook(const QImage& image, int endWidth)
{
    const QImage opaque = image.convertToFormat(QImage::Format_ARGB32);
    const int left = std::max(0, endWidth);
    const int inside = opaque.width() - 2 * left;
    // At least one pixel per column and two per row keep the sample points distinct. A smaller
    // notice leaves the object empty.
    if (inside < columns || opaque.height() < 2 * rows)
        return;
    m_size = opaque.size();
    // Rows through the middle, where the text is; points where the notice is opaque only.
    for (int row = 0; row < rows; ++row) {
        // Divides the height into four and skips the outer edges: a notice 40 pixels high is
        // sampled at rows 10, 20 and 30.
        const int y = opaque.height() * (row + 1) / (rows + 1);
        for (int column = 0; column < columns; ++column) {
            // With 240 pixels inside the ends, the columns lie 10 apart, from left to left + 230,
            // so none falls into the right end.
            const int x = left + inside * column / columns;
            const QRgb colour = opaque.pixel(x, y);
            if (qAlpha(colour) == 255)
                m_points.push_back({QPoint(x, y), colour});
        }
    }
    // The most telling point first: the one least like the first (a letter's stroke rather than the background).
    if (m_points.size() > 1) {
        const QRgb first = m_points.front().colour;
        const auto distance = [first](const Point& point) {
            return std::abs(qRed(point.colour) - qRed(first)) + std::abs(qGreen(point.colour) - qGreen(first))
                   + std::abs(qBlue(point.colour) - qBlue(first));
        };
        // Distance is the sum of the three channel differences: from (30, 30, 30) to white it is
        // 675. When all colours are equal, the first point is swapped with itself. Swapping is
        // harmless because each point carries its own offset.
        std::iter_swap(m_points.begin(), std::max_element(m_points.begin(), m_points.end(),
                                                          [&](const Point& a, const Point& b) { return distance(a) < distance(b); }));
    }
}

bool NoticeLook::appearsIn(const QImage& picture) const
{
    if (m_points.empty() || picture.width() < m_size.width() || picture.height() < m_size.height())
        return false;
    // The scan lines are read as QRgb below, which needs a format of 32 bits per pixel in that
    // layout; others are converted once, before the search.
    const QImage pixels = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    const Point& key = m_points.front();
    // The limits keep the whole notice inside the picture, so adding a point's offset cannot leave
    // the row or the image.
    for (int top = 0; top + m_size.height() <= pixels.height(); ++top) {
        const auto* keyRow = reinterpret_cast<const QRgb*>(pixels.constScanLine(top + key.offset.y()));
        for (int left = 0; left + m_size.width() <= pixels.width(); ++left) {
            if (!near(keyRow[left + key.offset.x()], key.colour))
                continue;
            // Starts at the second point because the key has already matched. The first point that
            // differs ends the test for this position.
            const bool whole = std::all_of(m_points.begin() + 1, m_points.end(), [&](const Point& point) {
                const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(top + point.offset.y()));
                return near(row[left + point.offset.x()], point.colour);
            });
            if (whole)
                return true;
        }
    }
    return false;
}
