#include "CLI/VellumixCLI.h"

#include "Annotation/Spec/AnnotationSpec.h"
#include "CLI/CLIError.h"
#include "CLI/CLIOutput.h"
#include "CLI/CLISandbox.h"
#include "Storage/ExportManager.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdio>

namespace {

// Large enough for tall scrolling captures and 8K screenshots; Qt refuses images over 128 MB by default.
constexpr int kImageAllocationLimitMB = 2048;

// A read error or closed input gives no data, which the spec reader then rejects.
QByteArray readStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    return input.readAll();
}

QByteArray readShapesFile(const QString& path, const QString& asWritten)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CLIError::readFailed(asWritten);
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CLIError::readFailed(asWritten);
    return data;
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
    const QString inputPath = CLISandbox::validated(QStringLiteral("in"), *input);
    const QString outputPath = CLISandbox::validated(QStringLiteral("out"), *output);

    const QString shapes = arguments.string(QStringLiteral("shapes")).value_or(QStringLiteral("-"));
    const QByteArray specData = shapes == QLatin1String("-")
        ? readStandardInput()
        : readShapesFile(CLISandbox::validated(QStringLiteral("shapes"), shapes), shapes);

    ensureApplication();
    QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), kImageAllocationLimitMB));
    const QImage image = AnnotationSpec::renderToImage(specData, inputPath);
    ExportManager::writeImage(image, outputPath, formatForOutput(*output));
    CLIOutput::emitResult(*output, image.width(), image.height());
    return 0;
}
