/*
 * Swaps whole page widgets in and out as the coordinator's signals arrive: a new step fades in,
 * while a change of permission or restart offer rebuilds the page without a fade. The same swap
 * starts or stops the timer that has the coordinator read the permission again, so a changed
 * permission comes back as another swap.
 */
#include "UI/Onboarding/OnboardingWindow.h"

#include "App/OnboardingCoordinator.h"
#include "Platform/BundleInfo.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QPropertyAnimation>
#include <QVBoxLayout>

OnboardingWindow::OnboardingWindow(OnboardingCoordinator* coordinator, ApplicationOnboardingDesktop& actions,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_coordinator(coordinator)
    , m_actions(actions)
{
    // As a child it is deleted by the base destructor, after the window's own members, so the poll
    // timer is gone before its receiver.
    m_coordinator->setParent(this);
    setObjectName(QStringLiteral("onboardingWindow"));
    // close() deletes the window, so it must be made with new, and a holder needs a guarded
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(BundleInfo::displayName);
    setWindowIcon(QIcon(QStringLiteral(":/icons/vellumix.svg")));
    setFixedSize(side, side);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_permissionPoll.setInterval(1000);
    connect(&m_permissionPoll, &QTimer::timeout, m_coordinator, &OnboardingCoordinator::refreshScreenRecordingStatus);
    connect(m_coordinator, &OnboardingCoordinator::stepChanged, this, [this] { showPage(true); });
    // The Screen Recording page shows the permission and the restart offer as they are now.
    connect(m_coordinator, &OnboardingCoordinator::screenRecordingGrantedChanged, this, [this] { showPage(false); });
    connect(m_coordinator, &OnboardingCoordinator::didRequestPermissionChanged, this, [this] { showPage(false); });
    showPage(false);
}

OnboardingWindow::~OnboardingWindow() = default;

void OnboardingWindow::showPage(bool fade)
{
    const OnboardingStep step = m_coordinator->step();
    if (step == OnboardingStep::screenRecording) {
        // Starting an active timer would restart its second, and each rebuild of this page would
        // put off the next reading.
        if (!m_permissionPoll.isActive())
            m_permissionPoll.start();
    } else {
        m_permissionPoll.stop();
    }
    QWidget* page = OnboardingPages::make(step, *m_coordinator, m_actions);
    page->setObjectName(QStringLiteral("onboardingPage%1").arg(int(step)));
    if (m_page) {
        // Deletion waits for the event loop, so the old page is hidden now to take no room beside
        // the new one.
        m_page->hide();
        m_page->deleteLater();  // the button that moved on may still be handling its click
    }
    layout()->addWidget(page);
    m_page = page;
    if (fade) {
        auto* opacity = new QGraphicsOpacityEffect(page);
        opacity->setOpacity(0);
        page->setGraphicsEffect(opacity);
        // The page owns the animation: replaced in mid-fade, it takes the animation with it.
        auto* animation = new QPropertyAnimation(opacity, "opacity", page);
        animation->setDuration(200);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        // Drawn without the effect once it is opaque: text stays sharp.
        connect(animation, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    page->show();
    // Return takes the button that moves on.
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->isDefault())
            button->setFocus();
    }
}
