#pragma once

#include "Capture/Screen.h"

#include <QString>

#include <optional>

class CLIArguments;
class Screens;

// The display a capture command names with --display-id (an identifier, as list-targets prints it) or
// --display (a 0-based position in the screen list, primary first). --display is read only when --display-id
// gives no integer, so when both are given the identifier wins and --display is reported as ignored.
class CLIDisplaySelection
{
public:
    enum class Kind { identifier, index };

    // Nothing when neither flag gives an integer.
    static std::optional<CLIDisplaySelection> fromArguments(const CLIArguments& arguments);

    static CLIDisplaySelection identifier(qint64 value) { return {Kind::identifier, value}; }
    static CLIDisplaySelection index(qint64 value) { return {Kind::index, value}; }

    Kind kind() const { return m_kind; }
    qint64 value() const { return m_value; }

    // The connected screen it names. An identifier outside the 32-bit range names none.
    std::optional<Screen> screen(const Screens& screens) const;
    // "--display-id 7 not found (see `vellumix list-targets`)" or "--display 1 out of range (0..<1)".
    QString notFoundMessage(const Screens& screens) const;

private:
    CLIDisplaySelection(Kind kind, qint64 value)
        : m_kind(kind)
        , m_value(value)
    {
    }

    Kind m_kind;
    qint64 m_value;
};
