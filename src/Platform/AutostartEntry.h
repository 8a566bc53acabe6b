#pragma once

#include <QString>
#include <QStringList>

// The XDG autostart entry that starts the application at login:
// $XDG_CONFIG_HOME/autostart/app.vellumix.Vellumix.desktop. It counts as enabled while the file exists and is
// neither Hidden nor switched off with X-GNOME-Autostart-enabled=false. Turning it off removes our file, or, when
// a system-wide entry of the same name exists (an $XDG_CONFIG_DIRS autostart folder), writes one that hides it.
class AutostartEntry
{
public:
    enum class Status { enabled, notRegistered };

    // `executable` is what the entry runs; by default the running program.
    explicit AutostartEntry(QString directory = defaultDirectory(), QString executable = {},
                            QStringList systemDirectories = defaultSystemDirectories());

    static QString defaultDirectory();
    static QStringList defaultSystemDirectories();
    QString filePath() const;

    Status status() const;
    // Both return an error text, empty on success.
    QString registerEntry() const;
    QString unregisterEntry() const;

    // The Exec value that runs `program` with no arguments: one quoted argument, escaped for the desktop entry
    // format, so that blanks, quotes, "$", "`", "\", "%" and line breaks in the path reach the program unchanged.
    static QString execValue(const QString& program);

private:
    bool systemEntryExists() const;
    QString write(const QString& contents) const;

    QString m_directory;
    QString m_executable;
    QStringList m_systemDirectories;
};
