#pragma once

#include <QObject>
#include <QVariantMap>

// What a desktop portal request answered through its Request object's Response signal.
struct PortalResponse
{
    enum Code : uint {
        success = 0,
        cancelled = 1,  // the person cancelled the request
        ended = 2,      // refused, or ended some other way
    };
    uint code = ended;
    QVariantMap results;
};

// Receives one request's Response signal on the thread it lives in.
class PortalResponseReceiver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool answered() const { return m_answered; }
    const PortalResponse& response() const { return m_response; }

signals:
    void received();

public slots:
    void onResponse(uint code, const QVariantMap& results)
    {
        if (m_answered)
            return;
        m_answered = true;
        m_response = {code, results};
        emit received();
    }

private:
    bool m_answered = false;
    PortalResponse m_response;
};
