#include "Storage/ExportError.h"

#include "Utilities/L10n.h"

QString ExportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::cannotCreateDestination:
        return L10n::string(QStringLiteral("Cannot create image file"));
    case Kind::writeFailed:
        return L10n::string(QStringLiteral("Failed to write image"));
    case Kind::desktopNotFound:
        return L10n::string(QStringLiteral("Cannot locate Desktop directory"));
    }
    return {};
}
