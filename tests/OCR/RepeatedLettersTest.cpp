// Lines of a monospaced font as a terminal draws them, one cell 8 pixels wide: its `w`, `x` and `_` reach the edges
// of their cells, so that two of them side by side are one shape, as DejaVu Sans Mono's are.
#include "OCR/RepeatedLetters.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int repeatCell = 8;
constexpr int repeatTop = 4;

// Pixels of one cell, `#` ink.
const std::map<QChar, std::vector<const char*>> cellInk{
    {u'w', {"#......#", "#......#", "#..##..#", "#..##..#", ".#.##.#.", ".#.##.#.", ".##..##.", ".##..##."}},
    {u'x', {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}},
    {u'a', {"........", ".#####..", "......#.", ".######.", "#.....#.", "#.....#.", ".######.", "........"}},
    {u'd', {"......#.", "......#.", ".#####..", "#.....#.", "#.....#.", "#.....#.", ".######.", "........"}},
    {u't', {"..#.....", "..#.....", "#####...", "..#.....", "..#.....", "..#.....", "...###..", "........"}},
    {u'_', {"........", "........", "........", "........", "........", "........", "........", "########"}},
    {u'-', {"........", "........", "........", ".######.", "........", "........", "........", "........"}},
    {u'一', {"........", "........", "........", "########", "........", "........", "........", "........"}},
};

// A glyph as the engine cut it: its character and the cells its box spans, in cells from the word's start.
struct Cut
{
    QChar letter;
    double from;
    double to;
};

struct MonospacedLine
{
    QImage image{QSize(40 * repeatCell, 20), QImage::Format_Grayscale8};
    RecognizedTextLine line;
    int column = 0;

    MonospacedLine() { image.fill(255); }

    // A word drawn as `drawn` (a wide letter takes two cells) that the engine read as `cuts`.
    void read(const QString& drawn, const std::vector<Cut>& cuts)
    {
        int cellsDrawn = 0;
        for (const QChar letter : drawn) {
            const int cells = letter.unicode() >= 0x1100 ? 2 : 1;
            const std::vector<const char*>& ink = cellInk.at(letter);
            for (int row = 0; row < int(ink.size()); ++row) {
                for (int x = 0; x < cells * repeatCell; ++x) {
                    if (ink[std::size_t(row)][x % repeatCell] == '#' && (cells == 1 || ink[std::size_t(row)][0] == '#'))
                        image.scanLine(repeatTop + row)[(column + cellsDrawn) * repeatCell + x] = 0;
                }
            }
            cellsDrawn += cells;
        }
        RecognizedTextWord word;
        for (const Cut& cut : cuts) {
            word.text += cut.letter;
            const int left = int((column + cut.from) * repeatCell);
            const int right = int((column + cut.to) * repeatCell) - 1;
            word.glyphs.emplace_back(QPoint(left, repeatTop), QPoint(right, repeatTop + 7));
            word.box |= word.glyphs.back();
        }
        line.words.push_back(word);
        line.box |= word.box;
        column += cellsDrawn + 1;
    }

    // The word `text` drawn and read as it is, each glyph in its cell.
    void readRight(const QString& text)
    {
        std::vector<Cut> cuts;
        for (qsizetype k = 0; k < text.size(); ++k)
            cuts.push_back({text[k], double(k) + 0.1, double(k) + 0.9});
        read(text, cuts);
    }

    QString restored()
    {
        line.text = wordsText(line);
        std::vector<RecognizedTextLine> lines{line};
        RepeatedLetters::restore(lines, image);
        return lines.front().text;
    }
};

}  // namespace

TEST(RepeatedLettersTest, SpellsOutARunTheEngineReadAsFewerLetters)
{
    const struct
    {
        const char* shown;
        QString drawn;
        std::vector<Cut> cuts;
        const char* expected;
    } cases[] = {
        {"one glyph box over three w's", QStringLiteral("www-data"),
         {{u'w', 0, 3}, {u'-', 3.1, 3.9}, {u'd', 4.1, 4.9}, {u'a', 5.1, 5.9}, {u't', 6.1, 6.9}, {u'a', 7.1, 7.9}},
         "www-data add-data data"},
        {"two boxes over three w's, one inside the other", QStringLiteral("www-data"),
         {{u'w', 0, 1.3}, {u'w', 0, 3}, {u'-', 3.1, 3.9}, {u'd', 4.1, 4.9}, {u'a', 5.1, 5.9}, {u't', 6.1, 6.9}, {u'a', 7.1, 7.9}},
         "www-data add-data data"},
        {"two x's", QStringLiteral("axxa"), {{u'a', 0.1, 0.9}, {u'x', 1, 3}, {u'a', 3.1, 3.9}}, "axxa add-data data"},
        {"a box over other letters the engine dropped", QStringLiteral("wax-data"),
         {{u'w', 0, 3}, {u'-', 3.1, 3.9}, {u'd', 4.1, 4.9}, {u'a', 5.1, 5.9}, {u't', 6.1, 6.9}, {u'a', 7.1, 7.9}},
         "w-data add-data data"},
        {"two underscores, their box cut short", QStringLiteral("__ad"), {{u'_', 0.5, 2}, {u'a', 2.1, 2.9}, {u'd', 3.1, 3.9}},
         "__ad add-data data"},
        {"a box reaching over the underscore beside its letter", QStringLiteral("d_a"), {{u'd', 0.1, 1.9}, {u'a', 2.1, 2.9}},
         "da add-data data"},
        {"a wide letter across its two cells", QStringLiteral("一-a"), {{u'一', 0, 2}, {u'-', 2.1, 2.9}, {u'a', 3.1, 3.9}},
         "一-a add-data data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        MonospacedLine line;
        line.read(c.drawn, c.cuts);
        line.readRight(QStringLiteral("add-data"));
        line.readRight(QStringLiteral("data"));
        EXPECT_EQ(line.restored().toStdString(), c.expected);
    }
}

TEST(RepeatedLettersTest, LeavesALineWhoseGlyphsAreNotACellApart)
{
    MonospacedLine line;
    line.read(QStringLiteral("www-data"),
              {{u'w', 0, 3}, {u'-', 3.1, 3.9}, {u'd', 4.1, 4.9}, {u'a', 5.1, 5.9}, {u't', 6.1, 6.9}, {u'a', 7.1, 7.9}});
    // Glyphs of a proportional font: a narrow one and a wide one in turn.
    line.read(QStringLiteral("add-data"), {{u'a', 0, 0.4}, {u'd', 0.5, 1.6}, {u'd', 1.7, 2.1}, {u'-', 2.2, 3.0},
                                           {u'd', 3.1, 3.4}, {u'a', 3.5, 4.8}, {u't', 4.9, 5.6}, {u'a', 5.7, 6.0}});
    line.read(QStringLiteral("data"), {{u'd', 0, 1.2}, {u'a', 1.3, 1.6}, {u't', 1.7, 2.8}, {u'a', 2.9, 3.3}});
    EXPECT_EQ(line.restored().toStdString(), "w-data add-data data");
}

TEST(RepeatedLettersTest, LeavesLightLettersOnADarkGround)
{
    // A button's words, white on blue, after a label: the button's ground is no ink that a letter runs on over.
    MonospacedLine line;
    line.readRight(QStringLiteral("add-data"));
    const int buttonLeft = (line.column - 1) * repeatCell;
    line.readRight(QStringLiteral("data"));
    line.readRight(QStringLiteral("-t"));
    for (int y = 0; y < line.image.height(); ++y) {
        uchar* row = line.image.scanLine(y);
        for (int x = buttonLeft; x < line.image.width(); ++x)
            row[x] = uchar(255 - row[x]);
    }
    EXPECT_EQ(line.restored().toStdString(), "add-data data -t");
}
