#pragma once

#include <QString>

// The capture diagnostics log (category "Capture"). Callable from any thread; the text is never a format.
namespace CaptureLog {

void error(const QString& message);

}  // namespace CaptureLog
