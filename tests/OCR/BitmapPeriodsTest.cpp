// xterm's `fixed` marks as it draws them, one cell 6 pixels wide with the baseline at row 13: its period a diamond
// centred on the baseline, its comma a head on the baseline with a tail down to the left, its colon two dots, its
// semicolon a dot above a comma.
#include "OCR/BitmapPeriods.h"

#include <gtest/gtest.h>

namespace {

constexpr int markCell = 6;

// Pixels of one cell, rows 5 to 14, `#` ink.
using Glyph = std::vector<const char*>;

const Glyph digit{"..##..", ".#..#.", ".#..#.", ".#..#.", ".#..#.", ".#..#.", ".#..#.", ".#..#.", "..##..", "......"};
const Glyph period{"......", "......", "......", "......", "......", "......", "......", "..#...", ".###..", "..#..."};
const Glyph comma{"......", "......", "......", "......", "......", "......", "......", "..##..", "..#...", ".#...."};
const Glyph colon{"......", "......", "..#...", ".###..", "..#...", "......", "......", "..#...", ".###..", "..#..."};
const Glyph semicolon{"......", "......", "..#...", ".###..", "..#...", "......", "......", "..##..", "..#...", ".#...."};

struct MarkedLine
{
    QImage image{QSize(20 * markCell, 20), QImage::Format_Grayscale8};
    RecognizedTextLine line;

    MarkedLine() { image.fill(255); }

    // A word the engine read as `text`, its cells drawn as `glyphs`.
    void read(const QString& text, const std::vector<Glyph>& glyphs)
    {
        RecognizedTextWord word;
        word.text = text;
        int column = 0;
        for (const RecognizedTextWord& before : line.words)
            column += int(before.text.size()) + 1;
        for (const Glyph& glyph : glyphs) {
            QRect ink;
            for (int row = 0; row < int(glyph.size()); ++row) {
                for (int x = 0; x < markCell; ++x) {
                    if (glyph[std::size_t(row)][x] == '#') {
                        image.scanLine(5 + row)[column * markCell + x] = 0;
                        ink |= QRect(column * markCell + x, 5 + row, 1, 1);
                    }
                }
            }
            word.glyphs.push_back(ink);
            ++column;
        }
        for (const QRect& glyph : word.glyphs)
            word.box |= glyph;
        line.words.push_back(word);
        line.box |= word.box;
    }

    QString mended()
    {
        line.text = wordsText(line);
        std::vector<RecognizedTextLine> lines{line};
        BitmapPeriods::mend(lines, image);
        return lines.front().text;
    }
};

}  // namespace

TEST(BitmapPeriodsTest, ReadsADiamondAsAPeriodAndATailAsAComma)
{
    const struct
    {
        const char* shown;
        QString read;
        std::vector<Glyph> glyphs;
        const char* expected;
    } cases[] = {
        {"a period read as a comma", QStringLiteral("10,0"), {digit, digit, period, digit}, "10.0"},
        {"a comma", QStringLiteral("10,0"), {digit, digit, comma, digit}, "10,0"},
        {"a colon read as a semicolon", QStringLiteral("00;0"), {digit, digit, colon, digit}, "00:0"},
        {"a semicolon", QStringLiteral("00;0"), {digit, digit, semicolon, digit}, "00;0"},
        {"a period read as a period", QStringLiteral("10.0"), {digit, digit, period, digit}, "10.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        MarkedLine page;
        page.read(c.read, c.glyphs);
        EXPECT_EQ(page.mended().toStdString(), c.expected);
    }
}
