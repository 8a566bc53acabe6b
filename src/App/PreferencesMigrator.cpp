/*
 * Converts the remembered capture selection in the settings store in two steps: from global to
 * display-local coordinates, then from distances above the display's bottom edge to distances
 * below its top. run() walks the list in order and keeps one bit per finished step in a stored
 * mask. The steps reach the displays only through lookup functions, and the live ones ask Screens
 * again at each call. A step that returns counts as done even if it changed nothing; only one that
 * throws keeps its bit clear.
 */
#include "App/PreferencesMigrator.h"

#include "App/AppPreferences.h"
#include "Capture/Screens.h"
#include "Capture/StoredCaptureSelection.h"
#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Utilities/DecodingError.h"
#include "Utilities/JsonFields.h"
#include "Utilities/LocalizedError.h"

#include <stdexcept>

namespace PreferencesMigrator {
namespace {

// The earlier form of the remembered selection: an area in global coordinates, or a full screen.
void migrateLastCaptureSelectionToDisplayLocal(UserDefaults& defaults, const DisplayFrameLookup& displayFrame)
{
    const QString& key = AppPreferences::Keys::lastCaptureSelection;
    const QVariant stored = defaults.object(key);
    // A value of another type, or an invalid QVariant, ends the step here, and the normal return
    // lets run() mark it done.
    if (stored.typeId() != QMetaType::QByteArray)
        return;
    try {
        const QJsonObject object = JsonFields::parseObject(stored.toByteArray());
        const QString which = JsonFields::requireSingleCase(object, {QStringLiteral("area"), QStringLiteral("fullscreen")});
        const QJsonObject fields = JsonFields::requireObject(object, which);
        if (which == QLatin1String("fullscreen")) {
            JsonFields::requireUInt32(fields, QStringLiteral("screenID"));
            return;  // the same in both forms
        }
        const double x = JsonFields::requireDouble(fields, QStringLiteral("x"));
        const double y = JsonFields::requireDouble(fields, QStringLiteral("y"));
        const double width = JsonFields::requireDouble(fields, QStringLiteral("width"));
        const double height = JsonFields::requireDouble(fields, QStringLiteral("height"));
        const quint32 screenID = JsonFields::requireUInt32(fields, QStringLiteral("screenID"));
        // An empty lookup is treated like an unknown display, since calling an empty std::function
        // would throw.
        const std::optional<QRectF> frame = displayFrame ? displayFrame(screenID) : std::nullopt;
        if (!frame) {
            // Global coordinates mean nothing without the display's frame, so the selection is
            // dropped, and the step still counts as done.
            defaults.remove(key);
            return;
        }
        // In the y-up space top() is the display's lower edge: with a frame at (1920, 200), the
        // point (2000, 300) becomes (80, 100). The final true marks the area as measured from the
        // bottom, which the top-left migration looks for.
        const StoredCaptureSelection local(
            StoredCaptureSelection::Area{x - frame->left(), y - frame->top(), width, height, screenID, true});
        defaults.set(key, local.encode());
    } catch (const DecodingError&) {
        // Not the earlier form (for example already display-local): leave it as it is.
    }
}

void migrateLastCaptureSelectionToTopLeft(UserDefaults& defaults, const DisplayHeightLookup& displayHeight)
{
    const QString& key = AppPreferences::Keys::lastCaptureSelection;
    const QVariant stored = defaults.object(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return;
    std::optional<StoredCaptureSelection> selection;
    try {
        selection = StoredCaptureSelection::decode(stored.toByteArray());
    } catch (const DecodingError&) {
        return;  // not a remembered selection this version reads: left as it is
    }
    const StoredCaptureSelection::Area* area = selection->area();
    // An area already measured from the top must not be flipped a second time.
    if (!area || !area->measuredFromBottom)
        return;
    const std::optional<double> height = displayHeight ? displayHeight(area->screenID) : std::nullopt;
    // Throwing instead of returning keeps bit 1 clear, so the area is not marked as converted
    // while it is still measured from the bottom.
    if (!height)
        throw std::runtime_error("no display to measure the remembered area against");
    defaults.set(key, StoredCaptureSelection(area->measuredFromTop(*height)).encode());
}

}  // namespace

std::vector<Migration> migrations(const Screens& screens)
{
    // The order matters: the first step writes an area measured from the bottom, and the second
    // flips it in the same run.
    return {lastCaptureSelectionDisplayLocalMigration(liveDisplayFrameLookup(screens)),
            lastCaptureSelectionTopLeftMigration(liveDisplayHeightLookup(screens))};
}

void run(UserDefaults& defaults, const std::vector<Migration>& migrations)
{
    // The mask is stored as a signed number, negative once bit 63 is set; the casts both ways keep
    // its bit pattern.
    quint64 mask = static_cast<quint64>(defaults.integerForKey(maskKey));
    for (const Migration& migration : migrations) {
        // Shifting by a count outside 0 to 63 would be undefined, so such a bit becomes 0, which
        // neither skips the migration nor records it.
        const quint64 bitValue = migration.bit >= 0 && migration.bit <= 63 ? (quint64(1) << migration.bit) : 0;
        if (bitValue != 0 && (mask & bitValue) != 0)
            continue;
        QString failure;
        try {
            migration.apply(defaults);
        } catch (const LocalizedError& error) {
            failure = error.errorDescription();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        // Tested for null, not for empty, so an exception whose what() is "" still counts as a
        // failure.
        if (!failure.isNull()) {
            qCCritical(lcPreferences).noquote()
                << QStringLiteral("Preference migration %1 (%2) failed: %3").arg(migration.bit).arg(migration.description, failure);
            continue;
        }
        if (bitValue != 0) {
            mask |= bitValue;
            // Stored after each success, so a run cut short later keeps the steps already done.
            defaults.set(maskKey, static_cast<qint64>(mask));
        }
    }
}

Migration lastCaptureSelectionDisplayLocalMigration(DisplayFrameLookup displayFrame)
{
    return {0, QStringLiteral("lastCaptureSelection\u2192display-local"),
            [displayFrame = std::move(displayFrame)](UserDefaults& defaults) {
                migrateLastCaptureSelectionToDisplayLocal(defaults, displayFrame);
            }};
}

Migration lastCaptureSelectionTopLeftMigration(DisplayHeightLookup displayHeight)
{
    return {1, QStringLiteral("lastCaptureSelection\u2192top-left"),
            [displayHeight = std::move(displayHeight)](UserDefaults& defaults) {
                migrateLastCaptureSelectionToTopLeft(defaults, displayHeight);
            }};
}

DisplayFrameLookup liveDisplayFrameLookup(const Screens& screens)
{
    return [&screens](quint32 displayID) -> std::optional<QRectF> {
        // Held in a local because the references to the primary and the matching frame point into
        // it.
        const std::vector<Screen> all = screens.all();
        for (const Screen& screen : all) {
            if (screen.displayID && *screen.displayID == displayID) {
                // The earlier space had its origin at the primary's bottom-left corner, with y up.
                const QRectF& primary = all.front().frame;
                const QRectF& f = screen.frame;
                // With a 1920 by 1080 primary at (0, 0), a 1280 by 720 screen at (1920, 0) gives
                // (1920, 360): its lower edge lies 1080 - 720 above the primary's.
                return QRectF(f.left() - primary.left(), primary.bottom() - f.bottom(), f.width(), f.height());
            }
        }
        return std::nullopt;
    };
}

DisplayHeightLookup liveDisplayHeightLookup(const Screens& screens)
{
    return [&screens](quint32 displayID) -> std::optional<double> {
        for (const Screen& screen : screens.all()) {
            if (screen.displayID && *screen.displayID == displayID)
                return screen.frame.height();
        }
        const std::optional<Screen> main = screens.main();
        return main ? std::optional(main->frame.height()) : std::nullopt;
    };
}

}  // namespace PreferencesMigrator
