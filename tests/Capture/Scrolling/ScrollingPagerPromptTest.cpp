// A pager's prompt inside a small capture area: its row at the area's bottom changes in place while the lines above
// it scroll (the file's name gives way to ":", a line number counts on). It is no part of the scrolled content, so it
// never stops the capture, and the picture holds every line once with the prompt only at its end.
#include "Capture/Scrolling/ScrollingStitchWorker.h"

#include "support/ScrollingPageFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace ScrollingPageFixtures;

// As an xterm of 36 columns shows `less` in an area of 300 x 200: fourteen rows of text, the prompt, xterm's border,
// and the desktop right of the window.
constexpr int promptCellHeight = 13;
constexpr int promptAreaWidth = 300;
constexpr int promptAreaHeight = 200;
constexpr int promptTerminalWidth = 36 * 6;
constexpr int promptTextRows = 14 * promptCellHeight;
constexpr int promptLinesAClick = 5;
constexpr qint64 promptMinimumRows = 12;

QStringList manualLines(int count)
{
    static const char* const words[] = {"Follow", "symbolic", "links.", "When", "find", "examines", "or", "prints",
                                        "information", "about", "files,", "the", "used", "shall", "be", "taken",
                                        "from", "properties", "of", "file", "to", "which", "link", "points,"};
    QStringList lines;
    for (int k = 0; k < count; ++k) {
        if (k % 4 == 3) {
            lines << QString();
            continue;
        }
        QString line = k % 9 == 0 ? QStringLiteral("  -%1").arg(QChar(u'A' + k % 26)) : QStringLiteral("       ");
        for (int w = 0; line.size() < 30; ++w)
            line += QLatin1Char(' ') + QLatin1String(words[(k * 7 + w * 5) % 24]);
        lines << line.left(36);
    }
    return lines;
}

QImage pagerFrame(const QImage& page, int offset, const QString& prompt)
{
    QImage frame(promptAreaWidth, promptAreaHeight, QImage::Format_RGB32);
    frame.fill(qRgb(0x3c, 0x4a, 0x5e));
    QPainter painter(&frame);
    painter.drawImage(0, 0, page, 0, offset, promptTerminalWidth, promptTextRows);
    painter.fillRect(0, promptTextRows, promptTerminalWidth, promptAreaHeight - 5 - promptTextRows, Qt::white);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(promptCellHeight - 3);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    const QRect promptRow(0, promptTextRows, int(prompt.size()) * 6, promptCellHeight);
    painter.fillRect(promptRow, Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(promptRow, Qt::AlignLeft | Qt::AlignVCenter, prompt);
    painter.end();
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            row[x] &= 0x00ffffffu;
    }
    return frame;
}

}  // namespace

TEST(ScrollingPagerPromptTest, APromptThatChangesInPlaceIsNoPartOfTheScrolledLines)
{
    const QImage page = terminalLinesPage(promptTerminalWidth, manualLines(200), promptCellHeight);
    const struct
    {
        const char* name;
        std::function<QString(int line)> prompt;
    } cases[] = {
        {"the file's name, then a colon",
         [](int line) { return line == 1 ? QStringLiteral("longer-directory/git-log-stat.txt") : QStringLiteral(":"); }},
        {"a manual page's line number",
         [](int line) { return QStringLiteral(" Manual page find(1) line %1 (press h for help or q to quit)").arg(line); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int steps = 12;
        constexpr int step = promptLinesAClick * promptCellHeight;
        const QImage first = pagerFrame(page, 0, c.prompt(1));
        const auto worker = ScrollingStitchWorker::create(ScrollingFrameRaster(first), promptMinimumRows);
        QImage last = first;
        for (int k = 1; k <= steps; ++k) {
            last = pagerFrame(page, k * step, c.prompt(1 + k * promptLinesAClick));
            const auto result = worker->processRaster(ScrollingFrameRaster(last), promptMinimumRows, std::nullopt,
                                                      std::chrono::steady_clock::now());
            EXPECT_EQ(result.appendedRows, step) << "step " << k;
        }
        worker->settleOnFinalFrame(ScrollingFrameRaster(last));
        // The lines scrolled past, then what the area shows at the end: the last lines and the prompt below them.
        QImage expected(promptAreaWidth, steps * step + promptAreaHeight, QImage::Format_RGB32);
        QPainter painter(&expected);
        for (int k = 0; k < steps; ++k)
            painter.drawImage(0, k * step, pagerFrame(page, k * step, c.prompt(1)), 0, 0, promptAreaWidth, step);
        painter.drawImage(0, steps * step, last);
        painter.end();
        QString difference;
        EXPECT_TRUE(sameBytes(worker->stitcher().render(1.0), expectedStitch(expected, expected.height()), &difference))
            << difference.toStdString();
    }
}

// The view stops and only the prompt changes (":" becomes "(END)"), as does a row the view was still drawing when
// the last step was joined: the picture ends with the rows the area shows now.
TEST(ScrollingPagerPromptTest, ThePictureEndsWithThePromptShownOnceTheViewStopped)
{
    const QImage page = terminalLinesPage(promptTerminalWidth, manualLines(200), promptCellHeight);
    constexpr int steps = 4;
    constexpr int step = promptLinesAClick * promptCellHeight;
    const QImage first = pagerFrame(page, 0, QStringLiteral(":"));
    const auto worker = ScrollingStitchWorker::create(ScrollingFrameRaster(first), promptMinimumRows);
    for (int k = 1; k <= steps; ++k) {
        const auto result = worker->processRaster(ScrollingFrameRaster(pagerFrame(page, k * step, QStringLiteral(":"))),
                                                  promptMinimumRows, std::nullopt, std::chrono::steady_clock::now());
        ASSERT_EQ(result.appendedRows, step) << "step " << k;
    }
    const QImage atTheEnd = pagerFrame(page, steps * step, QStringLiteral("(END)"));
    EXPECT_TRUE(worker->settleOnFinalFrame(ScrollingFrameRaster(atTheEnd)));
    const QImage picture = worker->stitcher().render(1.0);
    ASSERT_EQ(picture.height(), steps * step + promptAreaHeight);
    QString difference;
    EXPECT_TRUE(sameBytes(picture.copy(0, steps * step, promptAreaWidth, promptAreaHeight),
                          expectedStitch(atTheEnd, promptAreaHeight), &difference))
        << difference.toStdString();
}
