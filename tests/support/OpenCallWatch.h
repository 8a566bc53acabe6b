#pragma once

#include <QProcess>
#include <QString>

// The session bus's method calls named Open (a link handed to an instance), as they pass, seen by dbus-monitor; it
// listens once the bus has made it a monitor (its own name is then taken from it, which it shows).
class OpenCallWatch
{
public:
    OpenCallWatch();
    ~OpenCallWatch();
    OpenCallWatch(const OpenCallWatch&) = delete;
    OpenCallWatch& operator=(const OpenCallWatch&) = delete;

    bool listening() const { return m_listening; }
    // The calls seen so far.
    int calls();

private:
    void read();

    QProcess m_monitor;
    QString m_seen;
    bool m_listening = false;
};
