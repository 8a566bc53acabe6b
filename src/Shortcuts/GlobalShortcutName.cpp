/*
 * Converts global shortcut names to text and back, with a single table of texts: the reverse
 * lookup tries the listed names one by one through the forward conversion, so the two directions
 * cannot disagree.
 */
#include "Shortcuts/GlobalShortcutName.h"

namespace GlobalShortcutNames {

QList<GlobalShortcutName> all()
{
    // Written out by hand: a name left out here is not found by fromRawValue, even if rawValue has
    // a text for it.
    return {GlobalShortcutName::captureArea,         GlobalShortcutName::captureFullScreen,
            GlobalShortcutName::captureAllInOne,     GlobalShortcutName::capturePreviousArea,
            GlobalShortcutName::captureScrolling,    GlobalShortcutName::captureWindow,
            GlobalShortcutName::recordVideo};
}

QString rawValue(GlobalShortcutName name)
{
    switch (name) {
    case GlobalShortcutName::captureArea:
        return QStringLiteral("captureArea");
    case GlobalShortcutName::captureFullScreen:
        return QStringLiteral("captureFullScreen");
    case GlobalShortcutName::captureAllInOne:
        return QStringLiteral("captureAllInOne");
    case GlobalShortcutName::capturePreviousArea:
        return QStringLiteral("capturePreviousArea");
    case GlobalShortcutName::captureScrolling:
        return QStringLiteral("captureScrolling");
    case GlobalShortcutName::captureWindow:
        return QStringLiteral("captureWindow");
    case GlobalShortcutName::recordVideo:
        return QStringLiteral("recordVideo");
    }
    // Reached only by a value that no case covers.
    return {};
}

std::optional<GlobalShortcutName> fromRawValue(const QString& text)
{
    for (const GlobalShortcutName name : all()) {
        // The match is exact, including case: "capturearea" finds nothing.
        if (rawValue(name) == text)
            return name;
    }
    return std::nullopt;
}

}  // namespace GlobalShortcutNames
