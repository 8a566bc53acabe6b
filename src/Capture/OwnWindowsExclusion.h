#pragma once

#include <QCoroTask>

#include <functional>

// Leaves this application's own visible windows (overlays, thumbnails, pins, editors) out of still captures of
// a display. Neither an X11 root grab nor the picture a desktop portal takes can leave windows out, so the
// application hands the capture service a hook that withdraws its windows until the grab is done; the command line
// has no windows and hands none.
namespace OwnWindowsExclusion {

using Restore = std::function<void()>;
// Withdraws the windows, waits until the screen no longer shows them and returns how to bring them back.
using Withdraw = std::function<QCoro::Task<Restore>()>;

// Runs `hook`; a restore that does nothing when there is no hook.
QCoro::Task<Restore> withdraw(Withdraw hook);

}  // namespace OwnWindowsExclusion
