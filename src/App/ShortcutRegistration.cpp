/*
 * Writes default keys to the shortcut store and connects the global shortcuts to the captures they
 * start. setDefaultShortcutsIfNeeded() fills gaps once, while applySystemAlignedDefaults()
 * overwrites; both set the same flag, so after either one the first does nothing. registerAll()
 * leaves the store alone and ties its handlers to names, not to keys.
 */
#include "App/ShortcutRegistration.h"

#include "App/AppState.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"

namespace ShortcutRegistration {

QKeySequence fullScreenShortcut()
{
    return QKeySequence(Qt::Key_Print);
}

QKeySequence areaShortcut()
{
    return QKeySequence(Qt::ShiftModifier | Qt::Key_Print);
}

QKeySequence legacyWindowShortcut()
{
    return QKeySequence(Qt::AltModifier | Qt::Key_Print);
}

std::optional<QKeySequence> defaultShortcut(GlobalShortcutName name)
{
    switch (name) {
    case GlobalShortcutName::captureFullScreen:
        return fullScreenShortcut();
    case GlobalShortcutName::captureArea:
        return areaShortcut();
    default:
        return std::nullopt;
    }
}

void setDefaultShortcutsIfNeeded(SystemShortcutStore& store)
{
    // Without the flag, a shortcut the person has cleared would look like a gap and get its
    // default back at the next call.
    if (store.hasSetDefaultShortcuts())
        return;
    if (!store.shortcut(GlobalShortcutName::captureFullScreen))
        store.setShortcut(fullScreenShortcut(), GlobalShortcutName::captureFullScreen);
    if (!store.shortcut(GlobalShortcutName::captureArea))
        store.setShortcut(areaShortcut(), GlobalShortcutName::captureArea);
    // Only the exact legacy key is cleared; any other window shortcut is the person's own choice
    // and stays.
    if (store.shortcut(GlobalShortcutName::captureWindow) == legacyWindowShortcut())
        store.setShortcut(std::nullopt, GlobalShortcutName::captureWindow);
    store.setHasSetDefaultShortcuts(true);
}

void applySystemAlignedDefaults(SystemShortcutStore& store)
{
    store.setShortcut(fullScreenShortcut(), GlobalShortcutName::captureFullScreen);
    store.setShortcut(areaShortcut(), GlobalShortcutName::captureArea);
    // A later setDefaultShortcutsIfNeeded() now returns at once, so it will not clear a legacy
    // window shortcut either.
    store.setHasSetDefaultShortcuts(true);
}

void registerAll(GlobalShortcuts& shortcuts, AppState& captures)
{
    // The flag lives in the GlobalShortcuts object and is set before the first handler is added,
    // so a repeated call cannot add a second set that would start each capture twice.
    if (shortcuts.handlersRegistered())
        return;
    shortcuts.setHandlersRegistered();
    using Name = GlobalShortcutName;
    AppState* start = &captures;
    shortcuts.onKeyUp(Name::captureArea, [start] { start->startCapture(CaptureMode::area); });
    shortcuts.onKeyUp(Name::captureFullScreen, [start] { start->startCapture(CaptureMode::fullscreen); });
    shortcuts.onKeyUp(Name::captureAllInOne, [start] { start->startAllInOneCapture(); });
    shortcuts.onKeyUp(Name::capturePreviousArea, [start] { start->replayLastCapture(); });
    shortcuts.onKeyUp(Name::captureWindow, [start] { start->startCapture(CaptureMode::window); });
    shortcuts.onKeyUp(Name::captureScrolling, [start] { start->startCapture(CaptureMode::scrolling); });
    shortcuts.onKeyUp(Name::recordVideo, [start] { start->startRecording(); });
}

}  // namespace ShortcutRegistration
