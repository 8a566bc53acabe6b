#pragma once

#include "Storage/BackgroundImageEncoder.h"
#include "Storage/BackgroundImageWriter.h"
#include "Utilities/WorkerPools.h"

// How an image leaves a window: written to a file on the file-writing pool, or encoded for the clipboard on the
// pool of work the user waits for. Copies share their pools, which must outlive them.
struct ImageOutput
{
    BackgroundImageWriter writer;
    BackgroundImageEncoder encoder;

    static ImageOutput on(WorkerPools& pools)
    {
        return {BackgroundImageWriter(pools.fileWriting()), BackgroundImageEncoder(pools.userInitiated())};
    }
};
