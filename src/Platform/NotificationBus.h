#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <mutex>

// A local notification centre: named notifications with a user-info map, delivered synchronously on the
// posting thread in registration order. Each mode of the program owns one and hands it to its parts.
class NotificationBus
{
public:
    using Handler = std::function<void(const QVariantMap& userInfo)>;
    using Registration = quint64;

    Registration addObserver(const QString& name, Handler handler);
    void removeObserver(Registration registration);
    void post(const QString& name, const QVariantMap& userInfo = {});

private:
    struct Observer
    {
        QString name;
        Handler handler;
    };

    std::mutex m_mutex;
    std::map<Registration, Observer> m_observers;
    Registration m_next = 1;
};
