#pragma once

#include "Capture/Screen.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

class ScreenSource;
struct PlatformScreen;

// The connected screens, read from one screen source. Each mode of the program owns one and hands it to the
// services that need it. Main thread only.
class Screens
{
public:
    // Without a source there are no screens. Changes of the arrangement are the source's screensChanged
    // (ScreenTopologyObserver).
    explicit Screens(std::shared_ptr<ScreenSource> source);
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    ScreenSource& source() const { return *m_source; }

    // All screens, the primary first.
    std::vector<Screen> all() const;
    // The screen of this process's focused window, else the primary; nothing with no screens.
    std::optional<Screen> main() const;
    // The pointer in global points.
    std::optional<QPointF> mouseLocation() const;

    // The platform's monitors as screens; the primary first.
    static std::vector<Screen> fromPlatform(const std::vector<PlatformScreen>& platformScreens);

private:
    std::shared_ptr<ScreenSource> m_source;
};
