#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"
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

// libpng reports a broken file on stderr before Qt sees the error; stderr carries only the command's JSON.
class SilencedStandardError
{
public:
    SilencedStandardError()
        : m_saved(::dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~SilencedStandardError()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    SilencedStandardError(const SilencedStandardError&) = delete;
    SilencedStandardError& operator=(const SilencedStandardError&) = delete;

private:
    int m_saved;
};

// Scrolling captures can be far taller than Qt's default 128 MB decoding limit.
constexpr int decodingLimitMegabytes = 1024;

// The first image of the file: unreadable files and data in no image container fail to load; a container whose
// first image cannot be decoded fails to decode.
QImage loadInputImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CaptureError::captureFailed(QStringLiteral("Failed to load screenshot image"));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CaptureError::captureFailed(QStringLiteral("Failed to load screenshot image"));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(decodingLimitMegabytes);
    if (data.isEmpty() || !reader.canRead())
        throw CaptureError::captureFailed(QStringLiteral("Failed to load screenshot image"));
    QImage image;
    {
        const SilencedStandardError silenced;
        image = reader.read();
    }
    if (image.isNull())
        throw CaptureError::captureFailed(QStringLiteral("Failed to decode screenshot image"));
    return image;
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
        image = loadInputImage(CLISandbox::validated(QStringLiteral("in"), *in));
    } else if (arguments.string(QStringLiteral("rect"))) {
        const CaptureSelection region = regionTarget(arguments);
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
        const QString path = CLISandbox::validated(QStringLiteral("out"), *out);
        ExportManager::writeImage(image, path, imageFormat(*out));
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
