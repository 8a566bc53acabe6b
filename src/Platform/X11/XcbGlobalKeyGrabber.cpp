/*
 * Takes global shortcuts as passive key grabs on the X root window and reports their presses and
 * releases by id. grab() resolves a Qt key to key codes and grabs each code with each set of lock
 * modifiers; m_grabs keeps only those that succeeded in full. The socket notifier drives
 * readEvents(), which passes events in order to handle(). A press that matches a grab is
 * remembered in m_armed until its release, so the release needs no modifiers to find its id. A
 * changed keyboard map makes handle() release the grabs and take them again.
 */
#include "Platform/X11/XcbGlobalKeyGrabber.h"

#include "Platform/X11/XcbConnection.h"

#include <QSocketNotifier>

#include <algorithm>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr uint32_t kNumLockKeysym = 0xff7f;
constexpr uint32_t kScrollLockKeysym = 0xff14;
constexpr uint8_t kBadAccess = 10;
// The modifiers a combination is made of; the lock modifiers are masked out of every event.
constexpr uint16_t kChordMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Alt counts as Mod1 and Meta as Mod4. Other Qt modifiers, such as the keypad one, add no bit and
// so do not affect the grab.
uint16_t maskForModifiers(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

struct KeysymName
{
    int key;
    uint32_t keysym;
};

// Searched after the letters and function keys. Space is listed because the Latin-1 rule in
// keysymForQtKey() starts above 0x20.
constexpr KeysymName kSpecialKeys[] = {
    {Qt::Key_Print, 0xff61},     {Qt::Key_SysReq, 0xff15},   {Qt::Key_Pause, 0xff13},
    {Qt::Key_ScrollLock, 0xff14}, {Qt::Key_Escape, 0xff1b},   {Qt::Key_Tab, 0xff09},
    {Qt::Key_Backspace, 0xff08}, {Qt::Key_Return, 0xff0d},   {Qt::Key_Enter, 0xff8d},
    {Qt::Key_Insert, 0xff63},    {Qt::Key_Delete, 0xffff},   {Qt::Key_Home, 0xff50},
    {Qt::Key_End, 0xff57},       {Qt::Key_Left, 0xff51},     {Qt::Key_Up, 0xff52},
    {Qt::Key_Right, 0xff53},     {Qt::Key_Down, 0xff54},     {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56},  {Qt::Key_Menu, 0xff67},     {Qt::Key_Space, 0x20},
};

}  // namespace

uint32_t XcbGlobalKeyGrabber::keysymForQtKey(int key)
{
    // Qt's letter codes are the capitals, while the result is the lower-case keysym: Qt::Key_C is
    // 2 past Qt::Key_A and gives 'c'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t(key - Qt::Key_A + 'a');
    // Function keysyms run on without gaps from F1, so F5 gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return uint32_t(0xffbe + (key - Qt::Key_F1));
    for (const KeysymName& special : kSpecialKeys) {
        if (special.key == key)
            return special.keysym;
    }
    // Latin-1 keys: Qt's key code is the keysym.
    if (key > 0x20 && key <= 0xff)
        return uint32_t(key);
    return 0;
}

XcbGlobalKeyGrabber::XcbGlobalKeyGrabber(QObject* parent)
    : GlobalKeyGrabber(parent)
    , m_connection(XcbConnection::open())
{
    if (!m_connection)
        return;
    // Needed before the first grab, because lockVariants() builds its combinations from these
    // masks.
    m_locks = currentLockMasks();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection->get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbGlobalKeyGrabber::readEvents);
}

XcbGlobalKeyGrabber::~XcbGlobalKeyGrabber()
{
    if (!m_connection)
        return;
    for (const Grab& grab : std::as_const(m_grabs))
        releaseKeycodes(grab);
    xcb_flush(m_connection->get());
}

// Lists the key codes that produce `keysym`, each once and in the order xcb finds them. handle()
// compares such a list with the one stored in a grab to see whether a key moved, so the order has
// to stay stable for an unchanged map. An empty list means that no key has the keysym or that the
// lookup failed.
std::vector<uint8_t> XcbGlobalKeyGrabber::keycodesFor(uint32_t keysym) const
{
    std::vector<uint8_t> keycodes;
    // Allocated anew on each call, so the lookup uses the keyboard map of this moment and not one
    // from before a mapping change.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection->get());
    if (!symbols)
        return keycodes;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
        for (xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) {
            if (std::find(keycodes.begin(), keycodes.end(), *code) == keycodes.end())
                keycodes.push_back(*code);
        }
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
    return keycodes;
}

// Finds the modifier bits by looking for the Num Lock and Scroll Lock key codes in the server's
// modifier map. A lock the map does not bind keeps mask 0, as do both when the reply fails, and
// lockVariants() then skips it.
XcbGlobalKeyGrabber::LockMasks XcbGlobalKeyGrabber::currentLockMasks() const
{
    xcb_connection_t* c = m_connection->get();
    const std::vector<uint8_t> numLock = keycodesFor(kNumLockKeysym);
    const std::vector<uint8_t> scrollLock = keycodesFor(kScrollLockKeysym);
    LockMasks masks;
    xcb_get_modifier_mapping_reply_t* mapping =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!mapping)
        return masks;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int index = 0; index < perModifier; ++index) {
            // The map is eight rows of `perModifier` codes. With 4 codes per row, entry 17 lies in
            // row 4, so a Num Lock code there sets bit 1 << 4, which is Mod2.
            const uint8_t code = codes[modifier * perModifier + index];
            // Rows with fewer keys are padded with 0, which is no key code.
            if (code == 0)
                continue;
            const auto has = [code](const std::vector<uint8_t>& list) {
                return std::find(list.begin(), list.end(), code) != list.end();
            };
            if (has(numLock))
                masks.numLock |= uint16_t(1u << modifier);
            if (has(scrollLock))
                masks.scrollLock |= uint16_t(1u << modifier);
        }
    }
    std::free(mapping);
    return masks;
}

// Builds each combination of the locks in use, starting from none. With Num Lock on Mod2 and
// Scroll Lock unmapped, {0} grows to {0, 0x02} and then to {0, 0x02, 0x10, 0x12}, so each key code
// takes four grabs. X matches a grab's modifiers exactly, which is why one grab would not do.
std::vector<uint16_t> XcbGlobalKeyGrabber::lockVariants() const
{
    std::vector<uint16_t> locks{0};
    for (const uint16_t lock : {uint16_t(XCB_MOD_MASK_LOCK), m_locks.numLock, m_locks.scrollLock}) {
        // A lock that shares a bit with the chord modifiers is left out: adding it would grab a
        // different shortcut, not the same one with a lock on.
        if (lock == 0 || (lock & kChordMask))
            continue;
        // The count is fixed before the loop because the loop appends to the list it reads.
        const size_t count = locks.size();
        for (size_t index = 0; index < count; ++index)
            locks.push_back(uint16_t(locks[index] | lock));
    }
    return locks;
}

// Fills in the grab's key codes and takes all its variants or none. After any result but `grabbed`
// the key code list is empty, and it is the caller who keeps the entry out of m_grabs.
GlobalKeyGrabber::GrabResult XcbGlobalKeyGrabber::grabKeycodes(Grab& grab)
{
    grab.keycodes = keycodesFor(keysymForQtKey(grab.key));
    if (grab.keycodes.empty())
        return GrabResult::unknownKey;
    xcb_connection_t* c = m_connection->get();
    std::vector<xcb_void_cookie_t> cookies;
    // All requests go out before the first answer is awaited, so the wait does not grow by a round
    // trip for each variant.
    for (const uint8_t keycode : grab.keycodes) {
        for (const uint16_t locks : lockVariants())
            cookies.push_back(xcb_grab_key_checked(c, 1, m_connection->root(), uint16_t(grab.mask | locks), keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    GrabResult result = GrabResult::grabbed;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            // The first error decides the result, but the loop goes on so that each cookie is
            // checked and each error freed.
            if (result == GrabResult::grabbed)
                result = error->error_code == kBadAccess ? GrabResult::heldByAnotherClient : GrabResult::unavailable;
            std::free(error);
        }
    }
    if (result != GrabResult::grabbed) {
        // Ungrabbing never touches another client's grab, only the variants this connection did get.
        releaseKeycodes(grab);
        // Cleared only now, since releaseKeycodes() walks this list.
        grab.keycodes.clear();
    }
    // Events read while waiting for the replies sit in the connection's queue, where the notifier cannot see them.
    QMetaObject::invokeMethod(this, &XcbGlobalKeyGrabber::readEvents, Qt::QueuedConnection);
    return result;
}

// Must run with the same m_locks the grab was made with, otherwise lockVariants() names other
// combinations and some grabs stay behind. The requests are only queued here.
void XcbGlobalKeyGrabber::releaseKeycodes(const Grab& grab)
{
    for (const uint8_t keycode : grab.keycodes) {
        for (const uint16_t locks : lockVariants())
            xcb_ungrab_key(m_connection->get(), keycode, m_connection->root(), uint16_t(grab.mask | locks));
    }
}

GlobalKeyGrabber::GrabResult XcbGlobalKeyGrabber::grab(int id, int key, Qt::KeyboardModifiers modifiers)
{
    // An id holds one shortcut at a time. The old one goes first, so it is gone even when the new
    // one cannot be taken.
    ungrab(id);
    if (!isActive())
        return GrabResult::unavailable;
    Grab grab{key, modifiers, maskForModifiers(modifiers), {}};
    const GrabResult result = grabKeycodes(grab);
    if (result == GrabResult::grabbed)
        m_grabs.insert(id, grab);
    return result;
}

void XcbGlobalKeyGrabber::ungrab(int id)
{
    const auto found = m_grabs.constFind(id);
    if (found == m_grabs.constEnd())
        return;
    releaseKeycodes(*found);
    // Sent at once: while the requests sit in xcb's buffer, the server still keeps the keys from
    // other clients.
    xcb_flush(m_connection->get());
    m_grabs.erase(found);
    // A shortcut released by the user after this no longer has an id to report, so its pending
    // release is forgotten.
    for (auto armed = m_armed.begin(); armed != m_armed.end();)
        armed = armed.value() == id ? m_armed.erase(armed) : std::next(armed);
}

void XcbGlobalKeyGrabber::readEvents()
{
    if (!m_connection)
        return;
    xcb_connection_t* c = m_connection->get();
    // Handling an event may wait for a reply, and events read off the socket meanwhile wait in xcb's queue with no
    // further notice from the socket: the queue is read again until it is empty.
    for (;;) {
        // Gathered before handling because handle() needs the following event to tell auto-repeat
        // from a real release.
        std::vector<xcb_generic_event_t*> events;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            events.push_back(event);
        if (events.empty())
            break;
        for (size_t index = 0; index < events.size(); ++index)
            handle(events[index], index + 1 < events.size() ? events[index + 1] : nullptr);
        for (xcb_generic_event_t* event : events)
            std::free(event);
    }
    if (xcb_connection_has_error(c))
        m_notifier->setEnabled(false);
}

// Handles one event; `next` is the one after it in the same batch, or null at the end. It frees
// neither, as readEvents() owns both.
void XcbGlobalKeyGrabber::handle(const xcb_generic_event_t* event, const xcb_generic_event_t* next)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS) {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (m_armed.contains(press->detail))
            return;  // auto-repeat of a combination already down
        // Drops the lock bits the grab variants let in: Control with Num Lock on Mod2 arrives as
        // 0x14 and becomes 0x04, which equals the stored mask.
        const uint16_t mask = press->state & kChordMask;
        for (auto grab = m_grabs.cbegin(); grab != m_grabs.cend(); ++grab) {
            const std::vector<uint8_t>& codes = grab->keycodes;
            if (grab->mask == mask && std::find(codes.begin(), codes.end(), press->detail) != codes.end()) {
                // Armed before the signal, so that a slot calling ungrab() finds the entry and
                // removes it. A slot may change m_grabs as well, hence the return without touching
                // the iterator again.
                m_armed.insert(press->detail, grab.key());
                emit pressed(grab.key());
                return;
            }
        }
    } else if (type == XCB_KEY_RELEASE) {
        // A release carries the modifiers of that moment (none from some tools): the press decides the match.
        const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
        const auto armed = m_armed.constFind(release->detail);
        if (armed == m_armed.constEnd())
            return;
        if (next && (next->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* repeat = reinterpret_cast<const xcb_key_press_event_t*>(next);
            if (repeat->detail == release->detail && repeat->time == release->time)
                return;  // auto-repeat sends a release and a press with the same time
        }
        // Copied out first, because erasing ends the iterator's validity.
        const int id = armed.value();
        m_armed.erase(armed);
        emit released(id);
    } else if (type == XCB_MAPPING_NOTIFY) {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        // This kind of change concerns mouse buttons only.
        if (mapping->request == XCB_MAPPING_POINTER)
            return;
        // The server announces the keyboard's map again whenever another keyboard types (the first key pressed
        // after a switch, often the shortcut's own modifier): the grabs stand while the map moved none of their
        // keys. Released and taken again, a shortcut pressed in between would go to the focused window instead.
        const LockMasks locks = currentLockMasks();
        const bool keysMoved = std::any_of(m_grabs.cbegin(), m_grabs.cend(), [this](const Grab& grab) {
            return keycodesFor(keysymForQtKey(grab.key)) != grab.keycodes;
        });
        if (locks == m_locks && !keysMoved)
            return;
        // Released with the lock variants they were grabbed with, taken again with the new ones.
        for (Grab& grab : m_grabs)
            releaseKeycodes(grab);
        m_locks = locks;
        // The entries are keyed by codes of the old map, so they go before the new codes come in.
        m_armed.clear();
        for (auto grab = m_grabs.begin(); grab != m_grabs.end();) {
            // A shortcut that cannot be taken again leaves m_grabs, and a later ungrab() of its id
            // does nothing.
            if (grabKeycodes(*grab) == GrabResult::grabbed)
                ++grab;
            else
                grab = m_grabs.erase(grab);
        }
    }
}
