#include "OCR/UnderscoreRecovery.h"

#include "OCR/LineInk.h"
#include "OCR/MonospacedLine.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Where a line's underscores would lie, in the page's pixels, and which pixels count as ink.
struct LineGeometry
{
    int baseline = 0;  // the lowest row of most glyphs
    int depth = 0;     // rows below the baseline an underscore may lie in
    int cell = 0;      // the width of one character
    int inkBelow = 0;  // a pixel darker than this is ink
};

// A run of ink along one row.
struct Run
{
    int row = 0;
    int left = 0;
    int right = -1;
    int length() const { return right - left + 1; }
};

int median(std::vector<int> values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// `nextTop` is the top of the ink of the line below, if any: an underscore keeps a row clear of it.
std::optional<LineGeometry> geometryOf(const RecognizedTextLine& line, const QImage& grey, std::optional<int> nextTop)
{
    std::vector<int> bottoms;
    std::vector<int> heights;
    std::vector<int> cells;
    for (const RecognizedTextWord& word : line.words) {
        for (const QRect& glyph : word.glyphs) {
            bottoms.push_back(glyph.bottom());
            heights.push_back(glyph.height());
        }
        if (word.text.size() >= 2)
            cells.push_back(int(std::lround(double(word.box.width()) / double(word.text.size()))));
    }
    if (bottoms.size() < 3 || cells.empty())
        return std::nullopt;
    LineGeometry geometry;
    geometry.baseline = median(bottoms);
    geometry.depth = std::max(2, median(heights) / 2);
    if (nextTop)
        geometry.depth = std::min(geometry.depth, *nextTop - 2 - geometry.baseline);
    if (geometry.depth < 1)
        return std::nullopt;
    geometry.cell = std::max(2, median(cells));
    const std::optional<int> inkBelow = LineInk::inkBelow(grey, line.box.adjusted(0, 0, 0, geometry.depth));
    if (!inkBelow)
        return std::nullopt;
    geometry.inkBelow = *inkBelow;
    return geometry;
}

double inkShare(const QImage& grey, int row, int left, int right, int inkBelow)
{
    left = std::max(left, 0);
    right = std::min(right, grey.width() - 1);
    if (row < 0 || row >= grey.height() || right < left)
        return 0;
    const uchar* pixels = grey.constScanLine(row);
    int inked = 0;
    for (int x = left; x <= right; ++x)
        inked += pixels[x] < inkBelow ? 1 : 0;
    return double(inked) / double(right - left + 1);
}

// Whether `run` is a thin line, one or two rows high with no ink right above or below it: not the top of the next
// row's glyphs, which goes on down.
bool isThin(const QImage& grey, const LineGeometry& geometry, const Run& run)
{
    const auto share = [&](int row) { return inkShare(grey, row, run.left, run.right, geometry.inkBelow); };
    int thickness = 1;
    while (thickness < 2 && share(run.row + thickness) >= 0.8)
        ++thickness;
    return share(run.row - 1) <= 0.2 && share(run.row + thickness) <= 0.2;
}

// The longest thin run of ink in columns left...right, on the rows below the baseline where an underscore lies.
Run longestRunBelowBaseline(const QImage& grey, const LineGeometry& geometry, int left, int right)
{
    Run best;
    left = std::max(left, 0);
    right = std::min(right, grey.width() - 1);
    for (int row = geometry.baseline + 1; row <= geometry.baseline + geometry.depth && row < grey.height(); ++row) {
        const uchar* pixels = grey.constScanLine(row);
        for (int x = left; x <= right;) {
            if (pixels[x] >= geometry.inkBelow) {
                ++x;
                continue;
            }
            Run run{row, x, x};
            while (run.right + 1 <= right && pixels[run.right + 1] < geometry.inkBelow)
                ++run.right;
            if (run.length() > best.length() && isThin(grey, geometry, run))
                best = run;
            x = run.right + 1;
        }
    }
    return best;
}

bool isDashes(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u'_' || c == u'-' || c == u'\u2010' || c == u'\u2013' || c == u'\u2014' || c == u'\u2015';
    });
}

bool isUnderscores(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'_'; });
}

QString underscores(int width, int cell)
{
    return QString(std::max(1, int(std::lround(double(width) / double(cell)))), u'_');
}

// Where a word's ink ends and begins, as its glyphs say: the engine now and then cuts a word's last glyph on to the
// end of the line, over the underscore and the word after it ("preferred" boxed over "_lft"). Such a glyph's ink
// starts its box, as a first glyph's ends it.
int inkRight(const RecognizedTextWord& word, int cell)
{
    if (word.glyphs.empty() || word.glyphs.back().width() <= MonospacedLine::widestSingleGlyph * cell)
        return word.box.right();
    return std::min(word.box.right(), word.glyphs.back().left() + cell - 1);
}

int inkLeft(const RecognizedTextWord& word, int cell)
{
    if (word.glyphs.empty() || word.glyphs.front().width() <= MonospacedLine::widestSingleGlyph * cell)
        return word.box.left();
    return std::max(word.box.left(), word.glyphs.front().right() - cell + 1);
}

// The glyph boxes of `count` underscores drawn along columns left...right of `row`, a cell each: a word's glyphs stay
// one to a character.
std::vector<QRect> underscoreGlyphs(int left, int right, int row, int count)
{
    std::vector<QRect> glyphs;
    const int width = right - left + 1;
    for (int k = 0; k < count; ++k) {
        const int from = left + width * k / count;
        glyphs.emplace_back(QPoint(from, row), QPoint(std::max(from, left + width * (k + 1) / count - 1), row));
    }
    return glyphs;
}

void join(RecognizedTextWord& word, const QString& between, const std::vector<QRect>& betweenGlyphs, RecognizedTextWord&& next)
{
    word.text += between + next.text;
    word.box |= next.box;
    word.confidence = std::min(word.confidence, next.confidence);
    word.glyphs.insert(word.glyphs.end(), betweenGlyphs.begin(), betweenGlyphs.end());
    word.glyphs.insert(word.glyphs.end(), next.glyphs.begin(), next.glyphs.end());
}

// Reads the underscores of one line; true when it changed.
bool recoverLine(RecognizedTextLine& line, const QImage& grey, std::optional<int> nextTop)
{
    const std::optional<LineGeometry> found = geometryOf(line, grey, nextTop);
    if (!found)
        return false;
    const LineGeometry& geometry = *found;
    // How far a glyph's ink may stand from the edge of its cell (a colon's, an `i`'s).
    const int slack = std::max(2, geometry.cell / 2);
    bool changed = false;
    // A dash that lies wholly below the baseline is underscores.
    for (RecognizedTextWord& word : line.words) {
        if (isDashes(word.text) && !isUnderscores(word.text) && word.box.top() > geometry.baseline) {
            word.text = underscores(word.box.width(), geometry.cell);
            word.glyphs = underscoreGlyphs(word.box.left(), word.box.right(), word.box.top(), int(word.text.size()));
            changed = true;
        }
    }
    // The line along the bottom of a gap's cells, which stops short of the words beside it.
    const auto underline = [&](const RecognizedTextWord& word, int row) {
        return !isUnderscores(word.text) && inkShare(grey, row, word.box.left(), word.box.right(), geometry.inkBelow) >= 0.5;
    };
    std::vector<RecognizedTextWord> words;
    for (RecognizedTextWord& word : line.words) {
        RecognizedTextWord* before = words.empty() ? nullptr : &words.back();
        const int gapLeft = before ? inkRight(*before, geometry.cell) + 1 : std::max(0, word.box.left() - 8 * geometry.cell);
        const int gapRight = inkLeft(word, geometry.cell) - 1;
        // Underscores the engine read, or a dash read as them, belong to the words they touch.
        if (before && (before->text.endsWith(u'_') || word.text.startsWith(u'_')) && gapRight - gapLeft + 1 <= slack) {
            join(*before, QString(), {}, std::move(word));
            changed = true;
            continue;
        }
        const Run run = gapRight - gapLeft + 1 >= geometry.cell / 2
                            ? longestRunBelowBaseline(grey, geometry, gapLeft, gapRight)
                            : Run();
        const bool touchesBefore = before && run.left - gapLeft <= slack;
        const bool touchesWord = gapRight - run.right <= slack;
        if (run.length() * 5 < geometry.cell * 3 || !(touchesBefore || touchesWord) || underline(word, run.row)
            || (before && underline(*before, run.row))) {
            words.push_back(std::move(word));
            continue;
        }
        changed = true;
        const QString drawn = underscores(run.length(), geometry.cell);
        const std::vector<QRect> drawnGlyphs = underscoreGlyphs(run.left, run.right, run.row, int(drawn.size()));
        if (touchesBefore && touchesWord) {
            join(*before, drawn, drawnGlyphs, std::move(word));
        } else if (touchesWord) {
            word.text.prepend(drawn);
            word.glyphs.insert(word.glyphs.begin(), drawnGlyphs.begin(), drawnGlyphs.end());
            word.box.setLeft(run.left);
            words.push_back(std::move(word));
        } else {
            before->text += drawn;
            before->glyphs.insert(before->glyphs.end(), drawnGlyphs.begin(), drawnGlyphs.end());
            before->box.setRight(run.right);
            words.push_back(std::move(word));
        }
    }
    line.words = std::move(words);
    return changed;
}

}  // namespace

namespace UnderscoreRecovery {

void recover(std::vector<RecognizedTextLine>& lines, const QImage& page)
{
    if (lines.empty() || page.isNull())
        return;
    const QImage grey = page.format() == QImage::Format_Grayscale8 ? page : page.convertToFormat(QImage::Format_Grayscale8);
    for (RecognizedTextLine& line : lines) {
        // The nearest line below this one's middle that shares some of its columns.
        std::optional<int> nextTop;
        for (const RecognizedTextLine& other : lines) {
            if (other.box.top() > line.box.center().y() && other.box.left() <= line.box.right()
                && other.box.right() >= line.box.left())
                nextTop = std::min(nextTop.value_or(other.box.top()), other.box.top());
        }
        if (recoverLine(line, grey, nextTop))
            line.text = wordsText(line);
    }
}

}  // namespace UnderscoreRecovery
