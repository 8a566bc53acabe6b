// Lines of a terminal's font and of a proportional one, read as the engine parts them into words: where `|` stands
// in a line the engine parted it without a blank.
#include "OCR/BlankCellSpaces.h"

#include "support/TerminalCells.h"

#include <gtest/gtest.h>

namespace {

// `read` drawn as it is, `|` aside, and joined.
QString joinedAsRead(const QString& read, const TerminalCells::Drawing& drawing)
{
    QImage page(QSize(900, 40), QImage::Format_Grayscale8);
    page.fill(255);
    // The line goes in twice: without its bars as the text to draw, and with them as the way the
    // engine parted it. `remove` edits the string it is called on, so it gets a copy and `read`
    // keeps its bars.
    std::vector<RecognizedTextLine> lines{TerminalCells::drawAndRead(page, QPoint(10, 6), QString(read).remove(QLatin1Char('|')), read, drawing)};
    // `join` changes `lines` in place, so the text is taken from the one line only after it.
    BlankCellSpaces::join(lines, page);
    return lines.front().text;
}

// Bars mark partings to undo: `54:00:|12:34` is drawn as `54:00:12:34` and has to come back that
// way. Rows without bars guard the other direction, where real blanks, underlined or narrow, must
// survive.
TEST(BlankCellSpacesTest, wordsWithoutABlankCellBetweenThemAreOne)
{
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    const struct
    {
        const char* name;
        QString read;
        QString family;
        int pixelSize;
        bool underlined;
        // In every row this is `read` less its bars.
        QString expected;
    } cases[] = {
        {"a colon, then a digit", "OUT= MAC=52:54:00:|12:34:56:|fe:54:00:aa:bb:cc", mono, 16, false,
         "OUT= MAC=52:54:00:12:34:56:fe:54:00:aa:bb:cc"},
        {"a colon, then a slash; a period, then a letter", "origin https:|//www.|example.|com/www/vellumix.git", mono,
         16, false, "origin https://www.example.com/www/vellumix.git"},
        {"words a blank cell apart", "May 17 06:25:01 web-01 CRON[2000]: (root) CMD (id -u)", mono, 16, false,
         "May 17 06:25:01 web-01 CRON[2000]: (root) CMD (id -u)"},
        {"underlined words: the line under the blank is no ink", "ls [OPTION]... [FILE]... -l, --all", mono, 16, true,
         "ls [OPTION]... [FILE]... -l, --all"},
        {"a proportional font's narrow blanks, its letters at 9 px of about one width",
         "accuse ocean zones unseen anyone cocoa cases: sauce noun oceans nouns: canoe; sun in sauce", "DejaVu Sans", 9, false,
         "accuse ocean zones unseen anyone cocoa cases: sauce noun oceans nouns: canoe; sun in sauce"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(joinedAsRead(testCase.read, {testCase.family, testCase.pixelSize, testCase.underlined}), testCase.expected)
            << testCase.name;
    }
}

}  // namespace
