#pragma once

#include <QString>

#include <optional>

// The version line of the settings sidebar and the About pane: "Version 1.4.2 (87)", or "Version 1.4.2" without a
// build. A missing short version shows as an em dash; an empty one stays empty.
namespace AppVersionString {

QString make(const std::optional<QString>& shortVersion, const std::optional<QString>& build);
// This build's line, made once.
const QString& display();

}  // namespace AppVersionString
