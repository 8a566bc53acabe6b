#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every error this program throws; errorDescription() is the user text.
class LocalizedError : public std::exception
{
public:
    virtual QString errorDescription() const = 0;

    const char* what() const noexcept override
    {
        m_what = errorDescription().toUtf8();
        return m_what.constData();
    }

private:
    mutable QByteArray m_what;
};
