#include "UI/AlertPresenter.h"

#include "UI/FreshKeysOnly.h"
#include "UI/FrontOfOverlays.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "UI/Recording/RecordedAreaPresence.h"
#include "Utilities/L10n.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHash>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <vector>

namespace {

// QMessageBox sizes itself to its texts; without a floor the window manager cuts a short title's caption.
constexpr int alertMinimumWidth = 420;

}  // namespace

struct AlertPresenter::Open
{
    int modal = 0;
    // Warnings up now, by title and message, with what runs when each closes: a repeat while one is up adds
    // nothing a person could read, and is closed with it.
    QHash<QString, std::vector<std::function<void()>>> warnings;
    // What waits for no modal alert to be open, in the order it came.
    std::vector<std::function<void()>> whenNone;

    // After the last modal alert closed: from the event loop, so that whoever answered it has gone on first. A
    // waiter that opens an alert in turn leaves the later ones waiting for it.
    static void lastClosed(const std::weak_ptr<Open>& open)
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [open] {
            const std::shared_ptr<Open> state = open.lock();
            while (state && state->modal == 0 && !state->whenNone.empty()) {
                const std::function<void()> then = std::move(state->whenNone.front());
                state->whenNone.erase(state->whenNone.begin());
                then();
            }
        }, Qt::QueuedConnection);
    }
};

AlertPresenter::AlertPresenter(CaptureOverlayPresence& overlays, RecordedAreaPresence& recordedArea)
    : m_overlays(overlays)
    , m_recordedArea(recordedArea)
    , m_open(std::make_shared<Open>())
{
}

AlertPresenter::~AlertPresenter() = default;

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
    ++m_open->modal;
    const std::weak_ptr<Open> open = m_open;
    // Once: the count of open alerts goes down once for each.
    QObject::connect(alert, &QDialog::finished, alert, [alert, open, answered = std::move(answered)] {
        int response = AlertPresenting::firstButtonReturn + int(alert->buttons().size()) - 1;
        if (auto* clicked = alert->clickedButton())
            response = clicked->property("vxResponse").toInt();
        alert->deleteLater();
        if (const std::shared_ptr<Open> state = open.lock(); state && --state->modal == 0)
            Open::lastClosed(open);
        answered(response);
    }, Qt::SingleShotConnection);
    showWhenFree(alert);
}

void AlertPresenter::showWhenFree(QMessageBox* alert)
{
    // Shown only once no capture overlay is: over one it would be hidden under it, and the overlay's keys would
    // answer it.
    m_overlays.whenClosed(alert, [alert, &recordedArea = m_recordedArea] { recordedArea.show(alert); });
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

bool AlertPresenter::hasModalAlert() const
{
    return m_open->modal > 0;
}

void AlertPresenter::whenNoModalAlert(std::function<void()> then)
{
    if (!hasModalAlert()) {
        then();
        return;
    }
    m_open->whenNone.push_back(std::move(then));
}

void AlertPresenter::showWarning(const QString& title, const QString& message, std::function<void()> closed)
{
    const QString shown = title + QChar(0) + message;
    if (const auto up = m_open->warnings.find(shown); up != m_open->warnings.end()) {
        up->push_back(std::move(closed));
        return;
    }
    m_open->warnings[shown].push_back(std::move(closed));
    const std::weak_ptr<Open> open = m_open;
    ask(makeAlert(title, message, {L10n::tr("OK")}), [open, shown](int) {
        const std::shared_ptr<Open> state = open.lock();
        if (!state)
            return;
        for (const std::function<void()>& then : state->warnings.take(shown)) {
            if (then)
                then();
        }
    });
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
    showWhenFree(alert);
}

void AlertPresenter::confirmUnsavedChanges(std::function<void(int response)> answered)
{
    ask(makeAlert(L10n::tr("Save changes before closing?"),
                  L10n::tr("Your annotations will be lost if you don't save."),
                  {L10n::tr("Save"), L10n::tr("Don't Save"), L10n::tr("Cancel")}),
        std::move(answered));
}

void AlertPresenter::confirmReplacingUnsavedChanges(std::function<void(int response)> answered)
{
    // Nothing closes here: the editor is about to show a newer screenshot in place of this one.
    ask(makeAlert(L10n::tr("Save your annotations before opening the new screenshot?"),
                  L10n::tr("A new screenshot is waiting to open in the editor. If you don't save, your "
                           "annotations on the current one will be lost. Cancel keeps the current one open."),
                  {L10n::tr("Save"), L10n::tr("Don't Save"), L10n::tr("Cancel")}),
        std::move(answered));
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

void AlertPresenter::showScreenRecordingPermissionDenied(std::function<void()> closed)
{
    QMessageBox* alert = makeAlert(
        L10n::tr("Screen Recording Permission Required"),
        L10n::tr("Vellumix may not read the screen, so it cannot capture screenshots. Allow screenshots for Vellumix in your desktop's privacy or application settings, then try again; vellumix doctor tells what is missing."),
        {L10n::tr("Open Settings"), L10n::tr("Cancel")});
    ask(alert, [closed = std::move(closed)](int response) {
        // The desktop's privacy settings, where the desktop has such a page; otherwise nothing opens.
        const QString settings = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
        if (response == AlertPresenting::firstButtonReturn && !settings.isEmpty())
            QProcess::startDetached(settings, {QStringLiteral("privacy")});
        if (closed)
            closed();
    });
}
