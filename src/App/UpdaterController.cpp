/*
 * Runs update checks against the feed named in the settings, on request or from a daily timer.
 * readFeedSetting decides whether checks are possible; check starts an asynchronous read, and
 * finishCheck compares versions, updates the flag and sets the timer again. Only one read runs at
 * a time: m_checking holds back a second one, while m_showOutcome lets a person's request join the
 * one under way.
 */
#include "App/UpdaterController.h"

#include "App/UpdateCheckOutcome.h"
#include "App/UpdateFeed.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"

#include <QPointer>

UpdaterController::UpdaterController(UserDefaults& defaults, QString currentVersion, UpdaterServices* services,
                                     QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_currentVersion(ReleaseVersion::parse(currentVersion))
    , m_services(services)
{
    // The timer fires once; finishCheck arms it again through scheduleNextCheck.
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, &UpdaterController::checkInBackground);

    readFeedSetting();
}

std::optional<QUrl> UpdaterController::feedFromSettings() const
{
    const QString setting = m_defaults.stringForKey(feedURLKey).trimmed();
    if (setting.isEmpty())
        return std::nullopt;  // the usual case: no feed, no check
    const QUrl url(setting, QUrl::StrictMode);
    if (!WebDocumentReader::permits(url)) {
        qCWarning(lcApp) << "The update feed address is refused: it must be https:// (or http:// to a loopback address)";
        return std::nullopt;
    }
    // finishCheck dereferences m_currentVersion without a test. It may, because without a parsed
    // version no feed address is accepted and no check starts.
    if (!m_currentVersion) {
        qCWarning(lcApp) << "No update check: this build's version is not a release version";
        return std::nullopt;
    }
    return url;
}

void UpdaterController::readFeedSetting()
{
    // A check under way keeps the feed it reads; the next look at the setting takes the new one.
    if (m_checking)
        return;
    std::optional<QUrl> url = feedFromSettings();
    // The reader is made for the first usable feed and kept when the address changes. If none
    // could be made, the next call asks again.
    if (url && !m_reader)
        m_reader = m_services ? m_services->makeFeedReader() : nullptr;
    if (!m_reader)
        url.reset();
    // From here on a non-empty m_feedURL means that a reader and a parsed version exist; check
    // relies on that.
    m_feedURL = url.value_or(QUrl());
    setCanCheck(!m_feedURL.isEmpty());
    scheduleNextCheck();
}

UpdaterController::~UpdaterController() = default;

bool UpdaterController::automaticallyChecksForUpdates() const
{
    return m_defaults.boolForKey(automaticChecksKey);
}

void UpdaterController::setAutomaticallyChecksForUpdates(bool value)
{
    m_defaults.set(automaticChecksKey, value);
    // Applies the new value at once: switching off stops the timer, switching on starts it with
    // whatever wait is left.
    scheduleNextCheck();
}

void UpdaterController::checkForUpdates()
{
    check(true);
}

void UpdaterController::checkInBackground()
{
    check(false);
}

std::optional<QDateTime> UpdaterController::lastCheckTime() const
{
    // An absent or unreadable time parses as invalid and counts as no check yet.
    const QDateTime time = QDateTime::fromString(m_defaults.stringForKey(lastCheckTimeKey), Qt::ISODateWithMs);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

void UpdaterController::scheduleNextCheck()
{
    // Stopped before the tests, so that an early return leaves no old timer running.
    m_schedule.stop();
    if (m_feedURL.isEmpty() || m_checking || !automaticallyChecksForUpdates())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<QDateTime> last = lastCheckTime();
    // No check yet, or one stored in the future (the clock was put back): due now.
    std::chrono::milliseconds wait {0};
    // A check 20 hours ago leaves a wait of 4 hours; one 30 hours ago gives minus 6, which is
    // raised to 0.
    if (last && *last <= now)
        wait = std::max(std::chrono::milliseconds(0), checkInterval - std::chrono::milliseconds(last->msecsTo(now)));
    m_schedule.start(wait);
}

void UpdaterController::check(bool userInitiated)
{
    if (m_feedURL.isEmpty())
        return;
    // Noted before the test for a running check, so that a request made during a scheduled check
    // still gets its outcome shown.
    m_showOutcome = m_showOutcome || userInitiated;
    if (m_checking)
        return;
    // Set before canCheckForUpdatesChanged goes out, so that a slot calling back into the
    // controller finds the check already under way.
    m_checking = true;
    m_schedule.stop();
    setCanCheck(false);
    // Every attempt counts, so that a feed that fails is not asked again before the next interval.
    m_defaults.set(lastCheckTimeKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    // A result that arrives after the controller is gone is dropped.
    QPointer<UpdaterController> self(this);
    m_reader->read(m_feedURL, [self](const WebDocumentReader::Result& result) {
        if (self)
            self->finishCheck(result);
    });
}

void UpdaterController::finishCheck(const WebDocumentReader::Result& result)
{
    // Cleared before scheduleNextCheck, which arms nothing while a check runs. The exchange resets
    // the request as well, so that the next scheduled check stays silent.
    m_checking = false;
    const bool show = std::exchange(m_showOutcome, false);
    setCanCheck(true);
    scheduleNextCheck();

    // Starts out as failed. The two failure branches leave it so, and they leave updateAvailable
    // at its earlier value.
    UpdateCheckOutcome outcome;
    outcome.currentVersion = m_currentVersion->toString();
    if (!result.body) {
        qCWarning(lcApp).noquote() << "The update feed could not be read:" << result.failure;
    } else if (const UpdateFeed::Reading feed = UpdateFeed::newestRelease(*result.body); !feed.release) {
        qCWarning(lcApp).noquote() << "The update feed was refused:" << feed.refusal;
    } else {
        const bool newer = feed.release->version > *m_currentVersion;
        qCInfo(lcApp).noquote() << "Update check: the feed names" << feed.release->version.toString()
                                << (newer ? "(newer)" : "(not newer)");
        // A feed that no longer names a newer version also takes an earlier flag back.
        setUpdateAvailable(newer);
        outcome.kind = newer ? UpdateCheckOutcome::Kind::updateFound : UpdateCheckOutcome::Kind::upToDate;
        if (newer) {
            outcome.foundVersion = feed.release->version.toString();
            outcome.page = feed.release->page;
        }
    }
    if (show && m_services)
        m_services->showOutcome(outcome);
}

void UpdaterController::setCanCheck(bool value)
{
    // Signals go out only on a real change.
    if (m_canCheck == value)
        return;
    m_canCheck = value;
    emit canCheckForUpdatesChanged(value);
}

void UpdaterController::setUpdateAvailable(bool value)
{
    if (m_updateAvailable == value)
        return;
    m_updateAvailable = value;
    emit updateAvailableChanged(value);
}
