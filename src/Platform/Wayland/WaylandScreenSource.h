#pragma once

#include "Platform/ScreenSource.h"

#include <QImage>

#include <functional>

// The monitors of a Wayland session. Where this process runs Qt's wayland platform (the application), Qt's screens
// say it all: the compositor's output names, logical layout and scales, and every change. A process without it
// (the command line, which needs no more of the desktop than this) asks the compositor for its outputs once; one
// that cannot reach the compositor either sees one screen the size of a portal screenshot. The pointer of a
// Wayland desktop is shown to no program outside its own windows: there is never a position.
class WaylandScreenSource : public ScreenSource
{
    Q_OBJECT

public:
    using Shooter = std::function<QImage()>;

    explicit WaylandScreenSource(Shooter shooter, QObject* parent = nullptr);

    std::vector<PlatformScreen> screens() override;
    std::optional<QPointF> pointerPosition() override { return std::nullopt; }
    std::optional<QString> focusedScreenName() override;

    // Whether this process's Qt runs on the wayland platform.
    static bool qtOnWayland();
    // Qt's screens in WaylandScreenLayout's terms; nothing without Qt's wayland platform.
    static std::vector<PlatformScreen> qtScreens();
    // Qt's screens, else the compositor's outputs as read once by this process; nothing when neither is there.
    static std::vector<PlatformScreen> currentScreens();

private:
    void watchQtScreens();
    void announceChange();

    Shooter m_shooter;
    std::optional<std::vector<PlatformScreen>> m_portalScreens;
    bool m_changePending = false;
};
