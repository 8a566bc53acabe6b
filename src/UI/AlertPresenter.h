#pragma once

#include "Utilities/AlertPresenting.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QMessageBox;

// AlertPresenting over QMessageBox warnings, application-modal but for the non-blocking ones.
class AlertPresenter final : public AlertPresenting
{
public:
    void showWarning(const QString& title, const QString& message) override;
    void showNonBlockingWarning(const QString& title, const QString& message) override;
    int confirmUnsavedChanges() override;
    int confirmReplacingUnsavedChanges() override;
    int confirmStoppingConversion() override;
    void showScreenRecordingPermissionDenied() override;

    // Builds the alert that run() shows; exposed so tests can press its buttons.
    static QMessageBox* makeAlert(const QString& title, const QString& message, const QStringList& buttons);
    // Runs the alert modally and returns 1000 + the index of the pressed button (or the last for Escape).
    static int run(QMessageBox* alert);
    // Gives a message box with short texts the width its window title needs; call once its texts are set.
    static void keepTitleVisible(QMessageBox* alert);

private:
    // Warnings up now, by title and message: a repeat while one is up adds nothing a person could read.
    QSet<QString> m_warningsShown;
    // Non-blocking warnings up now; each closes (and goes) on its own.
    QList<QPointer<QMessageBox>> m_nonBlockingShown;
};
