#include "App/ShortcutRegistration.h"

#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/ShortcutStoring.h"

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

void setDefaultShortcutsIfNeeded(ShortcutStoring& store)
{
    if (store.hasSetDefaultShortcuts())
        return;
    if (!store.shortcut(GlobalShortcutName::captureFullScreen))
        store.setShortcut(fullScreenShortcut(), GlobalShortcutName::captureFullScreen);
    if (!store.shortcut(GlobalShortcutName::captureArea))
        store.setShortcut(areaShortcut(), GlobalShortcutName::captureArea);
    if (store.shortcut(GlobalShortcutName::captureWindow) == legacyWindowShortcut())
        store.setShortcut(std::nullopt, GlobalShortcutName::captureWindow);
    store.setHasSetDefaultShortcuts(true);
}

void applySystemAlignedDefaults(ShortcutStoring& store)
{
    store.setShortcut(fullScreenShortcut(), GlobalShortcutName::captureFullScreen);
    store.setShortcut(areaShortcut(), GlobalShortcutName::captureArea);
    store.setHasSetDefaultShortcuts(true);
}

void registerAll(GlobalShortcuts& shortcuts, const Actions& actions)
{
    if (shortcuts.handlersRegistered())
        return;
    shortcuts.setHandlersRegistered();
    using Name = GlobalShortcutName;
    shortcuts.onKeyUp(Name::captureArea, [actions] { actions.startCapture(CaptureMode::area); });
    shortcuts.onKeyUp(Name::captureFullScreen, [actions] { actions.startCapture(CaptureMode::fullscreen); });
    shortcuts.onKeyUp(Name::captureAllInOne, [actions] { actions.startAllInOneCapture(); });
    shortcuts.onKeyUp(Name::capturePreviousArea, [actions] { actions.replayLastCapture(); });
    shortcuts.onKeyUp(Name::captureWindow, [actions] { actions.startCapture(CaptureMode::window); });
    shortcuts.onKeyUp(Name::captureScrolling, [actions] { actions.startCapture(CaptureMode::scrolling); });
    shortcuts.onKeyUp(Name::recordVideo, [actions] { actions.startRecording(); });
}

}  // namespace ShortcutRegistration
