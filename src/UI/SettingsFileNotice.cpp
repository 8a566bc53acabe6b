/*
 * Tells the person in a message window that the settings file was damaged and where the damaged
 * copy went. The report may come from any thread; it is queued to this object's thread, where
 * show() makes or updates the window. The window then waits for the capture overlays to close
 * before it appears.
 */
#include "UI/SettingsFileNotice.h"

#include "Platform/UserDefaults.h"
#include "UI/AlertPresenter.h"
#include "UI/FrontOfOverlays.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "UI/Recording/RecordedAreaPresence.h"
#include "Utilities/L10n.h"

#include <QMessageBox>

SettingsFileNotice::SettingsFileNotice(UserDefaults& defaults, CaptureOverlayPresence& overlays,
                                       RecordedAreaPresence& recordedArea, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_overlays(overlays)
    , m_recordedArea(recordedArea)
{
    // Any thread may read the settings: the window is made on this one.
    const QPointer<SettingsFileNotice> self(this);
    m_defaults.setDamageObserver([self](const QString& damagedCopy, bool keptValues) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, damagedCopy, keptValues] {
                if (self)
                    self->show(damagedCopy, keptValues);
            },
            Qt::QueuedConnection);
    });
}

SettingsFileNotice::~SettingsFileNotice()
{
    // The observer goes first, so that no new report is directed to an object being destroyed.
    m_defaults.setDamageObserver({});
    delete m_window;
}

QString SettingsFileNotice::title()
{
    return L10n::tr("Settings File Could Not Be Read");
}

QString SettingsFileNotice::message(const QString& damagedCopy, bool keptValues)
{
    if (keptValues)
        return L10n::tr("Vellumix keeps using the settings it had. The damaged file was moved to %1. Your settings "
                        "are saved again the next time you change one.",
                        {damagedCopy});
    return L10n::tr("Vellumix started with the default settings. The damaged file was moved to %1.", {damagedCopy});
}

void SettingsFileNotice::show(const QString& damagedCopy, bool keptValues)
{
    // A further report while the window exists changes only its informative text, so notices do
    // not pile up.
    if (!m_window) {
        m_window = new QMessageBox;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setIcon(QMessageBox::Warning);
        m_window->setWindowTitle(title());
        m_window->setText(title());
        m_window->setWindowModality(Qt::NonModal);
        // Lets the path of the damaged copy be selected and copied.
        m_window->setTextInteractionFlags(Qt::TextSelectableByMouse);
        AlertPresenter::keepTitleVisible(m_window);
        FrontOfOverlays::keep(m_window);
    }
    m_window->setInformativeText(message(damagedCopy, keptValues));
    // The window deletes itself when closed and may be gone before the overlays are, so the
    // callback holds a guarded pointer and checks it.
    const QPointer<QMessageBox> window(m_window);
    // The callback takes the recorded area by reference and not through this object, so that area
    // must still exist when it runs.
    m_overlays.whenClosed(m_window, [window, &recordedArea = m_recordedArea] {
        if (!window)
            return;
        recordedArea.show(window);
        window->raise();
        window->activateWindow();
    });
}
