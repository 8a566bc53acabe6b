#include "App/UpdaterController.h"

#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

UpdaterController::UpdaterController(UserDefaults& defaults, QString currentVersion, Services services,
                                     QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_currentVersion(std::move(currentVersion))
    , m_services(std::move(services))
{
    setCanCheck(feedURL().isValid() && bool(m_services.readFeed));
    if (m_canCheck && automaticallyChecksForUpdates()) {
        auto* schedule = new QTimer(this);
        connect(schedule, &QTimer::timeout, this, &UpdaterController::checkInBackground);
        schedule->start(checkIntervalMs);
        QTimer::singleShot(0, this, &UpdaterController::checkInBackground);
    }
}

UpdaterController::~UpdaterController() = default;

QUrl UpdaterController::feedURL() const
{
    const QUrl url(m_defaults.stringForKey(feedURLKey), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() ? url : QUrl();
}

bool UpdaterController::automaticallyChecksForUpdates() const
{
    return m_defaults.boolForKey(automaticChecksKey);
}

void UpdaterController::setAutomaticallyChecksForUpdates(bool value)
{
    m_defaults.set(automaticChecksKey, value);
}

void UpdaterController::checkForUpdates()
{
    check(true);
}

void UpdaterController::checkInBackground()
{
    check(false);
}

void UpdaterController::check(bool userInitiated)
{
    if (!m_canCheck)
        return;
    m_checking = true;
    setCanCheck(false);
    QPointer<UpdaterController> self(this);
    m_services.readFeed(feedURL(), [self, userInitiated](std::optional<QByteArray> body) {
        if (!self)
            return;
        self->m_checking = false;
        self->setCanCheck(self->feedURL().isValid());
        const std::optional<Feed> feed = body ? parseFeed(*body) : std::nullopt;
        if (!feed) {
            qCWarning(lcApp) << "The update feed could not be read";
            return;  // an error leaves the flag as it was
        }
        const bool newer = compareVersions(feed->version, self->m_currentVersion) > 0;
        self->setUpdateAvailable(newer);
        if (newer && userInitiated) {
            if (self->m_services.activateApplication)
                self->m_services.activateApplication();
            if (self->m_services.openDownloadPage)
                self->m_services.openDownloadPage(feed->downloadPage);
        }
    });
}

std::optional<UpdaterController::Feed> UpdaterController::parseFeed(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString version = object.value(QStringLiteral("version")).toString();
    const QUrl page(object.value(QStringLiteral("downloadPage")).toString(), QUrl::StrictMode);
    static const QRegularExpression versionPattern(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!versionPattern.match(version).hasMatch() || !page.isValid() || page.host().isEmpty()
        || (page.scheme() != QLatin1String("https") && page.scheme() != QLatin1String("http")))
        return std::nullopt;
    return Feed{version, page};
}

int UpdaterController::compareVersions(const QString& left, const QString& right)
{
    const QStringList a = left.split(QLatin1Char('.'));
    const QStringList b = right.split(QLatin1Char('.'));
    for (qsizetype index = 0; index < std::max(a.size(), b.size()); ++index) {
        const qulonglong x = index < a.size() ? a[index].toULongLong() : 0;
        const qulonglong y = index < b.size() ? b[index].toULongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

void UpdaterController::setCanCheck(bool value)
{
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
