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

ScreenLayout layoutOf(const Screen& screen)
{
    return {screen.displayID.value_or(0), screen.frame, screen.visibleFrame};
}

}  // namespace

std::optional<StoredCaptureSelection> StoredCaptureSelection::areaOf(const CaptureSelection& selection)
{
    if (!selection.screen.displayID)
        return std::nullopt;
    const Rect frame = selection.frame.standardized();
    const Rect screen = selection.screen.frame.standardized();
    return StoredCaptureSelection(Area{frame.minX() - screen.minX(), frame.minY() - screen.minY(), frame.width(),
                                       frame.height(), *selection.screen.displayID});
}

QJsonObject StoredCaptureSelection::toJson() const
{
    if (const Area* a = area()) {
        return {{areaKey, QJsonObject{{QStringLiteral("localX"), a->localX},
                                      {QStringLiteral("localY"), a->localY},
                                      {QStringLiteral("width"), a->width},
                                      {QStringLiteral("height"), a->height},
                                      {QStringLiteral("screenID"), qint64(a->screenID)}}}};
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
        const Rect placed(layout.frame.minX() + a->localX, layout.frame.minY() + a->localY, a->width, a->height);
        return ResolvedArea{a->screenID, CaptureSelectionGeometry::translatedToFit(placed, layout.frame)};
    }
    if (!fallback)
        return std::nullopt;
    const Rect placed(fallback->frame.minX() + a->localX, fallback->frame.minY() + a->localY, a->width, a->height);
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
    const std::optional<Screen> preferred = main ? main : (screens.empty() ? std::nullopt : std::optional(screens.front()));
    const std::optional<ScreenLayout> fallback = preferred ? std::optional(layoutOf(*preferred)) : std::nullopt;
    const std::optional<ResolvedArea> resolved = resolveArea(layouts, fallback);
    if (!resolved)
        return std::nullopt;
    for (const Screen& screen : screens) {
        if (screen.displayID && *screen.displayID == resolved->displayID)
            return CaptureSelection{screen, resolved->frame};
    }
    if (!preferred)
        return std::nullopt;
    return CaptureSelection{*preferred, resolved->frame};
}
