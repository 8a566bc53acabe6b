/*
 * Paints text one cell at a time and builds, in the same pass, the reading a recognition engine
 * would give for it, so the boxes come from the drawing itself.
 */
#include "support/TerminalCells.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace TerminalCells {

RecognizedTextLine drawAndRead(QImage& page, QPoint origin, const QString& drawn, const QString& read, const Drawing& drawing)
{
    QFont font(drawing.family);
    font.setPixelSize(drawing.pixelSize);
    const QFontMetrics metrics(font);
    QPainter painter(&page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int baseline = origin.y() + metrics.ascent();
    RecognizedTextLine line;
    RecognizedTextWord word;
    const auto endWord = [&] {
        if (!word.text.isEmpty()) {
            line.words.push_back(word);
            line.box |= word.box;
        }
        word = {};
    };
    int x = origin.x();
    qsizetype next = 0;
    for (const QChar c : read) {
        if (c == QLatin1Char('|')) {
            endWord();
            continue;
        }
        // `next` stands still on `|` and moves on for the rest of `read`. Drawn "abc" with read
        // "a|bc" gives the words "a" and "bc"; a `read` longer than that runs at() past the end.
        const QChar shown = drawn.at(next++);
        const int advance = metrics.horizontalAdvance(shown);
        painter.drawText(QPoint(x, baseline), QString(shown));
        if (drawing.underlined)
            painter.drawLine(x, baseline + 2, x + advance - 1, baseline + 2);
        if (c == leftOut) {
            // Drawn, and not read: the word goes on.
        } else if (c == QLatin1Char(' ')) {
            endWord();
        } else {
            word.text += c;
            // QRect's corners are inclusive: a cell 10 wide at x 20 is boxed from 20 to 29, and
            // the next starts at 30.
            word.glyphs.emplace_back(QPoint(x, baseline - metrics.capHeight()), QPoint(x + advance - 1, baseline));
            word.box |= word.glyphs.back();
            word.confidence = 90;
        }
        x += advance;
    }
    endWord();
    line.text = wordsText(line);
    line.confidence = 90;
    line.lowestWordConfidence = 90;
    return line;
}

}  // namespace TerminalCells
