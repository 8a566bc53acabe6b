#pragma once

class CaptureHistoryStore;
class QMessageBox;
class QWidget;

// "Clear Capture History?": one destructive "Clear History" button beside Cancel. Used by the history window and
// the settings' history pane. Only the destructive button clears; any other way out changes nothing.
namespace ClearHistoryConfirmation {

// Shows the question window-modal over `parent` without blocking and clears `store` when confirmed.
// Returns the dialog (deleted when closed) so callers and tests can reach its buttons.
QMessageBox* present(QWidget* parent, CaptureHistoryStore& store);

}  // namespace ClearHistoryConfirmation
