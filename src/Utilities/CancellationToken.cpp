/*
 * Turns a set cancellation flag into an exception, so nested work can unwind from any check.
 */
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
    return L10n::tr("The operation was cancelled.");
}
