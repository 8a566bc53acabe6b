#pragma once

#include <QList>
#include <QString>

#include <optional>

// The seven system-wide shortcuts. The raw value is also the key under which the user's shortcut is stored.
enum class GlobalShortcutName {
    captureArea,
    captureFullScreen,
    captureAllInOne,
    capturePreviousArea,
    captureScrolling,
    captureWindow,
    recordVideo,
};

namespace GlobalShortcutNames {

// In declaration order.
QList<GlobalShortcutName> all();
QString rawValue(GlobalShortcutName name);
std::optional<GlobalShortcutName> fromRawValue(const QString& rawValue);

}  // namespace GlobalShortcutNames
