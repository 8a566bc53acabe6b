#pragma once

#include "Storage/ImageFormat.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

// Where a finished screenshot can go besides the history: the clipboard, the Desktop, a pin and text
// recognition. Main thread.
class CapturedImageOutputs
{
public:
    virtual ~CapturedImageOutputs() = default;

    // Starts the recognition and returns at once.
    virtual void extractText(const QImage& image, bool collapsingLinebreaks) = 0;
    // The outcome is not examined: a refused copy stays silent.
    virtual QCoro::Task<> copyToClipboard(QImage image) = 0;
    // Throws LocalizedError (for example ExportError).
    virtual QCoro::Task<> saveToDefaultLocation(QImage image, ImageFormat format) = 0;
    virtual void pin(const QImage& image, const QString& id, bool linkedToHistory) = 0;
};
