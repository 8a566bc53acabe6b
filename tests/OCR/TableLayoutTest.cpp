/*
 * Builds text lines with known boxes on a grid and checks which areas of them are taken for
 * tables, and what becomes of the lines when such an area is replaced by whole rows. The listing's
 * cells are given column by column, so the cells of one row do not follow each other in the list.
 * The second test hands the area found by tableAreas to withRows, so it needs that function to
 * find one.
 */
#include "OCR/TableLayout.h"

#include <gtest/gtest.h>

namespace {

// A piece of text as a page layout reads it: `text` (words split at blanks, 8 px a character) from `x` on row `row`
// (rows 20 px high, 30 px apart).
RecognizedTextLine piece(int row, int x, const QString& text)
{
    RecognizedTextLine line;
    line.text = text;
    int left = x;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        // Row 0 covers y 10 to 29 and row 1 covers y 40 to 59, so neighbouring rows leave 10 px
        // free between them.
        const QRect box(left, 10 + row * 30, 8 * int(word.size()), 20);
        line.words.push_back({word, box, 90, {}});
        line.box |= box;
        left += box.width() + 8;
    }
    return line;
}

// Rows of cells at the given columns, read column by column as the layout does.
std::vector<RecognizedTextLine> columnsOf(int firstRow, const std::vector<QStringList>& rows, const std::vector<int>& xs)
{
    std::vector<RecognizedTextLine> lines;
    // The column is the outer loop, so the cells of one row end up rows.size() places apart in the
    // list. Each row needs at least as many cells as xs has entries, since a cell is looked up by
    // its column's number.
    for (std::size_t column = 0; column < xs.size(); ++column) {
        for (std::size_t row = 0; row < rows.size(); ++row)
            lines.push_back(piece(firstRow + int(row), xs[column], rows[row][qsizetype(column)]));
    }
    return lines;
}

std::vector<RecognizedTextLine> joined(std::vector<RecognizedTextLine> a, const std::vector<RecognizedTextLine>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<QStringList> terminalListing{{"-rw-r--r--", "root", "512", "Dec 2", "notes.md"},
                                       {"-rwxr-xr-x", "root", "3301", "Dec 8", "setup.sh"},
                                       {"-rw-r--r--", "root", "7", "Jan 1", "zeta.gz"}};
// At 8 px a character the ten characters of a first cell end 20 px before the next column at 100.
const std::vector<int> terminalListingColumns{0, 100, 160, 220, 300};

TEST(TableLayoutTest, tableAreas)
{
    const std::vector<RecognizedTextLine> table = columnsOf(1, terminalListing, terminalListingColumns);
    QRect tableBox;
    for (const RecognizedTextLine& line : table)
        tableBox |= line.box;
    // The second table starts at row 6, five rows of 30 px below the first one's row 1.
    const QRect secondBox = tableBox.translated(0, 5 * 30);
    // A column of "1"s read downwards runs across every row: it is in none of them.
    RecognizedTextLine downwards = piece(1, 80, QStringLiteral("IIIII"));
    // Only the line's box grows, to y 40 to 129, while its word stays 20 px high. That is 10 px
    // below the table's last row, yet the expected area stays tableBox.
    downwards.box.setHeight(3 * 30);

    const struct
    {
        const char* name;
        std::vector<RecognizedTextLine> lines;
        std::vector<QRect> areas;
    } cases[] = {
        {"a listing read column by column", joined({piece(0, 0, "total 1196")}, table), {tableBox}},
        {"a listing with a line read down across it", joined(table, {downwards}), {tableBox}},
        {"two tables with text between them",
         joined(joined(table, {piece(4, 0, "two more files were found here")}), columnsOf(6, terminalListing, terminalListingColumns)),
         {tableBox, secondBox}},
        {"a sidebar beside two columns of running text",
         {piece(0, 0, "Inbox"), piece(1, 0, "Today"), piece(0, 120, "Monday: review the backup logs"),
          piece(1, 120, "Tuesday: call the printer vendor"), piece(0, 420, "Server 7 restarted twice today"),
          piece(1, 420, "Disk usage is at 81 percent")},
         {}},
        {"labels beside their values", columnsOf(0, {{"Display name", "Dana"}, {"Time zone", "Europe/Berlin"}}, {0, 200}), {}},
        {"a single row of short pieces", columnsOf(0, {terminalListing[0]}, terminalListingColumns), {}},
        {"a page without text", {}, {}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(TableLayout::tableAreas(testCase.lines), testCase.areas) << testCase.name;
}

TEST(TableLayoutTest, rowsTakeThePlaceOfTheTablesPieces)
{
    const std::vector<RecognizedTextLine> lines = joined(
        joined({piece(0, 0, "$ ls -l")}, columnsOf(1, terminalListing, terminalListingColumns)), {piece(4, 0, "$ exit")});
    const QRect area = TableLayout::tableAreas(lines).at(0);
    // The block reading also catches the bottom of the prompt above the area: it is left out.
    const std::vector<RecognizedTextLine> rows{piece(0, 0, "$ ls -1"), piece(1, 0, "-rw-r--r-- root 512 Dec 2 notes.md"),
                                               piece(2, 0, "-rwxr-xr-x root 3301 Dec 8 setup.sh"),
                                               piece(3, 0, "-rw-r--r-- root 7 Jan 1 zeta.gz")};
    // The fifteen cells become three rows between the two prompts. The first prompt ends in the
    // letter l in `lines` and in the digit 1 in `rows`, so the expected text shows which of the
    // two was kept.
    QStringList texts;
    for (const RecognizedTextLine& line : TableLayout::withRows(lines, area, rows))
        texts << line.text;
    EXPECT_EQ(texts, (QStringList{"$ ls -l", "-rw-r--r-- root 512 Dec 2 notes.md", "-rwxr-xr-x root 3301 Dec 8 setup.sh",
                                  "-rw-r--r-- root 7 Jan 1 zeta.gz", "$ exit"}));
}

}  // namespace
