#pragma once

#include "Utilities/LocalizedError.h"

#include <QHashFunctions>

// Failures of writing images to files.
class ExportError : public LocalizedError
{
public:
    enum class Kind { cannotCreateDestination, writeFailed, desktopNotFound, diskFull };

    explicit ExportError(Kind kind)
        : m_kind(kind)
    {
    }
    static ExportError cannotCreateDestination() { return ExportError(Kind::cannotCreateDestination); }
    static ExportError writeFailed() { return ExportError(Kind::writeFailed); }
    static ExportError desktopNotFound() { return ExportError(Kind::desktopNotFound); }
    static ExportError diskFull() { return ExportError(Kind::diskFull); }
    // A failed write with the system's reason (errno): a full disk or quota says so, anything else is writeFailed.
    static ExportError writeFailed(int systemError) { return isDiskFull(systemError) ? diskFull() : writeFailed(); }
    static bool isDiskFull(int systemError);
    // The reason a person reads for a failed write to a file: a clear one for a full disk, else the system's text.
    static QString reasonFor(int systemError);

    Kind kind() const { return m_kind; }
    QString errorDescription() const override;
    bool operator==(const ExportError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

inline size_t qHash(const ExportError& error, size_t seed = 0)
{
    return QT_PREPEND_NAMESPACE(qHash)(static_cast<int>(error.kind()), seed);
}
