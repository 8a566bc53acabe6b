#include "OCR/TextRecognitionManager.h"

#include "OCR/CutRowTrimming.h"
#include "OCR/MultiScriptPageReader.h"
#include "OCR/TextRecognitionError.h"
#include "Platform/TextRecognitionEngines.h"
#include "Utilities/DetachedTask.h"
#include "Utilities/L10n.h"
#include "Utilities/WorkerPools.h"

#include <QCoroFuture>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Images taller than Tesseract can lay out are read in bands this tall that overlap by `tileOverlap` rows; each
// line belongs to the band that holds its middle away from the band's shared edges.
constexpr int tileHeight = 16384;
constexpr int tileOverlap = 512;

// Pages whose mean luminance (0...255) is below this are read inverted.
constexpr int darkPageLuminance = 100;

const QHash<QString, QString>& tesseractNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("zh-Hans"), QStringLiteral("chi_sim")}, {QStringLiteral("zh-Hant"), QStringLiteral("chi_tra")},
        {QStringLiteral("en"), QStringLiteral("eng")},          {QStringLiteral("en-US"), QStringLiteral("eng")},
        {QStringLiteral("en-GB"), QStringLiteral("eng")},       {QStringLiteral("de"), QStringLiteral("deu")},
        {QStringLiteral("de-DE"), QStringLiteral("deu")},       {QStringLiteral("fr"), QStringLiteral("fra")},
        {QStringLiteral("fr-FR"), QStringLiteral("fra")},       {QStringLiteral("es"), QStringLiteral("spa")},
        {QStringLiteral("es-ES"), QStringLiteral("spa")},       {QStringLiteral("it"), QStringLiteral("ita")},
        {QStringLiteral("pt"), QStringLiteral("por")},          {QStringLiteral("ja"), QStringLiteral("jpn")},
        {QStringLiteral("ko"), QStringLiteral("kor")},
    };
    return names;
}

// Languages written in square characters (Chinese, Japanese, Korean): their models are several times slower.
bool isSquareScript(const QString& tesseractName)
{
    return tesseractName.startsWith(QLatin1String("chi_")) || tesseractName.startsWith(QLatin1String("jpn"))
           || tesseractName.startsWith(QLatin1String("kor"));
}

// Mean luminance, 0...255, of a grid of sample points: enough to tell a dark page from a light one.
int sampledLuminance(const QImage& rgba)
{
    const int step = std::max(1, std::min(rgba.width(), rgba.height()) / 64);
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = step / 2; y < rgba.height(); y += step) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = step / 2; x < rgba.width(); x += step) {
            const uchar* pixel = row + 4 * x;
            sum += (299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2]) / 1000;
            ++count;
        }
    }
    return count ? int(sum / count) : 255;
}

// RGBA as Tesseract reads a PNG itself, so its own thresholding sees the colours; transparent pixels read as
// white, not black. A dark page (a terminal, a dark theme) is inverted once here: the models read dark text on a
// light ground, and would otherwise read each of its lines twice, the second time inverted.
QImage preparedForReading(const QImage& image)
{
    QImage rgba;
    if (!image.hasAlphaChannel()) {
        rgba = image.convertToFormat(QImage::Format_RGBA8888);
    } else {
        rgba = QImage(image.size(), QImage::Format_RGBA8888);
        rgba.fill(Qt::white);
        QPainter painter(&rgba);
        painter.drawImage(0, 0, image);
        painter.end();
    }
    if (sampledLuminance(rgba) < darkPageLuminance)
        rgba.invertPixels(QImage::InvertRgb);
    return rgba;
}

QRectF normalised(const QRect& box, const QSize& imageSize)
{
    const double width = imageSize.width();
    const double height = imageSize.height();
    return {box.x() / width, box.y() / height, box.width() / width, box.height() / height};
}

// Simplified Chinese, Traditional Chinese, then English, as whole screenshots are read. (Built outside the
// coroutine: GCC 12 cannot keep QStringLiteral's static data in a coroutine frame.)
QStringList fullTextLanguages()
{
    return {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en-US")};
}

// A band of the image and the rows whose lines it reports.
struct Tile
{
    int top = 0;
    int height = 0;
    int ownTop = 0;
    int ownBottom = 0;
};

std::vector<Tile> tilesFor(int imageHeight)
{
    if (imageHeight <= TextRecognitionEngine::largestSide)
        return {{0, imageHeight, 0, imageHeight}};
    std::vector<Tile> tiles;
    for (int top = 0;; top += tileHeight - tileOverlap) {
        const int height = std::min(tileHeight, imageHeight - top);
        const bool last = top + height >= imageHeight;
        tiles.push_back({top, height, top == 0 ? 0 : top + tileOverlap / 2, last ? imageHeight : top + height - tileOverlap / 2});
        if (last)
            break;
    }
    return tiles;
}

}  // namespace

QStringList TextRecognitionManager::tesseractLanguages(const QStringList& languages) const
{
    const QStringList installed = m_engines->installedLanguages();
    QStringList names;
    for (const QString& language : languages) {
        const QString name = tesseractNames().value(language, language);
        if (installed.contains(name) && !names.contains(name))
            names << name;
    }
    return names;
}

std::vector<TextRecognitionManager::RecognizedBlock> TextRecognitionManager::recognizeBlocking(
    const QImage& image, const QStringList& languages, RecognitionLevel level, const Progress& progress) const
{
    const QStringList all = tesseractLanguages(languages);
    if (all.isEmpty())
        throw TextRecognitionError(L10n::tr("No text recognition language data is installed"));
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return {};
    // Tall images are read in bands; a band as wide as this one cannot be laid out at all.
    if (image.width() > TextRecognitionEngine::largestSide) {
        throw TextRecognitionError(L10n::tr("The image is too wide to recognize text in (%1 pixels, at most %2)",
                                            {qint64(image.width()), qint64(TextRecognitionEngine::largestSide)}));
    }

    // The Latin models read a page several times faster than the Chinese ones and read Latin text at least as
    // well, so they read the page in a whole-page pass, as the `tesseract` command does (the page layout orders
    // the lines), and the engines for the square scripts read only what that reading doubts, and only when it
    // shows their characters. Each of those holds one language, so that they start side by side instead of one
    // after another (MultiScriptPageReader).
    QStringList main;
    QStringList others;
    for (const QString& name : all)
        (isSquareScript(name) ? others : main) << name;
    if (main.isEmpty())
        main << others.takeFirst();
    if (level != RecognitionLevel::accurate)
        others.clear();

    // Rows cut by the area's top and bottom edge are left out: the engine reads their slices as junk.
    const QImage rgba = CutRowTrimming::withoutCutRows(preparedForReading(image));
    // A screenshot's stated pixels per inch say nothing about the size of its text (files and captures claim 72
    // or 96 whatever the screen), and Tesseract sizes its page layout by them: told 96, it laid out a terminal of
    // numbered lines otherwise than the `tesseract` command, which estimates the resolution of a file that states
    // none, and left out whole columns of words ("Line 07:", "The") that the command keeps. Estimated from the
    // text, the layout is the command's.
    const int ppi = TextRecognitionEngine::unknownResolution;
    const MultiScriptPageReader reader(*m_engines, m_pools->recognition());

    // Bands of a tall image are read one after another; the readings of each band run side by side.
    std::vector<RecognizedBlock> blocks;
    try {
        const std::vector<Tile> tiles = tilesFor(rgba.height());
        for (std::size_t index = 0; index < tiles.size(); ++index) {
            const Tile& tile = tiles[index];
            // A view of the band's rows, no copy: read() returns only once every reading of it has ended.
            const QImage band(rgba.constScanLine(tile.top), rgba.width(), tile.height, rgba.bytesPerLine(), rgba.format());
            const auto bandProgress = [&progress, index, count = double(tiles.size())](double share) {
                progress((double(index) + share) / count);
            };
            const std::function<void(double)> reported = progress ? std::function<void(double)>(bandProgress) : nullptr;
            for (RecognizedTextLine& line : reader.read(band, ppi, main.join(QLatin1Char('+')), others, reported)) {
                line.box.translate(0, tile.top);
                const int middle = line.box.center().y();
                if (middle < tile.ownTop || middle >= tile.ownBottom)
                    continue;
                const QRect box = line.box & image.rect();
                blocks.push_back({line.text, normalised(box, image.size()), std::clamp(line.confidence / 100.0f, 0.0f, 1.0f)});
            }
        }
    } catch (const std::exception& failure) {
        throw TextRecognitionError(QString::fromUtf8(failure.what()));
    }
    return blocks;
}

// Coroutines here take their arguments by reference and copy what they keep before their first suspension:
// GCC 12 destroys by-value coroutine arguments twice (PR 99576).
QCoro::Task<std::vector<TextRecognitionManager::RecognizedBlock>> TextRecognitionManager::recognizeText(
    const QImage& image, const QStringList& languages, RecognitionLevel level, bool /*automaticallyDetectsLanguage*/,
    bool /*usesLanguageCorrection*/, const Progress& progress) const
{
    const TextRecognitionManager manager = *this;
    std::function<std::vector<RecognizedBlock>()> work = [manager, image, languages, level, progress] {
        return manager.recognizeBlocking(image, languages, level, progress);
    };
    std::vector<RecognizedBlock> blocks =
        co_await DetachedTask::run<std::vector<RecognizedBlock>>(m_pools->userInitiated(), std::move(work));
    co_return blocks;
}

QCoro::Task<QString> TextRecognitionManager::extractFullText(const QImage& image, const Progress& progress) const
{
    const QImage kept = image;
    const Progress told = progress;
    const QStringList languages = fullTextLanguages();
    const std::vector<RecognizedBlock> blocks =
        co_await recognizeText(kept, languages, RecognitionLevel::accurate, true, true, told);
    co_return joinedText(blocks);
}

QString TextRecognitionManager::joinedText(const std::vector<RecognizedBlock>& blocks)
{
    QStringList texts;
    for (const RecognizedBlock& block : blocks)
        texts << block.text;
    return texts.join(QLatin1Char('\n'));
}

QString TextRecognitionManager::collapsingLinebreaks(const QString& text)
{
    // Every newline character separately, so "\r\n" leaves an empty piece between its two characters.
    static const QRegularExpression newline(QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList pieces = text.split(newline, Qt::SkipEmptyParts);
    return pieces.join(QLatin1Char(' '));
}

QThreadPool& TextRecognitionManager::userInitiatedPool() const
{
    return m_pools->userInitiated();
}
