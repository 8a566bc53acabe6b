/*
 * Puts up two independent message boxes after launch. The tray check starts in the constructor and
 * repeats on a timer until a tray is found or the wait runs out; the shortcut check runs when its
 * caller asks and compares the stored combinations with their current state. Both boxes come from
 * one helper, have no parent and delete themselves on closing, so the guarded pointers held here
 * become null once a box is gone.
 */
#include "UI/Tray/StartupNotices.h"

#include "App/NoTrayNotice.h"
#include "App/TakenShortcutNotice.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/FrontOfOverlays.h"
#include "Utilities/L10n.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

constexpr int trayPollMs = 250;

// Returns the box unshown and without buttons, so each caller can add its own before calling
// show().
QMessageBox* showNotice(const QString& title, const QString& message)
{
    auto* notice = new QMessageBox;
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setIcon(QMessageBox::Information);
    notice->setWindowTitle(title);
    notice->setText(title);
    notice->setInformativeText(message);
    notice->setWindowModality(Qt::NonModal);
    // Pins reopened at launch must not hide it.
    FrontOfOverlays::keep(notice);
    return notice;
}

}  // namespace

StartupNotices::StartupNotices(UserDefaults& defaults, GlobalShortcuts& shortcuts,
                               std::function<void()> openShortcutSettings, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_shortcuts(shortcuts)
    , m_openShortcutSettings(std::move(openShortcutSettings))
{
    checkTray(0);
}

StartupNotices::~StartupNotices()
{
    // The boxes have no parent to delete them; a pointer already cleared by a closed box makes its
    // delete do nothing.
    delete m_takenNotice;
    delete m_noTrayNotice;
}

void StartupNotices::showTakenShortcuts()
{
    QList<TakenShortcutNotice::Taken> taken;
    for (const GlobalShortcutName name : GlobalShortcutNames::all()) {
        const std::optional<QKeySequence> keys = m_shortcuts.store().shortcut(name);
        // A shortcut with no combination stored has nothing to name, so it is left out whatever
        // its state.
        if (keys && m_shortcuts.state(name) == GlobalShortcuts::State::heldByAnotherProgram)
            taken.push_back({name, *keys});
    }
    TakenShortcutNotice notice(m_defaults);
    // Narrowed to the combinations not told before, so the message and markShown() below work from
    // the same list.
    taken = notice.unannounced(taken);
    if (taken.isEmpty())
        return;
    if (m_takenNotice)
        m_takenNotice->close();
    m_takenNotice = showNotice(TakenShortcutNotice::title(), TakenShortcutNotice::message(taken));
    QPushButton* settings = m_takenNotice->addButton(L10n::tr("Open Settings"), QMessageBox::ActionRole);
    connect(settings, &QPushButton::clicked, this, [this] {
        if (m_openShortcutSettings)
            m_openShortcutSettings();
    });
    // Neither button has a reject role that Qt could pick for Escape, so OK is named explicitly;
    // the close() above also needs it to succeed.
    m_takenNotice->setEscapeButton(m_takenNotice->addButton(L10n::tr("OK"), QMessageBox::AcceptRole));
    m_takenNotice->setDefaultButton(settings);
    m_takenNotice->show();
    notice.markShown(taken);
}

// `waitedMs` adds up the timer delays, not measured time. The checks run at 0, 250, 500 and so on
// up to 5000, 21 in all; the tray is looked for once more at 5000 before the notice is shown.
void StartupNotices::checkTray(int waitedMs)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (waitedMs < trayWaitMs) {
        // A session's panel may come up after the applications it starts.
        QTimer::singleShot(trayPollMs, this, [this, waitedMs] { checkTray(waitedMs + trayPollMs); });
        return;
    }
    qCWarning(lcApp) << "No system tray on this desktop: the tray icon and its menu are not shown";
    m_noTrayNotice = showNotice(NoTrayNotice::title(),
                                NoTrayNotice::message(m_shortcuts.displayText(GlobalShortcutName::captureFullScreen),
                                                      m_shortcuts.displayText(GlobalShortcutName::captureArea),
                                                      m_shortcuts.isAvailable()));
    // A notice without an escape button refuses to close, and so would hold up any quit.
    m_noTrayNotice->setEscapeButton(m_noTrayNotice->addButton(L10n::tr("OK"), QMessageBox::AcceptRole));
    QPushButton* quit = m_noTrayNotice->addButton(L10n::tr("Quit Vellumix"), QMessageBox::DestructiveRole);
    // Queued, so the click is fully handled by the box before the application starts to quit.
    connect(quit, &QPushButton::clicked, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    m_noTrayNotice->show();
}
