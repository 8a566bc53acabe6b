/*
 * Asks where a copy of a finished recording should go and makes that copy, all in one coroutine:
 * the dialog is opened without a nested event loop, its answer is awaited, then the copy is
 * awaited. Cancelling and failing both end in an empty optional, so a caller cannot tell them
 * apart, but a failure has already been shown to the user by then.
 */
#include "UI/Recording/RecordingSavePanel.h"

#include "Capture/Recording/RecordingExportManager.h"
#include "UI/NameOnlyFileIconProvider.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/ErrorDescription.h"
#include "Utilities/L10n.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace RecordingSavePanel {

QFileDialog* makeDialog(const QString& source)
{
    const QFileInfo recording(source);
    auto* dialog = new QFileDialog;
    dialog->setObjectName(QStringLiteral("recordingSavePanel"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QStringLiteral("QuickTime (*.mov)"));
    NameOnlyFileIconProvider::applyTo(dialog);
    // A name typed without an extension gets .mov.
    dialog->setDefaultSuffix(QStringLiteral("mov"));
    dialog->setDirectory(recording.absolutePath());
    dialog->selectFile(recording.fileName());
    return dialog;
}

QCoro::Task<std::optional<QString>> saveAsCopy(QString source, QThreadPool& pool, AlertPresenting& alerts)
{
    // Deleted by us once its answer is read, so that the awaited signal is delivered.
    QPointer<QFileDialog> dialog = makeDialog(source);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog may be destroyed during the wait. The QPointer is then null, and the empty list
    // counts as a cancel.
    const QStringList chosen = dialog ? dialog->selectedFiles() : QStringList();
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    // Carries the error's text out of the handler, so the alert is shown after the exception has
    // been dealt with.
    QString failure;
    std::optional<QString> copied;
    try {
        QCoro::Task<QString> copying = RecordingExportManager::copySafely(pool, source, chosen.first());
        copied = co_await std::move(copying);
    } catch (const std::exception& error) {
        failure = ErrorDescription::of(error);
    }
    if (!copied) {
        alerts.showWarning(L10n::tr("Save failed"), failure);
        co_return std::nullopt;
    }
    co_return copied;
}

}  // namespace RecordingSavePanel
