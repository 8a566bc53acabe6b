/*
 * Maps each shortcut name to its translated title, which serves as a row label and is also put
 * into the recorder's messages.
 */
#include "UI/Settings/ShortcutTitles.h"

#include "Utilities/L10n.h"

namespace ShortcutTitles {

QString title(GlobalShortcutName name)
{
    switch (name) {
    case GlobalShortcutName::captureArea:
        return L10n::tr("Capture Area");
    case GlobalShortcutName::captureFullScreen:
        return L10n::tr("Capture Full Screen");
    case GlobalShortcutName::captureAllInOne:
        return L10n::tr("Capture All-in-One");
    case GlobalShortcutName::capturePreviousArea:
        return L10n::tr("Capture Previous Area");
    case GlobalShortcutName::captureScrolling:
        return L10n::tr("Capture Scrolling");
    case GlobalShortcutName::captureWindow:
        return L10n::tr("Capture Window");
    case GlobalShortcutName::recordVideo:
        return L10n::tr("Record Video");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new name lacks a title.
    return {};
}

}  // namespace ShortcutTitles
