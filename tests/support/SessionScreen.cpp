/*
 * Reads pixels through a fresh screenshot under sway, and otherwise through one stream that the
 * first grab opens and later grabs reuse.
 */
#include "support/SessionScreen.h"

#include "Platform/UserDefaults.h"
#include "support/ScreenSharingGrant.h"
#include "support/WaylandSession.h"

SessionScreen::SessionScreen() = default;
SessionScreen::~SessionScreen() = default;

bool SessionScreen::isSway()
{
    return !qEnvironmentVariableIsEmpty("SWAYSOCK");
}

QImage SessionScreen::grab(const QRect& area)
{
    if (isSway())
        return WaylandSession::screenshot().copy(area);
    if (!m_stream) {
        // The settings hold the grant's restore token in memory and are declared before the
        // stream, so they outlive it.
        m_settings = UserDefaults::inMemory({{WaylandStreamGrabber::restoreTokenKey, ScreenSharingGrant::token()}});
        m_stream = std::make_unique<WaylandStreamGrabber>(*m_settings, WaylandStreamGrabber::Options {});
    }
    return m_stream->grab(area);
}

QColor SessionScreen::colourAt(const QPoint& point)
{
    const QImage pixel = grab(QRect(point, QSize(1, 1)));
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

QRect SessionScreen::rect()
{
    if (isSway())
        return WaylandSession::screenshot().rect();
    // The grab is made for its side effect: it creates m_stream, which is null until then.
    grab(QRect(0, 0, 1, 1));
    return m_stream->screenRect();
}
