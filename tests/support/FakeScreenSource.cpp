/*
 * Builds made-up screens for tests, either as entries in the source's own list or, through
 * makeScreen(), as separate values. Names come from the display id, and the focused screen is
 * remembered by that name, so setMainScreen() has to come after the screen was added.
 */
#include "FakeScreenSource.h"

namespace {

QString nameFor(std::optional<quint32> displayID, size_t position)
{
    return displayID ? QStringLiteral("fake-%1").arg(*displayID) : QStringLiteral("fake-anonymous-%1").arg(position);
}

}  // namespace

void FakeScreenSource::addScreen(std::optional<quint32> displayID, const QRectF& frame, std::optional<QRectF> visibleFrame,
                                 double scale)
{
    PlatformScreen screen;
    // Taken before the screen is appended, so an anonymous screen added first becomes
    // fake-anonymous-0.
    screen.name = nameFor(displayID, m_screens.size());
    screen.displayID = displayID;
    screen.primary = m_screens.empty();
    screen.geometry = frame.normalized();
    screen.availableGeometry = visibleFrame.value_or(frame).normalized();
    screen.devicePixelRatio = scale;
    // Only the size is scaled: a frame at (100, 50) of 800 by 600 with scale 2 gives 1600 by 1200,
    // still at (100, 50).
    screen.nativeGeometry = QRect(int(frame.left()), int(frame.top()), int(frame.width() * scale), int(frame.height() * scale));
    m_screens.push_back(screen);
}

void FakeScreenSource::setMouseLocation(std::optional<QPointF> location)
{
    if (!location) {
        m_pointer.reset();
        return;
    }
    m_pointer = QPointF(location->x(), location->y());
}

void FakeScreenSource::setMainScreen(std::optional<quint32> displayID)
{
    m_focused.reset();
    for (const PlatformScreen& screen : m_screens) {
        // Two empty optionals compare equal, so without the first test an empty id would pick an
        // anonymous screen. An unknown id leaves no screen focused.
        if (displayID && screen.displayID == displayID)
            m_focused = screen.name;
    }
}

Screen FakeScreenSource::makeScreen(std::optional<quint32> displayID, const QRectF& frame, std::optional<QRectF> visibleFrame,
                                    double scale)
{
    Screen screen;
    screen.name = nameFor(displayID, 0);
    screen.displayID = displayID;
    screen.frame = frame;
    screen.visibleFrame = visibleFrame.value_or(frame);
    screen.backingScaleFactor = scale;
    return screen;
}
