#pragma once

#include "Capture/ScreenTopologyObserver.h"
#include "History/CaptureHistoryStore.h"
#include "History/PersistentOverlayHost.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// Follows display changes and history removals for one overlay presenter, and runs its launch restore.
//
// Contract:
// - The host is held weakly (its QObject side): once it is gone, notifications do nothing and a restore returns at
//   once. The host owns the lifecycle; destroying the lifecycle ends both subscriptions.
// - A display change calls restackOverlays(); a removal from this very history store calls closeOverlays() on a
//   later turn of the main thread.
// - restorePersistedOverlays(): surplus records are discarded first; then each record is loaded and shown one at a
//   time, in order, or discarded when its image cannot be read; finishRestoringOverlays() runs once at the end,
//   also when there was nothing to restore.
// Main thread only.
template <class Item>
class PersistentOverlayLifecycle
{
public:
    using Present = std::function<void(const Item&, const QImage&)>;

    // Display changes are heard from `screens` (none without it), which must outlive the lifecycle.
    PersistentOverlayLifecycle(QObject* hostObject, PersistentOverlayHost<Item>* host, CaptureHistoryStore* historyStore,
                               const Screens* screens)
        : m_hostObject(hostObject)
        , m_host(host)
    {
        QPointer<QObject> guard = hostObject;
        if (screens) {
            m_screenObserver = ScreenTopologyObserver::observe(*screens, [guard, host] {
                if (guard)
                    host->restackOverlays();
            });
        }
        if (historyStore) {
            m_removalConnection = QObject::connect(historyStore, &CaptureHistoryStore::itemsRemoved, hostObject,
                [guard, host](const QSet<QString>& ids) {
                    QTimer::singleShot(0, guard.data(), [guard, host, ids] {
                        if (guard)
                            host->closeOverlays(ids);
                    });
                });
        }
    }

    ~PersistentOverlayLifecycle() { QObject::disconnect(m_removalConnection); }
    PersistentOverlayLifecycle(const PersistentOverlayLifecycle&) = delete;
    PersistentOverlayLifecycle& operator=(const PersistentOverlayLifecycle&) = delete;

    // `present` must outlive the restore: callers await it at once. (A callback built inside the co_await
    // expression itself would be a temporary there, which g++ 12 can destroy twice.)
    QCoro::Task<> restorePersistedOverlays(const Present& present)
    {
        QPointer<QObject> guard = m_hostObject;
        PersistentOverlayHost<Item>* host = m_host;
        if (!guard)
            co_return;
        const PersistentOverlaySelection<Item> selection = host->persistedOverlaySelection();
        for (const Item& surplus : selection.surplusItems)
            host->discardPersistedOverlay(surplus);
        QSet<QString> restored;
        for (const Item& item : selection.itemsToRestore) {
            const std::optional<QImage> image = co_await host->loadOverlayImage(item);
            if (!guard)
                co_return;
            if (image) {
                present(item, *image);
                restored.insert(item.id);
            } else {
                host->discardPersistedOverlay(item);
            }
        }
        host->finishRestoringOverlays(restored);
    }

private:
    QPointer<QObject> m_hostObject;
    PersistentOverlayHost<Item>* m_host;
    std::unique_ptr<NotificationObserverToken> m_screenObserver;
    QMetaObject::Connection m_removalConnection;
};
