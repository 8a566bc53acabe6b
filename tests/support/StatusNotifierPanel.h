#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

// The D-Bus side of a StatusNotifierWatcher; lives on the panel's thread.
class StatusNotifierWatcherObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    bool isHostRegistered() const { return true; }
    QStringList items() const;
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

// A panel that hosts StatusNotifierItems, as KDE Plasma, waybar or GNOME's AppIndicator extension run one: while it
// exists it owns org.kde.StatusNotifierWatcher on the session bus, says a host is registered, and keeps the items
// that register with it (Qt's tray icon does, in a Wayland session). It answers on a connection and thread of its
// own, so that a test waiting for a process it started never keeps the application's calls to the panel waiting.
// On the test's session bus, or on the bus at `busAddress` (a private one, such as a stand-in desktop's).
class StatusNotifierPanel
{
public:
    explicit StatusNotifierPanel(const QString& busAddress = QString());
    ~StatusNotifierPanel();

    bool isRegistered() const { return m_registered; }
    // Each item as "<bus name>" or "<bus name>/<object path>".
    QStringList items() const { return m_watcher.items(); }

private:
    QString m_connectionName;
    QDBusConnection m_connection;
    QThread m_thread;
    StatusNotifierWatcherObject m_watcher;
    bool m_registered = false;
};
