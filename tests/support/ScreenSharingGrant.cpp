#include "support/ScreenSharingGrant.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalUnanswered.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"

#include <gtest/gtest.h>

namespace ScreenSharingGrant {

QString token()
{
    return qEnvironmentVariable("VX_SCREENCAST_GRANT");
}

void storeForTheApplication()
{
    if (!token().isEmpty())
        UserDefaults::atFile(UserDefaults::standardFilePath())->set(WaylandStreamGrabber::restoreTokenKey, token());
}

std::optional<QString> refusal()
{
    static const std::optional<QString> answer = []() -> std::optional<QString> {
        const std::unique_ptr<UserDefaults> settings = UserDefaults::inMemory();
        if (!token().isEmpty())
            settings->set(WaylandStreamGrabber::restoreTokenKey, token());
        // Either session's portal answers at once, granting or refusing: one that says nothing is a fault of the
        // session, told well before the two minutes a person would get to answer.
        WaylandStreamGrabber::Options options;
        options.portalTimeouts.start = std::chrono::seconds(30);
        try {
            WaylandStreamGrabber probe(*settings, options);
            return std::nullopt;
        } catch (const PortalUnanswered& silence) {
            ADD_FAILURE() << "the desktop did not answer: " << silence.reason().toStdString();
            return silence.reason();
        } catch (const PlatformCaptureError& error) {
            return error.reason();
        }
    }();
    return answer;
}

}  // namespace ScreenSharingGrant
