/*
 * Completes with true straight away; no prompt or check is involved.
 */
#include "Capture/Recording/Permissions.h"

namespace Permissions {

QCoro::Task<bool> ensureMicrophonePermission()
{
    co_return true;
}

}  // namespace Permissions
