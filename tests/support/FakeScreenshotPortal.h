#pragma once

#include "support/PrivateSessionBus.h"

#include <QDBusVirtualObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// org.freedesktop.portal.Screenshot version 2 on a private session bus of its own, giving every request the same
// answer from a thread of its own (the test's thread waits for vellumix meanwhile), and, once offered, a ScreenCast
// portal whose sessions never stream: its Start gives the answer the test chose (the person cancelled the desktop's
// question, or the desktop refused). Point DBUS_SESSION_BUS_ADDRESS at address() for the program under test.
class FakeScreenshotPortal
{
public:
    FakeScreenshotPortal();
    ~FakeScreenshotPortal();
    FakeScreenshotPortal(const FakeScreenshotPortal&) = delete;
    FakeScreenshotPortal& operator=(const FakeScreenshotPortal&) = delete;

    // False when the bus or the portal could not be set up.
    bool isRunning() const { return m_running; }
    QString address() const { return m_bus.address(); }

    // The answer to every request from now on: the Response's code and "uri".
    void answer(uint code, const QString& uri);
    // Requests from now on wait for release() instead of being answered at once, as a desktop's consent dialog
    // keeps them waiting.
    void hold();
    // Answers the requests held so far, and later ones at once.
    void release();
    // Answers the requests held so far with `code` and `uri`, and goes on holding later ones.
    void answerHeld(uint code, const QString& uri);
    // Requests received so far, and of those the ones held unanswered.
    int requests() const;
    int heldRequests() const;

    // From now on the desktop offers a ScreenCast portal (version 4) whose Start answers `code` (1 or 2).
    void offerScreenCast(uint startCode);
    // The ScreenCast Start requests received so far.
    int screenCastStarts() const;

private:
    class Object;

    PrivateSessionBus m_bus;
    QThread m_thread;
    std::unique_ptr<Object> m_object;
    bool m_running = false;
};
