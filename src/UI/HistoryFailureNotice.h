#pragma once

#include <QObject>
#include <QString>

class AlertPresenting;
class CaptureHistoryStore;

// Tells the person when a capture could not be added to the capture history (a full disk, a folder that cannot be
// written): one warning for a run of failures, not one per capture. The run ends when a capture is written again.
// The warning is shown from the event loop, never inside the store's own work. Main thread only.
class HistoryFailureNotice : public QObject
{
    Q_OBJECT

public:
    // Both must outlive the notice.
    HistoryFailureNotice(CaptureHistoryStore& store, AlertPresenting& alerts, QObject* parent = nullptr);

private:
    void failed(const QString& reason);

    CaptureHistoryStore& m_store;
    AlertPresenting& m_alerts;
    bool m_told = false;
};
