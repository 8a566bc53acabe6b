#include "OCR/LookalikeCharacters.h"

#include "OCR/LineInk.h"
#include "OCR/MonospacedLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

namespace LookalikeCharacters {

namespace {

// Characters some fonts draw alike, or all but alike (DejaVu Sans Mono its `0` and `O`).
constexpr std::array<std::u16string_view, 2> drawnAlikeBySomeFonts{u"1lI|", u"0O"};

bool someFontsDrawAlike(QChar a, QChar b)
{
    return std::any_of(drawnAlikeBySomeFonts.begin(), drawnAlikeBySomeFonts.end(), [a, b](std::u16string_view alike) {
        return alike.find(a.unicode()) != std::u16string_view::npos && alike.find(b.unicode()) != std::u16string_view::npos;
    });
}

// How far from the middle of its cell, in cells, the engine may put a glyph's box and have it show that glyph.
constexpr double mostOffCentre = 0.3;

// A cell with no pixel this much darker than its line's ground holds no glyph.
constexpr int leastContrast = 32;

// A Latin letter is never read as a Cyrillic or Greek one that a font draws the same: a page in both scripts keeps
// each. Punctuation and digits belong to every script.
bool mayBeReadAs(QChar read, QChar other)
{
    const auto script = [](QChar c) { return c.script() <= QChar::Script_Common ? QChar::Script_Common : c.script(); };
    return script(read) == QChar::Script_Common || script(other) == QChar::Script_Common || script(read) == script(other);
}

// One glyph's cell: how much ink each of its pixels holds, 0...255 of the glyph's darkest, from two cells above its
// line's baseline to one cell below, within the line's own rows, and no wider than the cell: a bitmap font's glyphs
// reach its edges, and their neighbours' ink is no part of them.
struct Cell
{
    RecognizedTextLine* line = nullptr;
    RecognizedTextWord* word = nullptr;
    qsizetype character = 0;
    int width = 0;
    int height = 0;
    std::vector<quint8> ink;
    int inkSum = 0;
    QRect box;

    int at(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0 : ink[std::size_t(y * width + x)]; }
    QChar read() const { return word->text[character]; }
};

// How far, in pixels, two cells of one character may be cut apart: a line's grid and baseline are told from the
// engine's boxes, which may be a pixel off.
constexpr int mostShift = 1;

// The ink `a` and `b` do not share at the best of their shifts, where it is at most `most`; most + 1 where it is more.
int difference(const Cell& a, const Cell& b, int most)
{
    int best = most + 1;
    for (int dy = -mostShift; dy <= mostShift; ++dy) {
        for (int dx = -mostShift; dx <= mostShift; ++dx) {
            int sum = 0;
            for (int y = 0; y < a.height && sum < best; ++y) {
                for (int x = 0; x < a.width; ++x)
                    sum += std::abs(a.at(x, y) - b.at(x + dx, y + dy));
            }
            best = std::min(best, sum);
        }
    }
    return best;
}

// 0 for the same ink, 1 for none in common.
double unlikeness(const Cell& a, const Cell& b)
{
    return difference(a, b, a.inkSum + b.inkSum) / double(std::max(1, a.inkSum + b.inkSum));
}

// The most ink `a` and `b` may differ by and be one glyph drawn twice: little of their ink, and a pixel or so (a
// bitmap font's `c` and `o` are two pixels apart).
int mostForSameGlyph(const Cell& a, const Cell& b)
{
    return int(std::min(sameGlyph * (a.inkSum + b.inkSum), mostDifferentPixels * 255));
}

// Where a monospaced line's cells stand: the grid's phase and pitch, the cells' top, size and the line's ground.
struct LineGrid
{
    double phase = 0;
    double pitch = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int ground = 0;
};

// The cell of `line` in `column`, for the character at `at` of `word`; none where it holds no ink.
std::optional<Cell> cutCell(const QImage& grey, RecognizedTextLine& line, const LineGrid& grid, long column,
                            RecognizedTextWord* word, qsizetype at)
{
    const int left = int(std::lround(grid.phase + double(column) * grid.pitch - grid.pitch / 2.0));
    // Ink as a share of the glyph's darkest: a character is drawn alike in every colour, and a log's coloured
    // columns hold the same characters as its plain text.
    std::vector<int> darkness(std::size_t(grid.width * grid.height));
    int darkest = 0;
    for (int y = 0; y < grid.height; ++y) {
        // Only the line's own rows: the cells reach into the rows above and below, whose characters differ from
        // line to line.
        const int pixelRow = grid.top + y;
        if (pixelRow < std::max(0, line.box.top()) || pixelRow > std::min(grey.height() - 1, line.box.bottom()))
            continue;
        const uchar* row = grey.constScanLine(pixelRow);
        for (int x = 0; x < grid.width; ++x) {
            if (left + x < 0 || left + x >= grey.width())
                continue;
            const int dark = std::max(0, grid.ground - row[left + x]);
            darkness[std::size_t(y * grid.width + x)] = dark;
            darkest = std::max(darkest, dark);
        }
    }
    if (darkest < leastContrast)
        return std::nullopt;
    Cell sample{&line, word, at, grid.width, grid.height, std::vector<quint8>(darkness.size()), 0,
                QRect(left, grid.top, grid.width, grid.height)};
    for (std::size_t p = 0; p < darkness.size(); ++p) {
        sample.ink[p] = quint8((255 * darkness[p] + darkest / 2) / darkest);
        sample.inkSum += sample.ink[p];
    }
    return sample;
}

// The cells next to a word's glyphs, or between two of them, that no glyph stands in but hold ink: the engine may
// leave out a character it doubts (a call's closing parenthesis at a line's end, the period in "request.user").
// `columnsOfWords`: the columns of the glyphs of the line's words whose glyphs stand in the middle of their cells.
void collectUnreadCells(RecognizedTextLine& line, const QImage& grey, const LineGrid& grid,
                        const std::map<long, int>& charactersInColumn,
                        const std::vector<std::pair<RecognizedTextWord*, std::vector<long>>>& columnsOfWords,
                        std::vector<Cell>& unread)
{
    // The columns any word's box covers, the words the engine gave no glyph per character too.
    std::set<long> covered;
    for (const RecognizedTextWord& word : line.words) {
        const long last = std::lround((word.box.right() - grid.phase) / grid.pitch);
        for (long column = std::lround((word.box.left() - grid.phase) / grid.pitch); column <= last; ++column)
            covered.insert(column);
    }
    // A cell beside two words, with no blank between, may belong to either: it is left alone.
    std::vector<std::tuple<long, RecognizedTextWord*, qsizetype>> candidates;
    std::map<long, int> candidatesInColumn;
    for (const auto& [word, columns] : columnsOfWords) {
        if (columns.empty())
            continue;
        auto consider = [&](long column, qsizetype at) {
            const bool withinTheWord = column > columns.front() && column < columns.back();
            if (charactersInColumn.count(column) == 0 && (withinTheWord || covered.count(column) == 0)) {
                candidates.emplace_back(column, word, at);
                ++candidatesInColumn[column];
            }
        };
        // Before or after the word only where a blank cell parts it from the next glyph: a word the engine parted
        // without one may stand a cell aside of its glyphs.
        if (covered.count(columns.front() - 2) == 0)
            consider(columns.front() - 1, 0);
        for (std::size_t k = 1; k < columns.size(); ++k) {
            if (columns[k] - columns[k - 1] == 2)
                consider(columns[k] - 1, qsizetype(k));
        }
        if (covered.count(columns.back() + 2) == 0)
            consider(columns.back() + 1, qsizetype(columns.size()));
    }
    for (const auto& [column, word, at] : candidates) {
        if (candidatesInColumn[column] == 1) {
            if (std::optional<Cell> sample = cutCell(grey, line, grid, column, word, at))
                unread.push_back(std::move(*sample));
        }
    }
}

// The cells of the characters of a monospaced line, each cut where the line's cell grid puts it, by their size. A cell
// that two of the engine's glyphs fall in (a character read twice) is left out. `unread`: the cells beside or between
// a word's glyphs that hold ink, for the character the engine may have left out there.
void collectCells(RecognizedTextLine& line, const QImage& grey, std::map<int, std::vector<Cell>>& cells,
                  std::map<int, std::vector<Cell>>& unread)
{
    const std::optional<double> cell = MonospacedLine::cell(line);
    if (!cell || !LineInk::inkBelow(grey, line.box))
        return;
    const std::optional<int> ground = LineInk::ground(grey, line.box);
    if (!ground)
        return;
    // The grid's phase: the mean of the glyphs' middles around a cell; the baseline: the commonest glyph bottom.
    double sine = 0;
    double cosine = 0;
    std::map<int, int> bottoms;
    for (const RecognizedTextWord& word : line.words) {
        if (!MonospacedLine::glyphsAreCharacters(word))
            continue;
        for (const QRect& glyph : word.glyphs) {
            const double angle = 2 * std::numbers::pi * MonospacedLine::middle(glyph) / *cell;
            sine += std::sin(angle);
            cosine += std::cos(angle);
            ++bottoms[glyph.bottom()];
        }
    }
    if (bottoms.empty())
        return;
    const double phase = std::atan2(sine, cosine) / (2 * std::numbers::pi) * *cell;
    const int baseline = std::max_element(bottoms.begin(), bottoms.end(), [](const auto& a, const auto& b) {
                             return a.second < b.second;
                         })->first;
    const LineGrid grid{phase, *cell, baseline - int(std::lround(2 * *cell)), int(std::lround(*cell)),
                        int(std::lround(3 * *cell)), *ground};
    std::map<long, int> charactersInColumn;
    std::vector<std::pair<long, Cell>> cut;
    // Each word's glyphs' columns, for the cells beside and between them that hold ink but no glyph.
    std::vector<std::pair<RecognizedTextWord*, std::vector<long>>> columnsOfWords;
    for (RecognizedTextWord& word : line.words) {
        if (!MonospacedLine::glyphsAreCharacters(word))
            continue;
        std::vector<long> columns;
        bool onTheGrid = true;
        for (qsizetype k = 0; k < word.text.size(); ++k) {
            const QChar read = word.text[k];
            const QRect& glyph = word.glyphs[std::size_t(k)];
            const double place = (MonospacedLine::middle(glyph) - phase) / *cell;
            const long column = std::lround(place);
            ++charactersInColumn[column];
            columns.push_back(column);
            // A glyph the engine boxed between two cells or across several (a run of periods read as one) may
            // show another character.
            const bool inItsCell = std::abs(place - double(column)) <= mostOffCentre
                && glyph.width() <= MonospacedLine::widestSingleGlyph * *cell;
            onTheGrid = onTheGrid && inItsCell;
            if (read.isSpace() || MonospacedLine::isWide(read) || !inItsCell)
                continue;
            if (std::optional<Cell> sample = cutCell(grey, line, grid, column, &word, k))
                cut.emplace_back(column, std::move(*sample));
        }
        // Only a word whose every glyph stands in the middle of a cell tells which of its cells hold none.
        if (onTheGrid)
            columnsOfWords.emplace_back(&word, std::move(columns));
    }
    const int size = grid.width * 1000 + grid.height;
    for (auto& [column, sample] : cut) {
        if (charactersInColumn[column] == 1)
            cells[size].push_back(std::move(sample));
    }
    collectUnreadCells(line, grey, grid, charactersInColumn, columnsOfWords, unread[size]);
}

// Glyphs alike, gathered round the first of them, and what most of them read.
struct Gathering
{
    std::vector<const Cell*> members;
    QChar most;
    int count = 0;

    const Cell& front() const { return *members.front(); }
    // Whether enough of its glyphs read alike for the others to take their reading.
    bool agrees() const { return count >= fewestAgreeing && count > agreeingShare * double(members.size()); }
};

// Of the gatherings tried, the one whose first cell is likest `cell`, within the ink one glyph drawn twice may
// differ by.
struct LikestGathering
{
    const Cell& cell;
    std::optional<std::size_t> index;
    int apart = 0;

    void tryOne(const std::vector<Gathering>& gatherings, std::size_t k)
    {
        const Cell& front = gatherings[k].front();
        const int most = index ? std::min(mostForSameGlyph(front, cell), apart - 1) : mostForSameGlyph(front, cell);
        const int inkApart = difference(front, cell, most);
        if (inkApart <= most) {
            index = k;
            apart = inkApart;
        }
    }
    bool sameInk() const { return index && apart == 0; }
};

// The cells gathered by likeness, each with the gathering whose first cell is likest it. The gatherings begun by a
// cell read as it is are tried first (most cells are read right), so that the others are soon found to be unlike. A
// cell like none of the first gatherings (a page of noise) is left out.
std::vector<Gathering> gathered(const std::vector<Cell>& cells)
{
    std::vector<Gathering> gatherings;
    std::map<QChar, std::vector<std::size_t>> begunBy;
    for (const Cell& cell : cells) {
        LikestGathering likest{cell, std::nullopt, 0};
        for (const std::size_t k : begunBy[cell.read()])
            likest.tryOne(gatherings, k);
        for (std::size_t k = 0; k < gatherings.size() && !likest.sameInk(); ++k) {
            if (gatherings[k].front().read() != cell.read())
                likest.tryOne(gatherings, k);
        }
        if (likest.index) {
            gatherings[*likest.index].members.push_back(&cell);
        } else if (gatherings.size() < mostGatherings) {
            begunBy[cell.read()].push_back(gatherings.size());
            gatherings.push_back({{&cell}, {}, 0});
        }
    }
    for (Gathering& gathering : gatherings) {
        std::map<QChar, int> counts;
        for (const Cell* member : gathering.members)
            ++counts[member->read()];
        const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        gathering.most = most->first;
        gathering.count = most->second;
    }
    return gatherings;
}

}  // namespace

void mend(std::vector<RecognizedTextLine>& lines, const QImage& grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    std::map<int, std::vector<Cell>> cellsBySize;
    std::map<int, std::vector<Cell>> unreadBySize;
    for (RecognizedTextLine& line : lines)
        collectCells(line, grey, cellsBySize, unreadBySize);
    // The characters found in cells the engine read nothing in, each with where it goes.
    struct Found
    {
        RecognizedTextLine* line;
        RecognizedTextWord* word;
        qsizetype at;
        QChar character;
        QRect box;
    };
    std::vector<Found> found;
    // The lines whose words changed, whose text is put together again at the end.
    std::set<RecognizedTextLine*> changed;
    for (const auto& [size, cells] : cellsBySize) {
        const std::vector<Gathering> gatherings = gathered(cells);
        // Each word's characters, gathered, and how many of them read as their gathering does. A word more of whose
        // glyphs look unlike their readings than like them, and more than one, stands where the engine did not put
        // its glyphs' boxes (a run of periods read as one, the rest of the word a cell aside): its cells show its
        // neighbours.
        std::map<const RecognizedTextWord*, std::pair<int, int>> agreeingOfWord;
        for (const Gathering& gathering : gatherings) {
            for (const Cell* member : gathering.members) {
                auto& [agreeing, all] = agreeingOfWord[member->word];
                agreeing += member->read() == gathering.most;
                ++all;
            }
        }
        for (const Gathering& gathering : gatherings) {
            if (!gathering.agrees())
                continue;
            for (const Cell* member : gathering.members) {
                const QChar read = member->read();
                if (read == gathering.most || !mayBeReadAs(read, gathering.most))
                    continue;
                const auto [agreeing, all] = agreeingOfWord[member->word];
                if (all - agreeing > std::max(1, agreeing))
                    continue;
                // Where some fonts draw the two alike, only where this page draws the member's reading otherwise.
                if (someFontsDrawAlike(read, gathering.most)) {
                    const double likeItsGathering = unlikeness(gathering.front(), *member);
                    const bool drawnOtherwise = std::any_of(gatherings.begin(), gatherings.end(), [&](const Gathering& other) {
                        return other.most == read && other.count >= fewestAgreeing
                            && unlikeness(other.front(), *member) - likeItsGathering >= distinctGlyphs;
                    });
                    if (!drawnOtherwise)
                        continue;
                }
                member->word->text[member->character] = gathering.most;
                changed.insert(member->line);
            }
        }
        // An unread cell that shows a glyph the page draws again and again, and reads alike, is that character.
        for (const Cell& cell : unreadBySize[size]) {
            LikestGathering likest{cell, std::nullopt, 0};
            for (std::size_t k = 0; k < gatherings.size(); ++k) {
                if (gatherings[k].agrees())
                    likest.tryOne(gatherings, k);
            }
            if (likest.index)
                found.push_back({cell.line, cell.word, cell.character, gatherings[*likest.index].most, cell.box & cell.line->box});
        }
    }
    // From the right of each word, so that the places to the left stay where they were.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.word != b.word ? a.word < b.word : a.at > b.at;
    });
    for (const Found& character : found) {
        character.word->text.insert(character.at, character.character);
        character.word->glyphs.insert(character.word->glyphs.begin() + character.at, character.box);
        character.word->box |= character.box;
        changed.insert(character.line);
    }
    for (RecognizedTextLine* line : changed)
        line->text = wordsText(*line);
}

}  // namespace LookalikeCharacters
