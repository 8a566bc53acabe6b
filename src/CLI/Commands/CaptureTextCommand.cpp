#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"
#include "CLI/CLIFiles.h"
#include "Storage/ImageDecoding.h"
#include "CLI/CLIOutput.h"
#include "CLI/CLISandbox.h"
#include "CLI/CommandLineServices.h"
#include "CLI/TerminalProgress.h"
#include "Capture/CaptureError.h"
#include "Capture/HeadlessCaptureProvider.h"
#include "OCR/TextRecognitionManager.h"
#include "Platform/PlatformBackend.h"
#include "Storage/ExportManager.h"
#include "Utilities/L10n.h"
#include "Utilities/WaitForTask.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstring>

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
        using Kind = SafeFileAccess::Failure::Kind;
        if (failure.kind != Kind::notFound && failure.kind != Kind::ioError)
            CLIFiles::rethrowForFlag(failure, QStringLiteral("in"), asWritten);
        // Named as the other flags' failures are, so that a script reading many files can tell which one is gone.
        const QString why = failure.kind == Kind::notFound
                                ? QStringLiteral("does not exist")
                                : QStringLiteral("could not be read: ") + QString::fromLocal8Bit(std::strerror(failure.systemError));
        throw CaptureError::captureFailed(QStringLiteral("Failed to load screenshot image: --in \"%1\" %2").arg(asWritten, why));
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

}  // namespace

int VellumixCLI::runCaptureText(const CLIArguments& arguments)
{
    ensureApplication();

    QImage image;
    if (const std::optional<QString> in = arguments.string(QStringLiteral("in"))) {
        image = loadInputImage(*in, CLISandbox::validated(QStringLiteral("in"), *in));
    } else if (arguments.string(QStringLiteral("rect"))) {
        const CaptureSelection region = regionTarget(arguments);
        HeadlessCaptureProvider* provider = capture();
        image = runCapture([provider, region]() { return provider->captureSelection(region); });
    } else if (const std::optional<QString> application = arguments.string(QStringLiteral("app"))) {
        const std::optional<QString> title = arguments.string(QStringLiteral("window"));
        HeadlessCaptureProvider* provider = capture();
        const QString owner = *application;
        image = runCapture([provider, owner, title]() { return provider->captureWindow(owner, title); });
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
    QString text;
    try {
        // A tall page takes a while: a person at a terminal sees how far the reading got.
        TerminalProgress progress(QStringLiteral("Reading text…"));
        const TextRecognitionManager::Progress report = [&progress](double share) { progress.report(share); };
        text = waitForTask(services().textRecognition().extractFullText(image, progress.shows() ? report : nullptr));
    } catch (const std::exception& error) {
        throw CLIError::captureFailed(QStringLiteral("text recognition failed: ") + CLIOutput::describe(error));
    }
    CLIOutput::emitTextResult(collapsing ? TextRecognitionManager::collapsingLinebreaks(text) : text, outputPath);
    return 0;
}
