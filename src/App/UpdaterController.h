#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class UserDefaults;

// Checks whether a newer version is published. The feed is a setting ("updateFeedURL"), empty by default: then no
// check is offered (canCheckForUpdates stays false). A feed is a small JSON object {"version": "1.2.3",
// "downloadPage": "https://..."}; a check compares the version with this build's and, when a user asked and a newer
// one exists, opens the download page. It never downloads or runs anything. updateAvailable is not stored: every
// launch starts without it. Made on first use (the first opening of the tray menu), never at launch.
class UpdaterController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)

public:
    static inline const QString feedURLKey = QStringLiteral("updateFeedURL");
    static inline const QString automaticChecksKey = QStringLiteral("automaticallyChecksForUpdates");
    static constexpr int checkIntervalMs = 24 * 60 * 60 * 1000;

    struct Feed
    {
        QString version;
        QUrl downloadPage;
    };

    // Reads the feed at a URL: the body, or nothing on failure.
    using FeedReader = std::function<void(const QUrl& url, std::function<void(std::optional<QByteArray>)> done)>;

    struct Services
    {
        FeedReader readFeed;
        std::function<void(const QUrl&)> openDownloadPage;
        std::function<void()> activateApplication;
    };

    UpdaterController(UserDefaults& defaults, QString currentVersion, Services services, QObject* parent = nullptr);
    ~UpdaterController() override;

    bool canCheckForUpdates() const { return m_canCheck; }
    bool updateAvailable() const { return m_updateAvailable; }
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool value);

    // A check the user asked for: a newer version brings the application forward and opens its download page.
    void checkForUpdates();
    // A scheduled check: only the flag changes.
    void checkInBackground();

    // Nothing for anything but a JSON object with a version text and an http(s) download page.
    static std::optional<Feed> parseFeed(const QByteArray& body);
    // Compares dot-separated numeric versions ("1.10" > "1.9"; missing parts count as 0).
    static int compareVersions(const QString& left, const QString& right);

signals:
    void canCheckForUpdatesChanged(bool value);
    void updateAvailableChanged(bool value);

private:
    QUrl feedURL() const;
    void check(bool userInitiated);
    void setCanCheck(bool value);
    void setUpdateAvailable(bool value);

    UserDefaults& m_defaults;
    QString m_currentVersion;
    Services m_services;
    bool m_canCheck = false;
    bool m_updateAvailable = false;
    bool m_checking = false;
};
