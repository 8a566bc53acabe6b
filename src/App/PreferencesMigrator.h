#pragma once

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Screens;
class UserDefaults;

// Rewrites stored settings whose form changed between versions, once per user. Each migration owns one bit of
// the mask under "appliedPreferenceMigrations" and runs while that bit is clear. The application runs them at
// start-up, before it creates its settings store; the command line never does.
namespace PreferencesMigrator {

inline const QString maskKey = QStringLiteral("appliedPreferenceMigrations");

struct Migration
{
    int bit = 0;          // 0 to 63; any other bit runs every time and never marks itself done
    QString description;  // for the log
    std::function<void(UserDefaults&)> apply;  // may throw
};

// The frame of a connected display in the earlier global space (origin at the primary screen's bottom-left,
// y up), by display identifier.
using DisplayFrameLookup = std::function<std::optional<QRectF>(quint32 displayID)>;
// The height in points of a connected display, else of the display a stored area would fall back to.
using DisplayHeightLookup = std::function<std::optional<double>(quint32 displayID)>;

// The migrations the application runs, in order, against its connected screens (which outlive the list).
std::vector<Migration> migrations(const Screens& screens);

// Runs each migration whose bit is clear, adding its bit to the mask after it succeeds. A migration that throws
// is logged and tried again at the next start; the later ones still run.
void run(UserDefaults& defaults, const std::vector<Migration>& migrations);

// Bit 0: the remembered capture area from global coordinates to display-local ones (measured from the bottom).
Migration lastCaptureSelectionDisplayLocalMigration(DisplayFrameLookup displayFrame);
// Bit 1: a remembered area measured from its display's bottom edge to one measured from its top edge. Without
// any display to measure against it fails, and so runs again at the next start.
Migration lastCaptureSelectionTopLeftMigration(DisplayHeightLookup displayHeight);

// The frame of the first of `screens` with that display identifier, looked up at each call.
DisplayFrameLookup liveDisplayFrameLookup(const Screens& screens);
// The height of the first of `screens` with that display identifier, else of the main screen.
DisplayHeightLookup liveDisplayHeightLookup(const Screens& screens);

}  // namespace PreferencesMigrator
