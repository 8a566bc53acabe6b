/*
 * Gets one still picture of the desktop, as the file's bytes or as a decoded image. takeFile and
 * takeFileLater both look first for an answer the launcher already holds and make their own portal
 * call only without one, the first blocking, the second awaited. Either way the result is a
 * PortalResponse, and fileOf turns it into bytes or an exception, so a refusal reads the same
 * whichever way it came.
 */
#include "Platform/Wayland/ScreenshotPortal.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenshotPortalRequest.h"
#include "Platform/Wayland/AwaitedPortalCall.h"
#include "Platform/Wayland/LauncherScreenshotAnswer.h"
#include "Platform/Wayland/PortalImageFile.h"
#include "Platform/Wayland/SynchronousPortalCall.h"

#include <optional>

namespace {

const QString screenshotInterface = QString::fromLatin1(ScreenshotPortalRequest::interface);
const QString screenshotMethod = QString::fromLatin1(ScreenshotPortalRequest::method);
// Used both to read the portal's results in fileOf and to build the launcher's answer in the same
// shape, so the two cannot drift apart.
const QString uriKey = QString::fromLatin1(ScreenshotPortalRequest::uriKey);

QVariantMap screenshotOptions()
{
    QVariantMap options;
    for (const ScreenshotPortalRequest::Option& option : ScreenshotPortalRequest::options)
        options.insert(QString::fromLatin1(option.key), option.value);
    return options;
}

// The verdict is settled before the results are touched, so the uri is read only from an answer
// that counts as a picture. Empty bytes count as a failure too, with the reason that readBytes
// filled in.
QByteArray fileOf(const PortalResponse& response)
{
    using Kind = PlatformCaptureError::Kind;
    const ScreenshotPortalRequest::Verdict verdict = ScreenshotPortalRequest::verdict(response.code);
    if (verdict == ScreenshotPortalRequest::Verdict::cancelled)
        // The person said no this once: said as it is, not as a permission missing.
        throw PlatformCaptureError(Kind::displayUnavailable,
                                   QStringLiteral("the screenshot was cancelled in the desktop's dialog"));
    if (verdict != ScreenshotPortalRequest::Verdict::picture)
        throw PlatformCaptureError(Kind::readFailed,
                                   QStringLiteral("the desktop refused the screenshot (allow screenshots for Vellumix "
                                                  "in the desktop's privacy settings)"));
    const QString uri = response.results.value(uriKey).toString();
    QString reason;
    const QByteArray file = PortalImageFile::readBytes(uri, &reason);
    if (file.isEmpty())
        throw PlatformCaptureError(Kind::readFailed, reason);
    return file;
}

// The answer the launcher's capture module already got for this command, as the portal gave it; throws as an
// unanswered call does when none came in time.
std::optional<PortalResponse> launcherAnswer()
{
    const std::optional<LauncherScreenshot::Answer> answer = LauncherScreenshotAnswer::take();
    // Nothing here makes the caller ask the portal itself.
    if (!answer)
        return std::nullopt;
    // A launcher request that went unanswered throws instead of falling back, so the caller does
    // not wait a second time. The message names the launcher's bound, not the one passed to
    // takeFile.
    if (!answer->answered)
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   SynchronousPortalCall::unansweredReason(screenshotInterface,
                                                                           LauncherScreenshot::answerBound));
    return PortalResponse{answer->code, {{uriKey, QString::fromUtf8(answer->uri)}}};
}

}  // namespace

namespace ScreenshotPortal {

QImage take(std::chrono::milliseconds bound)
{
    return decoded(takeFile(bound));
}

QByteArray takeFile(std::chrono::milliseconds bound)
{
    if (const std::optional<PortalResponse> answered = launcherAnswer())
        return fileOf(*answered);
    return fileOf(SynchronousPortalCall::call(screenshotInterface, screenshotMethod, {QString()},
                                              screenshotOptions(), bound));
}

QCoro::Task<QByteArray> takeFileLater(std::chrono::milliseconds bound)
{
    // With a launcher answer the coroutine finishes without awaiting anything; a failure in it
    // reaches the caller through the task.
    if (const std::optional<PortalResponse> answered = launcherAnswer())
        co_return fileOf(*answered);
    // Named first: g++ 12 cannot keep a braced list's array in a coroutine's frame.
    const QVariantList arguments{QString()};
    const PortalResponse response = co_await AwaitedPortalCall::call(screenshotInterface, screenshotMethod, arguments,
                                                                     screenshotOptions(), bound);
    co_return fileOf(response);
}

QImage decoded(const QByteArray& file)
{
    QString reason;
    QImage image = PortalImageFile::decode(file, &reason);
    // A null image is the only sign of failure looked at; reason is read only then.
    if (image.isNull())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, reason);
    return image;
}

}  // namespace ScreenshotPortal
