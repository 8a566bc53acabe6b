#pragma once

#include "CaptureFlow/URLCommands/URLCommandAppWindows.h"
#include "CaptureFlow/URLCommands/URLCommandCaptures.h"
#include "CaptureFlow/URLCommands/URLCommandImageActions.h"
#include "CaptureFlow/URLCommands/URLCommandImageSources.h"
#include "CaptureFlow/URLCommands/URLCommandPrompts.h"
#include "CaptureFlow/URLCommands/URLCommandScreenResolver.h"

// Everything the link commands reach, as one object: the running application implements it
// (URLCommandOperations), tests a recording fake.
class URLCommandOperating : public URLCommandCaptures,
                            public URLCommandImageActions,
                            public URLCommandAppWindows,
                            public URLCommandImageSources,
                            public URLCommandScreenResolver,
                            public URLCommandPrompts
{
public:
    ~URLCommandOperating() override = default;
};
