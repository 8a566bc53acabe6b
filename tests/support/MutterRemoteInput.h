#pragma once

#include <QDBusConnection>
#include <QList>
#include <QPoint>
#include <QString>

// A keyboard and a pointer of mutter's own remote-desktop session, driven over the session bus as a remote-desktop
// client does: keys reach the focused window and mutter's own key bindings (Alt+F4), the pointer whatever window
// lies under it, as a person's keyboard and mouse would. mutter ends the session when its client leaves the bus, so
// the connection stays open as long as this object lives.
class MutterRemoteInput
{
public:
    MutterRemoteInput();
    ~MutterRemoteInput();

    // Whether mutter started the session (false outside a mutter session).
    bool isReady() const { return !m_session.isEmpty(); }
    // Presses the keys in order and lets go of them in reverse: one key, or a chord such as Alt+F4.
    bool press(const QList<quint32>& keysyms);
    // Puts the pointer at `point` on the screen: pushed into the top-left corner first, then moved by `point`.
    bool moveTo(QPoint point);
    // Presses the left button at `from`, moves to `to` with it held and lets go there.
    bool drag(QPoint from, QPoint to);

private:
    bool button(bool pressed);
    bool call(const QString& method, const QVariantList& arguments = {});

    QDBusConnection m_bus;
    QString m_session;
};

namespace Keysym {
constexpr quint32 escape = 0xff1b;
constexpr quint32 enter = 0xff0d;
constexpr quint32 f4 = 0xffc1;
constexpr quint32 leftAlt = 0xffe9;
}  // namespace Keysym
