/*
 * Declares an error value that combines a kind with up to three texts and is built through static
 * factories, as the constructor is private.
 */
#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// The command line's own errors, one user text per case.
class CLIError : public LocalizedError
{
public:
    enum class Kind { missingFlag, badArguments, captureFailed, readFailed, sandboxViolation };

    static CLIError missingFlag(const QString& flag);
    // The message is shown with nothing added, so it must name the flag itself.
    static CLIError badArguments(const QString& message);
    static CLIError captureFailed(const QString& reason);
    static CLIError readFailed(const QString& path);
    static CLIError sandboxViolation(const QString& flag, const QString& resolvedPath, const QString& root);

    Kind kind() const { return m_kind; }
    QString errorDescription() const override;
    bool operator==(const CLIError& other) const;

private:
    CLIError(Kind kind, QString first, QString second = {}, QString third = {});

    Kind m_kind;
    // For sandboxViolation: flag, resolved path, root. Other kinds fill only this one.
    QString m_first;
    QString m_second;
    QString m_third;
};
