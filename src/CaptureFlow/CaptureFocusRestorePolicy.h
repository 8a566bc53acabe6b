#pragma once

// Whether a completion gives the focus back: every interactive capture does; a full-screen capture never took it.
enum class CaptureFocusRestorePolicy { restore, skip };
