#include "UI/AlertPresenter.h"

#include "UI/FreshKeysOnly.h"
#include "UI/FrontOfOverlays.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "Utilities/L10n.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// QMessageBox sizes itself to its texts; without a floor the window manager cuts a short title's caption.
constexpr int alertMinimumWidth = 420;

}  // namespace

void AlertPresenter::keepTitleVisible(QMessageBox* alert)
{
    if (auto* grid = qobject_cast<QGridLayout*>(alert->layout())) {
        grid->addItem(new QSpacerItem(alertMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

QMessageBox* AlertPresenter::makeAlert(const QString& title, const QString& message, const QStringList& buttons)
{
    auto* alert = new QMessageBox;
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(title);
    alert->setText(title);
    alert->setInformativeText(message);
    keepTitleVisible(alert);
    alert->setWindowModality(Qt::ApplicationModal);
    FrontOfOverlays::keep(alert);
    FreshKeysOnly::guard(alert);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QPushButton* button = alert->addButton(buttons.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        button->setProperty("vxResponse", int(AlertPresenting::firstButtonReturn + i));
        if (i == 0)
            alert->setDefaultButton(button);
    }
    if (!buttons.isEmpty())
        alert->setEscapeButton(alert->buttons().constLast());
    return alert;
}

void AlertPresenter::ask(QMessageBox* alert, std::function<void(int response)> answered)
{
    QObject::connect(alert, &QDialog::finished, alert, [alert, answered = std::move(answered)] {
        int response = AlertPresenting::firstButtonReturn + int(alert->buttons().size()) - 1;
        if (auto* clicked = alert->clickedButton())
            response = clicked->property("vxResponse").toInt();
        alert->deleteLater();
        answered(response);
    });
    // Shown only once no capture overlay is: over one it would be hidden under it, and the overlay's keys would
    // answer it.
    m_overlays.whenClosed(alert, [alert] { alert->show(); });
}

int AlertPresenter::run(QMessageBox* alert)
{
    QEventLoop answered;
    int response = 0;
    ask(alert, [&](int pressed) {
        response = pressed;
        answered.quit();
    });
    answered.exec(QEventLoop::DialogExec);
    return response;
}

void AlertPresenter::showWarning(const QString& title, const QString& message)
{
    const QString shown = title + QChar(0) + message;
    if (m_warningsShown.contains(shown))
        return;
    m_warningsShown.insert(shown);
    run(makeAlert(title, message, {L10n::tr("OK")}));
    m_warningsShown.remove(shown);
}

void AlertPresenter::showWarningThen(const QString& title, const QString& message, std::function<void()> closed)
{
    ask(makeAlert(title, message, {L10n::tr("OK")}), [closed = std::move(closed)](int) { closed(); });
}

void AlertPresenter::showNonBlockingWarning(const QString& title, const QString& message)
{
    m_nonBlockingShown.removeAll(nullptr);
    for (const QPointer<QMessageBox>& shown : std::as_const(m_nonBlockingShown)) {
        if (shown->windowTitle() == title && shown->informativeText() == message)
            return;
    }
    QMessageBox* alert = makeAlert(title, message, {L10n::tr("OK")});
    alert->setWindowModality(Qt::NonModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_nonBlockingShown << alert;
    // Shown over a capture overlay it would be hidden under it, and the overlay's keys would answer it.
    m_overlays.whenClosed(alert, [alert] { alert->show(); });
}

int AlertPresenter::confirmUnsavedChanges()
{
    return run(makeAlert(L10n::tr("Save changes before closing?"),
                         L10n::tr("Your annotations will be lost if you don't save."),
                         {L10n::tr("Save"), L10n::tr("Don't Save"),
                          L10n::tr("Cancel")}));
}

int AlertPresenter::confirmReplacingUnsavedChanges()
{
    // Nothing closes here: the editor is about to show a newer screenshot in place of this one.
    return run(makeAlert(L10n::tr("Save your annotations before opening the new screenshot?"),
                         L10n::tr("A new screenshot is waiting to open in the editor. If you don't save, your "
                                  "annotations on the current one will be lost. Cancel keeps the current one open."),
                         {L10n::tr("Save"), L10n::tr("Don't Save"), L10n::tr("Cancel")}));
}

int AlertPresenter::confirmStoppingConversion()
{
    QMessageBox* alert = makeAlert(L10n::tr("Stop converting the movie?"),
                                   L10n::tr("The edited movie is saved only when converting finishes. If you stop "
                                            "now, your edit is discarded and nothing is saved."),
                                   {L10n::tr("Keep Converting"), L10n::tr("Stop and Discard")});
    // Escape keeps what is under way, as Return does.
    for (QAbstractButton* button : alert->buttons()) {
        if (button->property("vxResponse").toInt() == AlertPresenting::firstButtonReturn)
            alert->setEscapeButton(button);
    }
    return run(alert);
}

void AlertPresenter::showScreenRecordingPermissionDenied()
{
    const int response = run(makeAlert(
        L10n::tr("Screen Recording Permission Required"),
        L10n::tr("Vellumix may not read the screen, so it cannot capture screenshots. Allow screenshots for Vellumix in your desktop's privacy or application settings, then try again; vellumix doctor tells what is missing."),
        {L10n::tr("Open Settings"), L10n::tr("Cancel")}));
    // The desktop's privacy settings, where the desktop has such a page; otherwise nothing opens.
    const QString settings = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (response == AlertPresenting::firstButtonReturn && !settings.isEmpty())
        QProcess::startDetached(settings, {QStringLiteral("privacy")});
}
