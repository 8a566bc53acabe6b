#include "OCR/LookalikeCharacters.h"

#include "OCR/CellRereading.h"
#include "OCR/GlyphCells.h"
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

using namespace GlyphCells;

namespace {

// Characters some fonts draw alike, or all but alike (DejaVu Sans Mono its `0` and `O`).
constexpr std::array<std::u16string_view, 2> drawnAlikeBySomeFonts{u"1lI|", u"0O"};

bool someFontsDrawAlike(QChar a, QChar b)
{
    return std::any_of(drawnAlikeBySomeFonts.begin(), drawnAlikeBySomeFonts.end(), [a, b](std::u16string_view alike) {
        return alike.find(a.unicode()) != std::u16string_view::npos && alike.find(b.unicode()) != std::u16string_view::npos;
    });
}

// A Latin letter is never read as a Cyrillic or Greek one that a font draws the same: a page in both scripts keeps
// each. Punctuation and digits belong to every script.
bool mayBeReadAs(QChar read, QChar other)
{
    const auto script = [](QChar c) { return c.script() <= QChar::Script_Common ? QChar::Script_Common : c.script(); };
    return script(read) == QChar::Script_Common || script(other) == QChar::Script_Common || script(read) == script(other);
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
        for (long column = columnOf(grid, word.box.left()); column <= columnOf(grid, word.box.right()); ++column)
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
            if (std::optional<Cell> sample = cut(grey, line, grid, column, word, at))
                unread.push_back(std::move(*sample));
        }
    }
}

// The cells of the characters of a monospaced line, each cut where the line's cell grid puts it, by their size. A cell
// that two of the engine's glyphs fall in (a character read twice) is left out. `unread`: the cells beside or between
// a word's glyphs that hold ink, for the character the engine may have left out there. `grids`: the line's grid.
void collectCells(RecognizedTextLine& line, const QImage& grey, std::map<int, std::vector<Cell>>& cells,
                  std::map<int, std::vector<Cell>>& unread, std::map<int, std::vector<LineOnGrid>>& grids)
{
    const std::optional<double> cell = MonospacedLine::cell(line);
    const std::optional<int> inkBelow = cell ? LineInk::inkBelow(grey, line.box) : std::nullopt;
    if (!inkBelow)
        return;
    const std::optional<int> ground = LineInk::ground(grey, line.box);
    if (!ground)
        return;
    // The grid's phase: the mean of the glyphs' middles around a cell.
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
    // The baseline: where the line's ink falls off, near the commonest glyph bottom. The engine's glyph boxes may end
    // rows below their ink (the boxes of a word it read off the grid, a run of FF for ff:ff, are the word's own).
    const int glyphsBaseline = std::max_element(bottoms.begin(), bottoms.end(), [](const auto& a, const auto& b) {
                                   return a.second < b.second;
                               })->first;
    const int reach = int(std::lround(*cell));
    const QRect nearBaseline = QRect(QPoint(line.box.left(), glyphsBaseline - reach), QPoint(line.box.right(), glyphsBaseline + reach)) & line.box;
    const int baseline = LineInk::baseline(grey, nearBaseline, *inkBelow).value_or(glyphsBaseline);
    const LineGrid grid{phase, *cell, baseline - int(std::lround(2 * *cell)), int(std::lround(*cell)),
                        int(std::lround(3 * *cell)), *ground};
    std::map<long, int> charactersInColumn;
    std::vector<std::pair<long, Cell>> samples;
    // Each word's glyphs' columns, for the cells beside and between them that hold ink but no glyph.
    std::vector<std::pair<RecognizedTextWord*, std::vector<long>>> columnsOfWords;
    LineOnGrid onGrid{&line, grid, {}};
    for (RecognizedTextWord& word : line.words) {
        if (!MonospacedLine::glyphsAreCharacters(word)) {
            onGrid.offTheGrid.insert(&word);
            continue;
        }
        std::vector<long> columns;
        bool onTheGrid = true;
        for (qsizetype k = 0; k < word.text.size(); ++k) {
            const QChar read = word.text[k];
            const QRect& glyph = word.glyphs[std::size_t(k)];
            const long column = columnOf(grid, glyph);
            ++charactersInColumn[column];
            columns.push_back(column);
            const bool inItsCell = standsInItsCell(grid, glyph);
            onTheGrid = onTheGrid && inItsCell;
            if (read.isSpace() || MonospacedLine::isWide(read) || !inItsCell)
                continue;
            if (std::optional<Cell> sample = cut(grey, line, grid, column, &word, k))
                samples.emplace_back(column, std::move(*sample));
        }
        // Only a word whose every glyph stands in the middle of a cell tells which of its cells hold none.
        if (onTheGrid)
            columnsOfWords.emplace_back(&word, std::move(columns));
        else
            onGrid.offTheGrid.insert(&word);
    }
    // A word with two glyphs in one cell read a character as two (a bitmap font's W as "ll").
    for (const auto& [word, columns] : columnsOfWords) {
        if (std::any_of(columns.begin(), columns.end(), [&](long column) { return charactersInColumn[column] > 1; }))
            onGrid.offTheGrid.insert(word);
    }
    const int size = grid.width * 1000 + grid.height;
    grids[size].push_back(std::move(onGrid));
    for (auto& [column, sample] : samples) {
        if (charactersInColumn[column] == 1)
            cells[size].push_back(std::move(sample));
    }
    collectUnreadCells(line, grey, grid, charactersInColumn, columnsOfWords, unread[size]);
}

}  // namespace

void mend(std::vector<RecognizedTextLine>& lines, const QImage& grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    std::map<int, std::vector<Cell>> cellsBySize;
    std::map<int, std::vector<Cell>> unreadBySize;
    std::map<int, std::vector<LineOnGrid>> gridsBySize;
    for (RecognizedTextLine& line : lines)
        collectCells(line, grey, cellsBySize, unreadBySize, gridsBySize);
    std::vector<CellRereading::Reread> rereads;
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
        std::set<const RecognizedTextWord*> unlikeTheirGlyphs;
        for (const auto& [word, counts] : agreeingOfWord) {
            if (counts.second - counts.first > std::max(1, counts.first))
                unlikeTheirGlyphs.insert(word);
        }
        for (const Gathering& gathering : gatherings) {
            if (!gathering.agrees())
                continue;
            for (const Cell* member : gathering.members) {
                const QChar read = member->read();
                if (read == gathering.most || !mayBeReadAs(read, gathering.most) || unlikeTheirGlyphs.count(member->word))
                    continue;
                // Where some fonts draw the two alike, only where this page draws the member's reading otherwise: much
                // farther from the member than its gathering, or, where the member is its gathering's very ink, farther
                // than one glyph drawn twice (DejaVu Sans Mono's `O` is less than 0.1 from its `0`).
                if (someFontsDrawAlike(read, gathering.most)) {
                    const double likeItsGathering = unlikeness(gathering.front(), *member);
                    const bool drawnOtherwise = std::any_of(gatherings.begin(), gatherings.end(), [&](const Gathering& other) {
                        if (other.most != read || other.count < fewestAgreeing)
                            return false;
                        const double likeTheOther = unlikeness(other.front(), *member);
                        return likeTheOther - likeItsGathering >= distinctGlyphs || (likeItsGathering == 0 && likeTheOther >= sameGlyph);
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
            if (const std::optional<std::size_t> likest = likestAgreeing(cell, gatherings))
                found.push_back({cell.line, cell.word, cell.character, gatherings[*likest].most, cell.box & cell.line->box});
        }
        for (const LineOnGrid& onGrid : gridsBySize[size]) {
            std::vector<CellRereading::Reread> ofLine = CellRereading::reread(onGrid, unlikeTheirGlyphs, grey, gatherings);
            rereads.insert(rereads.end(), std::make_move_iterator(ofLine.begin()), std::make_move_iterator(ofLine.end()));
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
    CellRereading::apply(std::move(rereads));
}

}  // namespace LookalikeCharacters
