#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/ScreenLayout.h"
#include "Capture/Screen.h"

#include <QByteArray>
#include <QJsonObject>
#include <QRectF>

#include <optional>
#include <variant>
#include <vector>

class Screens;

// The remembered previous capture, stored as JSON under "lastCaptureSelection":
// {"area":{"localX":n,"localY":n,"width":n,"height":n,"screenID":u32,"version":2}} or
// {"fullscreen":{"screenID":u32}}. An area is display-local (offsets of its top-left corner from its display's
// top-left corner) so that it survives a rearrangement of the displays.
//
// An area without "version" was written by earlier versions, whose localY was the offset of the area's bottom
// edge over its display's bottom edge. It decodes as such (measuredFromBottom) and is placed by that rule until
// the application's preference migration rewrites it.
class StoredCaptureSelection
{
public:
    struct Area
    {
        double localX = 0;
        double localY = 0;
        double width = 0;
        double height = 0;
        quint32 screenID = 0;
        bool measuredFromBottom = false;  // the earlier form, see above
        bool operator==(const Area&) const = default;

        // The area in today's form, measured against a display `displayHeight` points high.
        Area measuredFromTop(double displayHeight) const;
    };
    struct Fullscreen
    {
        quint32 screenID = 0;
        bool operator==(const Fullscreen&) const = default;
    };
    struct ResolvedArea
    {
        quint32 displayID = 0;
        QRectF frame;  // global points
        bool operator==(const ResolvedArea&) const = default;
    };

    StoredCaptureSelection(Area area) : m_value(area) {}
    StoredCaptureSelection(Fullscreen fullscreen) : m_value(fullscreen) {}

    // The display-local area of the part of a selection on its screen, the part a capture of it holds; nothing when
    // its screen has no display identifier or none of it is on the screen.
    static std::optional<StoredCaptureSelection> areaOf(const CaptureSelection& selection);

    const Area* area() const { return std::get_if<Area>(&m_value); }
    const Fullscreen* fullscreen() const { return std::get_if<Fullscreen>(&m_value); }

    QJsonObject toJson() const;
    QByteArray encode() const;
    // Throw DecodingError. An area whose numbers are not finite or whose size is not positive does not decode:
    // it could never be captured.
    static StoredCaptureSelection fromJson(const QJsonObject& object);
    static StoredCaptureSelection decode(const QByteArray& data);

    // Places an area on its own display when it is among `layouts`, kept inside that display's frame; otherwise
    // on the fallback, kept inside the fallback's visible frame. Never resizes. A full screen gives nothing.
    std::optional<ResolvedArea> resolveArea(const std::vector<ScreenLayout>& layouts,
                                            const std::optional<ScreenLayout>& fallback) const;
    // The same against the connected screens, the main screen (else the first) as the fallback. Main thread.
    std::optional<CaptureSelection> resolveAreaAgainstConnectedScreens(const Screens& screens) const;
    std::optional<CaptureSelection> resolveArea(const std::vector<Screen>& screens, const std::optional<Screen>& main) const;

    bool operator==(const StoredCaptureSelection&) const = default;

private:
    std::variant<Area, Fullscreen> m_value;
};
