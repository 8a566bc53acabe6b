/*
 * Builds the command line's errors and words them for the user. The factories store a kind with
 * one to three texts, and errorDescription() chooses the wording by kind, so what m_first means
 * depends on m_kind.
 */
#include "CLI/CLIError.h"

CLIError::CLIError(Kind kind, QString first, QString second, QString third)
    : m_kind(kind)
    , m_first(std::move(first))
    , m_second(std::move(second))
    , m_third(std::move(third))
{
}

// The flag is shown exactly as passed, while sandboxViolation() takes it without dashes and adds
// them.
CLIError CLIError::missingFlag(const QString& flag) { return {Kind::missingFlag, flag}; }
CLIError CLIError::badArguments(const QString& message) { return {Kind::badArguments, message}; }
CLIError CLIError::captureFailed(const QString& reason) { return {Kind::captureFailed, reason}; }
CLIError CLIError::readFailed(const QString& path) { return {Kind::readFailed, path}; }

CLIError CLIError::sandboxViolation(const QString& flag, const QString& resolvedPath, const QString& root)
{
    return {Kind::sandboxViolation, flag, resolvedPath, root};
}

QString CLIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::missingFlag:
        return QStringLiteral("missing required flag ") + m_first;
    case Kind::badArguments:
        return m_first;
    case Kind::captureFailed:
        return QStringLiteral("capture failed: ") + m_first;
    case Kind::readFailed:
        return QStringLiteral("could not read input: ") + m_first;
    case Kind::sandboxViolation:
        // A single arg() call fills all three markers in one pass, so a path that itself contains
        // "%3" stays intact.
        return QStringLiteral("--%1 \"%2\" is outside the sandbox root \"%3\" (set by VELLUMIX_SANDBOX_ROOT)")
            .arg(m_first, m_second, m_third);
    }
    return m_first;
}

bool CLIError::operator==(const CLIError& other) const
{
    // Texts a kind does not use are empty, so comparing all three suits every kind.
    return m_kind == other.m_kind && m_first == other.m_first && m_second == other.m_second && m_third == other.m_third;
}
