#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// One word of a line as an engine read it: its box in image pixels (top-left origin), confidence, 0...100, and the
// boxes of the characters as the engine cut them, left to right (none when the engine does not tell).
struct RecognizedTextWord
{
    QString text;
    QRect box;
    float confidence = 0;
    std::vector<QRect> glyphs;
};

// One line that an engine read: its text (no trailing line break), its box in image pixels (top-left origin),
// the engine's confidence, 0...100, the confidence of its least certain word, and its words left to right.
struct RecognizedTextLine
{
    QString text;
    QRect box;
    float confidence = 0;
    float lowestWordConfidence = 0;
    std::vector<RecognizedTextWord> words;
};

// The text of `line`'s words, a space between each two: its text once its words were mended.
inline QString wordsText(const RecognizedTextLine& line)
{
    QStringList words;
    for (const RecognizedTextWord& word : line.words)
        words << word.text;
    return words.join(QLatin1Char(' '));
}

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
    // The resolution of an image whose pixels per inch are not known: the engine estimates it from its text.
    static constexpr int unknownResolution = 0;

    // Gives the engine an 8-bit grey (Grayscale8) or RGBA (RGBA8888) image no larger than largestSide on either
    // side, and its pixels per inch (or unknownResolution); repeated calls with the same image (same cacheKey) cost
    // nothing.
    virtual void setImage(const QImage& image, int pixelsPerInch) = 0;
    // Lays out and recognises the whole image in one page pass and returns its text lines in the layout's
    // reading order (columns left to right, top to bottom within each); lines without text are left out.
    // `cancelled`, when given, is asked now and then while the lines are recognised: once it returns true the
    // pass stops and returns no lines.
    virtual std::vector<RecognizedTextLine> recognizePage(const std::function<bool()>& cancelled) = 0;
    // Lays out the whole image as a page pass would, without reading it: the boxes of its text lines in image pixels,
    // in no particular order. Where the layout takes a row apart into columns, each column's part is a line of its own.
    virtual std::vector<QRect> layOutLines() = 0;
    // Reads the part of the image in `box` as a single line of text; a line without words when there is none.
    virtual RecognizedTextLine recognizeLine(const QRect& box) = 0;
    // Reads the part of the image in `box` as one block of evenly set text, without looking for columns: each line
    // runs across the whole box, so the cells of a table's row come out as one line. Lines top to bottom.
    virtual std::vector<RecognizedTextLine> recognizeBlock(const QRect& box) = 0;
    // Reads the text scattered in `box` (labels in buttons, words in frames) wherever it lies, as many short lines.
    virtual std::vector<RecognizedTextLine> recognizeScattered(const QRect& box) = 0;
};
