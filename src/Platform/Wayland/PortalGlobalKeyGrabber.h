#pragma once

#include "Platform/GlobalKeyGrabber.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QDBusMessage;

// Takes the application's shortcuts through the desktop's global shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts): one portal session into which every grab is bound, each combination as
// the preferred trigger of a shortcut named by its id. The desktop decides: it may ask the person, bind another
// combination or none, and it remembers its choice under the shortcut's name, so the names stay the same across
// launches. A grab is therefore answered as grabbed at once; the binding follows asynchronously (a change is bound
// anew in a fresh session, since a session binds its shortcuts once). The portal's Activated and Deactivated
// signals become pressed() and released(). Main thread only.
class PortalGlobalKeyGrabber : public GlobalKeyGrabber
{
    Q_OBJECT
public:
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");

    // The grabber over `service` on `bus` when that service offers the global shortcuts portal; nullptr otherwise
    // (asked once, with a short timeout).
    static std::unique_ptr<PortalGlobalKeyGrabber> open(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                                        const QString& service = portalService);
    ~PortalGlobalKeyGrabber() override;

    bool isActive() const override { return true; }
    GrabResult grab(int id, int key, Qt::KeyboardModifiers modifiers) override;
    void ungrab(int id) override;
    void describe(int id, const QString& name, const QString& description) override;

    // The trigger as the portal writes it ("SHIFT+Print", "CTRL+ALT+a": modifiers, then the key's keysym name);
    // empty when the key has no name there.
    static QString preferredTrigger(int key, Qt::KeyboardModifiers modifiers);

private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onDeactivated(const QDBusMessage& message);

private:
    struct Binding
    {
        QString trigger;
    };
    struct Description
    {
        QString name;
        QString description;
    };

    PortalGlobalKeyGrabber(const QDBusConnection& bus, const QString& service);
    void scheduleBinding();
    void bindAll();
    void closeSession();
    QString expectResponse(const QString& tokenPrefix);
    void sessionCreated(const QVariantMap& results);
    void shortcutsBound(uint response, const QVariantMap& results);
    QString shortcutName(int id) const;
    std::optional<int> idForShortcut(const QString& name) const;

    QDBusConnection m_bus;
    QString m_service;
    QHash<int, Binding> m_bindings;
    QHash<int, Description> m_descriptions;
    QString m_session;
    QString m_pendingCreate;
    QString m_pendingBind;
    bool m_bindingScheduled = false;
    bool m_changedWhileBinding = false;
    int m_tokens = 0;
};
