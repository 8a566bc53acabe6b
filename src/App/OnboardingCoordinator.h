#pragma once

#include "App/OnboardingStep.h"
#include "App/TakenShortcutNotice.h"
#include "Shortcuts/GlobalShortcutName.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class AppPreferences;
class OnboardingDesktop;
class SystemShortcutStore;
class UserDefaults;

// The state of one run of the first-run guide: the step shown (stored under "onboardingStepV1" at every change,
// so a guide closed or cut off resumes there), the screen-capture permission as last read, and the answer to
// "set as default" ("onboardingSetAsDefaultV1"). The desktop must outlive it. Finishing stores "onboardingCompletedV1" and step 0. The pages
// read it and call its operations. Main thread only.
class OnboardingCoordinator : public QObject
{
    Q_OBJECT
public:
    static inline const QString stepKey = QStringLiteral("onboardingStepV1");
    static inline const QString completedKey = QStringLiteral("onboardingCompletedV1");
    static inline const QString setAsDefaultKey = QStringLiteral("onboardingSetAsDefaultV1");

    OnboardingCoordinator(UserDefaults& defaults, AppPreferences& preferences, SystemShortcutStore& shortcuts,
                          const OnboardingDesktop& desktop, OnboardingStep startStep, std::function<void()> onFinish,
                          QObject* parent = nullptr);

    OnboardingStep step() const { return m_step; }
    bool screenRecordingGranted() const { return m_screenRecordingGranted; }
    bool didRequestPermission() const { return m_didRequestPermission; }
    bool setAsDefaultChosen() const { return m_setAsDefaultChosen; }

    // To the next step; after the last one the guide finishes. The screen page is passed by while the screen can
    // be read, as it always can in an X11 session: there is nothing to grant then.
    void advance();
    void finish();
    // Reads the permission again (it cannot be asked for on this desktop; the person grants it outside).
    void requestScreenRecording();
    // One read of the permission, as the Screen Recording page does every second while it shows.
    void refreshScreenRecordingStatus();
    // "Yes!": the system-aligned shortcuts and launch at login; "Not now": the full-screen and area shortcuts
    // cleared. Both mark the default shortcuts as written, then advance.
    void applyDefaultSetup(bool accept);
    // "Done" on the system-shortcuts page: false (and the step stays) while set-as-default was chosen and a
    // desktop screenshot key is still on; the caller then tells the person. On a desktop whose keyboard settings
    // are not known there is nothing to read: the page has said what to do, and the guide goes on.
    bool confirmSystemShortcutsDisabled();
    // Whether the system-shortcuts page can lead to the desktop's keyboard settings; otherwise it names the
    // capture keys another program holds and points to Settings › Shortcuts instead.
    bool knowsDesktopKeyboardSettings() const;
    // The full-screen and area keys that another program holds now. Named on the page, they count as told: the
    // notice about taken keys (TakenShortcutNotice) does not name them again.
    QList<TakenShortcutNotice::Taken> takeHeldCaptureKeys();
    // The shortcut's text as the desktop writes it, "(taken)" after it as the tray menu says it when another
    // program holds it, or "No shortcut".
    QString shortcutDescription(GlobalShortcutName name) const;

signals:
    void stepChanged(OnboardingStep step);
    void screenRecordingGrantedChanged(bool granted);
    void didRequestPermissionChanged(bool requested);

private:
    void setStep(OnboardingStep step);
    void setScreenRecordingGranted(bool granted);

    UserDefaults& m_defaults;
    AppPreferences& m_preferences;
    SystemShortcutStore& m_shortcuts;
    const OnboardingDesktop& m_desktop;
    std::function<void()> m_onFinish;
    OnboardingStep m_step;
    bool m_screenRecordingGranted = false;
    bool m_didRequestPermission = false;
    bool m_setAsDefaultChosen = false;
};
