/*
 * Compares the row `BlockPageReader::bandTop` picks above a text band with one worked out by hand,
 * on small white pages drawn with or without a grey rule above the band.
 */
#include "OCR/BlockPageReader.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A white picture with a row of dark text in `row` and, where asked, a grey rule (a frame's edge) in `ruleRow`.
QImage pictureWithRow(const QRect& row, int ruleRow = -1)
{
    QImage grey(120, 60, QImage::Format_Grayscale8);
    grey.fill(255);
    QPainter painter(&grey);
    for (int x = row.left(); x < row.right(); x += 4)
        painter.fillRect(QRect(x, row.top() + 2, 2, row.height() - 4), QColor(30, 30, 30));
    if (ruleRow >= 0)
        painter.fillRect(QRect(0, ruleRow, grey.width(), 1), QColor(200, 200, 200));
    return grey;
}

}  // namespace

TEST(BlockPageReaderTest, AFirstBandGetsRoomAboveOverBlankGroundShortOfThePicturesTop)
{
    constexpr int margin = 6;
    const struct
    {
        const char* shown;
        QRect band;
        int ruleRow;
        // For a band at row 20 the margin gives 14 and the extra 3 gives 11; a rule in row 12 lies
        // in between, so the top stops at 13, right below it. A band at row 8 would reach -1 and
        // is held at 1.
        int expectedTop;
    } cases[] = {
        {"blank ground above: the margin and half as much again", QRect(10, 20, 100, 12), -1, 20 - margin - margin / 2},
        {"a frame's edge above stops the extra room", QRect(10, 20, 100, 12), 12, 13},
        {"the extra room stops short of the picture's top row", QRect(10, 8, 100, 12), -1, 1},
        {"the margin itself may reach the picture's top", QRect(10, 3, 100, 12), -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(BlockPageReader::bandTop(pictureWithRow(c.band, c.ruleRow), c.band, margin), c.expectedTop);
    }
}
