#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QString>

// What each global shortcut does, as the settings and the first-run guide name it ("Capture Area"), localised.
namespace ShortcutTitles {

QString title(GlobalShortcutName name);

}  // namespace ShortcutTitles
