#pragma once

#include "Platform/SyntheticPointer.h"

#include <QDBusConnection>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

class UserDefaults;

// Wheel clicks in a Wayland session, through the desktop's RemoteDesktop portal (pointer axis events) where it
// has one: a session with the pointer device is started on the first click (the desktop may ask the person
// once; its restore token is kept in the settings like the screen sharing's) and lives as long as this object. The
// start's requests are asynchronous calls answered on this thread, awaited (readyToPost()) while its event loop goes
// on; a click asked for before it finished is not posted, and never waits for it.
// Where the desktop has no such portal nothing can be posted, and no permission would change that. Wayland
// tells no client where the pointer is: pointerPosition() gives nothing. Once the session runs, warpPointer() moves
// the pointer by relative motion from the screen's top-left corner.
// Main thread only.
class PortalSyntheticPointer : public SyntheticPointer
{
public:
    static inline const QString restoreTokenKey = QStringLiteral("remoteDesktopRestoreToken");

    // `settings` (which may be null: then nothing is kept) outlives the pointer.
    explicit PortalSyntheticPointer(UserDefaults* settings, QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalSyntheticPointer() override;

    bool canPostEvents() override;
    QCoro::Task<bool> readyToPost() override;
    bool canBeAllowed() override;
    bool postWheelClicks(Wheel direction, int clicks) override;
    bool warpPointer(QPoint rootPosition) override;
    std::optional<QPoint> pointerPosition() override;

    // What the session's start came to.
    struct Handshake
    {
        QString handle;
        QString token;
        QString failure;
    };

private:
    // Starts the handshake once; its future finishes with it.
    QFuture<void> handshakeStarted();
    // Takes in what the finished handshake came to, once.
    void settle();

    UserDefaults* m_settings;
    QDBusConnection m_bus;
    std::optional<bool> m_offersPointer;
    QString m_sessionHandle;
    bool m_sessionFailed = false;
    std::shared_ptr<Handshake> m_handshake;
    std::optional<QFuture<void>> m_handshakeDone;
    // Held while the pointer lives: an awaiting caller sees whether it still does.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
