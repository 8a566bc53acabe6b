#include "Platform/PlatformBackend.h"

#include "Platform/X11/X11PlatformBackend.h"

PlatformBackend::~PlatformBackend() = default;

std::unique_ptr<PlatformBackend> PlatformBackend::create()
{
    return std::make_unique<X11PlatformBackend>();
}
