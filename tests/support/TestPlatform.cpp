#include "support/TestPlatform.h"

#include "Platform/PlatformBackend.h"

PlatformBackend& testPlatform()
{
    static const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    return *platform;
}
