/*
 * Builds the translated message for a failed pin save.
 */
#include "History/PinStoreError.h"

#include "Utilities/L10n.h"

QString PinStoreError::errorDescription() const
{
    return L10n::tr("The pin could not be saved: %1", {m_reason});
}
