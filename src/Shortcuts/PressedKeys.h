#pragma once

#include <QKeyCombination>

// The combination a person pressed, as it is stored, grabbed and shown. The keyboard reports the symbol a key
// makes with the modifiers held: Shift+4 comes as "$", and Alt+Print as SysRq. A global shortcut is the key
// itself with its modifiers, so those symbols are turned back into the keys that made them. Stored shortcuts
// of earlier versions that hold such a symbol read the same way.
namespace PressedKeys {

QKeyCombination keyOf(QKeyCombination reported);

}  // namespace PressedKeys
