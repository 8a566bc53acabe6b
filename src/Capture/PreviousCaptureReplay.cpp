/*
 * Checks the stored selection in a fixed order and returns one variant alternative for each case;
 * the first function merely supplies the screen list and main screen to the second.
 */
#include "Capture/PreviousCaptureReplay.h"

#include "Capture/Screens.h"

namespace PreviousCaptureReplay {

Outcome outcomeAgainstConnectedScreens(const std::optional<StoredCaptureSelection>& stored, const Screens& screens)
{
    return outcome(stored, screens.all(), screens.main());
}

Outcome outcome(const std::optional<StoredCaptureSelection>& stored, const std::vector<Screen>& screens,
                const std::optional<Screen>& main)
{
    if (!stored)
        return NothingStored{};
    // The identifier is passed on without being looked up in `screens`.
    if (const auto* fullscreen = stored->fullscreen())
        return Fullscreen{fullscreen->screenID};
    if (auto selection = stored->resolveArea(screens, main))
        return *selection;
    return DisplayGone{};
}

}  // namespace PreviousCaptureReplay
