#pragma once

#include <QtGlobal>

#include <memory>

// An active grab of the pointer and the keyboard for one of this application's windows, released when the object
// goes away. Events over the application's other windows still reach those windows, so overlays on several
// monitors keep working. Taken through PlatformBackend::grabInput(). Main thread only.
class InputGrab
{
public:
    virtual ~InputGrab();
};
