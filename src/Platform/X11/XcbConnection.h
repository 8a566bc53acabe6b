#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

#include <xcb/xcb.h>

// One connection to the X server. Opening never aborts: without a reachable X display the caller gets
// nothing and a reason it can show. A connection is used from one thread at a time; threads that work on
// their own (streams) open their own.
class XcbConnection
{
public:
    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    // Opens $DISPLAY (or `displayName`); nullptr when no X server can be reached, with `reason` filled.
    static std::unique_ptr<XcbConnection> open(QString* reason = nullptr, const QString& displayName = {});

    xcb_connection_t* get() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }

    // Interned once per connection.
    xcb_atom_t atom(const char* name);
    bool hasExtension(const char* name) const;

private:
    XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen);

    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen;
    std::mutex m_atomsMutex;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};
