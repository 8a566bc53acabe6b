#pragma once

#include <exception>

// The person's own Cancel in a dialog of the desktop (a portal's question before a screenshot or a screen share)
// ends a flow as Escape on our overlay does: without a word. Every other failure is told.
namespace DesktopDialogCancel {

// Whether `failure` is such a cancel; it is then logged as what it is, not as an error.
bool endedTheFlow(std::exception_ptr failure);

}  // namespace DesktopDialogCancel
