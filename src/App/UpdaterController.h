#pragma once

#include "App/ReleaseVersion.h"
#include "App/UpdaterServices.h"
#include "Platform/WebDocumentReader.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class UserDefaults;
struct UpdateCheckOutcome;

// Checks whether a newer version is published. The feed (UpdateFeed) is a setting, "updateFeedURL", empty by
// default: then no check is offered (canCheckForUpdates stays false) and nothing is read from the web. A check
// reads the feed, compares its newest version with this build's and sets updateAvailable: true when it is newer,
// false when not; a check that fails (no answer, a refused or malformed feed) changes nothing and is logged. A
// check the person asked for shows its outcome (the update window, which brings the application forward); a
// scheduled check only sets the flag, which shows as the tray's update row. Nothing is ever downloaded or run.
// While "automaticallyChecksForUpdates" is on, a check runs once a day: due one interval after the last check
// ("lastUpdateCheckTime", kept in the settings across launches), at once when there was none.
// updateAvailable is not stored: every launch starts without it. Made on first use (the first opening of the tray
// menu), never at launch. Main thread only.
class UpdaterController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)

public:
    static inline const QString feedURLKey = QStringLiteral("updateFeedURL");
    static inline const QString automaticChecksKey = QStringLiteral("automaticallyChecksForUpdates");
    static inline const QString lastCheckTimeKey = QStringLiteral("lastUpdateCheckTime");
    static constexpr std::chrono::milliseconds checkInterval = std::chrono::hours(24);

    // `services` (none: no check is offered) must outlive the controller.
    UpdaterController(UserDefaults& defaults, QString currentVersion, UpdaterServices* services,
                      QObject* parent = nullptr);
    ~UpdaterController() override;

    bool canCheckForUpdates() const { return m_canCheck; }
    bool updateAvailable() const { return m_updateAvailable; }
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool value);

    // A check the person asked for; during a scheduled check, that check's outcome is shown instead.
    void checkForUpdates();
    // A scheduled check: only the flag changes.
    void checkInBackground();
    // Takes "updateFeedURL" as it is now: a feed set or removed while the application runs counts at once.
    void readFeedSetting();

signals:
    void canCheckForUpdatesChanged(bool value);
    void updateAvailableChanged(bool value);

private:
    std::optional<QUrl> feedFromSettings() const;
    void check(bool userInitiated);
    void finishCheck(const WebDocumentReader::Result& result);
    void scheduleNextCheck();
    std::optional<QDateTime> lastCheckTime() const;
    void setCanCheck(bool value);
    void setUpdateAvailable(bool value);

    UserDefaults& m_defaults;
    std::optional<ReleaseVersion> m_currentVersion;
    UpdaterServices* m_services;
    QUrl m_feedURL;  // empty when no check is offered
    std::unique_ptr<WebDocumentReader> m_reader;
    QTimer m_schedule;
    bool m_canCheck = false;
    bool m_updateAvailable = false;
    bool m_checking = false;
    bool m_showOutcome = false;  // the person asked during the running check
};
