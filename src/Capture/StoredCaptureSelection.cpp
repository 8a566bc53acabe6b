/*
 * Converts a capture selection to display-local numbers and JSON, and back to a place on the
 * screens connected now. areaOf() clips and measures, toJson() and fromJson() carry the value, and
 * resolveArea() finds a display and shifts the area to fit. Both vertical conventions pass through
 * decoding and placing, told apart by `measuredFromBottom`, which is stored as the absence of a
 * version. The Screen overload of resolveArea() reduces the screens to layouts, lets the layout
 * overload decide, and maps the answer back to a Screen.
 */
#include "Capture/StoredCaptureSelection.h"

#include "Capture/CaptureSelectionGeometry.h"
#include "Capture/Screens.h"
#include "Utilities/DecodingError.h"
#include "Utilities/JsonFields.h"

#include <QJsonDocument>

#include <cmath>

namespace {

const QString areaKey = QStringLiteral("area");
const QString fullscreenKey = QStringLiteral("fullscreen");
const QString versionKey = QStringLiteral("version");
// Areas measured from their display's top-left corner; earlier ones carry no version.
constexpr int topLeftVersion = 2;

// A screen without an identifier enters as 0.
ScreenLayout layoutOf(const Screen& screen)
{
    return {screen.displayID.value_or(0), screen.frame, screen.visibleFrame};
}

// On a frame from 0 to 1000, with localY 100 and height 200, the top edge lands at 1000 - 100 -
// 200 = 700 in the bottom form and at 100 in the top form.
QRectF placedOn(const StoredCaptureSelection::Area& a, const QRectF& frame)
{
    const double y = a.measuredFromBottom ? frame.bottom() - a.localY - a.height : frame.top() + a.localY;
    return QRectF(frame.left() + a.localX, y, a.width, a.height);
}

}  // namespace

std::optional<StoredCaptureSelection> StoredCaptureSelection::areaOf(const CaptureSelection& selection)
{
    if (!selection.screen.displayID)
        return std::nullopt;
    // Replaying the whole of a region that stuck out would move it onto pixels it never held.
    const std::optional<QRectF> frame = CaptureSelectionGeometry::visiblePart(selection.frame, selection.screen.frame);
    if (!frame)
        return std::nullopt;
    // Normalizing makes left and top the true upper-left corner, which the offsets are counted
    // from.
    const QRectF screen = selection.screen.frame.normalized();
    return StoredCaptureSelection(Area{frame->left() - screen.left(), frame->top() - screen.top(), frame->width(),
                                       frame->height(), *selection.screen.displayID});
}

StoredCaptureSelection::Area StoredCaptureSelection::Area::measuredFromTop(double displayHeight) const
{
    if (!measuredFromBottom)
        return *this;
    // The omitted last member stays false, which marks the result as the top-left form, so
    // converting it again changes nothing.
    return Area{localX, displayHeight - localY - height, width, height, screenID};
}

QJsonObject StoredCaptureSelection::toJson() const
{
    if (const Area* a = area()) {
        QJsonObject fields{{QStringLiteral("localX"), a->localX},
                           {QStringLiteral("localY"), a->localY},
                           {QStringLiteral("width"), a->width},
                           {QStringLiteral("height"), a->height},
                           {QStringLiteral("screenID"), qint64(a->screenID)}};
        // The bottom form is written back without a version, so a round trip keeps its meaning.
        if (!a->measuredFromBottom)
            fields.insert(versionKey, topLeftVersion);
        return {{areaKey, fields}};
    }
    return {{fullscreenKey, QJsonObject{{QStringLiteral("screenID"), qint64(fullscreen()->screenID)}}}};
}

QByteArray StoredCaptureSelection::encode() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

StoredCaptureSelection StoredCaptureSelection::fromJson(const QJsonObject& object)
{
    const QString key = JsonFields::requireSingleCase(object, {areaKey, fullscreenKey});
    const QJsonObject fields = JsonFields::requireObject(object, key);
    if (key == fullscreenKey)
        return Fullscreen{JsonFields::requireUInt32(fields, QStringLiteral("screenID"))};
    Area area;
    area.localX = JsonFields::requireDouble(fields, QStringLiteral("localX"));
    area.localY = JsonFields::requireDouble(fields, QStringLiteral("localY"));
    area.width = JsonFields::requireDouble(fields, QStringLiteral("width"));
    area.height = JsonFields::requireDouble(fields, QStringLiteral("height"));
    area.screenID = JsonFields::requireUInt32(fields, QStringLiteral("screenID"));
    area.measuredFromBottom = !fields.contains(versionKey);
    // A version below 2 is refused; 2 and anything higher is read as the top-left form.
    if (!area.measuredFromBottom && JsonFields::requireDouble(fields, versionKey) < topLeftVersion)
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("Unknown stored area version."));
    // Infinity would pass the size test below, so finiteness is checked separately.
    const bool finite = std::isfinite(area.localX) && std::isfinite(area.localY) && std::isfinite(area.width)
        && std::isfinite(area.height);
    if (!finite || !(area.width > 0) || !(area.height > 0))
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            QStringLiteral("A stored area needs finite numbers and a positive size."));
    return area;
}

StoredCaptureSelection StoredCaptureSelection::decode(const QByteArray& data)
{
    return fromJson(JsonFields::parseObject(data));
}

std::optional<StoredCaptureSelection::ResolvedArea> StoredCaptureSelection::resolveArea(
    const std::vector<ScreenLayout>& layouts, const std::optional<ScreenLayout>& fallback) const
{
    const Area* a = area();
    if (!a)
        return std::nullopt;
    for (const ScreenLayout& layout : layouts) {
        if (layout.displayID != a->screenID)
            continue;
        // The offsets apply to where the display is now, and the shift covers a display that has
        // since become smaller.
        const QRectF placed = placedOn(*a, layout.frame);
        return ResolvedArea{a->screenID, CaptureSelectionGeometry::translatedToFit(placed, layout.frame)};
    }
    if (!fallback)
        return std::nullopt;
    // The offsets still count from the fallback's full frame, but the result is fitted to its
    // visible part.
    const QRectF placed = placedOn(*a, fallback->frame);
    return ResolvedArea{fallback->displayID, CaptureSelectionGeometry::translatedToFit(placed, fallback->visibleFrame)};
}

std::optional<CaptureSelection> StoredCaptureSelection::resolveAreaAgainstConnectedScreens(const Screens& screens) const
{
    return resolveArea(screens.all(), screens.main());
}

std::optional<CaptureSelection> StoredCaptureSelection::resolveArea(const std::vector<Screen>& screens,
                                                                    const std::optional<Screen>& main) const
{
    std::vector<ScreenLayout> layouts;
    for (const Screen& screen : screens)
        layouts.push_back(layoutOf(screen));
    // Without a main screen the first one stands in; with no screens at all there is no fallback,
    // and the area resolves to nothing.
    const std::optional<Screen> preferred = main ? main : (screens.empty() ? std::nullopt : std::optional(screens.front()));
    const std::optional<ScreenLayout> fallback = preferred ? std::optional(layoutOf(*preferred)) : std::nullopt;
    const std::optional<ResolvedArea> resolved = resolveArea(layouts, fallback);
    if (!resolved)
        return std::nullopt;
    for (const Screen& screen : screens) {
        if (screen.displayID && *screen.displayID == resolved->displayID)
            return CaptureSelection{screen, resolved->frame};
    }
    // Reached when the resolved identifier matches no screen in the list, as with a main screen
    // that is missing from it or a fallback that has no identifier.
    if (!preferred)
        return std::nullopt;
    return CaptureSelection{*preferred, resolved->frame};
}
