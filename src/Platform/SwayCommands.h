#pragma once

#include <QCoroTask>
#include <QString>

// sway's IPC socket ($SWAYSOCK), through which a program may give the compositor commands of its own, as swaymsg
// does: the one way a client of sway has to ask for something the Wayland protocols leave to the compositor (which
// window takes the focus, where a floating window goes). Main thread.
namespace SwayCommands {

// Whether sway runs this session and said where its socket is.
bool available();
// Runs `command` (commands separated by ';'); true once sway answers that every one succeeded, false when it
// refused one, did not answer within a second, or cannot be reached. The event loop goes on meanwhile.
QCoro::Task<bool> run(QString command);

}  // namespace SwayCommands
