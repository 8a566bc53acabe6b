/*
 * Turns starting at login on and off by writing a desktop entry into the user's autostart folder,
 * and reads that file back to tell which of the two holds. The entry has the same file name there
 * as in the system-wide folders, and the user's file takes precedence over a system one of that
 * name. Nothing is cached: each query and change goes to the disk. The writing methods return an
 * empty string on success and the error text otherwise.
 */
#include "Platform/AutostartEntry.h"

#include "Platform/BundleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace {

QString fileName()
{
    return BundleInfo::identifier + QStringLiteral(".desktop");
}

// The keys of the [Desktop Entry] group.
QHash<QString, QString> desktopEntryKeys(const QString& path)
{
    // Stays empty when the file cannot be opened, which status() takes as not registered.
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Another group's header ends the reading, so its keys cannot replace those of the
            // main group.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Only the first `=` splits: `Exec=app --x=1` gives the key `Exec` and the value `app
        // --x=1`. A repeated key keeps its last value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

}  // namespace

AutostartEntry::AutostartEntry(QString directory, QString executable, QStringList systemDirectories)
    : m_directory(std::move(directory))
    , m_executable(std::move(executable))
    , m_systemDirectories(std::move(systemDirectories))
{
}

QString AutostartEntry::defaultDirectory()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

QStringList AutostartEntry::defaultSystemDirectories()
{
    QStringList directories;
    // An unset or empty variable gives an empty list here, which selects /etc/xdg below; relative
    // entries are skipped without that fallback.
    const QStringList configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : configDirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : configDirs) {
        if (QDir::isAbsolutePath(dir))
            directories << dir + QStringLiteral("/autostart");
    }
    return directories;
}

QString AutostartEntry::filePath() const
{
    return m_directory + QLatin1Char('/') + fileName();
}

AutostartEntry::Status AutostartEntry::status() const
{
    if (!QFile::exists(filePath()))
        return Status::notRegistered;
    const QHash<QString, QString> keys = desktopEntryKeys(filePath());
    const bool hidden = keys.value(QStringLiteral("Hidden")) == QLatin1String("true");
    const bool switchedOff = keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false");
    return keys.isEmpty() || hidden || switchedOff ? Status::notRegistered : Status::enabled;
}

// Escapes twice, in the reverse of the order a reader undoes it: first the quoting of the
// argument, then the string escapes of the file. `/opt/a$b%c` becomes `/opt/a\$b%c`, then
// `"/opt/a\\$b%%c"`; one backslash in the path ends as four.
QString AutostartEntry::execValue(const QString& program)
{
    // Inside a quoted argument, ", `, $ and \ take a backslash.
    QString argument;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            argument += QLatin1Char('\\');
        argument += c;
    }
    // Then the value is a desktop entry string (\\ \n \t \r escapes), in which % starts a field code.
    QString value = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'%')
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value + QLatin1Char('"');
}

bool AutostartEntry::systemEntryExists() const
{
    for (const QString& directory : m_systemDirectories) {
        if (QFile::exists(directory + QLatin1Char('/') + fileName()))
            return true;
    }
    return false;
}

QString AutostartEntry::write(const QString& contents) const
{
    if (!QDir().mkpath(m_directory))
        return QStringLiteral("cannot create %1").arg(m_directory);
    // The text goes to a temporary file that commit() renames into place, so a failure leaves the
    // former entry whole. An error while writing also makes commit() fail, hence the one check
    // there.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(contents.toUtf8());
    if (!file.commit())
        return file.errorString();
    return {};
}

QString AutostartEntry::registerEntry() const
{
    QString executable = m_executable;
    // Without an application object there is no path to ask for, and the bare name is left to be
    // found through PATH.
    if (executable.isEmpty())
        executable = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QStringLiteral("vellumix");
    // One arg() call with all three values fills the places in a single pass: a `%2` inside a
    // value is not replaced again. The whole file is rewritten, which also drops an earlier
    // `Hidden=true`.
    return write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=%3\n"
                                "X-GNOME-Autostart-enabled=true\n")
                     .arg(BundleInfo::displayName, execValue(executable), BundleInfo::identifier));
}

QString AutostartEntry::unregisterEntry() const
{
    // Removing our file would let a system-wide entry start the application: hide that one instead.
    if (systemEntryExists())
        return write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nHidden=true\n")
                         .arg(BundleInfo::displayName));
    // A file that is already missing counts as success.
    QFile file(filePath());
    if (file.exists() && !file.remove())
        return file.errorString();
    return {};
}
