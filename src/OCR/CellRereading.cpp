#include "OCR/CellRereading.h"

#include "OCR/MonospacedLine.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace CellRereading {

using namespace GlyphCells;

namespace {

// A run of a line's cells with ink, parted from the next by a blank cell: a word as the terminal drew it.
struct Run
{
    long from = 0;
    std::vector<Cell> cells;

    long to() const { return from + long(cells.size()) - 1; }
};

// The runs of `line`'s cells. A run at an end of the line's box goes on beyond it while its cells hold ink: the
// engine's box of a line ends where its last glyph's does, and that glyph may be a run of periods read as one.
std::vector<Run> inkRuns(RecognizedTextLine& line, const QImage& grey, const LineGrid& grid)
{
    std::vector<Run> runs;
    const long first = columnOf(grid, line.box.left());
    const long last = columnOf(grid, line.box.right());
    for (long column = first; column <= last; ++column) {
        std::optional<Cell> sample = cut(grey, line, grid, column, nullptr, 0);
        if (!sample)
            continue;
        if (runs.empty() || runs.back().to() != column - 1)
            runs.push_back({column, {}});
        runs.back().cells.push_back(std::move(*sample));
    }
    if (runs.empty())
        return runs;
    if (runs.back().to() == last) {
        while (std::optional<Cell> sample = cut(grey, line, grid, runs.back().to() + 1, nullptr, 0))
            runs.back().cells.push_back(std::move(*sample));
    }
    if (runs.front().from == first) {
        while (std::optional<Cell> sample = cut(grey, line, grid, runs.front().from - 1, nullptr, 0)) {
            runs.front().cells.insert(runs.front().cells.begin(), std::move(*sample));
            --runs.front().from;
        }
    }
    return runs;
}

// What `run`'s cells show, each the reading of the agreeing gathering it is likest, or else what the engine read in
// it (`engineRead`: the characters of the glyphs it boxed in the middle of each column); none where a cell is like
// no gathering and the engine read no one character in it.
std::optional<QString> readFromCells(const Run& run, const std::vector<Gathering>& gatherings,
                                     const std::map<long, QString>& engineRead)
{
    QString text;
    for (std::size_t k = 0; k < run.cells.size(); ++k) {
        if (const std::optional<std::size_t> likest = likestAgreeing(run.cells[k], gatherings)) {
            text += gatherings[*likest].most;
            continue;
        }
        const auto read = engineRead.find(run.from + long(k));
        if (read == engineRead.end() || read->second.size() != 1)
            return std::nullopt;
        text += read->second;
    }
    return text;
}

}  // namespace

std::vector<Reread> reread(const LineOnGrid& onGrid, const std::set<const RecognizedTextWord*>& doubted, const QImage& grey,
                           const std::vector<Gathering>& gatherings)
{
    RecognizedTextLine& line = *onGrid.line;
    const LineGrid& grid = onGrid.grid;
    const bool wideCharacters = std::any_of(line.words.begin(), line.words.end(), [](const RecognizedTextWord& word) {
        return std::any_of(word.text.begin(), word.text.end(), [](QChar c) { return MonospacedLine::isWide(c); });
    });
    if (wideCharacters)
        return {};
    const std::vector<Run> runs = inkRuns(line, grey, grid);
    const auto covers = [&](const RecognizedTextWord& word, const Run& run) {
        return columnOf(grid, word.box.left()) <= run.to() && columnOf(grid, word.box.right()) >= run.from;
    };
    // Whether the engine read `word` across a blank cell that none of its glyphs stands in ("->." for "-> ."). A
    // character may show no ink in its line's rows (an underscore below a line's box): its cell is a blank one then.
    const auto acrossABlank = [&](const RecognizedTextWord& word) {
        std::set<long> columns;
        for (const QRect& glyph : word.glyphs)
            columns.insert(columnOf(grid, glyph));
        const Run* before = nullptr;
        for (const Run& run : runs) {
            if (!covers(word, run))
                continue;
            if (before && columns.lower_bound(before->to() + 1) == columns.lower_bound(run.from))
                return true;
            before = &run;
        }
        return false;
    };
    std::vector<bool> inDoubt(line.words.size(), false);
    for (std::size_t w = 0; w < line.words.size(); ++w) {
        const RecognizedTextWord& word = line.words[w];
        inDoubt[w] = doubted.count(&word) > 0 || onGrid.offTheGrid.count(&word) > 0 || acrossABlank(word);
    }
    std::vector<Reread> rereads;
    for (std::size_t start = 0; start < line.words.size(); ++start) {
        if (!inDoubt[start])
            continue;
        // The doubted word, the runs its box covers, the words that cover those, and so on.
        std::vector<bool> inWords(line.words.size(), false);
        std::vector<bool> inRuns(runs.size(), false);
        inWords[start] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t r = 0; r < runs.size(); ++r) {
                for (std::size_t w = 0; w < line.words.size() && !inRuns[r]; ++w) {
                    if (inWords[w] && covers(line.words[w], runs[r]))
                        inRuns[r] = grew = true;
                }
            }
            for (std::size_t w = 0; w < line.words.size(); ++w) {
                for (std::size_t r = 0; r < runs.size() && !inWords[w]; ++r) {
                    if (inRuns[r] && covers(line.words[w], runs[r]))
                        inWords[w] = grew = true;
                }
            }
        }
        Reread reread{&line, {}, {}};
        QStringList before;
        float confidence = 100;
        std::map<long, QString> engineRead;
        for (std::size_t w = 0; w < line.words.size(); ++w) {
            if (!inWords[w])
                continue;
            const RecognizedTextWord& word = line.words[w];
            inDoubt[w] = false;
            reread.replaced.insert(&word);
            before << word.text;
            confidence = std::min(confidence, word.confidence);
            if (!MonospacedLine::glyphsAreCharacters(word))
                continue;
            for (std::size_t k = 0; k < word.glyphs.size(); ++k) {
                if (standsInItsCell(grid, word.glyphs[k]))
                    engineRead[columnOf(grid, word.glyphs[k])] += word.text[qsizetype(k)];
            }
        }
        QStringList after;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (!inRuns[r])
                continue;
            const std::optional<QString> text = readFromCells(runs[r], gatherings, engineRead);
            if (!text)
                break;
            after << *text;
            RecognizedTextWord word{*text, {}, confidence, {}};
            for (const Cell& cell : runs[r].cells) {
                word.glyphs.push_back(cell.box & line.box);
                word.box |= word.glyphs.back();
            }
            reread.words.push_back(std::move(word));
        }
        const bool everyRunRead = qsizetype(std::count(inRuns.begin(), inRuns.end(), true)) == after.size();
        if (everyRunRead && !after.isEmpty() && after != before)
            rereads.push_back(std::move(reread));
    }
    return rereads;
}

void apply(std::vector<Reread> rereads)
{
    // All of a line's at once: its words move as they are replaced.
    std::map<RecognizedTextLine*, Reread> rereadOfLine;
    for (Reread& reread : rereads) {
        Reread& ofLine = rereadOfLine[reread.line];
        ofLine.replaced.insert(reread.replaced.begin(), reread.replaced.end());
        ofLine.words.insert(ofLine.words.end(), std::make_move_iterator(reread.words.begin()), std::make_move_iterator(reread.words.end()));
    }
    for (auto& [line, reread] : rereadOfLine) {
        std::vector<RecognizedTextWord> words;
        for (RecognizedTextWord& word : line->words) {
            if (reread.replaced.count(&word) == 0)
                words.push_back(std::move(word));
        }
        words.insert(words.end(), std::make_move_iterator(reread.words.begin()), std::make_move_iterator(reread.words.end()));
        std::stable_sort(words.begin(), words.end(), [](const RecognizedTextWord& a, const RecognizedTextWord& b) {
            return a.box.left() < b.box.left();
        });
        line->words = std::move(words);
        line->text = wordsText(*line);
    }
}

}  // namespace CellRereading
