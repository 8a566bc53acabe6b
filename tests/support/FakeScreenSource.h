#pragma once

#include "Capture/Screen.h"
#include "Platform/ScreenSource.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

// A screen source with screens and a pointer set by the test, in global points (top-left origin, y down); the
// first screen added is the primary.
class FakeScreenSource : public ScreenSource
{
public:
    std::vector<PlatformScreen> screens() override { return m_screens; }
    std::optional<QPointF> pointerPosition() override { return m_pointer; }
    std::optional<QString> focusedScreenName() override { return m_focused; }

    // Adds a screen named "fake-<id>" (a screen without an id is named "fake-anonymous-<n>").
    void addScreen(std::optional<quint32> displayID, const QRectF& frame, std::optional<QRectF> visibleFrame = std::nullopt,
                   double scale = 1);
    void clear() { m_screens.clear(); }
    // The pointer in global points.
    void setMouseLocation(std::optional<QPointF> location);
    // The screen of the focused window (the main screen), by display identifier.
    void setMainScreen(std::optional<quint32> displayID);
    void announceChange() { emit screensChanged(); }

    // A screen value for pure functions.
    static Screen makeScreen(std::optional<quint32> displayID, const QRectF& frame,
                             std::optional<QRectF> visibleFrame = std::nullopt, double scale = 1);

private:
    std::vector<PlatformScreen> m_screens;
    std::optional<QPointF> m_pointer;
    std::optional<QString> m_focused;
};
