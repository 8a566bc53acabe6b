/*
 * Decides whether the first-run guide is due and shows it in a single window. presentIfNeeded()
 * reads the completed flag and the saved step, then passes the step to show(), which makes a
 * window with a new coordinator or brings the open one forward. The coordinator asks for the
 * window to close through a callback.
 */
#include "UI/Onboarding/OnboardingPresenter.h"

#include "Platform/UserDefaults.h"
#include "UI/Onboarding/OnboardingWindow.h"
#include "UI/WindowInFront.h"

#include <QScreen>

OnboardingPresenter::OnboardingPresenter(UserDefaults& defaults, AppPreferences& preferences,
                                         SystemShortcutStore& shortcuts, const OnboardingDesktop& desktop,
                                         ApplicationOnboardingDesktop& actions, PlatformBackend& platform,
                                         QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_preferences(preferences)
    , m_shortcuts(shortcuts)
    , m_desktop(desktop)
    , m_actions(actions)
    , m_platform(platform)
{
}

OnboardingPresenter::~OnboardingPresenter()
{
    // The window is made without a parent, so it must be deleted here; with no window open this
    // does nothing.
    delete m_window;
}

OnboardingWindow* OnboardingPresenter::window() const
{
    return m_window.data();
}

bool OnboardingPresenter::presentIfNeeded()
{
    if (m_defaults.boolForKey(OnboardingCoordinator::completedKey))
        return false;
    // A missing value, one of another type or a number that is no step leads to the welcome page.
    const QVariant stored = m_defaults.object(OnboardingCoordinator::stepKey);
    const std::optional<OnboardingStep> step =
        stored.typeId() == QMetaType::LongLong ? OnboardingSteps::fromRawValue(stored.toLongLong()) : std::nullopt;
    show(step.value_or(OnboardingStep::welcome));
    return true;
}

void OnboardingPresenter::show(OnboardingStep startStep)
{
    // With a window already open, `startStep` is ignored and the guide stays where it is.
    if (!m_window) {
        // The callback may run after the presenter or the window has gone, so it checks both.
        const QPointer<OnboardingPresenter> self(this);
        auto* coordinator = new OnboardingCoordinator(m_defaults, m_preferences, m_shortcuts, m_desktop, startStep,
                                                      [self] {
                                                          if (self && self->m_window)
                                                              self->m_window->close();
                                                      });
        m_window = new OnboardingWindow(coordinator, m_actions);
        connect(m_window, &QObject::destroyed, this, &OnboardingPresenter::windowClosed);
        m_window->show();
        if (const QScreen* screen = m_window->screen()) {
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    WindowInFront::bring(m_window, m_platform);
}
