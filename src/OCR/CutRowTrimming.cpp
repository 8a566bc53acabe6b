#include "OCR/CutRowTrimming.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace CutRowTrimming {

namespace {

// A run of inked rows of pixels, `bottom` exclusive.
struct InkRow
{
    int top = 0;
    int bottom = 0;
    // Inked pixels on its first and last line, and on its most inked line.
    int firstLineInk = 0;
    int lastLineInk = 0;
    int mostLineInk = 0;
    int height() const { return bottom - top; }
};

int luminance(const uchar* rgba)
{
    return (299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2]) / 1000;
}

// The most common colour of `page`, on a grid of about 64k samples: a page of text is mostly its background.
QRgb backgroundColour(const QImage& page)
{
    const int step = std::max(1, int(std::sqrt(double(page.width()) * page.height() / 65536.0)));
    QHash<QRgb, int> counts;
    QRgb best = qRgb(255, 255, 255);
    int bestCount = 0;
    for (int y = step / 2; y < page.height(); y += step) {
        const uchar* line = page.constScanLine(y);
        for (int x = step / 2; x < page.width(); x += step) {
            const uchar* pixel = line + 4 * x;
            const QRgb colour = qRgb(pixel[0], pixel[1], pixel[2]);
            const int count = ++counts[colour];
            if (count > bestCount) {
                bestCount = count;
                best = colour;
            }
        }
    }
    return best;
}

// The runs of rows of `page` that hold ink, leaving out columns inked almost all the way down.
std::vector<InkRow> inkRows(const QImage& page, int backgroundLuminance)
{
    const int width = page.width();
    const int height = page.height();
    const auto isInk = [backgroundLuminance](const uchar* pixel) {
        return std::abs(luminance(pixel) - backgroundLuminance) >= inkContrast;
    };
    std::vector<int> inkPerColumn(std::size_t(width), 0);
    for (int y = 0; y < height; ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < width; ++x)
            inkPerColumn[std::size_t(x)] += isInk(line + 4 * x);
    }
    const int lineColumnRows = int(std::ceil(lineColumnShare * height));
    std::vector<int> textColumns;
    for (int x = 0; x < width; ++x) {
        if (inkPerColumn[std::size_t(x)] > 0 && inkPerColumn[std::size_t(x)] < lineColumnRows)
            textColumns.push_back(x);
    }
    std::vector<InkRow> rows;
    for (int y = 0; y < height; ++y) {
        const uchar* line = page.constScanLine(y);
        const int ink = int(std::count_if(textColumns.begin(), textColumns.end(), [&](int x) { return isInk(line + 4 * x); }));
        if (!ink)
            continue;
        if (rows.empty() || rows.back().bottom < y)
            rows.push_back({y, y + 1, ink, ink, ink});
        rows.back().bottom = y + 1;
        rows.back().lastLineInk = ink;
        rows.back().mostLineInk = std::max(rows.back().mostLineInk, ink);
    }
    return rows;
}

// The usual height of the rows of a page of text: the median of those away from the edges, when there are at least
// two and most are about that high; 0 for anything else (a panel of captions over buttons, rows of mixed sizes).
int usualRowHeight(const std::vector<InkRow>& rows, int pageHeight)
{
    std::vector<int> heights;
    for (const InkRow& row : rows) {
        if (row.top > 0 && row.bottom < pageHeight)
            heights.push_back(row.height());
    }
    if (heights.size() < 2)
        return 0;
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
    const int median = heights[heights.size() / 2];
    const auto alike = std::count_if(heights.begin(), heights.end(), [median](int h) {
        return 4 * h >= 3 * median && 3 * h <= 4 * median;
    });
    return 3 * alike >= 2 * std::ptrdiff_t(heights.size()) ? median : 0;
}

}  // namespace

QImage withoutCutRows(const QImage& page)
{
    if (page.isNull() || page.format() != QImage::Format_RGBA8888)
        return page;
    const QRgb background = backgroundColour(page);
    const int backgroundLuminance = (299 * qRed(background) + 587 * qGreen(background) + 114 * qBlue(background)) / 1000;
    std::vector<InkRow> rows = inkRows(page, backgroundLuminance);
    if (rows.size() < 2)
        return page;

    const int height = page.height();
    // Only rows away from the edges are surely whole, and only rows of one size tell a cut row from a smaller one.
    const int usual = usualRowHeight(rows, height);
    if (!usual)
        return page;
    // A row much lower than the others is cut. One a little lower is cut when the edge runs through the bodies of
    // its letters (a line about as inked as its most inked one), not along the tips of its tallest letters or its
    // tails, as it does when the area was drawn tightly around a whole row.
    const auto isCut = [&](const InkRow& row, int edgeLineInk) {
        return row.height() < clearlyCutRowShare * usual
               || (row.height() < cutRowShare * usual && edgeLineInk >= cutEdgeInkShare * row.mostLineInk);
    };
    QImage result = page;
    // A cut row is painted over down (or up) to the middle of the gap to its neighbour, with its faint edges.
    const auto paintOver = [&](int top, int bottom) {
        QPainter painter(&result);
        painter.fillRect(0, top, result.width(), bottom - top, QColor(background));
    };
    if (rows.front().top == 0 && isCut(rows.front(), rows.front().firstLineInk)) {
        paintOver(0, (rows[0].bottom + rows[1].top) / 2);
        rows.erase(rows.begin());
    }
    if (rows.size() >= 2 && rows.back().bottom == height && isCut(rows.back(), rows.back().lastLineInk)) {
        paintOver((rows[rows.size() - 2].bottom + rows.back().top + 1) / 2, height);
        rows.pop_back();
    }

    // Whole rows that touch an edge are read as they are: room added around them changed how the page layout
    // reads a whole screenshot (a sidebar beside lines that run from edge to edge lost words).
    return result;
}

}  // namespace CutRowTrimming
