#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class AlertPresenting;
class QFileDialog;
class QThreadPool;

// "Save As" for a finished recording: a save dialog for QuickTime movies proposing the recording's own name,
// then a safe copy on `pool` (RecordingExportManager::copySafely). A failed copy shows "Save failed" with the
// error's text; a cancelled dialog shows nothing. The dialog does not block the application meanwhile.
namespace RecordingSavePanel {

// The copy's path (the recording's own when the chosen file is the recording itself); nothing when the user
// cancelled or the copy failed.
QCoro::Task<std::optional<QString>> saveAsCopy(QString source, QThreadPool& pool, AlertPresenting& alerts);
// The dialog saveAsCopy shows: in the recording's folder, proposing its name, offering *.mov only.
QFileDialog* makeDialog(const QString& source);

}  // namespace RecordingSavePanel
