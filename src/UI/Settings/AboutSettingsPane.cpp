/*
 * Builds a centred column of icon, name, version and update controls, and keeps the controls in
 * step with the updater. State flows one way through refresh(), which copies it from the updater
 * when the pane is built, when it shows and when the updater reports a change. Clicks flow the
 * other way, straight to the updater.
 */
#include "UI/Settings/AboutSettingsPane.h"

#include "App/AppVersionString.h"
#include "App/UpdaterController.h"
#include "Platform/BundleInfo.h"
#include "UI/Settings/SettingsStyle.h"
#include "Utilities/L10n.h"

#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutSettingsPane::AboutSettingsPane(UpdaterController& updater, QWidget* parent)
    : QWidget(parent)
    , m_updater(updater)
{
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(20, 20, 20, 20);
    pane->setSpacing(14);
    // This stretch and the one at the end share the spare height, which keeps the content in the
    // vertical middle.
    pane->addStretch();

    auto* icon = new QLabel(this);
    // Rendered for the screen's pixel ratio so it stays sharp: at a ratio of 2 the pixmap has 192
    // x 192 pixels and still takes 96 x 96 in the layout.
    icon->setPixmap(QIcon(QStringLiteral(":/icons/vellumix.svg")).pixmap(QSize(96, 96), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    pane->addWidget(icon);

    auto* identity = new QVBoxLayout;
    identity->setSpacing(4);
    auto* name = new QLabel(BundleInfo::displayName, this);
    QFont title = name->font();
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setBold(true);
    name->setFont(title);
    name->setAlignment(Qt::AlignCenter);
    QLabel* version = SettingsStyle::caption(AppVersionString::display(), this);
    version->setObjectName(QStringLiteral("aboutVersionLabel"));
    version->setAlignment(Qt::AlignCenter);
    identity->addWidget(name);
    identity->addWidget(version);
    pane->addLayout(identity);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(220);
    // Extra room around the divider, on top of the layout's own spacing.
    pane->addSpacing(6);
    pane->addWidget(divider, 0, Qt::AlignHCenter);
    pane->addSpacing(6);

    auto* updates = new QVBoxLayout;
    updates->setSpacing(10);
    m_check = new QPushButton(L10n::tr("Check for Updates…"), this);
    m_check->setObjectName(QStringLiteral("checkForUpdatesButton"));
    m_automatic = new QCheckBox(L10n::tr("Automatically check for updates"), this);
    m_noFeed = SettingsStyle::caption(L10n::tr("Update checks are off: no update feed is set."), this);
    m_noFeed->setAlignment(Qt::AlignCenter);
    updates->addWidget(m_check, 0, Qt::AlignHCenter);
    updates->addWidget(m_automatic, 0, Qt::AlignHCenter);
    updates->addWidget(m_noFeed);
    pane->addLayout(updates);
    pane->addStretch();

    connect(m_check, &QPushButton::clicked, &m_updater, &UpdaterController::checkForUpdates);
    // Uses clicked, which setChecked() does not emit, so refresh() cannot write the setting back
    // to the updater.
    connect(m_automatic, &QCheckBox::clicked, this, [this](bool on) { m_updater.setAutomaticallyChecksForUpdates(on); });
    connect(&m_updater, &UpdaterController::canCheckForUpdatesChanged, this, &AboutSettingsPane::refresh);
    // The signal tells only of later changes, so the first state is fetched here.
    refresh();
}

void AboutSettingsPane::showEvent(QShowEvent* event)
{
    // The feed and the automatic setting are read afresh each time the pane shows.
    m_updater.readFeedSetting();
    // Called directly as well, since the automatic setting may have changed while the ability to
    // check did not, and then no signal need come.
    refresh();
    QWidget::showEvent(event);
}

void AboutSettingsPane::refresh()
{
    // Without a feed the automatic check would do nothing, so it cannot be ticked; the caption says why.
    const bool canCheck = m_updater.canCheckForUpdates();
    m_check->setEnabled(canCheck);
    m_automatic->setEnabled(canCheck);
    m_noFeed->setVisible(!canCheck);
    // Holds back the box's signals until the method returns, so showing the stored setting is not
    // announced as a change.
    const QSignalBlocker quiet(m_automatic);
    m_automatic->setChecked(m_updater.automaticallyChecksForUpdates());
}
