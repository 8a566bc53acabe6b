// Text drawn without smoothing (a bitmap font) against text whose edges take the greys between ink and ground.
#include "OCR/HardEdgedText.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A page that records where each line was drawn, because `isHardEdged` takes the line boxes along
// with the picture. Each call to `draw` adds one box.
struct DrawnLines
{
    QImage image{QSize(360, 120), QImage::Format_RGB32};
    std::vector<QRect> lines;

    explicit DrawnLines(QColor ground) { image.fill(ground); }

    // A line of `text` at row `top`, in `ink`, smoothed or not.
    void draw(const QString& text, int top, QColor ink, bool smoothed, int pixelSize = 11)
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(pixelSize);
        // One outline font serves both kinds of text: with antialiasing off its pixels are either
        // ink or ground, as in a bitmap font.
        font.setStyleStrategy(smoothed ? QFont::PreferAntialias : QFont::NoAntialias);
        font.setHintingPreference(QFont::PreferFullHinting);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(ink);
        const QRect box(4, top, image.width() - 8, pixelSize + 4);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        // Measured with the same box and alignment as the drawing, so the recorded box lies where
        // the text is, without the unused width to its right.
        lines.push_back(painter.boundingRect(box, Qt::AlignLeft | Qt::AlignVCenter, text));
    }

    bool hardEdged() const { return HardEdgedText::isHardEdged(image.convertToFormat(QImage::Format_Grayscale8), lines); }
};

}  // namespace

// The first and third cases draw the same four lines in the same ink and differ in smoothing
// alone, so nothing else can explain their opposite answers.
TEST(HardEdgedTextTest, TellsBitmapTextFromSmoothedText)
{
    const QString log = QStringLiteral("May 17 06:25:01 web-01 CRON[2000]: (root)");
    const struct
    {
        const char* shown;
        QColor ground;
        std::function<void(DrawnLines&)> draw;
        bool hardEdged;
    } cases[] = {
        {"a bitmap font, black on white", Qt::white,
         [&](DrawnLines& page) {
             for (int row = 0; row < 4; ++row)
                 page.draw(log, 4 + 16 * row, Qt::black, false);
         },
         true},
        {"a terminal's colours on black, each ink a grey of its own", Qt::black,
         [&](DrawnLines& page) {
             // Three inks put several greys on one page although no edge is smoothed; greys
             // counted over the whole page would look like smoothing.
             page.draw(log, 4, QColor(0x20, 0xc0, 0x20), false);
             page.draw(log, 20, QColor(0xe0, 0x40, 0x40), false);
             page.draw(log, 36, Qt::white, false);
         },
         true},
        {"a smoothed font", Qt::white,
         [&](DrawnLines& page) {
             for (int row = 0; row < 4; ++row)
                 page.draw(log, 4 + 16 * row, Qt::black, true);
         },
         false},
        {"a bitmap font under a window's smoothed title", Qt::white,
         [&](DrawnLines& page) {
             // One smoothed line against four hard-edged ones must not change the answer. The
             // title's box is 17 pixels high from row 4, so it ends before the first log line at
             // row 22.
             page.draw(QStringLiteral("corpus-terminal-0"), 4, Qt::black, true, 13);
             for (int row = 1; row < 5; ++row)
                 page.draw(log, 4 + 18 * row, Qt::black, false);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case starts on a fresh page, with no lines recorded from the one before.
        DrawnLines page(c.ground);
        c.draw(page);
        EXPECT_EQ(page.hardEdged(), c.hardEdged);
    }
}
