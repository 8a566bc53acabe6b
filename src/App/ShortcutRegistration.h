#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QKeySequence>

#include <optional>

class AppState;
class GlobalShortcuts;
class SystemShortcutStore;

// The default shortcuts and the handlers of the seven global shortcuts.
// Defaults: full screen Print, area Shift+Print; Alt+Print, the window shortcut of earlier versions, is cleared.
namespace ShortcutRegistration {

QKeySequence fullScreenShortcut();
QKeySequence areaShortcut();
QKeySequence legacyWindowShortcut();
// The name's default shortcut (full screen and area); none for the others. A damaged stored value stands for it.
std::optional<QKeySequence> defaultShortcut(GlobalShortcutName name);

// Once per user (until the store's flag is set): full screen and area get their defaults where they have no
// shortcut, a window shortcut equal to the legacy default is cleared, then the flag is set.
void setDefaultShortcutsIfNeeded(SystemShortcutStore& store);
// Full screen and area get their defaults whatever they were; the flag is set. Used by the first-run guide.
void applySystemAlignedDefaults(SystemShortcutStore& store);

// Registers one key-up handler per name, once per process: a second call does nothing. The captures must outlive
// the shortcuts' handlers.
void registerAll(GlobalShortcuts& shortcuts, AppState& captures);

}  // namespace ShortcutRegistration
