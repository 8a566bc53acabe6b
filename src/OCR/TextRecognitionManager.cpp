#include "OCR/TextRecognitionManager.h"

#include "OCR/TextRecognitionError.h"
#include "Platform/TextRecognitionEngines.h"
#include "Utilities/DetachedTask.h"
#include "Utilities/L10n.h"
#include "Utilities/WorkerPools.h"

#include <QCoroFuture>
#include <QHash>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

// A line read with the Latin models at a lower confidence than this is read again with every requested model.
constexpr float latinConfidenceFloor = 50.0f;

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

bool isLatinScript(const QString& tesseractName)
{
    static const QStringList latin{QStringLiteral("eng"), QStringLiteral("deu"), QStringLiteral("fra"),
                                   QStringLiteral("spa"), QStringLiteral("ita"), QStringLiteral("por")};
    return latin.contains(tesseractName);
}

QImage grayscaleForRecognition(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    // Transparent pixels would turn black; text on a transparent background reads as text on white.
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    QPainter painter(&flattened);
    painter.drawImage(0, 0, image);
    painter.end();
    return flattened.convertToFormat(QImage::Format_Grayscale8);
}

int pixelsPerInch(const QImage& image)
{
    const int fromImage = qRound(image.dotsPerMeterX() * 0.0254);
    return fromImage >= 70 && fromImage <= 1200 ? fromImage : 96;
}

// The layout's line boxes are tight; the line recogniser needs a little margin around the glyphs.
QRect paddedLineRect(const QRect& line, const QSize& imageSize)
{
    const int vertical = std::max(2, line.height() / 4);
    const int horizontal = std::max(4, line.height() / 2);
    return line.adjusted(-horizontal, -vertical, horizontal, vertical).intersected(QRect(QPoint(0, 0), imageSize));
}

Rect normalisedLowerLeft(const QRect& box, const QSize& imageSize)
{
    const double width = imageSize.width();
    const double height = imageSize.height();
    return {box.x() / width, 1.0 - (box.y() + box.height()) / height, box.width() / width, box.height() / height};
}

// Simplified Chinese, Traditional Chinese, then English, as whole screenshots are read. (Built outside the
// coroutine: GCC 12 cannot keep QStringLiteral's static data in a coroutine frame.)
QStringList fullTextLanguages()
{
    return {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en-US")};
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
    const QImage& image, const QStringList& languages, RecognitionLevel level) const
{
    const QStringList all = tesseractLanguages(languages);
    if (all.isEmpty())
        throw TextRecognitionError(L10n::tr("No text recognition language data is installed"));
    if (image.isNull() || image.width() < 3 || image.height() < 3)
        return {};

    // Reading each line with the Latin models first and only the doubtful ones with every model is several
    // times faster than running the large Chinese models over Latin text, and gives the same lines.
    QStringList latin;
    std::copy_if(all.begin(), all.end(), std::back_inserter(latin), isLatinScript);
    const QString primary = (latin.isEmpty() ? all : latin).join(QLatin1Char('+'));
    const QString everything = all.join(QLatin1Char('+'));
    const bool retryDoubtfulLines = level == RecognitionLevel::accurate && everything != primary;

    const QImage gray = grayscaleForRecognition(image);
    const int ppi = pixelsPerInch(image);

    std::mutex errorLock;
    std::optional<QString> error;
    auto engineFor = [&](const QString& set) -> TextRecognitionEngine& {
        TextRecognitionEngine& engine = m_engines->forCurrentThread(set);
        engine.setImage(gray, ppi);
        return engine;
    };
    auto remember = [&](const std::exception& failure) {
        const std::lock_guard guard(errorLock);
        if (!error)
            error = QString::fromUtf8(failure.what());
    };

    std::vector<QRect> lines;
    QtConcurrent::run(&m_pools->recognition(), [&] {
        try {
            lines = engineFor(primary).layoutLines();
        } catch (const std::exception& failure) {
            remember(failure);
        }
    }).waitForFinished();
    if (error)
        throw TextRecognitionError(*error);

    const std::vector<std::optional<RecognizedTextLine>> read = QtConcurrent::blockingMapped<std::vector<std::optional<RecognizedTextLine>>>(
        &m_pools->recognition(), lines, [&](const QRect& line) -> std::optional<RecognizedTextLine> {
            try {
                const QRect rect = paddedLineRect(line, gray.size());
                std::optional<RecognizedTextLine> best = engineFor(primary).recognizeLine(rect);
                if (retryDoubtfulLines && (!best || best->confidence < latinConfidenceFloor)) {
                    std::optional<RecognizedTextLine> retried = engineFor(everything).recognizeLine(rect);
                    if (retried && (!best || retried->confidence > best->confidence))
                        best = retried;
                }
                if (best)
                    best->box = line;
                return best;
            } catch (const std::exception& failure) {
                remember(failure);
                return std::nullopt;
            }
        });
    if (error)
        throw TextRecognitionError(*error);

    std::vector<RecognizedBlock> blocks;
    for (const std::optional<RecognizedTextLine>& line : read) {
        if (line)
            blocks.push_back({line->text, normalisedLowerLeft(line->box, gray.size()), std::clamp(line->confidence / 100.0f, 0.0f, 1.0f)});
    }
    return blocks;
}

// Coroutines here take their arguments by reference and copy what they keep before their first suspension:
// GCC 12 destroys by-value coroutine arguments twice (PR 99576).
QCoro::Task<std::vector<TextRecognitionManager::RecognizedBlock>> TextRecognitionManager::recognizeText(
    const QImage& image, const QStringList& languages, RecognitionLevel level, bool /*automaticallyDetectsLanguage*/,
    bool /*usesLanguageCorrection*/) const
{
    const TextRecognitionManager manager = *this;
    std::function<std::vector<RecognizedBlock>()> work = [manager, image, languages, level] {
        return manager.recognizeBlocking(image, languages, level);
    };
    std::vector<RecognizedBlock> blocks =
        co_await DetachedTask::run<std::vector<RecognizedBlock>>(m_pools->userInitiated(), std::move(work));
    co_return blocks;
}

QCoro::Task<QString> TextRecognitionManager::extractFullText(const QImage& image) const
{
    const QStringList languages = fullTextLanguages();
    const std::vector<RecognizedBlock> blocks =
        co_await recognizeText(image, languages, RecognitionLevel::accurate, true, true);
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
