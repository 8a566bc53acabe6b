#pragma once

#include "Storage/ClipboardImageRepresentations.h"

#include <QCoroTask>
#include <QImage>

#include <functional>

// Encodes clipboard images off the main thread. The operation must be safe to run on any thread.
struct BackgroundImageEncoder {
    using EncodeOperation = std::function<ClipboardImageRepresentations(const QImage&)>;

    // By default PNG only: X11 clipboard readers ask for image/png, and Qt converts to other image types on
    // request, so a TIFF encode of every copy would only cost time.
    static ClipboardImageRepresentations defaultEncode(const QImage& image);

    EncodeOperation encodeOperation = defaultEncode;

    // Runs the operation in a detached task of user-initiated priority.
    QCoro::Task<ClipboardImageRepresentations> encodeForClipboard(const QImage& image) const;
};
