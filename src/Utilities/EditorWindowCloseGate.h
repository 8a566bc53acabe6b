#pragma once

// Lets an editor window controller's own programmatic close pass its close confirmation. The owner answers the
// window's close question with yes at once while allowsClosing is true; it sets the flag just before it closes
// the window itself (its confirmation already given) and clears it when the window closes or there is no window.
struct EditorWindowCloseGate
{
    bool allowsClosing = false;
};
