#pragma once

#include <QDBusConnection>
#include <QPoint>
#include <QString>

// A pointer of mutter's own remote-desktop session, driven over the session bus as a remote-desktop client does:
// what it does reaches windows as a person's mouse would, through whatever windows lie on top. mutter ends the
// session when its client leaves the bus, so the connection stays open as long as the pointer lives.
class MutterRemotePointer
{
public:
    MutterRemotePointer();
    ~MutterRemotePointer();

    // Whether mutter started the session (false outside a mutter session).
    bool isReady() const { return !m_session.isEmpty(); }
    // Puts the pointer at `point` on the screen: pushed into the top-left corner first, then moved by `point`.
    bool moveTo(QPoint point);
    // One notch of the vertical wheel; positive scrolls the content up (the view down), as a notch towards you.
    bool scrollDown();

private:
    bool call(const QString& method, const QVariantList& arguments = {});

    QDBusConnection m_bus;
    QString m_session;
};
