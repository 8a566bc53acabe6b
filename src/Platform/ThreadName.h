#pragma once

#include <QByteArray>

// The name the system shows for a thread (top -H, /proc/<pid>/task/<tid>/comm). Qt 6.4 names every pool thread
// after its class, so work on one of our pools names its thread after the pool first.
namespace ThreadName {

// Names the calling thread; the system keeps the first 15 bytes.
void setCurrent(const QByteArray& name);

}  // namespace ThreadName
