#include "Capture/OwnWindowsExclusion.h"

namespace OwnWindowsExclusion {
namespace {

Withdraw& hook()
{
    static Withdraw installed;
    return installed;
}

}  // namespace

void setHook(Withdraw withdraw)
{
    hook() = std::move(withdraw);
}

bool hasHook()
{
    return static_cast<bool>(hook());
}

QCoro::Task<Restore> withdraw()
{
    if (!hook())
        co_return Restore([] {});
    const Withdraw current = hook();
    Restore restore = co_await current();
    co_return restore ? restore : Restore([] {});
}

}  // namespace OwnWindowsExclusion
