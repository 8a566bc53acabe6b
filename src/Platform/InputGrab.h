#pragma once

#include <QCoroTask>
#include <QtGlobal>

#include <memory>

// An active grab of the pointer and the keyboard for one of this application's windows, released when the object
// goes away. Events over the application's other windows still reach those windows, so overlays on several
// monitors keep working. Main thread only.
class InputGrab
{
public:
    virtual ~InputGrab();

    // Grabs both devices for the mapped window `windowID` through this session's backend, trying again for a
    // moment while another program holds them; nothing when the session cannot grab or either grab could not be
    // had (then neither is held). The event loop runs meanwhile.
    static QCoro::Task<std::unique_ptr<InputGrab>> grab(quintptr windowID);
};
