#pragma once

#include "support/AppProcess.h"
#include "support/FakeScreenshotPortal.h"

#include <QString>
#include <QStringList>

// The real application in the test's Wayland session, on a session bus of its own whose Screenshot portal is the
// test's stand-in (FakeScreenshotPortal): a desktop that answers, refuses, or keeps a screenshot waiting as the test
// says. Its windows show in the compositor's tree; its alerts are read through the session's accessibility bus.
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
    // The texts of its alert titled `title` now; empty while there is none.
    QStringList alertTexts(const QString& title) const;

private:
    FakeScreenshotPortal m_portal;
    AppProcess m_app;
};
