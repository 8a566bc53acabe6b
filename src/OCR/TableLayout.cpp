/*
 * Finds table areas in a page reading and later swaps a fresh reading of such an area into the
 * list of lines. Lines are first grouped into rows by the height they share, then each row is
 * judged by its number of pieces and their words, and unbroken runs of passing rows become areas.
 * The two public methods share no state: the caller takes an area from the first and hands it to
 * the second with the new rows.
 */
#include "OCR/TableLayout.h"

#include <algorithm>

namespace {

// Two pieces stand in one row when they share at least half the height of the taller one.
bool shareARow(const QRect& a, const QRect& b)
{
    // Both ends count, hence the 1. Rows 0 to 19 and 10 to 21 share 10, and 20 reaches the taller
    // height of 20, so they match; one pixel lower they would not.
    const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return shared > 0 && 2 * shared >= std::max(a.height(), b.height());
}

std::size_t wordCount(const RecognizedTextLine& line)
{
    if (!line.words.empty())
        return line.words.size();
    return std::size_t(line.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

struct Row
{
    std::vector<std::size_t> pieces;  // Indexes into the lines.
    QRect box;
};

int medianHeight(const std::vector<RecognizedTextLine>& lines)
{
    std::vector<int> heights;
    for (const RecognizedTextLine& line : lines)
        heights.push_back(line.box.height());
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// The lines grouped into rows, top to bottom; each row is anchored at its first (highest) line. A line more than
// twice as high as most (a column of "1"s read downwards) stands in no row: it neither ends a table nor starts one.
std::vector<Row> rowsOf(const std::vector<RecognizedTextLine>& lines)
{
    const int tallest = 2 * medianHeight(lines);
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (lines[index].box.height() <= tallest)
            order.push_back(index);
    }
    // Lines with equal middles keep the order they came in.
    std::stable_sort(order.begin(), order.end(), [&lines](std::size_t a, std::size_t b) {
        return lines[a].box.center().y() < lines[b].box.center().y();
    });
    std::vector<Row> rows;
    for (const std::size_t index : order) {
        const QRect& box = lines[index].box;
        if (box.isEmpty())
            continue;
        // The comparison is with the row's first piece, not its growing box; otherwise a staircase
        // of slightly shifted pieces could chain several rows into one.
        if (!rows.empty() && shareARow(lines[rows.back().pieces.front()].box, box)) {
            rows.back().pieces.push_back(index);
            rows.back().box |= box;
        } else {
            rows.push_back({{index}, box});
        }
    }
    return rows;
}

bool isTableRow(const Row& row, const std::vector<RecognizedTextLine>& lines)
{
    if (row.pieces.size() < TableLayout::fewestCells)
        return false;
    std::size_t words = 0;
    for (const std::size_t index : row.pieces)
        words += wordCount(lines[index]);
    // Three pieces may hold 7 words together, as the limit is 7.5, but not 8.
    return double(words) <= TableLayout::mostWordsPerCell * double(row.pieces.size());
}

}  // namespace

std::vector<QRect> TableLayout::tableAreas(const std::vector<RecognizedTextLine>& lines)
{
    std::vector<QRect> areas;
    const std::vector<Row> rows = rowsOf(lines);
    std::size_t runStart = 0;
    const auto endRun = [&](std::size_t runEnd) {
        // The subtraction cannot wrap: runStart is at most one past the last failing row, which
        // gives 0 when that row ends the list.
        if (runEnd - runStart < fewestRows)
            return;
        QRect area;
        for (std::size_t k = runStart; k < runEnd; ++k)
            area |= rows[k].box;
        areas.push_back(area);
    };
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (!isTableRow(rows[k], lines)) {
            endRun(k);
            runStart = k + 1;
        }
    }
    // No failing row follows a table that reaches the last row, so its run is closed here.
    endRun(rows.size());
    return areas;
}

std::vector<RecognizedTextLine> TableLayout::withRows(const std::vector<RecognizedTextLine>& lines, const QRect& area,
                                                      const std::vector<RecognizedTextLine>& rows)
{
    std::vector<RecognizedTextLine> result;
    bool placed = false;
    for (const RecognizedTextLine& line : lines) {
        if (!area.contains(line.box.center())) {
            result.push_back(line);
            continue;
        }
        if (placed)
            continue;
        // Set at the first line inside the area, so the new rows go in once, and the later lines
        // inside it are dropped. If no line has its middle there, the new rows are not used.
        placed = true;
        for (const RecognizedTextLine& row : rows) {
            if (area.contains(row.box.center()))
                result.push_back(row);
        }
    }
    return result;
}
