/*
 * Turns failure kinds and errno values into text a person can read.
 */
#include "Storage/ExportError.h"

#include "Utilities/L10n.h"

#include <cerrno>
#include <cstring>

QString ExportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::cannotCreateDestination:
        return L10n::tr("Cannot create image file");
    case Kind::writeFailed:
        return L10n::tr("Failed to write image");
    case Kind::desktopNotFound:
        return L10n::tr("Cannot locate Desktop directory");
    case Kind::diskFull:
        return L10n::tr("Failed to write image: the disk is full");
    }
    return {};
}

bool ExportError::isDiskFull(int systemError)
{
    // An exhausted quota counts as a full disk, since freeing space helps in both cases.
    return systemError == ENOSPC || systemError == EDQUOT;
}

QString ExportError::reasonFor(int systemError)
{
    if (isDiskFull(systemError))
        return L10n::tr("The disk is full");
    // Zero means no system reason is known. strerror() answers in the locale's encoding, hence the
    // conversion from local 8-bit text.
    return systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : L10n::tr("Failed to write image");
}
