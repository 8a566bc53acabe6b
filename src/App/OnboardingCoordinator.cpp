/*
 * Drives the first-run guide as a small state machine whose current step is stored on every move,
 * so an interrupted guide can resume. The page actions record the user's choice and then call
 * advance, which picks the next step from that choice and from whether the screen can be read.
 * Finishing stores completion and calls the owner back.
 */
#include "App/OnboardingCoordinator.h"

#include "App/AppPreferences.h"
#include "App/OnboardingDesktop.h"
#include "App/ShortcutRegistration.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "Utilities/L10n.h"

OnboardingCoordinator::OnboardingCoordinator(UserDefaults& defaults, AppPreferences& preferences,
                                             SystemShortcutStore& shortcuts, const OnboardingDesktop& desktop,
                                             OnboardingStep startStep,
                                             std::function<void()> onFinish, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_preferences(preferences)
    , m_shortcuts(shortcuts)
    , m_desktop(desktop)
    , m_onFinish(std::move(onFinish))
    , m_step(startStep)  // not written: the stored step already names it
{
    m_setAsDefaultChosen = m_defaults.boolForKey(setAsDefaultKey);
    m_screenRecordingGranted = m_desktop.screenCaptureGranted();
    // A guide left on the screen page resumes past it once the screen can be read.
    if (m_step == OnboardingStep::screenRecording && m_screenRecordingGranted)
        setStep(OnboardingStep::setDefault);
}

// The member and the stored number both change before the signal, so a slot sees the new step in
// either place. The enumerators' numeric values are therefore part of the stored settings.
void OnboardingCoordinator::setStep(OnboardingStep step)
{
    m_step = step;
    m_defaults.set(stepKey, qint64(step));
    emit stepChanged(step);
}

// Two pages are conditional. With the screen already readable and the defaults declined, the path
// is welcome, setDefault, tweak, ready; otherwise screenRecording or disableSystemShortcuts is
// added.
void OnboardingCoordinator::advance()
{
    switch (m_step) {
    case OnboardingStep::welcome:
        setStep(m_screenRecordingGranted ? OnboardingStep::setDefault : OnboardingStep::screenRecording);
        break;
    case OnboardingStep::screenRecording:
        setStep(OnboardingStep::setDefault);
        break;
    case OnboardingStep::setDefault:
        setStep(m_setAsDefaultChosen ? OnboardingStep::disableSystemShortcuts : OnboardingStep::tweak);
        break;
    case OnboardingStep::disableSystemShortcuts:
        setStep(OnboardingStep::tweak);
        break;
    case OnboardingStep::tweak:
        setStep(OnboardingStep::ready);
        break;
    case OnboardingStep::ready:
        finish();
        break;
    }
}

// Completion and the step reset are stored before the callback, so code run by it already reads
// the guide as completed. The member m_step is left unchanged.
void OnboardingCoordinator::finish()
{
    m_defaults.set(completedKey, true);
    m_defaults.set(stepKey, qint64(0));
    if (m_onFinish)
        m_onFinish();
}

void OnboardingCoordinator::setScreenRecordingGranted(bool granted)
{
    if (m_screenRecordingGranted == granted)
        return;
    m_screenRecordingGranted = granted;
    emit screenRecordingGrantedChanged(granted);
}

// The request flag is raised and announced only once, but each call reads the permission again.
void OnboardingCoordinator::requestScreenRecording()
{
    if (!m_didRequestPermission) {
        m_didRequestPermission = true;
        emit didRequestPermissionChanged(true);
    }
    refreshScreenRecordingStatus();
}

void OnboardingCoordinator::refreshScreenRecordingStatus()
{
    setScreenRecordingGranted(m_desktop.screenCaptureGranted());
}

// Accepting applies the default shortcuts and turns on launch at login; declining empties both
// capture shortcuts and leaves the login setting untouched.
void OnboardingCoordinator::applyDefaultSetup(bool accept)
{
    m_setAsDefaultChosen = accept;
    m_defaults.set(setAsDefaultKey, accept);
    if (accept) {
        ShortcutRegistration::applySystemAlignedDefaults(m_shortcuts);
        m_preferences.setLaunchAtLogin(true);
    } else {
        m_shortcuts.setShortcut(std::nullopt, GlobalShortcutName::captureFullScreen);
        m_shortcuts.setShortcut(std::nullopt, GlobalShortcutName::captureArea);
        m_shortcuts.setHasSetDefaultShortcuts(true);
    }
    // Comes last because leaving the setDefault step depends on m_setAsDefaultChosen, set above.
    advance();
}

// Returns false and stays on the page only while the defaults were chosen and the desktop's
// shortcuts are known to be still on. On a desktop whose keyboard settings are unknown, the user
// is let through.
bool OnboardingCoordinator::confirmSystemShortcutsDisabled()
{
    if (m_setAsDefaultChosen && m_desktop.knowsKeyboardSettings() && m_desktop.systemShortcutsEnabled())
        return false;
    advance();
    return true;
}

bool OnboardingCoordinator::knowsDesktopKeyboardSettings() const
{
    return m_desktop.knowsKeyboardSettings();
}

// Asking has a lasting effect: the capture keys found taken are also recorded as shown, so call it
// only when they will be presented. Unset or empty shortcuts are skipped, and an empty result
// records nothing.
QList<TakenShortcutNotice::Taken> OnboardingCoordinator::takeHeldCaptureKeys()
{
    QList<TakenShortcutNotice::Taken> held;
    for (const GlobalShortcutName name : {GlobalShortcutName::captureFullScreen, GlobalShortcutName::captureArea}) {
        const std::optional<QKeySequence> keys = m_shortcuts.shortcut(name);
        if (keys && !keys->isEmpty() && m_desktop.shortcutTaken(name))
            held.push_back({name, *keys});
    }
    if (!held.isEmpty())
        TakenShortcutNotice(m_defaults).markShown(held);
    return held;
}

QString OnboardingCoordinator::shortcutDescription(GlobalShortcutName name) const
{
    const std::optional<QKeySequence> shortcut = m_shortcuts.shortcut(name);
    // An absent shortcut and an empty key sequence read the same, and neither is checked for being
    // taken.
    if (!shortcut || shortcut->isEmpty())
        return L10n::tr("No shortcut");
    const QString keys = shortcut->toString(QKeySequence::NativeText);
    if (m_desktop.shortcutTaken(name))
        return L10n::tr("%1 (taken)", {keys});
    return keys;
}
