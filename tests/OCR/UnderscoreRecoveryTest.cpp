// Underscores as a terminal draws them: a thin grey line one cellWidth wide below the baselineRow, which the engine leaves
// out ("size t") or reads as a dash. A line of cells 8 pixels wide, glyphs from row 4 to the baselineRow at row 13.
#include "OCR/UnderscoreRecovery.h"

#include <QPainter>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Each x position in these tests is a cell index times this width, so cell 4 covers x 32 to 39.
constexpr int cellWidth = 8;
constexpr int baselineRow = 13;
// Three rows under the baseline, so the line never touches the letters' ink, which ends at row 13.
constexpr int underscoreRow = 16;

// A word of `text` from cellWidth `column` on, as the engine reports it: each glyph's ink a little inside its cellWidth.
RecognizedTextWord underscoreTestWord(const QString& text, int column, int top = 4, int bottom = baselineRow)
{
    RecognizedTextWord word;
    word.text = text;
    word.confidence = 90;
    // A QRect made from two points includes both, so the glyph in cell 5 spans x 41 to 46 and
    // leaves one blank pixel at each side of its cell (40 to 47).
    for (int k = 0; k < text.size(); ++k)
        word.glyphs.push_back(QRect(QPoint((column + k) * cellWidth + 1, top), QPoint((column + k) * cellWidth + 6, bottom)));
    // The box runs from the first glyph to the last, so the text must not be empty.
    word.box = QRect(word.glyphs.front().topLeft(), word.glyphs.back().bottomRight());
    return word;
}

// One row of text under test, kept both as pixels and as the engine's result. read() adds a word
// to both, while underscoreCells() changes only the image: that difference is the ink the engine
// left out, which recovered() must find.
struct UnderscoredRow
{
    // The 24 rows leave room for the T of tBelow(): with its bar at row 16 its stem ends at row
    // 22.
    QImage image{QSize(40 * cellWidth, 24), QImage::Format_Grayscale8};
    RecognizedTextLine line;

    // A QImage made from a size alone has undefined pixels, so the page needs a white ground
    // before anything is drawn.
    UnderscoredRow() { image.fill(Qt::white); }

    // A word the engine read, drawn as blocks of ink where its glyphs are.
    void read(const RecognizedTextWord& word)
    {
        // An image takes one active painter at a time; this one ends with the method, so the next
        // drawing call can open its own.
        QPainter painter(&image);
        for (const QRect& glyph : word.glyphs)
            painter.fillRect(glyph, Qt::black);
        line.words.push_back(word);
        // The box covers only words that were read. In the "__BEGIN" case it starts at x 17,
        // although the underscores lie at x 0 to 15.
        line.box = line.box.isNull() ? word.box : line.box | word.box;
    }

    // A line below the baselineRow across cells first...last, as the grey a terminal draws an underscore in.
    void underscoreCells(int first, int last, int row = underscoreRow)
    {
        QPainter painter(&image);
        // Neighbouring cells join without a break: cells 8 to 9 give one line from x 64 to 79, a
        // single pixel high.
        painter.fillRect(QRect(QPoint(first * cellWidth, row), QPoint((last + 1) * cellWidth - 1, row)), QColor(111, 111, 111));
    }

    // A `T` in the row below, its bar `rowsBelow` under the baseline, in cell `column`.
    void tBelow(int column, int rowsBelow)
    {
        // In cell 4 and three rows down, the bar covers x 32 to 39 at row 16, exactly where
        // underscoreCells(4, 4) would draw.
        const QRect bar(QPoint(column * cellWidth, baselineRow + rowsBelow), QPoint(column * cellWidth + cellWidth - 1, baselineRow + rowsBelow));
        QPainter painter(&image);
        painter.fillRect(bar, Qt::black);
        // The stem starts in the bar's own row and goes down six more; it is the ink that a real
        // underscore lacks.
        painter.fillRect(QRect(bar.center().x(), bar.top(), 1, 7), Qt::black);
        RecognizedTextLine below;
        below.text = QStringLiteral("T");
        below.box = QRect(bar.topLeft(), QSize(cellWidth, 7));
        below.words.push_back({below.text, below.box, 90, {below.box}});
        next = below;
    }

    RecognizedTextLine recovered()
    {
        // read() fills in only the words and the box, so the text is set here before recovery
        // runs.
        line.text = wordsText(line);
        std::vector<RecognizedTextLine> lines{line};
        if (next)
            lines.push_back(*next);
        // Recovery changes the lines in place. They are copies, and the row under test is the
        // first, with the row below it, if there is one, after it.
        UnderscoreRecovery::recover(lines, image);
        return lines.front();
    }

    std::optional<RecognizedTextLine> next;
};

}  // namespace

// The first five cases must gain underscores; the other five show similar ink, or none, and must
// keep their text as read.
TEST(UnderscoreRecoveryTest, ReadsTheUnderscoresInGapsAndDashesBelowTheBaseline)
{
    struct Case
    {
        const char* shown;
        // Words have to be read from left to right, because read() appends them in call order.
        std::function<void(UnderscoredRow&)> draw;
        const char* expected;
    };
    const Case cases[] = {
        {"size_t: a gap of one cellWidth, its line from word to word",
         [](UnderscoredRow& page) {
             // "size" fills cells 0 to 3 and "t" cell 5, so the line in cell 4 spans the whole
             // gap.
             page.read(underscoreTestWord(QStringLiteral("size"), 0));
             page.underscoreCells(4, 4);
             page.read(underscoreTestWord(QStringLiteral("t"), 5));
         },
         "size_t"},
        {"preferred_lft: the engine's box of the word's last glyph runs on over the underscore and the next word",
         [](UnderscoredRow& page) {
             page.read(underscoreTestWord(QStringLiteral("forever"), 0));
             page.read(underscoreTestWord(QStringLiteral("preferred"), 8));
             page.underscoreCells(17, 17);
             page.read(underscoreTestWord(QStringLiteral("lft"), 18));
             page.read(underscoreTestWord(QStringLiteral("forever"), 22));
             RecognizedTextWord& preferred = page.line.words[1];
             // 21 * 8 - 2 is 166, the right edge of the ink of "lft". The boxes are stretched
             // after drawing, so the image still shows where the letters really end.
             preferred.glyphs.back().setRight(21 * cellWidth - 2);
             preferred.box.setRight(21 * cellWidth - 2);
         },
         "forever preferred_lft forever"},
        {"#define __need: a space, then two underscores against the next word",
         [](UnderscoredRow& page) {
             // Cell 7 stays white between "#define" and the line, so the space must survive and
             // the underscores go to "need".
             page.read(underscoreTestWord(QStringLiteral("#define"), 0));
             page.underscoreCells(8, 9);
             page.read(underscoreTestWord(QStringLiteral("need"), 10));
         },
         "#define __need"},
        {"__BEGIN at the row's start",
         [](UnderscoredRow& page) {
             page.underscoreCells(0, 1);
             page.read(underscoreTestWord(QStringLiteral("BEGIN"), 2));
         },
         "__BEGIN"},
        {"cookie_io: the line read as a dash of its own",
         [](UnderscoredRow& page) {
             page.read(underscoreTestWord(QStringLiteral("cookie"), 0));
             RecognizedTextWord dash = underscoreTestWord(QStringLiteral("\u2014"), 6, underscoreRow, underscoreRow);
             // The dash fills its whole cell, x 48 to 55, instead of the inset box, so it meets
             // both neighbouring cells as an underscore would.
             dash.glyphs = {QRect(QPoint(6 * cellWidth, underscoreRow), QPoint(7 * cellWidth - 1, underscoreRow))};
             dash.box = dash.glyphs.front();
             page.read(dash);
             page.read(underscoreTestWord(QStringLiteral("io"), 7));
         },
         "cookie_io"},
        {"a dash at the letters' middle stays a dash",
         [](UnderscoredRow& page) {
             page.read(underscoreTestWord(QStringLiteral("a"), 0));
             // Rows 8 to 9 are halfway up the letters (4 to 13); only the height tells this dash
             // from the one in "cookie_io".
             page.read(underscoreTestWord(QStringLiteral("-"), 2, 8, 9));
             page.read(underscoreTestWord(QStringLiteral("b"), 4));
         },
         "a - b"},
        {"a plain space",
         [](UnderscoredRow& page) {
             page.read(underscoreTestWord(QStringLiteral("two"), 0));
             page.read(underscoreTestWord(QStringLiteral("words"), 4));
         },
         "two words"},
        {"an underline under the words and the space between them",
         [](UnderscoredRow& page) {
             page.read(underscoreTestWord(QStringLiteral("click"), 0));
             page.read(underscoreTestWord(QStringLiteral("here"), 6));
             // Under the space in cell 5 this looks just like an underscore; what differs is that
             // it goes on under the letters at both sides.
             page.underscoreCells(0, 9);
         },
         "click here"},
        {"the bar of a T in the row below, close under the gap",
         [](UnderscoredRow& page) {
             page.read(underscoreTestWord(QStringLiteral("root"), 0));
             page.read(underscoreTestWord(QStringLiteral("512"), 5));
             page.tBelow(4, 3);
         },
         "root 512"},
        {"a rule below the row, right across it",
         [](UnderscoredRow& page) {
             page.read(underscoreTestWord(QStringLiteral("USER"), 0));
             page.read(underscoreTestWord(QStringLiteral("PID"), 6));
             // Row 15 is within reach of an underscore, but the line runs through all 40 cells,
             // under the words and far past them.
             page.underscoreCells(0, 39, baselineRow + 2);
         },
         "USER PID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A new page for each case, so no ink, words or row below carry over.
        UnderscoredRow page;
        c.draw(page);
        const RecognizedTextLine recovered = page.recovered();
        EXPECT_EQ(recovered.text.toStdString(), c.expected);
        // Each underscore read gets a glyph box of its own: the words' glyphs stay one to a character.
        for (const RecognizedTextWord& word : recovered.words)
            EXPECT_EQ(word.glyphs.size(), std::size_t(word.text.size())) << word.text.toStdString();
    }
}
