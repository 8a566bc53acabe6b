#include "OCR/TextBlockLayout.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A white page with rows of black "words" on it (each a filled box), and the lines a page layout found there: not
// always all of them, as the engine's layout leaves aligned columns out.
struct Page
{
    QImage grey{600, 400, QImage::Format_Grayscale8};
    std::vector<QRect> laidOut;

    Page() { grey.fill(Qt::white); }

    // Words of 12 px high from `left` to `right` on the row at `top`, a 4 px space every 40 px, each drawn as strokes
    // a pixel wide, two pixels apart; `laidOut` gets the row from `layoutLeft` on.
    void row(int left, int right, int top, int layoutLeft = -1)
    {
        QPainter painter(&grey);
        for (int x = left; x < right; x += 40) {
            const int end = std::min(x + 35, right);
            for (int stroke = x; stroke < end; stroke += 3)
                painter.fillRect(QRect(stroke, top, 1, 12), Qt::black);
            painter.fillRect(QRect(end, top, 1, 12), Qt::black);
        }
        laidOut.push_back(QRect(QPoint(std::max(left, layoutLeft), top), QPoint(right, top + 11)));
    }
};

TEST(TextBlockLayoutTest, readingBlocks)
{
    struct Case
    {
        const char* name;
        Page page;
        std::vector<QRect> blocks;
    };
    std::vector<Case> cases;
    {
        // A log whose dates and times the layout left out: one block with them, its rows run across.
        Case log{"a log's aligned columns", {}, {QRect(QPoint(10, 10), QPoint(500, 10 + 20 * 5 + 11))}};
        for (int k = 0; k < 6; ++k)
            log.page.row(10, 500, 10 + 20 * k, 200);
        cases.push_back(std::move(log));
    }
    {
        // Cells of a table with a gap of three line heights between its columns: one table.
        Case table{"a table's cells", {}, {QRect(QPoint(10, 10), QPoint(400, 10 + 20 * 4 + 11))}};
        for (int k = 0; k < 5; ++k) {
            table.page.row(10, 100, 10 + 20 * k);
            table.page.row(136, 400, 10 + 20 * k);
        }
        cases.push_back(std::move(table));
    }
    {
        // The same gap between rows that do not line up: two columns, the left one first.
        Case columns{"columns whose rows do not line up", {}, {QRect(QPoint(10, 10), QPoint(100, 10 + 20 * 4 + 11)),
                                                                QRect(QPoint(136, 20), QPoint(400, 20 + 21 * 3 + 11))}};
        for (int k = 0; k < 5; ++k)
            columns.page.row(10, 100, 10 + 20 * k);
        for (int k = 0; k < 4; ++k)
            columns.page.row(136, 400, 20 + 21 * k);
        cases.push_back(std::move(columns));
    }
    {
        // A gap of more than eight line heights between running text parts columns even where their rows line up.
        Case notes{"two columns of notes", {}, {QRect(QPoint(10, 10), QPoint(230, 10 + 20 * 3 + 11)),
                                                QRect(QPoint(350, 10), QPoint(580, 10 + 20 * 3 + 11))}};
        for (int k = 0; k < 4; ++k) {
            notes.page.row(10, 230, 10 + 20 * k);
            notes.page.row(350, 580, 10 + 20 * k);
        }
        cases.push_back(std::move(notes));
        // The same gap beside a column of short items is a table's.
        Case items{"short items beside their values", {}, {QRect(QPoint(10, 10), QPoint(580, 10 + 20 * 3 + 11))}};
        for (int k = 0; k < 4; ++k) {
            items.page.row(10, 50, 10 + 20 * k);
            items.page.row(350, 580, 10 + 20 * k);
        }
        cases.push_back(std::move(items));
        // A sidebar of its own shade beside a page parts from it, its rows lined up or not.
        Case sidebar{"a sidebar beside a page", {}, {QRect(QPoint(10, 10), QPoint(80, 10 + 20 * 3 + 11)),
                                                     QRect(QPoint(136, 10), QPoint(400, 10 + 20 * 3 + 11))}};
        QPainter(&sidebar.page.grey).fillRect(QRect(0, 0, 100, 400), QColor(0xe8, 0xe8, 0xe8));
        for (int k = 0; k < 4; ++k) {
            sidebar.page.row(10, 80, 10 + 20 * k);
            sidebar.page.row(136, 400, 10 + 20 * k);
        }
        cases.push_back(std::move(sidebar));
    }
    {
        // A title across the top, a blank stretch, then two columns: the title, then each column.
        Case titled{"a title above two columns", {}, {QRect(QPoint(10, 10), QPoint(580, 21)),
                                                      QRect(QPoint(10, 60), QPoint(230, 60 + 20 * 2 + 11)),
                                                      QRect(QPoint(350, 60), QPoint(580, 60 + 20 * 2 + 11))}};
        titled.page.row(10, 580, 10);
        for (int k = 0; k < 3; ++k) {
            titled.page.row(10, 230, 60 + 20 * k);
            titled.page.row(350, 580, 60 + 20 * k);
        }
        cases.push_back(std::move(titled));
    }
    {
        // A window's edge between two columns of one table is no ink: the columns stay one table.
        Case ruled{"a ruled table", {}, {QRect(QPoint(10, 10), QPoint(400, 10 + 20 * 4 + 11))}};
        for (int k = 0; k < 5; ++k) {
            ruled.page.row(10, 100, 10 + 20 * k);
            ruled.page.row(136, 400, 10 + 20 * k);
        }
        QPainter(&ruled.page.grey).fillRect(QRect(118, 0, 1, 400), Qt::black);
        cases.push_back(std::move(ruled));
    }
    for (const Case& testCase : cases)
        EXPECT_EQ(TextBlockLayout::readingBlocks(testCase.page.laidOut, testCase.page.grey), testCase.blocks) << testCase.name;
}

TEST(TextBlockLayoutTest, aTallBlockIsReadInBandsThatMeetBetweenRows)
{
    std::vector<QRect> rows;
    for (int k = 0; k < 50; ++k)
        rows.emplace_back(QPoint(10, 10 + 20 * k), QPoint(300, 21 + 20 * k));
    const QRect block(QPoint(5, 5), QPoint(305, 1005));
    const std::vector<QRect> bands = TextBlockLayout::bands(block, rows, 24);
    // 50 rows in three bands of 16, 17 and 17 rows.
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].top(), block.top());
    EXPECT_EQ(bands[0].bottom(), (rows[15].bottom() + rows[16].top()) / 2);
    EXPECT_EQ(bands[1].top(), bands[0].bottom() + 1);
    EXPECT_EQ(bands[1].bottom(), (rows[32].bottom() + rows[33].top()) / 2);
    EXPECT_EQ(bands[2].top(), bands[1].bottom() + 1);
    EXPECT_EQ(bands[2].bottom(), block.bottom());
    for (const QRect& band : bands) {
        EXPECT_EQ(band.left(), block.left());
        EXPECT_EQ(band.right(), block.right());
    }
    EXPECT_EQ(TextBlockLayout::bands(block, rows, 50), std::vector<QRect>{block});
}

}  // namespace
