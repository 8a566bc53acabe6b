/*
 * Carries a capture's outcome into the preferences; Keep matches neither branch, so the stored
 * selection stays as it was.
 */
#include "App/LastCaptureSelectionMemory.h"

#include "App/AppPreferences.h"

void LastCaptureSelectionMemory::apply(const Update& update)
{
    if (!m_preferences.rememberLastCaptureSelection())
        return;
    if (const auto* store = std::get_if<Store>(&update))
        m_preferences.setLastCaptureSelection(store->selection);
    else if (std::holds_alternative<Clear>(update))
        m_preferences.setLastCaptureSelection(std::nullopt);
}
