#pragma once

#include <QString>

// The XDG autostart entry that starts the application at login:
// $XDG_CONFIG_HOME/autostart/app.vellumix.Vellumix.desktop.
class AutostartEntry
{
public:
    enum class Status { enabled, notRegistered };

    // `executable` is what the entry runs; by default the running program.
    explicit AutostartEntry(QString directory = defaultDirectory(), QString executable = {});

    static QString defaultDirectory();
    QString filePath() const;

    Status status() const;
    // Both return an error text, empty on success.
    QString registerEntry() const;
    QString unregisterEntry() const;

private:
    QString m_directory;
    QString m_executable;
};
