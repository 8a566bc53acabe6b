#pragma once

#include "CaptureFlow/CaptureAnnotating.h"
#include "History/AnnotationRoute.h"

#include <memory>
#include <optional>

// Annotates a capture of the screenshot flow: each annotated image is stored with the capture's session (the
// history merges it with the capture's item), then, when asked for, shown as a thumbnail bound to the ticket that
// storing gave. The flow is held weakly: once it is gone, nothing opens and an annotated image goes nowhere.
class CaptureHistoryAnnotationRoute : public AnnotationRoute
{
public:
    CaptureHistoryAnnotationRoute(std::optional<CaptureSession> session, std::weak_ptr<CaptureAnnotating> flow,
                                  bool presentingThumbnail);

    void annotate(const QImage& image) override;

private:
    std::optional<CaptureSession> m_session;
    std::weak_ptr<CaptureAnnotating> m_flow;
    bool m_presentingThumbnail;
};
