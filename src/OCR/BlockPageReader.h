#pragma once

#include "Platform/TextRecognitionEngine.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QThreadPool;
class TextRecognitionEngines;

// Reads a page in one language set as a person reads a screen: row by row, a column at a time.
//
// The engine lays the page out first, without reading it; its lines are cut into blocks (TextBlockLayout) and each
// block is read as rows that run across its whole width, so a log's dates, a listing's columns and a man page's
// options stay on their rows. Text lower than the engine reads well (a terminal's bitmap font, a panel's 8 px
// labels) is enlarged first. Tall blocks are read in bands of rows, shared out between the pool's threads.
//
// Blocking; call it on a thread of `pool`. Every reading it starts has ended when it returns.
class BlockPageReader
{
public:
    // `engines` and `pool` outlive the reader.
    BlockPageReader(TextRecognitionEngines& engines, QThreadPool& pool)
        : m_engines(engines)
        , m_pool(pool)
    {
    }

    // Text whose lines (as laid out, with their letters' tails) are lower than this is read at twice its size, and
    // lower than tinyLineHeight, or drawn without smoothing (a bitmap font), at three times: the engine garbles or
    // drops the letters of small text (xterm's bitmap font, 9 px labels), and reads a terminal's usual 13 px text
    // best as it is.
    static constexpr int smallLineHeight = 14;
    static constexpr int tinyLineHeight = 10;
    // An image is enlarged as it is while it stays within this many pixels, and in grey (a quarter of the bytes)
    // while it stays within four times as many: a tall page stitched from screens is enlarged too.
    static constexpr qint64 largestEnlargedArea = 4096LL * 4096LL;
    static constexpr qint64 largestEnlargedGreyArea = 4 * largestEnlargedArea;
    // A block of more rows than this is read in bands of about this many, side by side.
    static constexpr int rowsPerBand = 24;

    // `image` is RGBA8888 or Grayscale8, light (a dark page inverted), and no larger than an engine can lay out.
    // Lines in page pixels, in reading order. `progress`, when given, is told the share of the page read so far
    // (0...1), on the threads that read. Throws TextRecognitionEngineError when the engine cannot run.
    std::vector<RecognizedTextLine> read(const QImage& image, int pixelsPerInch, const QString& languages,
                                         const std::function<void(double)>& progress = {}) const;

    // How many times `image` is enlarged before it is read, given the height of its text's lines and whether they
    // are drawn without smoothing.
    static int enlargement(int lineHeight, bool hardEdged, const QSize& image);

    // The top of a block's first band `band` in `grey` (Grayscale8): room above its row of `margin`, and of half as
    // much again where the rows there are blank ground, short of the picture's top row. With less, the engine takes
    // a dash at the start of the row (a manual page's option) for a tilde or a quote; over the top of a button's
    // frame it loses the button's word.
    static int bandTop(const QImage& grey, const QRect& band, int margin);

private:
    TextRecognitionEngines& m_engines;
    QThreadPool& m_pool;
};
