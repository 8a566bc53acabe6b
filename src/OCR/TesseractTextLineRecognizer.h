#pragma once

#include "OCR/HighlighterTextLineRecognizing.h"

class TextRecognitionManager;

// The highlighter's text lines from the on-device text recognition (Chinese and English, fast level), run at low
// thread priority so it never competes with the GUI.
class TesseractTextLineRecognizer final : public HighlighterTextLineRecognizing
{
public:
    // `recognition` must outlive the recogniser and the work it started.
    explicit TesseractTextLineRecognizer(const TextRecognitionManager& recognition) : m_recognition(recognition) {}

    QFuture<QList<QRectF>> recognizeLineRects(const QImage& image) override;

private:
    const TextRecognitionManager& m_recognition;
};
