#pragma once

#include <QString>

// What a person is told when the desktop has no system tray for the application's icon: the application runs
// without anything on screen, so the notice says how to reach it (its global shortcuts and the command line) and
// how to get the icon.
namespace NoTrayNotice {

QString title();
// `fullScreenKeys` and `areaKeys` as the desktop writes them ("Print"); empty when that shortcut is not set.
// Where the session lets no program take keys (`shortcutsAvailable` false), the keys are not named and the
// notice says how to bind a key in the desktop's own settings instead.
QString message(const QString& fullScreenKeys, const QString& areaKeys, bool shortcutsAvailable = true);

}  // namespace NoTrayNotice
