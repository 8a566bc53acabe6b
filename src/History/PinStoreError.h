#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// The pins' index could not be written when a pin was added, with the reason a person reads.
class PinStoreError : public LocalizedError
{
public:
    explicit PinStoreError(QString reason) : m_reason(std::move(reason)) {}

    QString errorDescription() const override;

private:
    QString m_reason;
};
