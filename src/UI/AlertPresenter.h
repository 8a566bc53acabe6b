#pragma once

#include "Utilities/AlertPresenting.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CaptureOverlayPresence;
class QMessageBox;
class RecordedAreaPresence;

// AlertPresenting over QMessageBox warnings, application-modal but for the non-blocking ones, each shown once no
// capture overlay covers the screen (`overlays`), and outside any area being recorded (`recordedArea`), so that
// it is not in the movie; both outlive the presenter. Alerts are answered while the event loop goes on; only the
// question a synchronous caller waits for runs a loop of its own (run()).
class AlertPresenter final : public AlertPresenting
{
public:
    AlertPresenter(CaptureOverlayPresence& overlays, RecordedAreaPresence& recordedArea);
    ~AlertPresenter() override;

    void showWarning(const QString& title, const QString& message, std::function<void()> closed = {}) override;
    void showNonBlockingWarning(const QString& title, const QString& message) override;
    bool hasModalAlert() const override;
    void whenNoModalAlert(std::function<void()> then) override;
    void confirmUnsavedChanges(std::function<void(int response)> answered) override;
    void confirmReplacingUnsavedChanges(std::function<void(int response)> answered) override;
    int confirmStoppingConversion() override;
    void showScreenRecordingPermissionDenied(std::function<void()> closed = {}) override;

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
    // The modal alerts up now, shared with their answers, which may come once the presenter is gone.
    struct Open;

    // Shows `alert` once no capture overlay does, outside any recorded area.
    void showWhenFree(QMessageBox* alert);

    CaptureOverlayPresence& m_overlays;
    RecordedAreaPresence& m_recordedArea;
    std::shared_ptr<Open> m_open;
    // Non-blocking warnings up now; each closes (and goes) on its own.
    QList<QPointer<QMessageBox>> m_nonBlockingShown;
};
