#pragma once

#include "UI/Onboarding/OnboardingPages.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class ApplicationOnboardingDesktop;
class OnboardingCoordinator;

// The first-run guide's window: 600 x 600, not resizable, showing the page of the coordinator's step; a new page
// fades in over 0.2 s. While the Screen Recording page shows, the permission is read again every second. The
// window owns the coordinator and is deleted when closed.
class OnboardingWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 600;

    // Takes ownership of `coordinator`; `actions` must outlive the window.
    OnboardingWindow(OnboardingCoordinator* coordinator, ApplicationOnboardingDesktop& actions,
                     QWidget* parent = nullptr);
    ~OnboardingWindow() override;

    OnboardingCoordinator& coordinator() const { return *m_coordinator; }
    QWidget* page() const { return m_page; }

private:
    void showPage(bool fade);

    OnboardingCoordinator* m_coordinator;
    ApplicationOnboardingDesktop& m_actions;
    QPointer<QWidget> m_page;
    QTimer m_permissionPoll;
};
