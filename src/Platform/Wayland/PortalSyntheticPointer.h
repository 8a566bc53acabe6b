#pragma once

#include "Platform/SyntheticPointer.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

class UserDefaults;

// Wheel clicks in a Wayland session, through the desktop's RemoteDesktop portal (pointer axis events) where it
// has one: a session with the pointer device is started on the first click (the desktop may ask the person
// once; its restore token is kept in the settings like the screen sharing's) and lives as long as this object. The
// start waits on a thread of its own, joined before the first click is posted.
// Where the desktop has no such portal nothing can be posted, and no permission would change that. Wayland
// tells no client where the pointer is, nor lets one move it: warpPointer() and pointerPosition() give nothing.
// Main thread only.
class PortalSyntheticPointer : public SyntheticPointer
{
public:
    static inline const QString restoreTokenKey = QStringLiteral("remoteDesktopRestoreToken");

    // `settings` (which may be null: then nothing is kept) outlives the pointer.
    explicit PortalSyntheticPointer(UserDefaults* settings, QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalSyntheticPointer() override;

    bool canPostEvents() override;
    bool canBeAllowed() override;
    bool postWheelClicks(Wheel direction, int clicks) override;
    bool warpPointer(QPoint rootPosition) override;
    std::optional<QPoint> pointerPosition() override;

private:
    bool startSession();
    QString handshake(const QString& storedToken, QString* newToken);

    UserDefaults* m_settings;
    QDBusConnection m_bus;
    std::optional<bool> m_offersPointer;
    QString m_sessionHandle;
    bool m_sessionFailed = false;
};
