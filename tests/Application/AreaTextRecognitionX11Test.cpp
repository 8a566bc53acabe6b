// Text recognition of an area a person drags out over a page of text (the capture-text link, then the toolbar's
// OCR button): the area's edges cut the rows at its top and bottom, and the whole rows between them come out in
// order, with no junk line.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/TextRecognitionFixtures.h"
#include "support/X11PatternWindow.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include <gtest/gtest.h>

namespace AreaTextRecognitionX11 {

const QStringList kPageRows{
    QStringLiteral("Vellumix keeps every capture in its history"), QStringLiteral("Open the editor to draw arrows and boxes"),
    QStringLiteral("Recordings are saved to the Desktop folder"), QStringLiteral("The quick brown fox jumps over the lazy dog"),
    QStringLiteral("Press the shortcut again to stop recording"),  QStringLiteral("Pinned images float above other windows"),
    QStringLiteral("Text recognition reads what the area shows"),  QStringLiteral("Settings are kept in a plain JSON file"),
};

// The page's place on the screen, below the tray host.
const QRect pageArea(100, 100, 900, 500);
constexpr int rowPitch = 36;
constexpr int firstBaseline = 60;

QImage textPage()
{
    QImage page(pageArea.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int row = 0; row < kPageRows.size(); ++row)
        painter.drawText(30, firstBaseline + row * rowPitch, kPageRows[row]);
    return page;
}

// The row of kPageRows that `line` reads, a few characters off at most; -1 for none.
int pageRowRead(const QString& line)
{
    return TextRecognitionFixtures::rowRead(kPageRows, line);
}

TEST(AreaTextRecognitionX11Test, AnAreaThatCutsRowsGivesTheWholeRowsInOrder)
{
    X11PatternWindow::Options options;
    options.geometry = pageArea;
    options.overrideRedirect = true;
    X11PatternWindow page(options, textPage());
    ASSERT_TRUE(page.waitUntilShown());
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    AppProcess launcher(app.home());
    // Without an area the link opens the all-in-one overlay, whose OCR button recognises the text of the area drawn.
    ASSERT_TRUE(launcher.launch({QStringLiteral("vellumix://capture-text")}) && launcher.waitForExit());
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the input\n" << app.log().toStdString();

    // From the middle of the first row's letters to the middle of the sixth row's: rows two to five are whole.
    const QFontMetrics metrics([] {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(22);
        return font;
    }());
    const int halfLetter = metrics.xHeight() / 2;
    const QPoint from = pageArea.topLeft() + QPoint(10, firstBaseline - halfLetter);
    const QPoint to = pageArea.topLeft() + QPoint(pageArea.width() - 10, firstBaseline + 5 * rowPitch - halfLetter);
    ASSERT_TRUE(Desktop::drag(from, to));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("OCR")); }))
        << "the toolbar's OCR button takes the area";

    const QString title = QStringLiteral("OCR Result");
    ASSERT_TRUE(app.waitForWindowTitled(title, 60000)) << app.log().toStdString();
    // The recognised text is the part of the window that holds a row of the page; its lines are the text's lines.
    QStringList lines;
    Desktop::waitUntil([&] {
        lines.clear();
        for (const QString& text : AccessibleWindows::texts(app.pid(), title)) {
            const QStringList split = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (std::any_of(split.begin(), split.end(), [](const QString& line) { return pageRowRead(line) >= 0; }))
                lines = split;
        }
        return !lines.isEmpty();
    }, 60000);
    QList<int> rows;
    for (const QString& line : lines)
        rows << pageRowRead(line);
    EXPECT_EQ(rows, QList<int>({1, 2, 3, 4})) << "read:\n" << lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace AreaTextRecognitionX11
