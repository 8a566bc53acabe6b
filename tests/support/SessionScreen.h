#pragma once

#include "Platform/Wayland/WaylandStreamGrabber.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>

// What the test's Wayland session shows, read from the compositor as a person would see it: grim under sway, the
// ScreenCast stream with the session's remembered grant under mutter (whose session has no screenshot service).
class SessionScreen
{
public:
    SessionScreen();
    ~SessionScreen();

    static bool isSway();
    // `area` in the output's pixels; null when nothing could be read.
    QImage grab(const QRect& area);
    QColor colourAt(const QPoint& point);
    QRect rect();

private:
    std::unique_ptr<UserDefaults> m_settings;
    std::unique_ptr<WaylandStreamGrabber> m_stream;
};
