/*
 * Describes the tray menu as a fixed table of rows and decides, from a row and the current Inputs,
 * whether it is shown and whether it can be chosen. The table holds no live state: what changes,
 * such as a recording under way, comes in through Inputs at each call.
 */
#include "App/StatusMenuLayout.h"

#include <QtGlobal>

namespace StatusMenuLayout {

namespace {

// Both visibility flags start as false, which means always shown; rows() sets one of them
// afterwards on the two rows that come and go.
Row item(Action action, const char* title, const char* symbol, int tag = plainTag,
         std::optional<GlobalShortcutName> shortcut = std::nullopt)
{
    return Row{action, title, QString::fromLatin1(symbol), tag, shortcut, false, false};
}

// With updateRow set, the line hides together with the update row, so the menu does not open with
// a stray separator.
Row separator(bool updateRow = false)
{
    return Row{Action::none, nullptr, QString(), plainTag, std::nullopt, updateRow, false};
}

}  // namespace

const QList<Row>& rows()
{
    using Name = GlobalShortcutName;
    // The lambda runs once, at the first call, and lets the update and stop rows be adjusted
    // before they enter the constant list.
    static const QList<Row> table = [] {
        Row update = item(Action::installUpdate, QT_TRANSLATE_NOOP("L10n", "Update Available"), "arrow.down.circle");
        update.updateRow = true;
        Row stop = item(Action::stopRecording, QT_TRANSLATE_NOOP("L10n", "Stop Recording"), "stop.fill");
        stop.recordingRow = true;
        return QList<Row>{
            update,
            separator(true),
            item(Action::captureAllInOne, QT_TRANSLATE_NOOP("L10n", "Capture All-in-One"), "wand.and.stars",
                 captureTag, Name::captureAllInOne),
            item(Action::capturePreviousArea, QT_TRANSLATE_NOOP("L10n", "Capture Previous Area"),
                 "arrow.counterclockwise", captureTag, Name::capturePreviousArea),
            separator(),
            item(Action::captureFullScreen, QT_TRANSLATE_NOOP("L10n", "Capture Full Screen"), "desktopcomputer",
                 captureTag, Name::captureFullScreen),
            item(Action::captureArea, QT_TRANSLATE_NOOP("L10n", "Capture Area"), "viewfinder.rectangular", captureTag,
                 Name::captureArea),
            item(Action::captureWindow, QT_TRANSLATE_NOOP("L10n", "Capture Window"), "macwindow", captureTag,
                 Name::captureWindow),
            item(Action::captureScrolling, QT_TRANSLATE_NOOP("L10n", "Capture Scrolling Content"),
                 "digitalcrown.arrow.counterclockwise", captureTag, Name::captureScrolling),
            separator(),
            item(Action::recordVideo, QT_TRANSLATE_NOOP("L10n", "Record Video"), "video", captureTag, Name::recordVideo),
            stop,
            separator(),
            item(Action::openHistory, QT_TRANSLATE_NOOP("L10n", "Open History"), "clock.arrow.circlepath"),
            item(Action::restoreRecentlyClosed, QT_TRANSLATE_NOOP("L10n", "Restore Recently Closed"),
                 "arrow.uturn.backward", restoreTag),
            separator(),
            // No key hints on Settings and Quit: a tray menu never has the focus a key would need.
            item(Action::openSettings, QT_TRANSLATE_NOOP("L10n", "Settings"), ""),
            separator(),
            item(Action::quit, QT_TRANSLATE_NOOP("L10n", "Quit"), ""),
        };
    }();
    return table;
}

// These are the same seven names the rows carry, but neither list is derived from the other: a new
// row with a shortcut has to be added here by hand if it should be included.
QList<GlobalShortcutName> suspendedShortcuts()
{
    using Name = GlobalShortcutName;
    return {Name::captureFullScreen, Name::captureArea,   Name::captureAllInOne, Name::capturePreviousArea,
            Name::captureWindow,     Name::captureScrolling, Name::recordVideo};
}

bool isEnabled(const Row& row, const Inputs& inputs)
{
    // The tag decides, not the action. Record Video carries captureTag and so is disabled during a
    // recording, while Stop Recording has the plain tag and stays enabled.
    switch (row.tag) {
    case captureTag:
        // Window capture has a condition of its own on top of the shared one, so it can be
        // disabled while the other captures are available.
        if (row.action == Action::captureWindow && !inputs.windowsCanBeCaptured)
            return false;
        return !inputs.isCapturing && !inputs.isRecording;
    case restoreTag:
        return inputs.hasRecentlyClosedPin;
    default:
        return true;
    }
}

bool isVisible(const Row& row, const Inputs& inputs)
{
    // Each flag only adds a condition, so a row with neither is always visible. With no update and
    // a recording running, the update row and its separator are hidden and Stop Recording is
    // shown.
    return (!row.updateRow || inputs.updateAvailable) && (!row.recordingRow || inputs.isRecording);
}

}  // namespace StatusMenuLayout
