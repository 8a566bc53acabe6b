#include "support/StatusNotifierPanel.h"

#include <QMutexLocker>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString panelConnection = QStringLiteral("vx-status-notifier-panel");

}  // namespace

QStringList StatusNotifierWatcherObject::items() const
{
    QMutexLocker lock(&m_mutex);
    return m_items;
}

void StatusNotifierWatcherObject::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
{
    // An item names its bus name, or only its object path on the caller's connection.
    const QString item = service.startsWith(u'/') ? message.service() + service : service;
    {
        QMutexLocker lock(&m_mutex);
        m_items << item;
    }
    emit StatusNotifierItemRegistered(item);
}

StatusNotifierPanel::StatusNotifierPanel(const QString& busAddress)
    : m_connectionName(busAddress.isEmpty() ? panelConnection : panelConnection + u'-' + busAddress)
    , m_connection(busAddress.isEmpty()
                       ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)
                       : QDBusConnection::connectToBus(busAddress, m_connectionName))
{
    m_registered = m_connection.registerObject(watcherPath, &m_watcher, QDBusConnection::ExportAllContents)
        && m_connection.registerService(watcherService);
    m_watcher.moveToThread(&m_thread);
    m_thread.start();
}

StatusNotifierPanel::~StatusNotifierPanel()
{
    m_connection.unregisterService(watcherService);
    m_connection.unregisterObject(watcherPath);
    // The watcher is destroyed on this thread, so it comes back here first: the bus relays the watcher's signals
    // (`destroyed` among them) only when they are emitted on the thread it lives in.
    QThread* const here = QThread::currentThread();
    QMetaObject::invokeMethod(&m_watcher, [&] { m_watcher.moveToThread(here); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(m_connectionName);
}
