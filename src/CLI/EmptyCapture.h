#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// A capture step that finished without an image; the message is the whole description.
class EmptyCapture : public LocalizedError
{
public:
    explicit EmptyCapture(QString message)
        : m_message(std::move(message))
    {
    }

    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};
