// A table's header row as the engine reads it: words over ink, and now and then a mark read in a blank gap whose
// box reaches down into the row below ("VSZ = RSS").
#include "OCR/InklessWords.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Two rows of a page: the header's words from row 5 to 14, the row below from 22 to 31.
struct HeaderAndRowBelow
{
    QImage image{QSize(400, 40), QImage::Format_Grayscale8};
    RecognizedTextLine header;

    HeaderAndRowBelow()
    {
        image.fill(Qt::white);
        header.box = QRect(0, 5, 400, 10);
    }

    // A word of the header, with `ink` drawn in its box (none for a mark the engine made up).
    void read(const QString& text, const QRect& box, const std::optional<QRect>& ink, QColor grey = Qt::black)
    {
        if (ink) {
            QPainter painter(&image);
            painter.fillRect(*ink, grey);
        }
        header.words.push_back({text, box, 70, {}});
        header.text = wordsText(header);
    }

    // Ink in the row below.
    void inkBelow(const QRect& box)
    {
        QPainter painter(&image);
        painter.fillRect(box, Qt::black);
    }
};

TEST(InklessWordsTest, aWordWithoutInkOnItsLineIsLeftOut)
{
    const struct
    {
        const char* name;
        std::function<void(HeaderAndRowBelow&)> read;
        QString expected;
    } cases[] = {
        {"a mark in a blank gap, its box reaching the row below's ink",
         [](HeaderAndRowBelow& row) {
             row.read("VSZ", QRect(10, 5, 24, 10), QRect(10, 5, 24, 10));
             row.read("=", QRect(60, 1, 12, 24), std::nullopt);
             row.inkBelow(QRect(58, 22, 20, 10));
             row.read("RSS", QRect(100, 5, 24, 10), QRect(100, 5, 24, 10));
         },
         "VSZ RSS"},
        {"a letter one pixel wide, all ink", [](HeaderAndRowBelow& row) {
             row.read("ls", QRect(10, 5, 10, 10), QRect(10, 5, 1, 10));
             row.read("-l", QRect(40, 5, 12, 10), QRect(51, 5, 1, 10));
         },
         "ls -l"},
        {"underscores drawn in a light grey, and a faint dot",
         [](HeaderAndRowBelow& row) {
             row.read("__", QRect(10, 13, 16, 2), QRect(10, 14, 16, 1), QColor(200, 200, 200));
             row.read(".", QRect(40, 12, 2, 2), QRect(40, 13, 1, 1), QColor(215, 215, 215));
         },
         "__ ."},
    };
    for (const auto& testCase : cases) {
        HeaderAndRowBelow row;
        testCase.read(row);
        std::vector<RecognizedTextLine> lines{row.header};
        InklessWords::drop(lines, row.image);
        ASSERT_EQ(lines.size(), 1u) << testCase.name;
        EXPECT_EQ(lines.front().text, testCase.expected) << testCase.name;
    }
}

TEST(InklessWordsTest, aLineOfMarksWithoutInkIsLeftOutAndOneWithoutWordsKept)
{
    HeaderAndRowBelow row;
    row.read("=", QRect(60, 1, 12, 24), std::nullopt);
    RecognizedTextLine withoutWords;
    withoutWords.text = QStringLiteral("Status");
    withoutWords.box = QRect(0, 22, 100, 10);
    std::vector<RecognizedTextLine> lines{row.header, withoutWords};
    InklessWords::drop(lines, row.image);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().text, QStringLiteral("Status"));
}

}  // namespace
