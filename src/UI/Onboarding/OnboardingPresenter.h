#pragma once

#include "App/OnboardingCoordinator.h"

#include <QObject>
#include <QPointer>

class AppPreferences;
class ApplicationOnboardingDesktop;
class OnboardingWindow;
class PlatformBackend;
class SystemShortcutStore;
class UserDefaults;

// Shows the first-run guide: at start-up while it is not completed, at the step where it was left; and again from
// the settings, on its first page. At most one guide window exists: asking while it is open brings it forward on
// the page it shows. Finishing closes it. The desktop, the actions and the platform must outlive it. Main thread only.
class OnboardingPresenter : public QObject
{
    Q_OBJECT
public:
    OnboardingPresenter(UserDefaults& defaults, AppPreferences& preferences, SystemShortcutStore& shortcuts,
                        const OnboardingDesktop& desktop, ApplicationOnboardingDesktop& actions,
                        PlatformBackend& platform, QObject* parent = nullptr);
    ~OnboardingPresenter() override;

    // Nothing once "onboardingCompletedV1" is true; otherwise the stored step (the first for any other value).
    // True when the guide shows.
    bool presentIfNeeded();
    void show(OnboardingStep startStep);
    // The open window, or null.
    OnboardingWindow* window() const;

signals:
    // The guide's window has gone, finished or closed half way.
    void windowClosed();

private:
    UserDefaults& m_defaults;
    AppPreferences& m_preferences;
    SystemShortcutStore& m_shortcuts;
    const OnboardingDesktop& m_desktop;
    ApplicationOnboardingDesktop& m_actions;
    PlatformBackend& m_platform;
    QPointer<OnboardingWindow> m_window;
};
