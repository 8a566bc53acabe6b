#include "Storage/ExportError.h"

#include "Utilities/L10n.h"

QString ExportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::cannotCreateDestination:
        return L10n::tr("Cannot create image file");
    case Kind::writeFailed:
        return L10n::tr("Failed to write image");
    case Kind::desktopNotFound:
        return L10n::tr("Cannot locate Desktop directory");
    }
    return {};
}
