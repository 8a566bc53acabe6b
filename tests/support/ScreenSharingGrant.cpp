#include "support/ScreenSharingGrant.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"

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
        try {
            WaylandStreamGrabber probe(*settings, {});
            return std::nullopt;
        } catch (const PlatformCaptureError& error) {
            return error.reason();
        }
    }();
    return answer;
}

}  // namespace ScreenSharingGrant
