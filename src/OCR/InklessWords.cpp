/*
 * Removes the words whose boxes show no ink against their line's ground, then rebuilds the line's
 * text and lowest confidence from the words that stay.
 */
#include "OCR/InklessWords.h"

#include "OCR/LineInk.h"

#include <algorithm>

namespace InklessWords {

namespace {

bool holdsInk(const QImage& grey, const QRect& area, int ground)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            // On a ground of 240, a pixel of 208 is ink and one of 209 is not.
            if (row[x] + faintestInk <= ground)
                return true;
        }
    }
    return false;
}

}  // namespace

void drop(std::vector<RecognizedTextLine>& lines, const QImage& grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    for (RecognizedTextLine& line : lines) {
        const std::optional<int> ground = LineInk::ground(grey, line.box);
        if (!ground || line.words.empty())
            continue;
        const auto inkless = [&](const RecognizedTextWord& word) {
            // Clipping to the line keeps ink of the row below from counting for the word. A word
            // with nothing left after clipping stays, as there are no pixels to judge it by.
            const QRect area = word.box & line.box & grey.rect();
            return !area.isEmpty() && !holdsInk(grey, area, *ground);
        };
        if (std::erase_if(line.words, inkless) == 0)
            continue;
        line.text = wordsText(line);
        line.lowestWordConfidence = 100.0f;
        for (const RecognizedTextWord& word : line.words)
            line.lowestWordConfidence = std::min(line.lowestWordConfidence, word.confidence);
    }
    std::erase_if(lines, [](const RecognizedTextLine& line) { return line.words.empty() && line.text.isEmpty(); });
}

}  // namespace InklessWords
