#pragma once

#include <QString>

#include <exception>
#include <optional>

// How the command line answers: one JSON object per result on stdout (buffered), errors and warnings as
// one-line JSON objects on stderr (unbuffered).
namespace CLIOutput {

void emitResult(const QString& path, qint64 width, qint64 height);
void emitTextResult(const QString& text, const std::optional<QString>& path);
void fail(const QString& message);
void warn(const QString& message);
// Prints a line of plain text on stdout.
void printLine(const QString& text);
// Writes raw bytes to stderr at once.
void writeStandardError(const QByteArray& bytes);

// The message of any error: LocalizedError's description, else what().
QString describe(const std::exception& error);

}  // namespace CLIOutput
