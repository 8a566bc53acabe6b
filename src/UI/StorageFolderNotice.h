#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class AlertPresenting;
class CaptureHistoryStore;
class PinStore;

// Tells the person, once per folder and run, that a folder of the history or the pins is a link or someone
// else's, so nothing is kept there while captures and pins go on working. Shown from the event loop. Main thread.
class StorageFolderNotice : public QObject
{
    Q_OBJECT

public:
    // All three must outlive the notice.
    StorageFolderNotice(CaptureHistoryStore& history, PinStore& pins, AlertPresenting& alerts, QObject* parent = nullptr);

private:
    void refused(const QString& path);

    AlertPresenting& m_alerts;
    QSet<QString> m_told;
};
