#pragma once

#include "Annotation/Shapes/HighlighterTextLineIndex.h"

#include <QFutureWatcher>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class HighlighterTextLineRecognizing;

// The text lines of the canvas's image, found once per image in the background so the highlighter can snap to
// them. Images are told apart by identity (QImage::cacheKey), never by content. A result that arrives after a
// reset or a request for another image is dropped; a failure is swallowed and the next request retries.
// GUI thread only; the callbacks run there.
class HighlighterTextRecognizer
{
public:
    explicit HighlighterTextRecognizer(std::shared_ptr<HighlighterTextLineRecognizing> recognizer);
    ~HighlighterTextRecognizer();

    // Present once the lines of the current image are known (possibly none).
    const std::optional<HighlighterTextLineIndex>& index() const { return m_index; }
    bool isRecognizing() const { return m_watcher != nullptr; }

    // Makes sure the lines of `image` are known or being found; `onIndexed` runs once when they are stored.
    void recognizeIfNeeded(const QImage& image, std::function<void()> onIndexed);
    // Forgets the image and its lines and abandons a running recognition.
    void reset();

private:
    std::shared_ptr<HighlighterTextLineRecognizing> m_recognizer;
    std::optional<HighlighterTextLineIndex> m_index;
    std::optional<qint64> m_indexedImage;
    std::unique_ptr<QFutureWatcher<QList<QRectF>>> m_watcher;
};
