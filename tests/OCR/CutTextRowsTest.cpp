// Areas people select over a page of text rarely start and end between two rows: the rows at the area's top and
// bottom edge come cut. The whole rows in between come out in order, and a cut row never as a line of junk.

#include "OCR/TextRecognitionManager.h"
#include "Platform/PlatformBackend.h"

#include "support/TestPlatform.h"
#include "support/TextRecognitionFixtures.h"

#include <QCoroTask>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QStringList kPageRows{
    QStringLiteral("Vellumix keeps every capture in its history"), QStringLiteral("Open the editor to draw arrows and boxes"),
    QStringLiteral("Recordings are saved to the Desktop folder"), QStringLiteral("The quick brown fox jumps over the lazy dog"),
    QStringLiteral("Press the shortcut again to stop recording"),  QStringLiteral("Pinned images float above other windows"),
    QStringLiteral("Text recognition reads what the area shows"),  QStringLiteral("Settings are kept in a plain JSON file"),
};

struct PageTheme
{
    const char* name;
    QColor background;
    QColor ink;
};

struct RenderedPage
{
    QImage image;
    // The top and bottom of each row's ink, rows in order.
    QList<std::pair<int, int>> rows;
};

// kPageRows drawn one under another with the spacing a text view gives them; each row's ink extent is measured.
RenderedPage renderedPage(const QString& family, int pixelSize, const PageTheme& theme)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height() * 5 / 4;
    int width = 0;
    for (const QString& row : kPageRows)
        width = std::max(width, metrics.horizontalAdvance(row));
    RenderedPage page;
    page.image = QImage(width + 2 * pixelSize, lineHeight * int(kPageRows.size()) + 2 * pixelSize, QImage::Format_RGB32);
    page.image.fill(theme.background);
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(theme.ink);
    int baseline = pixelSize + metrics.ascent();
    for (const QString& row : kPageRows) {
        painter.drawText(pixelSize, baseline, row);
        const QRect ink = metrics.tightBoundingRect(row).translated(0, baseline);
        page.rows.append({ink.top(), ink.bottom()});
        baseline += lineHeight;
    }
    return page;
}

QString areaText(const QImage& image)
{
    return QCoro::waitFor(TextRecognitionManager(testPlatform().textRecognition(), testPools()).extractFullText(image));
}

// The row of kPageRows that `line` reads, a few characters off at most; -1 for none.
int pageRowRead(const QString& line)
{
    return TextRecognitionFixtures::rowRead(kPageRows, line);
}

// Areas over the page in several fonts and sizes, light and dark: every row wholly inside comes out, in order, and
// nothing else but a cut row read right. An area whose edges cut the first and the sixth row at a third, half or
// two thirds of their letters' height; and areas drawn tightly around whole rows, several or one, which read as
// they did before any row was left out.
TEST(CutTextRowsTest, wholeRowsComeOutInOrderAndCutRowsNotAsJunk)
{
    const PageTheme themes[] = {{"light", Qt::white, Qt::black}, {"dark", QColor(0x1e, 0x1e, 0x1e), QColor(0xdc, 0xdc, 0xdc)}};
    const struct
    {
        const char* family;
        int pixelSize;
    } fonts[] = {{"DejaVu Sans", 13}, {"DejaVu Serif", 16}, {"DejaVu Sans Mono", 14}, {"Nimbus Sans", 22}};
    // The area runs from `topCut` of the way down row `topRow` to `bottomCut` of the way down row `bottomRow`.
    const struct
    {
        const char* name;
        int topRow;
        double topCut;
        int bottomRow;
        double bottomCut;
    } areas[] = {
        {"cut at a third", 0, 0.3, 5, 0.3},        {"cut in half", 0, 0.5, 5, 0.5},
        {"cut at two thirds", 0, 0.7, 5, 0.7},     {"tight around four rows", 1, 0.0, 4, 1.0},
        {"tight around one row", 2, 0.0, 2, 1.0},
    };
    for (const auto& font : fonts) {
        for (const PageTheme& theme : themes) {
            const RenderedPage page = renderedPage(QString::fromLatin1(font.family), font.pixelSize, theme);
            for (const auto& area : areas) {
                const auto within = [&](int row, double cut) {
                    return page.rows[row].first + int(cut * (page.rows[row].second - page.rows[row].first + 1));
                };
                const int top = within(area.topRow, area.topCut);
                const int bottom = within(area.bottomRow, area.bottomCut);
                const QString text = areaText(page.image.copy(0, top, page.image.width(), bottom - top));
                const std::string where = std::string(font.family) + " " + std::to_string(font.pixelSize) + "px, "
                                          + theme.name + ", " + area.name + ", read:\n" + text.toStdString();
                int previous = -1;
                QList<int> read;
                for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    const int row = pageRowRead(line);
                    EXPECT_GT(row, previous) << "\"" << line.toStdString() << "\" out of order or junk; " << where;
                    previous = std::max(previous, row);
                    read << row;
                }
                const int firstWhole = area.topCut > 0 ? area.topRow + 1 : area.topRow;
                const int lastWhole = area.bottomCut < 1 ? area.bottomRow - 1 : area.bottomRow;
                for (int row = firstWhole; row <= lastWhole; ++row)
                    EXPECT_TRUE(read.contains(row)) << kPageRows[row].toStdString() << " is missing; " << where;
            }
        }
    }
}

}  // namespace
