/*
 * Listens to the store's two outcome signals and keeps one flag between them: a failure sets it
 * and queues a warning, a successful write clears it.
 */
#include "UI/HistoryFailureNotice.h"

#include "History/CaptureHistoryStore.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QTimer>

HistoryFailureNotice::HistoryFailureNotice(CaptureHistoryStore& store, AlertPresenting& alerts, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_alerts(alerts)
{
    connect(&m_store, &CaptureHistoryStore::recordFailed, this, &HistoryFailureNotice::failed);
    connect(&m_store, &CaptureHistoryStore::recordWritten, this, [this] { m_told = false; });
}

void HistoryFailureNotice::failed(const QString& reason)
{
    if (m_told)
        return;
    // Set before the warning is queued, so further failures arriving before it appears are already
    // silenced.
    m_told = true;
    const QString message = L10n::tr("The capture was not saved in the capture history at %1. Later failures are "
                                     "not shown until a capture is saved there again. Reason: %2",
                                     {m_store.storage().root(), reason});
    // The message is complete by now, so the later call does not read the store. With this object
    // as context, the timer is dropped if the notice is destroyed first.
    QTimer::singleShot(0, this, [this, message] {
        m_alerts.showWarning(L10n::tr("Capture Not Added to History"), message);
    });
}
