#pragma once

#include <xcb/xcb.h>

// Another X client that grabs Print (without modifiers) on the root window for as long as it lives, as a desktop's
// own screenshot tool or window manager does.
class PrintKeyHolder
{
public:
    PrintKeyHolder();
    ~PrintKeyHolder();

    bool holds() const { return m_holds; }

private:
    xcb_connection_t* m_connection;
    bool m_holds = false;
};
