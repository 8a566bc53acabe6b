/*
 * Copies the X11 window records into platform-neutral entries, keeping their order; nothing is
 * stored between calls, so each call asks the server anew.
 */
#include "Platform/X11/XcbWindowListSource.h"

#include "Platform/X11/XcbWindowList.h"

XcbWindowListSource::XcbWindowListSource(std::function<XcbConnection&()> connection)
    : m_connection(std::move(connection))
{
}

std::vector<PlatformWindow> XcbWindowListSource::windows()
{
    std::vector<PlatformWindow> result;
    for (const XcbWindowInfo& window : XcbWindowList::windows(m_connection())) {
        PlatformWindow entry;
        entry.id = window.window;
        entry.applicationName = XcbWindowList::applicationName(window);
        entry.title = window.title;
        entry.pid = window.pid;
        entry.bounds = window.bounds;
        entry.viewable = window.viewable;
        entry.hidden = window.hidden;
        // The override-redirect flag is not passed on, but it has already made this one false.
        entry.ordinaryLayer = window.ordinaryLayer;
        result.push_back(entry);
    }
    return result;
}
