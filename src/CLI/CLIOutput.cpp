/*
 * Formats answers as compact JSON lines and sends them to one of two sinks. Results and plain
 * lines go through printBytesLine() into the stdout buffer, errors and warnings through
 * writeStandardError() straight to the descriptor. Their relative order is therefore not kept, and
 * a caller that ends with _Exit must flush stdout first.
 */
#include "CLI/CLIOutput.h"

#include "Platform/JsonWriter.h"
#include "Utilities/ErrorDescription.h"
#include "Utilities/TextMetrics.h"

#include <QVariantMap>

#include <cstdio>
#include <unistd.h>

namespace CLIOutput {
namespace {

void printBytesLine(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

void writeStandardError(const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // write() may take only part: if 60 of 100 bytes go out, the next call starts at byte 60.
        const ssize_t n = ::write(STDERR_FILENO, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        // An error or a call without progress drops the rest, so the loop cannot spin.
        if (n <= 0)
            return;
        written += n;
    }
}

void emitResult(const QString& path, qint64 width, qint64 height)
{
    // The box starts at the origin: an 800 by 600 image gives [0,0,800,600].
    const QVariantMap result{
        {QStringLiteral("path"), path},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
        {QStringLiteral("bbox"), QVariantList{qint64(0), qint64(0), width, height}},
    };
    printBytesLine(JsonWriter::compact(result));
}

void emitTextResult(const QString& text, const std::optional<QString>& path)
{
    QVariantMap result{
        {QStringLiteral("text"), text},
        {QStringLiteral("chars"), qint64(TextMetrics::characterCount(text))},
    };
    // Without a path the key is left out, not set to null.
    if (path)
        result.insert(QStringLiteral("path"), *path);
    printBytesLine(JsonWriter::compact(result));
}

void fail(const QString& message)
{
    writeStandardError(JsonWriter::compact(QVariantMap{{QStringLiteral("error"), message}}) + '\n');
}

void warn(const QString& message)
{
    writeStandardError(JsonWriter::compact(QVariantMap{{QStringLiteral("warning"), message}}) + '\n');
}

void printLine(const QString& text)
{
    printBytesLine(text.toUtf8());
}

QString describe(const std::exception& error)
{
    return ErrorDescription::of(error);
}

}  // namespace CLIOutput
