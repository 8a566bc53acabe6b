#pragma once

#include "Utilities/LocalizedError.h"

// Thrown by work that stopped because its caller cancelled it.
class CancellationError : public LocalizedError
{
public:
    QString errorDescription() const override;
};
