/*
 * Switches launch at login on or off by comparing the wanted state with the entry's current
 * status, and touches the entry only when the two differ.
 */
#include "Utilities/LoginItemManager.h"

#include "Platform/AutostartEntry.h"
#include "Platform/LogCategories.h"

namespace LoginItemManager {

bool setEnabled(bool enabled, const AutostartEntry& entry)
{
    const bool registered = entry.status() == AutostartEntry::Status::enabled;
    if (enabled == registered)
        return true;
    // Either call reports success as an empty string and failure as the text logged below.
    const QString error = enabled ? entry.registerEntry() : entry.unregisterEntry();
    if (error.isEmpty())
        return true;
    qCCritical(lcLoginItem).noquote() << QStringLiteral("Failed to update login item: %1").arg(error);
    return false;
}

bool setEnabled(bool enabled)
{
    return setEnabled(enabled, AutostartEntry());
}

bool isEnabled()
{
    return AutostartEntry().status() == AutostartEntry::Status::enabled;
}

}  // namespace LoginItemManager
