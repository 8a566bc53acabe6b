/*
 * Builds the message for a refused folder; the error object delegates to the static function, so
 * both wordings stay identical.
 */
#include "History/StorageFolderError.h"

#include "Utilities/L10n.h"

QString StorageFolderError::errorDescription() const
{
    return describe(m_path);
}

QString StorageFolderError::describe(const QString& path)
{
    // The path replaces %1, so any rewording must keep that marker.
    return L10n::tr("%1 is not a private folder of this user (it is a link or belongs to someone else), so nothing "
                    "is kept there.",
                    {path});
}
