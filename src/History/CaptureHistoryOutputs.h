#pragma once

#include "Storage/ImageFormat.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// Where a history card sends an item's image or file: the clipboard, the save panel, the file manager, and the
// alert when neither file of the item can be read. Main thread.
class CaptureHistoryOutputs
{
public:
    virtual ~CaptureHistoryOutputs() = default;
    virtual void copyImage(const QImage& image) = 0;
    // Through the save panel, proposing a name from `captured`, the item's date.
    virtual void saveImage(const QImage& image, const ImageFormat& format, const QDateTime& captured) = 0;
    // Shows the file in the file manager.
    virtual void revealFile(const QString& path) = 0;
    // "Image Open Failed".
    virtual void showMissingImageAlert() = 0;
};
