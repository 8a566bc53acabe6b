/*
 * Grabs the keycodes that give Print on the first screen's root window, over an X connection of
 * its own; closing that connection releases them.
 */
#include "support/PrintKeyHolder.h"

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr xcb_keysym_t printKeysym = 0xff61;

}  // namespace

PrintKeyHolder::PrintKeyHolder()
    : m_connection(xcb_connect(nullptr, nullptr))
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, printKeysym);
    for (xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code) {
        // Checked, so that the server's refusal, such as for a key another client has grabbed,
        // arrives here as an error.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection,
            xcb_grab_key_checked(m_connection, 1, screen->root, 0, *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        // One keycode grabbed is enough.
        m_holds = m_holds || !error;
        std::free(error);
    }
    std::free(codes);
    xcb_key_symbols_free(symbols);
}

PrintKeyHolder::~PrintKeyHolder()
{
    xcb_disconnect(m_connection);
}
