#pragma once

#include "Storage/ClipboardImageRepresentations.h"

#include <QCoroTask>
#include <QFuture>
#include <QImage>

#include <functional>

class QThreadPool;

// Encodes clipboard images off the main thread, on the pool of work the user waits for. The operation must be
// safe to run on any thread.
class BackgroundImageEncoder {
public:
    using EncodeOperation = std::function<ClipboardImageRepresentations(const QImage&)>;

    // By default PNG only: X11 clipboard readers ask for image/png, and Qt converts to other image types on
    // request, so a TIFF encode of every copy would only cost time.
    static ClipboardImageRepresentations defaultEncode(const QImage& image);

    // `pool` (WorkerPools::userInitiated()) must outlive the encoder and its copies.
    explicit BackgroundImageEncoder(QThreadPool& pool, EncodeOperation operation = defaultEncode);

    EncodeOperation encodeOperation;

    // Starts the operation on the pool and returns at once. The future's result() runs the work on the waiting
    // thread when no worker has picked it up yet; an operation that throws gives no encodings.
    QFuture<ClipboardImageRepresentations> startEncoding(const QImage& image) const;

private:
    QThreadPool* m_pool;
};
