#include "Capture/Scrolling/ScrollingCaptureFailure.h"

#if __has_include("Capture/CaptureError.h")
#include "Capture/CaptureError.h"

void ScrollingCaptureFailure::raise(const QString& reason)
{
    throw CaptureError::captureFailed(reason);
}
#else
#include "Utilities/LocalizedError.h"

namespace {
class PendingCaptureError : public LocalizedError
{
public:
    explicit PendingCaptureError(QString reason) : m_reason(std::move(reason)) {}
    QString errorDescription() const override { return QStringLiteral("Capture failed: ") + m_reason; }

private:
    QString m_reason;
};
}  // namespace

void ScrollingCaptureFailure::raise(const QString& reason)
{
    throw PendingCaptureError(reason);
}
#endif
