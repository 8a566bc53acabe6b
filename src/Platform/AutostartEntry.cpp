#include "Platform/AutostartEntry.h"

#include "Platform/BundleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

AutostartEntry::AutostartEntry(QString directory, QString executable)
    : m_directory(std::move(directory))
    , m_executable(std::move(executable))
{
}

QString AutostartEntry::defaultDirectory()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

QString AutostartEntry::filePath() const
{
    return m_directory + QLatin1Char('/') + BundleInfo::identifier + QStringLiteral(".desktop");
}

AutostartEntry::Status AutostartEntry::status() const
{
    if (!QFile::exists(filePath()))
        return Status::notRegistered;
    const QSettings entry(filePath(), QSettings::IniFormat);
    const bool hidden = entry.value(QStringLiteral("Desktop Entry/Hidden")).toString() == QLatin1String("true");
    return hidden ? Status::notRegistered : Status::enabled;
}

QString AutostartEntry::registerEntry() const
{
    if (!QDir().mkpath(m_directory))
        return QStringLiteral("cannot create %1").arg(m_directory);
    QString executable = m_executable;
    if (executable.isEmpty())
        executable = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QStringLiteral("vellumix");
    // Quote for the Exec key so a path with blanks stays one argument.
    QString quoted = executable;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QString contents = QStringLiteral(
        "[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\"\nIcon=%3\nX-GNOME-Autostart-enabled=true\n")
        .arg(BundleInfo::displayName, quoted, BundleInfo::identifier);
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(contents.toUtf8());
    if (!file.commit())
        return file.errorString();
    return {};
}

QString AutostartEntry::unregisterEntry() const
{
    QFile file(filePath());
    if (file.exists() && !file.remove())
        return file.errorString();
    return {};
}
