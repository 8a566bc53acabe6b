#include "OCR/TextBlockLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using Lines = std::vector<QRect>;

// The stretches of one axis that the lines cover, merged where they touch, in order; `first` and `last` pick the
// axis (left and right, or top and bottom).
template<typename First, typename Last>
std::vector<std::pair<int, int>> coveredStretches(const Lines& lines, First first, Last last)
{
    std::vector<std::pair<int, int>> spans;
    for (const QRect& line : lines)
        spans.emplace_back(first(line), last(line));
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

QRect boundingBox(const Lines& lines)
{
    QRect box;
    for (const QRect& line : lines)
        box |= line;
    return box;
}

// Which columns and rows of `area` of the page hold no ink: a column (row) without a pixel far from the area's
// background, leaving out rows (columns) that are inked almost all the way across, or one inked almost all the
// way along, as a window's edge or a divider is.
struct InkProfile
{
    std::vector<bool> blankColumns;
    std::vector<bool> blankRows;
};

int commonestGrey(const QImage& grey, const QRect& area)
{
    const int step = std::max(1, int(std::sqrt(double(area.width()) * area.height() / 16384.0)));
    int counts[256] = {};
    for (int y = area.top() + step / 2; y <= area.bottom(); y += step) {
        const uchar* line = grey.constScanLine(y);
        for (int x = area.left() + step / 2; x <= area.right(); x += step)
            ++counts[line[x]];
    }
    return int(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
}

InkProfile inkProfile(const QImage& grey, const QRect& area, int lineHeight)
{
    const int background = commonestGrey(grey, area);
    const int width = area.width();
    const int height = area.height();
    std::vector<int> inkPerColumn(std::size_t(width), 0);
    std::vector<int> inkPerRow(std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const uchar* line = grey.constScanLine(area.top() + y) + area.left();
        for (int x = 0; x < width; ++x) {
            if (std::abs(int(line[x]) - background) >= TextBlockLayout::inkContrast) {
                ++inkPerColumn[std::size_t(x)];
                ++inkPerRow[std::size_t(y)];
            }
        }
    }
    InkProfile profile{std::vector<bool>(std::size_t(width)), std::vector<bool>(std::size_t(height))};
    const double ruleColumn = TextBlockLayout::ruleShare * height;
    const double ruleRow = TextBlockLayout::ruleShare * width;
    std::vector<int> rules;
    for (int x = 0; x < width; ++x) {
        const int ink = inkPerColumn[std::size_t(x)];
        // A column crossed by a row or two only (a highlighted item's bar, a heading over two columns) in an area of
        // many rows is a gap all the same.
        const int crossing = height >= TextBlockLayout::crossedGapRows * lineHeight ? 2 * lineHeight : 0;
        profile.blankColumns[std::size_t(x)] = ink <= crossing || ink >= ruleColumn;
        if (ink >= ruleColumn)
            rules.push_back(x);
    }
    for (int y = 0; y < height; ++y) {
        int ink = inkPerRow[std::size_t(y)];
        if (!rules.empty() && ink) {
            const uchar* line = grey.constScanLine(area.top() + y) + area.left();
            for (const int x : rules)
                ink -= std::abs(int(line[x]) - background) >= TextBlockLayout::inkContrast;
        }
        profile.blankRows[std::size_t(y)] = ink == 0 || ink >= ruleRow;
    }
    return profile;
}

// The rows of text in `area` of the page: runs of pixel rows with ink (pixels far from `background`), as
// (first, last) page rows.
std::vector<std::pair<int, int>> inkedRows(const QImage& grey, const QRect& area, int background)
{
    std::vector<std::pair<int, int>> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* line = grey.constScanLine(y);
        const bool inked = std::any_of(line + area.left(), line + area.right() + 1, [background](uchar pixel) {
            return std::abs(int(pixel) - background) >= TextBlockLayout::inkContrast;
        });
        if (!inked)
            continue;
        if (!rows.empty() && rows.back().second == y - 1)
            rows.back().second = y;
        else
            rows.emplace_back(y, y);
    }
    return rows;
}

// Whether the text on the two sides of a gap stands in the same rows on the same background: the cells of one
// table, or a row of text with a wide space in it.
bool oneTable(const QImage& grey, const QRect& left, const QRect& right)
{
    const int leftBackground = commonestGrey(grey, left);
    const int rightBackground = commonestGrey(grey, right);
    if (std::abs(leftBackground - rightBackground) >= TextBlockLayout::otherBackground)
        return false;
    const auto leftRows = inkedRows(grey, left, leftBackground);
    const auto rightRows = inkedRows(grey, right, rightBackground);
    const auto& fewer = leftRows.size() <= rightRows.size() ? leftRows : rightRows;
    const auto& more = leftRows.size() <= rightRows.size() ? rightRows : leftRows;
    const auto aligned = std::count_if(fewer.begin(), fewer.end(), [&more](const std::pair<int, int>& row) {
        return std::any_of(more.begin(), more.end(), [&row](const std::pair<int, int>& other) {
            const int shared = std::min(row.second, other.second) - std::max(row.first, other.first) + 1;
            return 2 * shared >= std::min(row.second - row.first, other.second - other.first) + 1;
        });
    });
    return !fewer.empty() && double(aligned) >= TextBlockLayout::alignedRowShare * double(fewer.size());
}

// The runs of blank entries strictly inside `blank`, as (first, last) indexes, at least `shortest` long.
std::vector<std::pair<int, int>> innerGaps(const std::vector<bool>& blank, double shortest)
{
    std::vector<std::pair<int, int>> gaps;
    const int size = int(blank.size());
    int start = -1;
    for (int k = 0; k < size; ++k) {
        if (blank[std::size_t(k)]) {
            if (start < 0)
                start = k;
            continue;
        }
        if (start > 0 && k - start >= shortest)
            gaps.emplace_back(start, k - 1);
        start = -1;
    }
    return gaps;
}

int medianWidth(Lines lines)
{
    if (lines.empty())
        return 0;
    std::nth_element(lines.begin(), lines.begin() + std::ptrdiff_t(lines.size() / 2), lines.end(),
                     [](const QRect& a, const QRect& b) { return a.width() < b.width(); });
    return lines[lines.size() / 2].width();
}

// Where the lines in `area` part into columns: the middles of the gaps that part them, in page coordinates.
std::vector<int> columnCuts(const Lines& lines, const QImage& grey, const QRect& area, const InkProfile& profile, int lineHeight)
{
    std::vector<int> cuts;
    for (const auto& [first, last] : innerGaps(profile.blankColumns, TextBlockLayout::narrowColumnGap * lineHeight)) {
        const int middle = area.left() + (first + last) / 2;
        // Ink may cross a gap (a highlighted item's bar), but no line does: a cut never runs through one.
        if (std::any_of(lines.begin(), lines.end(), [middle](const QRect& line) { return line.left() < middle && line.right() > middle; }))
            continue;
        Lines left;
        Lines right;
        for (const QRect& line : lines)
            (line.center().x() < middle ? left : right).push_back(line);
        if (left.empty() || right.empty())
            continue;
        const QRect leftSide(QPoint(area.left(), area.top()), QPoint(area.left() + first - 1, area.bottom()));
        const QRect rightSide(QPoint(area.left() + last + 1, area.top()), QPoint(area.right(), area.bottom()));
        // A wide gap between rows of running text parts two columns of it; between a table's cells it is the table's.
        const bool wide = last - first + 1 >= TextBlockLayout::columnGap * lineHeight;
        const bool cells = std::min(medianWidth(left), medianWidth(right)) < TextBlockLayout::cellWidth * lineHeight;
        if (!oneTable(grey, leftSide, rightSide) || (wide && !cells))
            cuts.push_back(middle);
    }
    return cuts;
}

// Where blank stretches at least blankStretch lines high cut the lines in `area`, in page coordinates.
std::vector<int> blankCuts(const Lines& lines, const QRect& area, const InkProfile& profile, int lineHeight)
{
    // The space between rows is no blank stretch, however wide the rows are set (a list's items): only a stretch
    // well higher than most of the area's gaps between rows cuts it.
    std::vector<int> gaps;
    for (const auto& [first, last] : innerGaps(profile.blankRows, 1))
        gaps.push_back(last - first + 1);
    if (gaps.empty())
        return {};
    std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
    const double shortest = std::max(TextBlockLayout::blankStretch * lineHeight, TextBlockLayout::stretchOverRowGap * gaps[gaps.size() / 2]);
    // The widest stretches first: a title bar's, before a heading's above its column, which the columns' own cuts
    // find.
    const auto stretches = innerGaps(profile.blankRows, shortest);
    int widest = 0;
    for (const auto& [first, last] : stretches)
        widest = std::max(widest, last - first + 1);
    std::vector<int> cuts;
    for (const auto& [first, last] : stretches) {
        if (last - first + 1 < TextBlockLayout::widestStretchShare * widest)
            continue;
        const int middle = area.top() + (first + last) / 2;
        const bool above = std::any_of(lines.begin(), lines.end(), [middle](const QRect& r) { return r.center().y() < middle; });
        const bool below = std::any_of(lines.begin(), lines.end(), [middle](const QRect& r) { return r.center().y() >= middle; });
        if (above && below)
            cuts.push_back(middle);
    }
    return cuts;
}

// `box` widened, within `area`, to the ink on its rows that stands close beside it: text next to the lines a layout
// found (a log's dates), but not lines drawn down past its rows (a window's edge, the sides of a button's frame),
// nor what lies beyond a gap that would part columns.
QRect widenedToInk(const QRect& box, const QRect& area, const QImage& grey, int lineHeight)
{
    // Ink against the ground of these rows (a status bar's shade), not the area's.
    const int background = commonestGrey(grey, QRect(QPoint(area.left(), box.top()), QPoint(area.right(), box.bottom())));
    const int above = std::max(area.top(), box.top() - 2);
    const int below = std::min(area.bottom(), box.bottom() + 2);
    const auto inkedColumn = [&](int x) {
        int rows = 0;
        for (int y = above; y <= below; ++y)
            rows += std::abs(int(grey.constScanLine(y)[x]) - background) >= TextBlockLayout::inkContrast;
        return rows > 0 && rows < TextBlockLayout::ruleShare * (below - above + 1);
    };
    const int widestGap = int(TextBlockLayout::narrowColumnGap * lineHeight);
    const auto reach = [&](int from, int step, int end) {
        int edge = from;
        for (int x = from + step, blank = 0; x != end + step && blank <= widestGap; x += step) {
            if (inkedColumn(x)) {
                edge = x;
                blank = 0;
            } else {
                ++blank;
            }
        }
        return edge;
    };
    QRect widened(QPoint(reach(box.left(), -1, area.left()), box.top()), QPoint(reach(box.right(), 1, area.right()), box.bottom()));
    // A frame around the text (a tooltip's, a button's) is no text: the box stops inside it.
    while (widened.width() > 1 && !inkedColumn(widened.left()))
        widened.setLeft(widened.left() + 1);
    while (widened.width() > 1 && !inkedColumn(widened.right()))
        widened.setRight(widened.right() - 1);
    const auto frameRow = [&](int y) {
        const uchar* line = grey.constScanLine(y);
        const auto inked = std::count_if(line + widened.left(), line + widened.right() + 1, [background](uchar pixel) {
            return std::abs(int(pixel) - background) >= TextBlockLayout::inkContrast;
        });
        return inked >= TextBlockLayout::ruleShare * widened.width();
    };
    while (widened.height() > 1 && frameRow(widened.top()))
        widened.setTop(widened.top() + 1);
    while (widened.height() > 1 && frameRow(widened.bottom()))
        widened.setBottom(widened.bottom() - 1);
    return widened;
}

// `area` cut into slices at `cuts` (ascending positions along x, or along y), each with the lines whose middles lie
// in it; slices without lines are left out.
std::vector<std::pair<QRect, Lines>> slices(const QRect& area, const Lines& lines, const std::vector<int>& cuts, bool alongX)
{
    std::vector<std::pair<QRect, Lines>> result;
    int start = alongX ? area.left() : area.top();
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
        const int end = k < cuts.size() ? cuts[k] : (alongX ? area.right() : area.bottom());
        const QRect slice = alongX ? QRect(QPoint(start, area.top()), QPoint(end, area.bottom()))
                                   : QRect(QPoint(area.left(), start), QPoint(area.right(), end));
        Lines inside;
        for (const QRect& line : lines) {
            const int middle = alongX ? line.center().x() : line.center().y();
            if (middle >= start && middle <= end)
                inside.push_back(line);
        }
        if (!inside.empty())
            result.emplace_back(slice, std::move(inside));
        start = end + 1;
    }
    return result;
}

// Cuts `area` of the page, which holds `lines`, into blocks. A block runs across the ink of its rows, so that text
// the layout found no line for (a log's dates, a column of numbers) is read with its rows.
void cutIntoBlocks(const Lines& lines, const QRect& area, const QImage& grey, std::vector<QRect>& blocks)
{
    const InkProfile profile = inkProfile(grey, area, std::max(1, TextBlockLayout::medianHeight(lines)));
    if (lines.size() > 1) {
        const int lineHeight = std::max(1, TextBlockLayout::medianHeight(lines));
        for (const bool alongX : {true, false}) {
            const std::vector<int> cuts = alongX ? columnCuts(lines, grey, area, profile, lineHeight)
                                                 : blankCuts(lines, area, profile, lineHeight);
            if (cuts.empty())
                continue;
            for (const auto& [slice, inside] : slices(area, lines, cuts, alongX))
                cutIntoBlocks(inside, slice, grey, blocks);
            return;
        }
    }
    // The block runs across the ink of its lines' rows: text beside its laid-out lines, not the frames and rules
    // above and below them.
    blocks.push_back(widenedToInk(boundingBox(lines) & area, area, grey, std::max(1, TextBlockLayout::medianHeight(lines))));
}

}  // namespace

int TextBlockLayout::heightAtShare(const std::vector<QRect>& lines, double share)
{
    std::vector<int> heights;
    for (const QRect& line : lines)
        heights.push_back(line.height());
    if (heights.empty())
        return 0;
    const auto at = std::min(heights.size() - 1, std::size_t(share * double(heights.size())));
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(at), heights.end());
    return heights[at];
}

std::vector<QRect> TextBlockLayout::readingBlocks(const std::vector<QRect>& lines, const QImage& grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    Lines laidOut;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(laidOut), [](const QRect& line) { return !line.isEmpty(); });
    std::vector<QRect> blocks;
    if (!laidOut.empty() && !grey.isNull())
        cutIntoBlocks(laidOut, grey.rect(), grey, blocks);
    return blocks;
}

std::vector<QRect> TextBlockLayout::bands(const QRect& block, const std::vector<QRect>& lines, int rowsPerBand)
{
    Lines inside;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(inside),
                 [&block](const QRect& line) { return !line.isEmpty() && block.contains(line.center()); });
    // Rows: stretches of y that the block's lines cover.
    const auto rows = coveredStretches(inside, [](const QRect& r) { return r.top(); }, [](const QRect& r) { return r.bottom(); });
    if (rowsPerBand < 1 || int(rows.size()) <= rowsPerBand)
        return {block};
    const int bandCount = (int(rows.size()) + rowsPerBand - 1) / rowsPerBand;
    // Rows shared out evenly, so that the last band is not a sliver.
    std::vector<QRect> result;
    int top = block.top();
    for (int band = 1; band <= bandCount; ++band) {
        const std::size_t lastRow = std::size_t(band) * rows.size() / std::size_t(bandCount) - 1;
        const int bottom = band == bandCount ? block.bottom() : (rows[lastRow].second + rows[lastRow + 1].first) / 2;
        result.emplace_back(QPoint(block.left(), top), QPoint(block.right(), bottom));
        top = bottom + 1;
    }
    return result;
}
