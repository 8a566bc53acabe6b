#pragma once

#include <QCoroTask>

// Whether the application may record from the microphone. Linux desktops ask nothing of the kind (the sound
// server gives every client its sources), so the answer is always yes; the recording flow takes this as a
// replaceable callback, which is how a refusal is reached in tests.
namespace Permissions {

QCoro::Task<bool> ensureMicrophonePermission();

}  // namespace Permissions
