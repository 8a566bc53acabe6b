#include "Platform/PlatformPermissions.h"

#include "Platform/PlatformBackend.h"
#include "Platform/SyntheticPointer.h"

namespace PlatformPermissions {

bool screenCaptureGranted()
{
    return PlatformBackend::create()->screenCaptureGranted();
}

bool accessibilityTrusted()
{
    return PlatformBackend::create()->syntheticPointer().canPostEvents();
}

}  // namespace PlatformPermissions
