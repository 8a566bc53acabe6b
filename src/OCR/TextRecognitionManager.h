#pragma once

#include <QCoroTask>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QThreadPool;
class TextRecognitionEngines;
class WorkerPools;

// Recognises the text lines of an image on this machine with the platform's engines. Every call is independent
// and may come from any thread; the work runs on the owner's worker pools, never on the caller's thread.
class TextRecognitionManager
{
public:
    enum class RecognitionLevel { accurate, fast };

    // `engines` and `pools` outlive the manager and its copies.
    TextRecognitionManager(TextRecognitionEngines& engines, WorkerPools& pools)
        : m_engines(&engines)
        , m_pools(&pools)
    {
    }

    struct RecognizedBlock
    {
        QString text;
        // Normalised to the image (0...1 on both axes), origin at the top-left corner, y down.
        QRectF boundingBox;
        // 0...1.
        float confidence = 0;

        bool operator==(const RecognizedBlock&) const = default;
    };

    // Told the share of a recognition done so far (0...1) now and then, on the threads that read. Two threads may
    // report out of order: the largest share told is the one that holds.
    using Progress = std::function<void(double share)>;

    // Throws TextRecognitionError when the recogniser cannot run. `languages` are BCP-47 codes ("zh-Hans",
    // "zh-Hant", "en-US"); those without installed data are left out.
    QCoro::Task<std::vector<RecognizedBlock>> recognizeText(const QImage& image, const QStringList& languages,
                                                            RecognitionLevel level, bool automaticallyDetectsLanguage,
                                                            bool usesLanguageCorrection, const Progress& progress = {}) const;
    // The whole text of a screenshot: its lines joined by "\n", no line feed at the end; "" when there is no text.
    QCoro::Task<QString> extractFullText(const QImage& image, const Progress& progress = {}) const;

    // One line: split at every CR and LF, empty pieces dropped, the rest joined with single blanks.
    static QString collapsingLinebreaks(const QString& text);
    static QString joinedText(const std::vector<RecognizedBlock>& blocks);

    // The synchronous recognition that recognizeText runs off the caller's thread.
    std::vector<RecognizedBlock> recognizeBlocking(const QImage& image, const QStringList& languages,
                                                   RecognitionLevel level, const Progress& progress = {}) const;
    // Tesseract language names for BCP-47 codes, in the same order, limited to the installed ones.
    QStringList tesseractLanguages(const QStringList& languages) const;
    // The owner's pool for work the user waits for, where a caller of recognizeBlocking runs it.
    QThreadPool& userInitiatedPool() const;

private:
    TextRecognitionEngines* m_engines;
    WorkerPools* m_pools;
};
