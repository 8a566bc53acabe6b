#pragma once

#include <QDBusConnection>
#include <QList>
#include <QPoint>
#include <QString>

// A keyboard and a pointer of mutter's own remote-desktop session, driven over the session bus as a remote-desktop
// client does: keys reach the focused window and mutter's own key bindings (Alt+F4), the pointer whatever window
// lies under it, as a person's keyboard and mouse would. mutter ends the session when its client leaves the bus, so
// the connection stays open as long as this object lives. The pointer moves to screen points through a stream of
// mutter's own screen-cast session tied to the remote-desktop one: relative motion goes through mutter's pointer
// acceleration and lands elsewhere than asked.
class MutterRemoteInput
{
public:
    MutterRemoteInput();
    ~MutterRemoteInput();

    // Whether mutter started the session (false outside a mutter session).
    bool isReady() const { return !m_session.isEmpty(); }
    // Presses the keys in order and lets go of them in reverse: one key, or a chord such as Alt+F4.
    bool press(const QList<quint32>& keysyms);
    // Puts the pointer at `point` on the primary monitor, in its pixels.
    bool moveTo(QPoint point);
    // Presses or lets go of the left button where the pointer is.
    bool button(bool pressed);

private:
    bool call(const QString& method, const QVariantList& arguments = {});
    // A screen-cast stream of the primary monitor tied to the session, which absolute motion is given against.
    QString recordPrimaryMonitor();

    QDBusConnection m_bus;
    QString m_session;
    QString m_stream;
};

namespace Keysym {
constexpr quint32 escape = 0xff1b;
constexpr quint32 enter = 0xff0d;
constexpr quint32 f4 = 0xffc1;
constexpr quint32 leftAlt = 0xffe9;
}  // namespace Keysym
