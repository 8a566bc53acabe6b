#pragma once

#include "Capture/CaptureSession.h"
#include "History/CapturePersistenceTicket.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

// What the screenshot flow does for an annotation of one of its captures: open the editor, store each annotated
// image with the capture's session, and show it as a thumbnail. Main thread.
class CaptureAnnotating
{
public:
    virtual ~CaptureAnnotating() = default;

    // The completion receives each annotated image when the user finishes.
    virtual void openAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) = 0;
    virtual std::shared_ptr<CapturePersistenceTicket> storeAnnotatedCapture(const QImage& image,
                                                                            const std::optional<CaptureSession>& session) = 0;
    // Bound to the ticket that storing gave.
    virtual void presentAnnotatedThumbnail(const QImage& image, const std::optional<CaptureSession>& session,
                                           std::shared_ptr<CapturePersistenceTicket> ticket) = 0;
};
