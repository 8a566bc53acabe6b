/*
 * Function-local statics make the backend and the pools at the first call, once across threads.
 */
#include "support/TestPlatform.h"

#include "Platform/PlatformBackend.h"
#include "Utilities/WorkerPools.h"

PlatformBackend& testPlatform()
{
    static const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    return *platform;
}

WorkerPools& testPools()
{
    static WorkerPools pools;
    return pools;
}
