#pragma once

#include "support/AppProcess.h"
#include "support/FakeScreenshotPortal.h"
#include "support/StatusNotifierPanel.h"

#include <QString>

// The real application in the test's Wayland session, on a session bus of its own whose Screenshot portal is the
// test's stand-in (FakeScreenshotPortal): a desktop that answers, refuses, or keeps a screenshot waiting as the test
// says, with a panel that has a tray (so that the notice of a desktop without one, coming up seconds after the start,
// never takes the keyboard from a test's windows). Its windows show in the compositor's tree.
// Driven as another program would: links handed over through a second `vellumix`.
class StandInPortalApp
{
public:
    StandInPortalApp();

    FakeScreenshotPortal& portal() { return m_portal; }
    AppProcess& process() { return m_app; }

    // Launches it and waits until it holds its instance name on its bus.
    bool launch();
    bool sendLink(const QString& link);

private:
    FakeScreenshotPortal m_portal;
    StatusNotifierPanel m_panel{m_portal.address()};
    AppProcess m_app;
};
