/*
 * Substitutes an empty function for a missing hook or restore, so the result can be called
 * unconditionally.
 */
#include "Capture/OwnWindowsExclusion.h"

namespace OwnWindowsExclusion {

QCoro::Task<Restore> withdraw(Withdraw hook)
{
    if (!hook)
        co_return Restore([] {});
    Restore restore = co_await hook();
    co_return restore ? restore : Restore([] {});
}

}  // namespace OwnWindowsExclusion
