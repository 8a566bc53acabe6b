#include "OCR/BlockPageReader.h"

#include "OCR/BitmapPeriods.h"
#include "OCR/BlankCellSpaces.h"
#include "OCR/DarkGroundInversion.h"
#include "OCR/HardEdgedText.h"
#include "OCR/InklessWords.h"
#include "OCR/LookalikeCharacters.h"
#include "OCR/LineInk.h"
#include "OCR/OverrunLineBoxes.h"
#include "OCR/RepeatedLetters.h"
#include "OCR/SoftEnlargement.h"
#include "OCR/TextBlockLayout.h"
#include "OCR/UnderscoreRecovery.h"
#include "Platform/TextRecognitionEngines.h"
#include "Utilities/PoolThreadName.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// A reading with fewer characters than this, of an image up to largestRereadArea pixels, is tried again at
// screenResolution pixels per inch.
constexpr qsizetype fewCharacters = 16;
constexpr qint64 largestRereadArea = 1024LL * 1024LL;
constexpr int screenResolution = 96;

qsizetype characterCount(const std::vector<RecognizedTextLine>& lines)
{
    qsizetype count = 0;
    for (const RecognizedTextLine& line : lines) {
        for (const RecognizedTextWord& word : line.words)
            count += word.text.size();
    }
    return count;
}

// Letters and digits only: a frame read as "|" is no text.
qsizetype letterCount(const RecognizedTextLine& line)
{
    return std::count_if(line.text.begin(), line.text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

qsizetype letterCount(const std::vector<RecognizedTextLine>& lines)
{
    qsizetype count = 0;
    for (const RecognizedTextLine& line : lines)
        count += letterCount(line);
    return count;
}

// The page as one page pass reads it: for a page whose layout finds no lines, which a block reading would not read
// better. Estimated from a few words, the resolution can be far off (a tooltip's "Pin" at twice its size reads as
// nothing): a small image that gives little text is read again at a screen's usual resolution, and the reading with
// more text is kept.
std::vector<RecognizedTextLine> readAsOnePage(TextRecognitionEngine& engine, const QImage& image, int pixelsPerInch)
{
    engine.setImage(image, pixelsPerInch);
    std::vector<RecognizedTextLine> lines = engine.recognizePage({});
    if (pixelsPerInch == TextRecognitionEngine::unknownResolution && characterCount(lines) < fewCharacters
        && qint64(image.width()) * image.height() <= largestRereadArea) {
        engine.setImage(image, screenResolution);
        std::vector<RecognizedTextLine> atScreenResolution = engine.recognizePage({});
        if (characterCount(atScreenResolution) > characterCount(lines))
            lines = std::move(atScreenResolution);
    }
    return lines;
}

// Room around a block when it is read: the block reading needs the glyphs' edges and some background. Blocks are
// parted by blank stretches at least most of a line high, so this stays clear of their neighbours.
int blockMargin(int lineHeight)
{
    return std::clamp(lineHeight / 3, 2, 12);
}

QRect shrunk(const QRect& box, int factor)
{
    return QRect(QPoint(box.left() / factor, box.top() / factor), QPoint(box.right() / factor, box.bottom() / factor));
}

// Boxes of the enlarged page in the image's own pixels.
void shrinkInPlace(std::vector<RecognizedTextLine>& lines, int factor)
{
    if (factor == 1)
        return;
    for (RecognizedTextLine& line : lines) {
        line.box = shrunk(line.box, factor);
        for (RecognizedTextWord& word : line.words) {
            word.box = shrunk(word.box, factor);
            for (QRect& glyph : word.glyphs)
                glyph = shrunk(glyph, factor);
        }
    }
}

// A small image of a few words, read in page passes as it is and at twice its size: estimated from a few words, the
// engine's sense of their size is often far off. The reading with the most letters is kept, the first of equals.
std::vector<RecognizedTextLine> readFewWords(TextRecognitionEngine& engine, const QImage& image, int pixelsPerInch)
{
    std::vector<RecognizedTextLine> best = readAsOnePage(engine, image, pixelsPerInch);
    const QImage twice = SoftEnlargement::enlarged(image, 2);
    std::vector<RecognizedTextLine> enlarged = readAsOnePage(engine, twice, pixelsPerInch);
    shrinkInPlace(enlarged, 2);
    if (letterCount(enlarged) > letterCount(best))
        best = std::move(enlarged);
    return best;
}

// Whether `wider` holds every word of `line` and more letters besides: a reading across the row that found a button's
// word the block reading left out, beside the ones it read.
bool findsMore(const RecognizedTextLine& wider, const RecognizedTextLine& line)
{
    const QStringList words = wider.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return letterCount(wider) > letterCount(line)
           && std::all_of(line.words.begin(), line.words.end(), [&](const RecognizedTextWord& word) { return words.contains(word.text); });
}

// `area` of `grey` (the page in Grayscale8) read as one block, its rows joined into one line, in the page's pixels;
// none when it holds no text.
std::optional<RecognizedTextLine> readAlone(TextRecognitionEngine& engine, const QImage& grey, const QRect& area, bool turned)
{
    QImage alone = grey.copy(area);
    if (turned)
        alone.invertPixels();
    engine.setImage(alone, TextRecognitionEngine::unknownResolution);
    std::vector<RecognizedTextLine> again = engine.recognizeBlock(alone.rect());
    if (again.empty())
        return std::nullopt;
    RecognizedTextLine joined = std::move(again.front());
    for (std::size_t k = 1; k < again.size(); ++k) {
        joined.text += QLatin1Char(' ') + again[k].text;
        joined.confidence = std::min(joined.confidence, again[k].confidence);
        joined.words.insert(joined.words.end(), again[k].words.begin(), again[k].words.end());
    }
    joined.box = QRect();
    for (RecognizedTextWord& word : joined.words) {
        word.box.translate(area.topLeft());
        for (QRect& glyph : word.glyphs)
            glyph.translate(area.topLeft());
        joined.box |= word.box;
    }
    return joined;
}

// A row the block reading doubts (a dialog's buttons in their frames, a title on its own ground) is read again on
// its own, as it is and with its greys turned over (light text on a mid-grey ground), and the surest of the readings
// is kept. Then it is read across its `band` too, where the block reading may have left out a whole button: that
// reading is kept when it finds the same words and more, as surely as a row that is not in doubt.
void rereadDoubtfulRows(TextRecognitionEngine& engine, const QImage& grey, const QRect& band,
                        std::vector<RecognizedTextLine>& lines)
{
    constexpr float doubtful = 40;
    for (RecognizedTextLine& line : lines) {
        if (line.confidence >= doubtful || line.box.isEmpty())
            continue;
        const int margin = blockMargin(line.box.height());
        const QRect own = line.box.adjusted(-margin, -margin, margin, margin) & grey.rect();
        const QRect originalBox = line.box;
        for (const bool turned : {false, true}) {
            std::optional<RecognizedTextLine> again = readAlone(engine, grey, own, turned);
            if (again && again->confidence > line.confidence) {
                line = std::move(*again);
                line.box |= originalBox;
            }
        }
        const QRect across = QRect(band.left(), own.top(), band.width(), own.height()) & grey.rect();
        if (across == own)
            continue;
        for (const bool turned : {false, true}) {
            std::optional<RecognizedTextLine> wider = readAlone(engine, grey, across, turned);
            if (wider && wider->confidence >= doubtful && findsMore(*wider, line)) {
                line = std::move(*wider);
                line.box |= originalBox;
            }
        }
    }
}

// `lines` and those of `more` that overlap none of them by half the lower one's area.
std::vector<QRect> withoutRepeats(std::vector<QRect> lines, const std::vector<QRect>& more)
{
    const std::size_t first = lines.size();
    for (const QRect& line : more) {
        const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
        const bool repeat = std::any_of(lines.begin(), lines.begin() + std::ptrdiff_t(first), [&](const QRect& other) {
            return 2 * area(line & other) >= std::min(area(line), area(other));
        });
        if (!repeat)
            lines.push_back(line);
    }
    return lines;
}

// The lines of `page` as the engine lays them out. Its layout takes time growing much faster than the page's height
// (a page 5300 pixels high, stitched from a terminal's screens, took 45 s to lay out, in bands 1024 high 9 s): a
// page taller than a screen is laid out in bands that overlap by more than any line's height, each keeping the lines
// whose middle lies in its own part of the page. (Lower bands would cut a screenshot's columns short: the layout
// finds columns from the rows it sees.)
std::vector<QRect> layOutInBands(TextRecognitionEngine& engine, const QImage& page, int pixelsPerInch)
{
    constexpr int bandHeight = 1024;
    constexpr int overlap = 128;
    if (page.height() <= bandHeight + 2 * overlap) {
        engine.setImage(page, pixelsPerInch);
        return engine.layOutLines();
    }
    std::vector<QRect> lines;
    for (int top = 0; top < page.height(); top += bandHeight) {
        const int bandTop = std::max(0, top - overlap);
        const int bandBottom = std::min(page.height(), top + bandHeight + overlap);
        // A view of the band's rows: the engine copies what it reads.
        const QImage band(page.constScanLine(bandTop), page.width(), bandBottom - bandTop, page.bytesPerLine(), page.format());
        engine.setImage(band, pixelsPerInch);
        for (QRect line : engine.layOutLines()) {
            line.translate(0, bandTop);
            if (const int middle = line.center().y(); middle >= top && middle < top + bandHeight)
                lines.push_back(line);
        }
    }
    return lines;
}

// The boxes of one page read side by side: whichever thread is free takes the next box. The caller's thread reads
// too, so the reading never waits for a pool thread that is busy elsewhere.
struct SharedBlockReading
{
    SharedBlockReading(TextRecognitionEngines& from, QString languageSet, QImage image, std::vector<QRect> blocks,
                       std::function<void(double)> onProgress)
        : engines(from)
        , languages(std::move(languageSet))
        , page(std::move(image))
        , boxes(std::move(blocks))

        , rows(boxes.size())
        , progress(std::move(onProgress))
    {
    }

    TextRecognitionEngines& engines;
    const QString languages;
    const QImage page;
    const std::vector<QRect> boxes;
    std::vector<std::vector<RecognizedTextLine>> rows;
    const std::function<void(double)> progress;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex failureLock;
    std::exception_ptr failure;

    void readBoxes()
    {
        try {
            if (next.load() >= boxes.size())
                return;
            TextRecognitionEngine& engine = engines.forCurrentThread(languages);
            engine.setImage(page, TextRecognitionEngine::unknownResolution);
            for (std::size_t index = next++; index < boxes.size(); index = next++) {
                rows[index] = engine.recognizeBlock(boxes[index]);
                // A block reading finds no rows in a row of buttons, whose frames it takes for the text's edges:
                // the words scattered in their frames are read then.
                if (rows[index].empty())
                    rows[index] = engine.recognizeScattered(boxes[index]);
                const std::size_t finished = ++done;
                if (progress)
                    progress(double(finished) / double(boxes.size()));
            }
        } catch (...) {
            next = boxes.size();
            const std::lock_guard guard(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    }
};

// A pool thread's share of a SharedBlockReading. Not deleted by the pool: the reading takes back a helper that has
// not started yet, or waits for it to end.
class BlockReadingHelper : public QRunnable
{
public:
    BlockReadingHelper(std::shared_ptr<SharedBlockReading> reading, QByteArray threadName)
        : m_reading(std::move(reading))
        , m_threadName(std::move(threadName))
    {
        setAutoDelete(false);
    }

    void run() override
    {
        ThreadName::setCurrent(m_threadName);
        m_reading->readBoxes();
        m_finished.set_value();
    }

    void waitUntilFinished() { m_finished.get_future().wait(); }

private:
    std::shared_ptr<SharedBlockReading> m_reading;
    QByteArray m_threadName;
    std::promise<void> m_finished;
};

}  // namespace

int BlockPageReader::bandTop(const QImage& grey, const QRect& band, int margin)
{
    int top = std::max(0, band.top() - margin);
    const std::optional<int> ground = LineInk::ground(grey, band);
    if (!ground)
        return top;
    const int left = std::max(0, band.left() - margin);
    const int right = std::min(grey.width() - 1, band.right() + margin);
    constexpr int groundSpread = 16;
    // Short of the picture's top row: a band that reaches it takes in the engine's border besides, and more room
    // than that misreads the row ("wmm. example. com" for "www.example.com").
    for (int extra = 0; extra < margin / 2 && top > 1; ++extra) {
        const uchar* row = grey.constScanLine(top - 1);
        if (std::any_of(row + left, row + right + 1, [&](uchar value) { return value + groundSpread < *ground; }))
            break;
        --top;
    }
    return top;
}

int BlockPageReader::enlargement(int lineHeight, bool hardEdged, const QSize& image)
{
    int factor = 1;
    if (lineHeight > 0 && lineHeight < smallLineHeight)
        factor = lineHeight < tinyLineHeight || hardEdged ? 3 : 2;
    while (factor > 1) {
        const QSize enlarged = image * factor;
        if (qint64(enlarged.width()) * enlarged.height() <= largestEnlargedGreyArea
            && enlarged.width() <= TextRecognitionEngine::largestSide && enlarged.height() <= TextRecognitionEngine::largestSide)
            break;
        --factor;
    }
    return factor;
}

std::vector<RecognizedTextLine> BlockPageReader::read(const QImage& image, int pixelsPerInch, const QString& languages,
                                                      const std::function<void(double)>& progress) const
{
    TextRecognitionEngine& engine = m_engines.forCurrentThread(languages);
    const QImage light = DarkGroundInversion::inverted(image);
    // The layout may take a ground, light or dark, for a picture and find no lines on it: where the page has dark
    // grounds, the lines it finds on either look of it count.
    const bool inverted = light.cacheKey() != image.cacheKey();
    const auto layOut = [&](const QImage& lightPage, const QImage& asItWas) {
        std::vector<QRect> lines = layOutInBands(engine, lightPage, pixelsPerInch);
        if (inverted)
            lines = withoutRepeats(std::move(lines), layOutInBands(engine, asItWas, pixelsPerInch));
        return lines;
    };
    QImage page = light;
    std::vector<QRect> laidOut = layOut(light, image);
    // Lines of short words without tails (a table's numbers) are lower than the text's size: the height of the
    // higher lines tells it.
    const QImage grey = light.convertToFormat(QImage::Format_Grayscale8);
    const int lineHeight = TextBlockLayout::heightAtShare(laidOut, 0.8);
    const bool hardEdged = lineHeight > 0 && lineHeight < smallLineHeight && HardEdgedText::isHardEdged(grey, laidOut);
    const int factor = enlargement(lineHeight, hardEdged, image.size());
    if (factor > 1) {
        const bool inGrey = qint64(image.width()) * image.height() * factor * factor > largestEnlargedArea;
        page = SoftEnlargement::enlarged(inGrey ? grey : light, factor);
        laidOut = layOut(page, inverted ? SoftEnlargement::enlarged(inGrey ? image.convertToFormat(QImage::Format_Grayscale8) : image, factor) : page);
    }
    const bool small = qint64(image.width()) * image.height() <= largestRereadArea;
    if (laidOut.empty()) {
        std::vector<RecognizedTextLine> lines = small ? readFewWords(engine, light, pixelsPerInch)
                                                      : readAsOnePage(engine, page, pixelsPerInch);
        if (!small)
            shrinkInPlace(lines, factor);
        if (progress)
            progress(1.0);
        return lines;
    }

    const QImage pageGrey = factor > 1 ? page.convertToFormat(QImage::Format_Grayscale8) : grey;
    const std::vector<QRect> blocks = TextBlockLayout::readingBlocks(laidOut, pageGrey);
    std::vector<QRect> boxes;
    for (const QRect& block : blocks) {
        std::vector<QRect> inBlock;
        std::copy_if(laidOut.begin(), laidOut.end(), std::back_inserter(inBlock),
                     [&block](const QRect& line) { return block.contains(line.center()); });
        const int margin = blockMargin(TextBlockLayout::medianHeight(inBlock));
        const std::vector<QRect> bands = TextBlockLayout::bands(block, inBlock, rowsPerBand);
        for (std::size_t k = 0; k < bands.size(); ++k) {
            // Bands of one block meet halfway between two rows: only the block's own edges get room around them.
            QRect band = bands[k].adjusted(-margin, 0, margin, k + 1 == bands.size() ? margin : 0);
            if (k == 0)
                band.setTop(bandTop(pageGrey, bands[k], margin));
            boxes.push_back(band & page.rect());
        }
    }

    auto reading = std::make_shared<SharedBlockReading>(m_engines, languages, page, boxes, progress);
    std::vector<std::unique_ptr<BlockReadingHelper>> helpers;
    const std::size_t helperCount = std::min(boxes.size(), std::size_t(std::max(1, m_pool.maxThreadCount()))) - 1;
    for (std::size_t k = 0; k < helperCount; ++k) {
        helpers.push_back(std::make_unique<BlockReadingHelper>(reading, m_pool.objectName().toLatin1()));
        m_pool.start(helpers.back().get());
    }
    reading->readBoxes();
    for (const std::unique_ptr<BlockReadingHelper>& helper : helpers) {
        if (!m_pool.tryTake(helper.get()))
            helper->waitUntilFinished();
    }
    if (reading->failure)
        std::rethrow_exception(reading->failure);

    std::vector<RecognizedTextLine> lines;
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        std::vector<RecognizedTextLine>& rows = reading->rows[index];
        // The engine reads a block with a border of ground around the picture: a dark edge of the picture (a
        // window's frame) against it may come out as a row, which lies mostly outside the picture.
        std::erase_if(rows, [&page](const RecognizedTextLine& line) {
            return 2 * (line.box & page.rect()).height() < line.box.height();
        });
        rereadDoubtfulRows(engine, pageGrey, boxes[index], rows);
        lines.insert(lines.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    OverrunLineBoxes::trim(lines);
    InklessWords::drop(lines, pageGrey);
    RepeatedLetters::restore(lines, pageGrey);
    shrinkInPlace(lines, factor);
    if (hardEdged)
        BitmapPeriods::mend(lines, grey);
    UnderscoreRecovery::recover(lines, grey);
    BlankCellSpaces::join(lines, grey);
    LookalikeCharacters::mend(lines, grey);
    // A page of a few words may be laid out otherwise than a block reading finds them (a tooltip in its frame): the
    // reading with more letters is kept, a page pass's when they read as many.
    if (characterCount(lines) < fewCharacters && small) {
        std::vector<RecognizedTextLine> fewWords = readFewWords(engine, light, pixelsPerInch);
        if (letterCount(fewWords) >= letterCount(lines))
            lines = std::move(fewWords);
    }
    return lines;
}

