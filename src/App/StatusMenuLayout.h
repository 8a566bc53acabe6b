#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

// The rows of the tray icon's menu, top to bottom, and the rules for their states. Tag 1 rows start captures or
// recordings and are enabled only while neither runs; the tag 2 row needs a recently closed pin; the update row
// and the separator under it show only while an update is available; Capture Window needs windows it can see; Stop Recording shows only while recording.
namespace StatusMenuLayout {

enum class Action {
    none,  // a separator
    installUpdate,
    captureAllInOne,
    capturePreviousArea,
    captureFullScreen,
    captureArea,
    captureWindow,
    captureScrolling,
    recordVideo,
    stopRecording,
    openHistory,
    restoreRecentlyClosed,
    openSettings,
    quit,
};

enum Tag { plainTag = 0, captureTag = 1, restoreTag = 2 };

struct Row
{
    Action action = Action::none;
    const char* title = nullptr;  // the English text, looked up through L10n; null for a separator
    QString symbol;               // the menu symbol's name; empty for none
    int tag = plainTag;
    std::optional<GlobalShortcutName> shortcut;  // the global shortcut whose combination the row shows
    bool updateRow = false;                      // hidden unless an update is available
    bool recordingRow = false;                   // hidden unless a recording runs

    bool isSeparator() const { return action == Action::none; }
};

const QList<Row>& rows();
// The shortcuts suspended while the menu is open, in order.
QList<GlobalShortcutName> suspendedShortcuts();

struct Inputs
{
    bool isCapturing = false;
    bool isRecording = false;
    bool updateAvailable = false;
    bool hasRecentlyClosedPin = false;
    // Whether the desktop shows other programs' windows, so that one can be picked and captured (not on Wayland).
    bool windowsCanBeCaptured = true;
};

bool isEnabled(const Row& row, const Inputs& inputs);
bool isVisible(const Row& row, const Inputs& inputs);

}  // namespace StatusMenuLayout
