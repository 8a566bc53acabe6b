#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>
#include <QString>

// A line of text drawn a character at a time, as a terminal draws its cells, and read as an engine reports it.
namespace TerminalCells {

struct Drawing
{
    QString family = QStringLiteral("DejaVu Sans Mono");
    int pixelSize = 16;
    bool underlined = false;
};

// Draws `drawn` black on `page` (Grayscale8, light) from `origin` (the left end of the line's top), each character at
// its advance, and returns the line as the engine read it: `read`, which holds as many characters as `drawn` and a
// `|` wherever the engine parted a word without a blank; a character the engine left out is `leftOut` there. Each glyph is boxed from its advance and the font's capital
// height to the baseline.
inline constexpr QChar leftOut = QChar(0x00ac);  // ¬

RecognizedTextLine drawAndRead(QImage& page, QPoint origin, const QString& drawn, const QString& read,
                               const Drawing& drawing = {});

}  // namespace TerminalCells
