#pragma once

#include "Annotation/Tools/HighlighterTextLineRecognizing.h"

// The highlighter's text lines from the on-device text recognition (Chinese and English, fast level), run at low
// thread priority so it never competes with the GUI.
class TesseractTextLineRecognizer final : public HighlighterTextLineRecognizing
{
public:
    QFuture<QList<Rect>> recognizeLineRects(const QImage& image) override;
};
