#include "CLI/VellumixCLI.h"

#include "Annotation/Spec/AnnotationSpec.h"
#include "Annotation/Spec/AnnotationSpecError.h"
#include "Annotation/Spec/SpecDocumentLimits.h"
#include "CLI/CLIError.h"
#include "CLI/CLIFiles.h"
#include "CLI/CLIOutput.h"
#include "CLI/CLISandbox.h"
#include "Storage/ImageDecoding.h"

#include <cerrno>
#include <unistd.h>

namespace {

// A shape spec is a few kilobytes; this is far beyond any real one and still small enough to read whole.
constexpr qint64 kMaximumSpecBytes = SpecDocumentLimits::maximumBytes;
// Compressed input images: a 1 GB decoded image compresses to far less.
constexpr qint64 kMaximumImageFileBytes = qint64(1024) << 20;

QString tooLargeSpecMessage()
{
    return QStringLiteral("the shape spec is larger than %1 MB").arg(kMaximumSpecBytes >> 20);
}

// Reads stdin up to the limit; an endless stream (`< /dev/zero`) stops at the limit instead of filling memory.
// A read error or closed input gives no data, which the spec reader then rejects.
QByteArray readStandardInput()
{
    QByteArray data;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return data;
        data.append(chunk, n);
        if (data.size() > kMaximumSpecBytes)
            throw CLIError::badArguments(tooLargeSpecMessage());
    }
}

ImageFormat formatForOutput(const QString& outputText)
{
    const QString lowered = outputText.toLower();
    if (lowered.endsWith(QLatin1String(".jpg")) || lowered.endsWith(QLatin1String(".jpeg")))
        return ImageFormat::jpeg(0.9);
    return ImageFormat::png();
}

}  // namespace

int VellumixCLI::runAnnotate(const CLIArguments& arguments)
{
    const std::optional<QString> input = arguments.string(QStringLiteral("in"));
    if (!input)
        throw CLIError::missingFlag(QStringLiteral("--in"));
    const std::optional<QString> output = arguments.string(QStringLiteral("out"));
    if (!output)
        throw CLIError::missingFlag(QStringLiteral("--out"));
    CLIFiles::requireFileName(QStringLiteral("out"), *output);
    const QString inputPath = CLISandbox::validated(QStringLiteral("in"), *input);
    const QString outputPath = CLISandbox::validated(QStringLiteral("out"), *output);
    const SafeFileAccess files = CLIFiles::access();

    const QString shapes = arguments.string(QStringLiteral("shapes")).value_or(QStringLiteral("-"));
    QByteArray specData;
    if (shapes == QLatin1String("-")) {
        specData = readStandardInput();
    } else {
        const QString shapesPath = CLISandbox::validated(QStringLiteral("shapes"), shapes);
        specData = CLIFiles::read(QStringLiteral("shapes"), shapes, shapesPath, kMaximumSpecBytes, files);
    }

    // The spec is checked before the image is touched.
    const AnnotationSpec spec = AnnotationSpec::decode(specData);
    // Text shapes need the font database.
    ensureApplication(CommandLineServices::ApplicationKind::textDrawing);
    QByteArray imageData;
    try {
        imageData = files.read(inputPath, kMaximumImageFileBytes);
    } catch (const SafeFileAccess::Failure& failure) {
        if (failure.kind != SafeFileAccess::Failure::Kind::notFound && failure.kind != SafeFileAccess::Failure::Kind::ioError)
            CLIFiles::rethrowForFlag(failure, QStringLiteral("in"), *input);
        throw AnnotationSpecError::imageLoadFailed(inputPath);
    }
    ImageDecoding::Result decoded = ImageDecoding::decode(imageData);
    imageData = {};  // the file's bytes are not needed once decoded
    if (decoded.tooLarge)
        throw CLIError::badArguments(QStringLiteral("--in \"%1\" is too large: %2").arg(*input, decoded.error));
    if (decoded.image.isNull())
        throw AnnotationSpecError::imageLoadFailed(inputPath);
    // Handed over, not shared: the render converts it in place instead of copying 33 MB for a 4K picture.
    const QImage image = spec.render(std::move(decoded.image));
    CLIFiles::writeImage(image, QStringLiteral("out"), *output, outputPath, formatForOutput(*output), files);
    CLIOutput::emitResult(*output, image.width(), image.height());
    return 0;
}
