#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

// One line that an engine read: its text (no trailing line break), its box in image pixels (top-left origin)
// and the engine's confidence, 0...100.
struct RecognizedTextLine
{
    QString text;
    QRect box;
    float confidence = 0;
};

class TextRecognitionEngineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A text recognition engine for one language set, used only by the thread that made it.
class TextRecognitionEngine
{
public:
    virtual ~TextRecognitionEngine();

    // Gives the engine an 8-bit grey image; repeated calls with the same image (same cacheKey) cost nothing.
    virtual void setImage(const QImage& grayscale, int pixelsPerInch) = 0;
    // The text lines of the page layout, in reading order, without recognising them.
    virtual std::vector<QRect> layoutLines() = 0;
    // Recognises `rect` as one line of text; nothing when there is no text there.
    virtual std::optional<RecognizedTextLine> recognizeLine(const QRect& rect) = 0;
};
