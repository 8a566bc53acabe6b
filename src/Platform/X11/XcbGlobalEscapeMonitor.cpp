/*
 * Watches raw key presses on the root window and turns those of the Escape key into
 * escapePressed(), without grabbing anything. The constructor goes through connection, extension,
 * version and key code in that order and returns at the first that fails. The notifier is made
 * last, so its existence is what isActive() reports. From then on the socket drives readEvents(),
 * which empties xcb's queue and emits at most one signal per pass.
 */
#include "Platform/X11/XcbGlobalEscapeMonitor.h"

#include "Platform/X11/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xinput.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr xcb_keysym_t kEscapeKeysym = 0xff1b;

// Returns the first key code the keyboard map has for `keysym`. 0 stands for none, which cannot be
// mistaken for a key because X key codes start at 8.
uint8_t keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols)
        return 0;
    uint8_t keycode = 0;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
        keycode = codes[0];
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
    return keycode;
}

}  // namespace

XcbGlobalEscapeMonitor::XcbGlobalEscapeMonitor(QObject* parent)
    : GlobalEscapeMonitor(parent)
    , m_connection(XcbConnection::open())
{
    if (!m_connection)
        return;
    xcb_connection_t* c = m_connection->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    const bool rawEventsEverywhere = version && (version->major_version > 2 || version->minor_version >= 1);
    std::free(version);
    if (!rawEventsEverywhere)  // before XInput 2.1 raw events stop while another client grabs the keyboard
        return;
    m_escapeKeycode = keycodeOf(c, kEscapeKeysym);
    if (!m_escapeKeycode)
        return;
    m_xinputOpcode = extension->major_opcode;

    // The request expects the mask words directly behind the header, whose length of 1 counts
    // 32-bit words, so both sit in one struct.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection = {{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
    xcb_input_xi_select_events(c, m_connection->root(), 1, &selection.head);
    xcb_flush(c);

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbGlobalEscapeMonitor::readEvents);
}

XcbGlobalEscapeMonitor::~XcbGlobalEscapeMonitor() = default;

void XcbGlobalEscapeMonitor::readEvents()
{
    xcb_connection_t* c = m_connection->get();
    int presses = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // The top bit only marks events another client sent, so it is masked off before the type
        // is compared.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            // Extensions share the generic event type; the opcode tells whose event this is before
            // its own type number means anything.
            if (generic->extension == m_xinputOpcode && generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                auto* press = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
                if (press->detail == m_escapeKeycode)
                    ++presses;
            }
        }
        std::free(event);
    }
    // A broken connection leaves the socket readable, so an enabled notifier would fire again and
    // again.
    if (xcb_connection_has_error(c)) {
        m_notifier->setEnabled(false);
        return;
    }
    // A press arrives once per device that reports it (the physical keyboard and the master): one signal.
    if (presses > 0)
        emit escapePressed();
}
