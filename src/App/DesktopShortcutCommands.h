#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QString>

// Where a session lets no program take keys for the whole desktop (a Wayland desktop without the global
// shortcuts portal), a person binds a key in the desktop's own keyboard settings to a command instead: the
// launcher hands a `vellumix:` link to the running application. These are the commands and the words around them.
namespace DesktopShortcutCommands {

// The link that starts what the shortcut `name` starts: "vellumix://capture-area".
QString link(GlobalShortcutName name);
// The command line a desktop's shortcut runs, quoted for a shell: vellumix 'vellumix://capture-area'.
QString command(GlobalShortcutName name);
// Why the shortcut fields do nothing in this session and what to do instead; the commands follow it.
QString explanation();

}  // namespace DesktopShortcutCommands
