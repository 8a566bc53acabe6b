#pragma once

#include "Capture/CaptureSession.h"
#include "History/CapturePersistenceTicket.h"
#include "History/ThumbnailActions.h"
#include "Storage/ImageFormat.h"

#include <QImage>

#include <memory>
#include <optional>

// How the capture flow hands a finished screenshot to the Quick Access thumbnails.
class ThumbnailPresenting
{
public:
    virtual ~ThumbnailPresenting() = default;

    // Shows a thumbnail at once; it is tied to the capture's history item when the ticket yields one.
    // `dragExportFormat` is the type of the file that drag-out writes; without actions its buttons only dismiss.
    virtual void show(const QImage& image, const std::optional<CaptureSession>& session, const ImageFormat& dragExportFormat,
                      std::shared_ptr<CapturePersistenceTicket> persistence, std::shared_ptr<ThumbnailActions> actions) = 0;
};
