#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// A stored or received JSON value that does not have the expected form.
class DecodingError : public LocalizedError
{
public:
    enum class Kind { dataCorrupted, keyNotFound, typeMismatch };

    DecodingError(Kind kind, QString description)
        : m_kind(kind)
        , m_description(std::move(description))
    {
    }

    Kind kind() const { return m_kind; }
    QString errorDescription() const override { return m_description; }

private:
    Kind m_kind;
    QString m_description;
};
