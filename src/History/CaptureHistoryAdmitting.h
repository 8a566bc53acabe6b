#pragma once

#include "Capture/CaptureSession.h"
#include "History/CapturePersistenceTicket.h"

#include <QImage>

#include <memory>
#include <optional>

// Where a finished capture goes to be kept: the answer is a ticket for its history item, pending or resolved.
class CaptureHistoryAdmitting
{
public:
    virtual ~CaptureHistoryAdmitting() = default;

    virtual std::shared_ptr<CapturePersistenceTicket> admit(const QImage& image,
                                                            const std::optional<CaptureSession>& session) const = 0;
};
