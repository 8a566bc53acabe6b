/*
 * Passes both questions on to the given backend; the second depends on whether its synthetic
 * pointer can post events.
 */
#include "Platform/PlatformPermissions.h"

#include "Platform/PlatformBackend.h"
#include "Platform/SyntheticPointer.h"

namespace PlatformPermissions {

bool screenCaptureGranted(PlatformBackend& platform)
{
    return platform.screenCaptureGranted();
}

bool accessibilityTrusted(PlatformBackend& platform)
{
    return platform.syntheticPointer().canPostEvents();
}

}  // namespace PlatformPermissions
