#include "Platform/Wayland/ScreenshotPortal.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/PortalImageFile.h"
#include "Platform/Wayland/SynchronousPortalCall.h"

namespace ScreenshotPortal {

QImage take(std::chrono::milliseconds bound)
{
    const PortalResponse response = SynchronousPortalCall::call(
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"), {QString()},
        {{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}}, bound);
    using Kind = PlatformCaptureError::Kind;
    if (response.code == PortalResponse::cancelled)
        // The person said no this once: said as it is, not as a permission missing.
        throw PlatformCaptureError(Kind::displayUnavailable,
                                   QStringLiteral("the screenshot was cancelled in the desktop's dialog"));
    if (response.code != PortalResponse::success)
        throw PlatformCaptureError(Kind::readFailed,
                                   QStringLiteral("the desktop refused the screenshot (allow screenshots for Vellumix "
                                                  "in the desktop's privacy settings)"));
    const QString uri = response.results.value(QStringLiteral("uri")).toString();
    QString reason;
    QImage image = PortalImageFile::read(uri, &reason);
    if (image.isNull())
        throw PlatformCaptureError(Kind::readFailed, reason);
    return image;
}

}  // namespace ScreenshotPortal
