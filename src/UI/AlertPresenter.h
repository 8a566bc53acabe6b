#pragma once

#include "Utilities/AlertPresenting.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class CaptureOverlayPresence;
class QMessageBox;

// AlertPresenting over QMessageBox warnings, application-modal but for the non-blocking ones, each shown once no
// capture overlay covers the screen (`overlays`, which outlives the presenter).
class AlertPresenter final : public AlertPresenting
{
public:
    explicit AlertPresenter(CaptureOverlayPresence& overlays) : m_overlays(overlays) {}

    void showWarning(const QString& title, const QString& message) override;
    void showNonBlockingWarning(const QString& title, const QString& message) override;
    void showWarningThen(const QString& title, const QString& message, std::function<void()> closed) override;
    int confirmUnsavedChanges() override;
    int confirmReplacingUnsavedChanges() override;
    int confirmStoppingConversion() override;
    void showScreenRecordingPermissionDenied() override;

    // Builds the alert that run() shows; exposed so tests can press its buttons.
    static QMessageBox* makeAlert(const QString& title, const QString& message, const QStringList& buttons);
    // Shows the alert (once no capture overlay does) and returns at once; `answered` later hears 1000 + the index
    // of the pressed button (or the last for Escape). The alert deletes itself once answered.
    void ask(QMessageBox* alert, std::function<void(int response)> answered);
    // ask() for a synchronous caller: waits for the answer in the alert's modal loop, as QDialog::exec() does.
    int run(QMessageBox* alert);
    // Gives a message box with short texts the width its window title needs; call once its texts are set.
    static void keepTitleVisible(QMessageBox* alert);

private:
    CaptureOverlayPresence& m_overlays;
    // Warnings up now, by title and message: a repeat while one is up adds nothing a person could read.
    QSet<QString> m_warningsShown;
    // Non-blocking warnings up now; each closes (and goes) on its own.
    QList<QPointer<QMessageBox>> m_nonBlockingShown;
};
