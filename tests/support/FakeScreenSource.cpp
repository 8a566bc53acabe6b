#include "FakeScreenSource.h"

#include "Utilities/GlobalCoordinates.h"

namespace {

QString nameFor(std::optional<quint32> displayID, size_t position)
{
    return displayID ? QStringLiteral("fake-%1").arg(*displayID) : QStringLiteral("fake-anonymous-%1").arg(position);
}

}  // namespace

Rect FakeScreenSource::primaryRoot() const
{
    return m_screens.empty() ? Rect() : Rect::fromQRectF(m_screens.front().geometry);
}

void FakeScreenSource::addScreen(std::optional<quint32> displayID, const Rect& frame, std::optional<Rect> visibleFrame,
                                 double scale)
{
    PlatformScreen screen;
    screen.name = nameFor(displayID, m_screens.size());
    screen.displayID = displayID;
    screen.primary = m_screens.empty();
    const Rect primary = m_screens.empty() ? Rect(0, 0, frame.width(), frame.height()) : primaryRoot();
    const Rect root = GlobalCoordinates::rootFromBottomLeft(frame, primary);
    const Rect visibleRoot = GlobalCoordinates::rootFromBottomLeft(visibleFrame.value_or(frame), primary);
    screen.geometry = root.toQRectF();
    screen.availableGeometry = visibleRoot.toQRectF();
    screen.devicePixelRatio = scale;
    screen.nativeGeometry = QRect(int(root.minX()), int(root.minY()), int(root.width() * scale), int(root.height() * scale));
    m_screens.push_back(screen);
}

void FakeScreenSource::setMouseLocation(std::optional<Point> location)
{
    if (!location) {
        m_pointer.reset();
        return;
    }
    const Point root = GlobalCoordinates::rootFromBottomLeft(*location, primaryRoot());
    m_pointer = QPointF(root.x, root.y);
}

void FakeScreenSource::setMainScreen(std::optional<quint32> displayID)
{
    m_focused.reset();
    for (const PlatformScreen& screen : m_screens) {
        if (displayID && screen.displayID == displayID)
            m_focused = screen.name;
    }
}

Screen FakeScreenSource::makeScreen(std::optional<quint32> displayID, const Rect& frame, std::optional<Rect> visibleFrame,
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
