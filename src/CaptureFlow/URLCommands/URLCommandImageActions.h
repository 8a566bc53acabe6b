#pragma once

#include "History/CaptureHistoryItem.h"

#include <QCoroTask>
#include <QImage>

#include <functional>
#include <optional>

// Where a link's image can go: the editor, the last capture, a pin, text recognition and Quick Access.
class URLCommandImageActions
{
public:
    virtual ~URLCommandImageActions() = default;

    // Opens the editor; the completion later receives the edited image.
    virtual void presentAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) = 0;
    virtual void setLastCapture(const QImage& image) = 0;
    // A new pin, linked to no history item.
    virtual void pinImage(const QImage& image) = 0;
    virtual void extractText(const QImage& image, bool collapsingLinebreaks) = 0;
    // Stores the image as a Quick Access item of the history; nothing when it could not be stored.
    virtual QCoro::Task<std::optional<CaptureHistoryItem>> addQuickAccessItem(const QImage& image) = 0;
    virtual void showQuickAccessOverlay(const CaptureHistoryItem& item, const QImage& image) = 0;
};
