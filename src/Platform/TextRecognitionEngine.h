#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <stdexcept>
#include <vector>

// One line that an engine read: its text (no trailing line break), its box in image pixels (top-left origin),
// the engine's confidence, 0...100, and the confidence of its least certain word.
struct RecognizedTextLine
{
    QString text;
    QRect box;
    float confidence = 0;
    float lowestWordConfidence = 0;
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

    // The largest width or height an engine can lay out: page boxes hold 16-bit coordinates.
    static constexpr int largestSide = 32767;

    // Gives the engine an 8-bit grey (Grayscale8) or RGBA (RGBA8888) image no larger than largestSide on either
    // side; repeated calls with the same image (same cacheKey) cost nothing.
    virtual void setImage(const QImage& image, int pixelsPerInch) = 0;
    // Lays out and recognises the whole image in one page pass and returns its text lines in the layout's
    // reading order (columns left to right, top to bottom within each); lines without text are left out.
    virtual std::vector<RecognizedTextLine> recognizePage() = 0;
};
