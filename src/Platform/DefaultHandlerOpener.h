#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>

// Opens a file or folder with the desktop's default program for it, and tells whether one took it: xdg-open
// where it is installed, whose exit status says so, else Qt's desktop services (which only know whether they
// could hand it on).
namespace DefaultHandlerOpener {

// False when nothing opened `path`. xdg-open without a desktop of its own runs the program in the foreground: one
// still running after `patience` has taken the file.
QCoro::Task<bool> open(QString path, std::chrono::milliseconds patience);

}  // namespace DefaultHandlerOpener
