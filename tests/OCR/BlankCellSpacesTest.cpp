// Lines of a terminal's font and of a proportional one, read as the engine parts them into words: where `|` stands
// in a line the engine parted it without a blank.
#include "OCR/BlankCellSpaces.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int lineTop = 6;

struct ReadLine
{
    QImage image{QSize(900, 40), QImage::Format_Grayscale8};
    RecognizedTextLine line;

    // `text` drawn in `family` (at `pixelSize`) a character at a time, as a terminal draws its cells, underlined or not,
    // and its words as the engine reports them: each glyph boxed from its advance and the line's ascent to its
    // baseline.
    ReadLine(const QString& text, const QString& family, int pixelSize, bool underlined)
    {
        image.fill(255);
        QFont font(family);
        font.setPixelSize(pixelSize);
        const QFontMetrics metrics(font);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int baseline = lineTop + metrics.ascent();
        RecognizedTextWord word;
        const auto endWord = [&] {
            if (!word.text.isEmpty()) {
                line.words.push_back(word);
                line.box |= word.box;
            }
            word = {};
        };
        int x = 10;
        for (const QChar c : text) {
            if (c == QLatin1Char('|')) {
                endWord();
                continue;
            }
            const int advance = metrics.horizontalAdvance(c);
            painter.drawText(QPoint(x, baseline), QString(c));
            if (underlined)
                painter.drawLine(x, baseline + 2, x + advance - 1, baseline + 2);
            if (c == QLatin1Char(' ')) {
                endWord();
            } else {
                word.text += c;
                word.glyphs.emplace_back(QPoint(x, lineTop + metrics.ascent() - metrics.capHeight()), QPoint(x + advance - 1, baseline));
                word.box |= word.glyphs.back();
                word.confidence = 90;
            }
            x += advance;
        }
        endWord();
        line.text = wordsText(line);
    }

    QString joined()
    {
        std::vector<RecognizedTextLine> lines{line};
        BlankCellSpaces::join(lines, image);
        return lines.front().text;
    }
};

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
        ReadLine line(testCase.read, testCase.family, testCase.pixelSize, testCase.underlined);
        EXPECT_EQ(line.joined(), testCase.expected) << testCase.name;
    }
}

}  // namespace
