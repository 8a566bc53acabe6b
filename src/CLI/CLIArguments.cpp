/*
 * Splits a command line once into a command, named values and bare switches, which the typed
 * getters then look up. Each lookup by name is recorded, found or not, so that after the command
 * has made its reads ignoredFlags() can tell which given flags nobody asked for.
 */
#include "CLI/CLIArguments.h"

#include <algorithm>
#include <limits>

void CLIArguments::FlagConsumption::record(const QString& name)
{
    std::lock_guard lock(m_lock);
    m_keys.insert(name);
}

QSet<QString> CLIArguments::FlagConsumption::keys() const
{
    std::lock_guard lock(m_lock);
    return m_keys;
}

// The first argument is the command whatever it looks like. Later words without a leading "--"
// that no flag takes as its value are skipped. When a value is given twice, the last one stays.
CLIArguments::CLIArguments(const QStringList& arguments)
    : consumption(std::make_shared<FlagConsumption>())
{
    command = arguments.isEmpty() ? QString() : arguments.first();
    qsizetype index = 1;
    while (index < arguments.size()) {
        const QString& argument = arguments.at(index);
        if (!argument.startsWith(QLatin1String("--"))) {
            ++index;
            continue;
        }
        const QString name = argument.mid(2);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            values.insert(name.left(equals), name.mid(equals + 1));
            // Only "--" marks a flag, so "--offset -5" gives the value "-5"; a value that itself
            // starts with "--" needs the "=" form.
            ++index;
        } else if (index + 1 < arguments.size() && !arguments.at(index + 1).startsWith(QLatin1String("--"))) {
            values.insert(name, arguments.at(index + 1));
            index += 2;
        } else {
            switches.insert(name);
            ++index;
        }
    }
}

std::optional<QString> CLIArguments::string(const QString& name) const
{
    consumption->record(name);
    const auto it = values.constFind(name);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<qint64> CLIArguments::parseStrictInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum value converts too.
    qint64 value = 0;
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        // Tests before multiplying, since signed overflow is undefined. Division truncates toward
        // zero: at -922337203685477580 a digit 8 still fits and gives the minimum, while a 9 makes
        // the bound -922337203685477579 and is refused.
        if (value < (minimum + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so negating it would overflow.
    if (value == minimum)
        return std::nullopt;
    return -value;
}

std::optional<qint64> CLIArguments::int64(const QString& name) const
{
    const std::optional<QString> text = string(name);
    if (!text)
        return std::nullopt;
    return parseStrictInteger(*text);
}

bool CLIArguments::flag(const QString& name) const
{
    consumption->record(name);
    // A bare switch wins over a value of the same name. Otherwise any value but false, 0 or no, in
    // any letter case, counts as on.
    if (switches.contains(name))
        return true;
    const auto it = values.constFind(name);
    if (it == values.constEnd())
        return false;
    const QString lowered = it->toLower();
    return lowered != QLatin1String("false") && lowered != QLatin1String("0") && lowered != QLatin1String("no");
}

QStringList CLIArguments::ignoredFlags() const
{
    QSet<QString> given(switches);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        given.insert(it.key());
    given.subtract(consumption->keys());
    QStringList names(given.cbegin(), given.cend());
    std::sort(names.begin(), names.end());
    return names;
}

bool CLIArguments::operator==(const CLIArguments& other) const
{
    // The consumption record is left out: what has been read so far does not make two command
    // lines differ.
    return command == other.command && values == other.values && switches == other.switches;
}
