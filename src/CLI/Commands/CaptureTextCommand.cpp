#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"
#include "CLI/CLIFiles.h"
#include "Storage/ImageDecoding.h"
#include "CLI/CLIOutput.h"
#include "CLI/CLISandbox.h"
#include "CLI/RunAsyncOnMain.h"
#include "Capture/CaptureError.h"
#include "Capture/HeadlessCaptureProviding.h"
#include "OCR/TextRecognitionManager.h"
#include "Platform/PlatformBackend.h"
#include "Storage/ExportManager.h"
#include "Utilities/L10n.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The first image of the file: unreadable files and data in no image container fail to load; a container whose
// first image cannot be decoded fails to decode. The file is opened where the sandbox check holds.
QImage loadInputImage(const QString& asWritten, const QString& path)
{
    QByteArray data;
    try {
        data = CLIFiles::access().read(path, ImageDecoding::defaultMaximumBytes);
    } catch (const SafeFileAccess::Failure& failure) {
        if (failure.kind != SafeFileAccess::Failure::Kind::notFound && failure.kind != SafeFileAccess::Failure::Kind::ioError)
            CLIFiles::rethrowForFlag(failure, QStringLiteral("in"), asWritten);
        throw CaptureError::captureFailed(QStringLiteral("Failed to load screenshot image"));
    }
    if (data.isEmpty())
        throw CaptureError::captureFailed(QStringLiteral("Failed to load screenshot image"));
    const ImageDecoding::Result decoded = ImageDecoding::decode(data);
    if (decoded.tooLarge)
        throw CLIError::badArguments(QStringLiteral("--in \"%1\" is too large: %2").arg(asWritten, decoded.error));
    if (decoded.image.isNull()) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        const bool knownContainer = reader.canRead();
        throw CaptureError::captureFailed(knownContainer ? QStringLiteral("Failed to decode screenshot image")
                                                         : QStringLiteral("Failed to load screenshot image"));
    }
    return decoded.image;
}

struct TextOutcome
{
    std::optional<QString> text;
    QString failure;
};

QCoro::Task<TextOutcome> recognizedText(const QImage& source, bool collapsing, TextRecognitionEngines& engines)
{
    const QImage image = source;
    const TextRecognitionManager recognition(engines);
    try {
        const QString text = co_await recognition.extractFullText(image);
        co_return TextOutcome{collapsing ? TextRecognitionManager::collapsingLinebreaks(text) : text, {}};
    } catch (const std::exception& error) {
        co_return TextOutcome{std::nullopt, CLIOutput::describe(error)};
    }
}

struct TextCaptureImageOutcome
{
    std::optional<QImage> image;
    QString failure;
};

QCoro::Task<TextCaptureImageOutcome> capturedImage(const std::function<QCoro::Task<QImage>()>& captureRef)
{
    const std::function<QCoro::Task<QImage>()> capture = captureRef;
    try {
        const QImage image = co_await capture();
        co_return TextCaptureImageOutcome{image, {}};
    } catch (const CaptureError& error) {
        co_return TextCaptureImageOutcome{std::nullopt, error.kind() == CaptureError::Kind::captureFailed
                                                            ? error.message() : error.errorDescription()};
    } catch (const std::exception& error) {
        co_return TextCaptureImageOutcome{std::nullopt, CLIOutput::describe(error)};
    }
}

// A region or window capture on the main thread; its failure ends the command as a capture failure.
QImage capturedImageOrThrow(const std::function<QCoro::Task<QImage>()>& capture)
{
    const TextCaptureImageOutcome outcome = runAsyncOnMain<TextCaptureImageOutcome>([&capture] { return capturedImage(capture); });
    if (!outcome.image)
        throw CLIError::captureFailed(outcome.failure);
    return *outcome.image;
}

}  // namespace

int VellumixCLI::runCaptureText(const CLIArguments& arguments)
{
    ensureApplication();

    QImage image;
    if (const std::optional<QString> in = arguments.string(QStringLiteral("in"))) {
        image = loadInputImage(*in, CLISandbox::validated(QStringLiteral("in"), *in));
    } else if (arguments.string(QStringLiteral("rect"))) {
        // Like a still capture's crop: what sticks out of the display is clipped, a region wholly off it refused.
        const CaptureSelection region = regionTarget(arguments, CaptureTarget::Placement::asGiven);
        HeadlessCaptureProviding* provider = capture();
        image = capturedImageOrThrow([provider, region]() { return provider->captureSelection(region); });
    } else if (const std::optional<QString> application = arguments.string(QStringLiteral("app"))) {
        const std::optional<QString> title = arguments.string(QStringLiteral("window"));
        HeadlessCaptureProviding* provider = capture();
        const QString owner = *application;
        image = capturedImageOrThrow([provider, owner, title]() { return provider->captureWindow(owner, title); });
    } else {
        throw CLIError::badArguments(QStringLiteral("capture-text needs --in <png>, --rect x,y,w,h, or --app <name>"));
    }

    // The image is written before recognition, so it stays even when recognition then fails.
    std::optional<QString> outputPath;
    if (const std::optional<QString> out = arguments.string(QStringLiteral("out"))) {
        CLIFiles::requireFileName(QStringLiteral("out"), *out);
        const QString path = CLISandbox::validated(QStringLiteral("out"), *out);
        CLIFiles::writeImage(image, QStringLiteral("out"), *out, path, imageFormat(*out));
        outputPath = path;
    }

    const bool collapsing = arguments.flag(QStringLiteral("no-linebreaks"));
    const TextOutcome outcome = runAsyncOnMain<TextOutcome>([this, &image, collapsing] {
        return recognizedText(image, collapsing, platform().textRecognition());
    });
    if (!outcome.text)
        throw CLIError::captureFailed(QStringLiteral("text recognition failed: ") + outcome.failure);
    CLIOutput::emitTextResult(*outcome.text, outputPath);
    return 0;
}
