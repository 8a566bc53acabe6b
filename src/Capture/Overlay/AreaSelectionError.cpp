/*
 * Gives the translated message for a selection that found no display.
 */
#include "Capture/Overlay/AreaSelectionError.h"

#include "Utilities/L10n.h"

QString AreaSelectionError::errorDescription() const
{
    return L10n::tr("No display found");
}
