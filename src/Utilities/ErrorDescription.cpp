/*
 * Gets an error's text by checking its runtime type, so errors caught as std::exception keep their
 * localized description.
 */
#include "Utilities/ErrorDescription.h"

#include "Utilities/LocalizedError.h"

namespace ErrorDescription {

QString of(const std::exception& error)
{
    if (const auto* localized = dynamic_cast<const LocalizedError*>(&error))
        return localized->errorDescription();
    return QString::fromUtf8(error.what());
}

}  // namespace ErrorDescription
