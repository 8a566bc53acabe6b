#include "Utilities/CancellationToken.h"

#include "Utilities/CancellationError.h"
#include "Utilities/L10n.h"

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancellationError();
}

QString CancellationError::errorDescription() const
{
    return L10n::string(QStringLiteral("The operation was cancelled."));
}
