/*
 * Grants microphone permission at once, without asking the system or the person.
 */
#include "Capture/Recording/MicrophonePermission.h"

namespace MicrophonePermission {

QCoro::Task<bool> ensureMicrophonePermission()
{
    co_return true;
}

}  // namespace MicrophonePermission
