#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

// The parsed command line. Parsing accepts every "--name", "--name value" and "--name=value"; each accessor
// records the names a command read, so that the flags it never read can be reported afterwards.
class CLIArguments
{
public:
    class FlagConsumption
    {
    public:
        void record(const QString& name);
        QSet<QString> keys() const;

    private:
        mutable std::mutex m_lock;
        QSet<QString> m_keys;
    };

    // `arguments` starts with the command word (the process arguments without the program path).
    explicit CLIArguments(const QStringList& arguments);

    QString command;
    QMap<QString, QString> values;
    QSet<QString> switches;
    std::shared_ptr<FlagConsumption> consumption;

    std::optional<QString> string(const QString& name) const;
    // Strict decimal: optional sign, digits only, no blanks, no overflow.
    std::optional<qint64> int64(const QString& name) const;
    bool flag(const QString& name) const;
    QStringList ignoredFlags() const;

    static std::optional<qint64> parseStrictInteger(const QString& text);

    bool operator==(const CLIArguments& other) const;
};
