#pragma once

#include <QImage>
#include <QRect>

// What the X screen shows in an area: the root window's pixels as the server composes them, Format_RGB32 with the
// pad byte as the server leaves it. Tests check the screen again and again while they wait, so the process keeps
// one connection and one shared-memory segment: the server copies the pixels into the segment, where a read over
// the socket copied them into a reply, through the socket and out of it again. Without MIT-SHM it reads over the
// socket. Safe to call from any thread.
class ScreenReader
{
public:
    // `area` in root-window pixels, cut to the screen; null when nothing of it is on the screen or there is no
    // X server.
    static QImage read(const QRect& area);
};
