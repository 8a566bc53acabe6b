#pragma once

#include "Storage/ImageFormat.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>

// What a history card does with an item's image beyond the store itself. The application owner fills these
// with its editor, pins, clipboard, save panel, file manager and alerts; an empty function makes its action do
// nothing (for instance while no pin windows exist).
struct CaptureHistoryActions
{
    // Opens the image in the annotation editor; the owner's completion makes the edited image the last capture
    // and leaves the history alone.
    std::function<void(const QImage& image)> presentInEditor;
    std::function<void(const QImage& image)> copyImage;
    // Saves the image through the save panel, proposing a name from `captured`, the item's date.
    std::function<void(const QImage& image, const ImageFormat& format, const QDateTime& captured)> saveImage;
    // Pins the image under the item's id, linked to the item: the pin presenter sets its pinned flag.
    std::function<void(const QImage& image, const QString& itemID)> pin;
    // Closes that pin, forgets it and clears the item's pinned flag.
    std::function<void(const QString& itemID)> unpin;
    // Shows the file in the file manager.
    std::function<void(const QString& path)> revealFile;
    // "Image Open Failed": neither file of the item can be read.
    std::function<void()> showMissingImageAlert;
};
