/*
 * Runs at most one watched recognition: a watcher means it is running, an index means it is done.
 * A request for an image with another cache key resets both before it starts. The finished handler
 * stores the lines and calls back, unless a reset has taken its watcher away.
 */
#include "Annotation/Tools/HighlighterTextRecognizer.h"

#include "OCR/HighlighterTextLineRecognizing.h"

HighlighterTextRecognizer::HighlighterTextRecognizer(std::shared_ptr<HighlighterTextLineRecognizing> recognizer)
    : m_recognizer(std::move(recognizer))
{
}

HighlighterTextRecognizer::~HighlighterTextRecognizer()
{
    reset();
}

void HighlighterTextRecognizer::reset()
{
    if (m_watcher) {
        // Dropping the watcher disconnects its result; the work itself may still finish and is then ignored.
        QFutureWatcher<QList<QRectF>>* watcher = m_watcher.release();
        watcher->disconnect();
        watcher->future().cancel();
        watcher->deleteLater();
    }
    m_index.reset();
    m_indexedImage.reset();
}

void HighlighterTextRecognizer::recognizeIfNeeded(const QImage& image, std::function<void()> onIndexed)
{
    if (!m_indexedImage || *m_indexedImage != image.cacheKey())
        reset();
    if (m_index || m_watcher || !m_recognizer)
        return;
    // Noted at the start, so a repeated request meets the running watcher and returns; the
    // callback of that second request is not kept.
    m_indexedImage = image.cacheKey();
    m_watcher = std::make_unique<QFutureWatcher<QList<QRectF>>>();
    QFutureWatcher<QList<QRectF>>* watcher = m_watcher.get();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this, watcher, onIndexed = std::move(onIndexed)] {
        if (m_watcher.get() != watcher)
            return;
        std::optional<QList<QRectF>> lines;
        if (!watcher->isCanceled()) {
            try {
                watcher->future().waitForFinished();  // rethrows a failure
                if (watcher->future().resultCount() > 0)
                    lines = watcher->result();
            } catch (...) {
            }
        }
        // Deleted later because this runs inside the watcher's own signal. Letting go of it also
        // ends isRecognizing before the callback runs.
        m_watcher.release()->deleteLater();
        if (!lines)
            return;  // failed: the next request for this image tries again
        m_index = HighlighterTextLineIndex(*lines);
        if (onIndexed)
            onIndexed();
    });
    // Set after connecting, so a future that finishes at once is not missed.
    watcher->setFuture(m_recognizer->recognizeLineRects(image));
}
