/*
 * Gets an image from a file dialog or straight from the clipboard. The dialog path is
 * asynchronous: choose() returns at once, the selected path goes to a coroutine that awaits the
 * loader, and the result ends in either the completion or a warning. A guarded pointer to the
 * dialog keeps it to one at a time, and the overlay presence decides when it opens.
 */
#include "UI/URLCommands/URLCommandImageSource.h"

#include "CaptureFlow/URLCommands/URLCommandImageLoader.h"
#include "UI/FrontOfOverlays.h"
#include "UI/NameOnlyFileIconProvider.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/L10n.h"
#include "Utilities/LocalizedError.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>

namespace {

// Arguments by reference, copied before the first suspension (g++ 12 destroys by-value coroutine arguments twice).
QCoro::Task<> loadChosenFile(URLCommandImageSource* owner, const URLCommandImageLoader& loader, AlertPresenting& alerts,
                             const QString& path, const std::function<void(const QImage&)>& done)
{
    // The guard tells after the wait whether the source still exists; the alerts and the
    // completion are copied here because the caller's references may be gone by then.
    const QPointer<URLCommandImageSource> source(owner);
    AlertPresenting* const warnings = &alerts;
    const std::function<void(const QImage&)> completion = done;
    QString failure;
    QImage image;
    try {
        image = co_await loader.load(path);
    } catch (const LocalizedError& error) {
        // Kept for later instead of shown here, so that the check on the source comes before any
        // warning.
        failure = error.errorDescription();
    }
    // With the source gone, neither the completion nor a warning follows.
    if (!source)
        co_return;
    if (!failure.isEmpty()) {
        warnings->showWarning(L10n::tr("Image Open Failed"), failure);
        co_return;
    }
    completion(image);
}

}  // namespace

URLCommandImageSource::URLCommandImageSource(const URLCommandImageLoader& loader, AlertPresenting& alerts,
                                             CaptureOverlayPresence& overlays, QObject* parent)
    : QObject(parent)
    , m_loader(loader)
    , m_alerts(alerts)
    , m_overlays(overlays)
{
}

URLCommandImageSource::~URLCommandImageSource()
{
    // The dialog has no parent, so one still open or waiting is deleted here.
    delete m_dialog;
}

void URLCommandImageSource::choose(std::function<void(const QImage&)> completion)
{
    // One chooser at a time: a request while one is open (or waiting for a capture overlay) brings that one up.
    if (m_dialog && m_dialog->isVisible()) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // A dialog that exists but is not visible while an overlay shows is still waiting to open; it
    // stays, with the completion of the request that made it.
    if (m_dialog && m_overlays.isShowing())
        return;
    delete m_dialog;  // answered, not yet deleted
    auto* dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(L10n::tr("Images") + QStringLiteral(" (*.png *.jpg *.jpeg)"));
    NameOnlyFileIconProvider::applyTo(dialog);
    FrontOfOverlays::keep(dialog);
    // The completion travels with this dialog's own connection, so cancelling, which selects no
    // file, never calls it.
    connect(dialog, &QFileDialog::fileSelected, this, [this, completion = std::move(completion)](const QString& path) {
        if (!path.isEmpty())
            loadChosen(path, completion);
    });
    m_dialog = dialog;
    // Opened over a capture overlay it would be hidden under it.
    m_overlays.whenClosed(dialog, [dialog] {
        dialog->open();
        dialog->raise();
        dialog->activateWindow();
    });
}

void URLCommandImageSource::loadChosen(const QString& path, const std::function<void(const QImage&)>& completion)
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without its handle.
    loadChosenFile(this, m_loader, m_alerts, path, completion);
}

std::optional<QImage> URLCommandImageSource::fromClipboard()
{
    const QImage image = QGuiApplication::clipboard()->image();
    // A clipboard holding text or nothing gives a null image, reported as no value.
    if (image.isNull())
        return std::nullopt;
    return image;
}
