/*
 * Turns a folder refused by the history store or the pin store into a warning through the alerts.
 * Both signals end in one slot and share the set of paths already told, so a path refused by both
 * is announced once.
 */
#include "UI/StorageFolderNotice.h"

#include "History/CaptureHistoryStore.h"
#include "History/PinStore.h"
#include "History/StorageFolderError.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"

#include <QTimer>

StorageFolderNotice::StorageFolderNotice(CaptureHistoryStore& history, PinStore& pins, AlertPresenting& alerts,
                                         QObject* parent)
    : QObject(parent)
    , m_alerts(alerts)
{
    connect(&history, &CaptureHistoryStore::folderRefused, this, &StorageFolderNotice::refused);
    connect(&pins, &PinStore::folderRefused, this, &StorageFolderNotice::refused);
}

void StorageFolderNotice::refused(const QString& path)
{
    if (m_told.contains(path))
        return;
    m_told.insert(path);
    const QString message = StorageFolderError::describe(path) + QLatin1Char(' ')
        + L10n::tr("Captures and pins still work, but the capture history and pins are not kept until it is a "
                   "folder of your own again.");
    // The zero delay lets the store's signal return before the warning appears; with this object
    // as context, a notice destroyed meanwhile shows nothing.
    QTimer::singleShot(0, this, [this, message] { m_alerts.showWarning(L10n::tr("Folder Not Used"), message); });
}
