/*
 * Builds the version line from optional bundle values.
 */
#include "App/AppVersionString.h"

#include "Platform/BundleInfo.h"
#include "Utilities/L10n.h"

namespace AppVersionString {

QString make(const std::optional<QString>& shortVersion, const std::optional<QString>& build)
{
    const QString version = shortVersion.value_or(QString(QChar(0x2014)));
    // A missing build and an empty one become the same, so neither leaves empty brackets.
    const QString buildText = build.value_or(QString());
    if (buildText.isEmpty())
        return L10n::tr("Version %1", {version});
    return L10n::tr("Version %1 (%2)", {version, buildText});
}

const QString& display()
{
    // Made on the first call, so the translation of that moment stays until exit.
    static const QString text = make(BundleInfo::shortVersion, BundleInfo::buildVersion);
    return text;
}

}  // namespace AppVersionString
