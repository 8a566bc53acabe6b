/*
 * Obtains a screenshot from the desktop portal as the bytes of the file it wrote, awaited or
 * blocking, and decodes such bytes on request. Both ways first look for an answer that was already
 * obtained for this process and otherwise ask the portal themselves. Whatever the source, the
 * outcome takes the form of one answer type and goes through fileOf(), so the checks and the error
 * texts are the same. Failures are thrown as PlatformCaptureError, whose kind separates a missing
 * portal, a person's refusal and a failed read.
 */
#include "Platform/Wayland/PortalScreenshot.h"

#include "Platform/Imaging/PngDecoder.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/PortalScreenshotCall.h"
#include "Platform/PortalScreenshotFile.h"
#include "Platform/PortalScreenshotHandOff.h"
#include "Platform/Wayland/PortalRequest.h"

#include <dlfcn.h>

#include <cstring>
#include <optional>

namespace {

using ScreenshotAnswer = PortalScreenshotRequest::Answer;
using CaptureErrorKind = PlatformCaptureError::Kind;

constexpr qint64 maximumDecodedBytes = 2LL * 1024 * 1024 * 1024;

QString fromStd(const std::string& value)
{
    return QString::fromStdString(value);
}

// The answer the launcher's capture module got for this command, once: nothing when the module is not loaded (it is
// never loaded here), asked nothing, or its answer was taken already.
std::optional<ScreenshotAnswer> handedOnAnswer()
{
    // RTLD_NOLOAD gives a handle only if the module is in the process already. A handle it does
    // give counts as a reference, which dlclose() below returns.
    void* module = dlopen(PortalScreenshotHandOff::moduleName, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (!module)
        return std::nullopt;
    const auto taker = reinterpret_cast<PortalScreenshotHandOff::Taker>(dlsym(module, PortalScreenshotHandOff::symbolName));
    PortalScreenshotHandOff::Answer handed;
    std::optional<ScreenshotAnswer> answer;
    // dlsym() gives null when the symbol is absent, so the pointer is tested before it is called.
    // A taker that returns false leaves `answer` empty, and the callers then ask the portal.
    if (taker && taker(&handed)) {
        answer.emplace();
        answer->kind = handed.answered ? ScreenshotAnswer::Kind::answered : ScreenshotAnswer::Kind::unanswered;
        answer->code = handed.code;
        answer->uri = handed.uri;
    }
    dlclose(module);
    return answer;
}

// `what` stays empty: PortalRequest uses it for the errors of results() and run(), whereas
// answer() is used here and failOver() words the errors.
PortalRequest::Call portalScreenshotCall()
{
    PortalRequest::Call call;
    call.interface = QString::fromLatin1(PortalScreenshotRequest::interface);
    call.method = QString::fromLatin1(PortalScreenshotRequest::method);
    call.leadingArguments = {QString()};
    for (const PortalScreenshotRequest::Option& option : PortalScreenshotRequest::options)
        call.options.insert(QString::fromLatin1(option.key), option.value);
    return call;
}

// Brings the awaited request's Qt types into the form that the blocking call returns, so that
// fileOf() can serve both.
ScreenshotAnswer answerOf(const PortalRequest::Answer& asked)
{
    ScreenshotAnswer answer;
    switch (asked.kind) {
    case PortalRequest::Answer::Kind::noBus:
        answer.kind = ScreenshotAnswer::Kind::noBus;
        break;
    case PortalRequest::Answer::Kind::refused:
        answer.kind = ScreenshotAnswer::Kind::refused;
        break;
    case PortalRequest::Answer::Kind::answered:
        answer.kind = ScreenshotAnswer::Kind::answered;
        break;
    case PortalRequest::Answer::Kind::unanswered:
        answer.kind = ScreenshotAnswer::Kind::unanswered;
        break;
    }
    answer.code = asked.code;
    // Results without this key give an empty string here, and it is left to fileOf() to deal with
    // the path.
    answer.uri = asked.results.value(QString::fromLatin1(PortalScreenshotRequest::uriKey)).toString().toStdString();
    answer.errorName = asked.errorName.toStdString();
    answer.errorMessage = asked.errorMessage.toStdString();
    return answer;
}

// Expects an answer that brought no picture and always throws. The kind is looked at first, since
// the response code means something only when a Response came. `bound` serves the text alone.
[[noreturn]] void failOver(const ScreenshotAnswer& answer, std::chrono::milliseconds bound)
{
    switch (answer.kind) {
    case ScreenshotAnswer::Kind::noBus:
        throw PlatformCaptureError(CaptureErrorKind::displayUnavailable,
                                   QStringLiteral("the session bus cannot be reached, so the desktop portal cannot be "
                                                  "asked (%1)")
                                       .arg(fromStd(answer.errorMessage)));
    case ScreenshotAnswer::Kind::refused:
        // These three D-Bus errors mean that the service, the method or the interface does not
        // exist, so they count as having no portal. Any other error comes from a portal that is
        // there but failed, and becomes readFailed.
        if (answer.errorName == "org.freedesktop.DBus.Error.ServiceUnknown"
            || answer.errorName == "org.freedesktop.DBus.Error.UnknownMethod"
            || answer.errorName == "org.freedesktop.DBus.Error.UnknownInterface")
            throw PlatformCaptureError(CaptureErrorKind::displayUnavailable,
                                       QStringLiteral("the desktop has no screenshot portal (%1)").arg(fromStd(answer.errorMessage)));
        throw PlatformCaptureError(CaptureErrorKind::readFailed,
                                   QStringLiteral("the desktop's screenshot portal failed: %1").arg(fromStd(answer.errorMessage)));
    // The bound is shown with its fraction: 2500 ms reads as 2.5 seconds.
    case ScreenshotAnswer::Kind::unanswered:
        // A portal that never answers is as good as none: not a permission the person could give.
        throw PlatformCaptureError(CaptureErrorKind::displayUnavailable,
                                   QStringLiteral("the desktop did not answer the request for a screenshot within %1 seconds")
                                       .arg(double(bound.count()) / 1000.0));
    case ScreenshotAnswer::Kind::answered:
        break;
    }
    // The switch is left only by an answered request. A cancelled verdict is told apart here, and
    // every other verdict ends in the refusal below.
    if (PortalScreenshotRequest::verdict(answer.code) == PortalScreenshotRequest::Verdict::cancelled)
        // The person said no this once: their own choice, not a permission missing nor a failure.
        throw PlatformCaptureError(CaptureErrorKind::cancelled,
                                   QStringLiteral("the screenshot was cancelled in the desktop's dialog"));
    throw PlatformCaptureError(CaptureErrorKind::readFailed, QStringLiteral("the desktop refused the screenshot (allow screenshots "
                                                                     "for Vellumix in the desktop's privacy settings)"));
}

// Always throws, so fileOf() needs no return after it. The empty case leaves the switch and shares
// the final throw, which also keeps control from running off the end of a [[noreturn]] function.
[[noreturn]] void failOverFile(const QString& path, const PortalScreenshotFile::Problem& problem)
{
    using Kind = PortalScreenshotFile::Problem::Kind;
    switch (problem.kind) {
    case Kind::cannotOpen:
        // `problem.error` is read as an errno value; strerror() words it in the locale's encoding,
        // hence fromLocal8Bit().
        throw PlatformCaptureError(CaptureErrorKind::readFailed, QStringLiteral("the screenshot portal's file %1 cannot be read: %2")
                                                              .arg(path, QString::fromLocal8Bit(std::strerror(problem.error))));
    case Kind::notRegular:
        throw PlatformCaptureError(CaptureErrorKind::readFailed,
                                   QStringLiteral("the screenshot portal's file %1 is not a regular file").arg(path));
    case Kind::tooLarge:
        throw PlatformCaptureError(CaptureErrorKind::readFailed,
                                   QStringLiteral("the screenshot portal's file %1 is too large to be a screenshot").arg(path));
    case Kind::empty:
        break;
    }
    throw PlatformCaptureError(CaptureErrorKind::readFailed, QStringLiteral("the screenshot portal's file %1 holds no image").arg(path));
}

}  // namespace

namespace PortalScreenshot {

QCoro::Task<QByteArray> takeFileLater(std::chrono::milliseconds bound)
{
    // Taking the handed-on answer uses it up, so a second screenshot in the same process makes a
    // request of its own. The caller's bound did not govern that earlier request, so an error
    // about it quotes answerBound instead.
    if (const std::optional<ScreenshotAnswer> handed = handedOnAnswer())
        co_return fileOf(*handed, PortalScreenshotRequest::answerBound);
    // The request and the call live in this coroutine's frame. That matters because answer() works
    // on the request and takes the call by reference, so both have to outlast the wait below.
    PortalRequest request(QDBusConnection::sessionBus());
    const PortalRequest::Call call = portalScreenshotCall();
    QCoro::Task<PortalRequest::Answer> asked = request.answer(call, bound);
    const PortalRequest::Answer answered = co_await std::move(asked);
    co_return fileOf(answerOf(answered), bound);
}

QByteArray takeFile(std::chrono::milliseconds bound)
{
    if (const std::optional<ScreenshotAnswer> handed = handedOnAnswer())
        return fileOf(*handed, PortalScreenshotRequest::answerBound);
    // No conversion is needed here: ask() already returns the answer type that fileOf() takes.
    return fileOf(PortalScreenshotCall::ask(bound), bound);
}

QByteArray fileOf(const ScreenshotAnswer& answer, std::chrono::milliseconds bound)
{
    // Two conditions must hold before the URI is looked at: a Response came, and its code stands
    // for a picture. Everything else ends in failOver(), which does not return.
    if (answer.kind != ScreenshotAnswer::Kind::answered
        || PortalScreenshotRequest::verdict(answer.code) != PortalScreenshotRequest::Verdict::picture)
        failOver(answer, bound);
    const std::optional<std::string> localPath = PortalScreenshotFile::localPath(answer.uri);
    if (!localPath)
        throw PlatformCaptureError(CaptureErrorKind::readFailed,
                                   QStringLiteral("the screenshot portal answered with no local file (%1)").arg(fromStd(answer.uri)));
    const std::variant<std::string, PortalScreenshotFile::Problem> read = PortalScreenshotFile::read(*localPath);
    // The bytes are copied, since `read` is gone when the function returns.
    if (const auto* bytes = std::get_if<std::string>(&read))
        return QByteArray(bytes->data(), qsizetype(bytes->size()));
    failOverFile(fromStd(*localPath), std::get<PortalScreenshotFile::Problem>(read));
}

// Kept apart from taking the file, so a caller that wants only the encoded picture does not pay
// for decoding. Data that neither reader understands gives a null image, which is thrown as
// readFailed.
QImage decoded(const QByteArray& file)
{
    // Portals answer with PNG: read by libpng straight, without asking every image plugin whether it knows the data.
    QImage image = PngDecoder::isPng(file) ? PngDecoder::decode(file, maximumDecodedBytes).image : QImage::fromData(file);
    if (image.isNull())
        throw PlatformCaptureError(CaptureErrorKind::readFailed, QStringLiteral("the screenshot portal's file holds no image"));
    // Callers get one pixel layout, 4 bytes a pixel without alpha, whatever the file held; an
    // image already in that format is passed on untouched.
    if (image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace PortalScreenshot
