#pragma once

#include "Platform/GlobalKeyGrabber.h"

#include <QHash>

#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;
class XcbConnection;
#include <xcb/xcb.h>

// Passive key grabs on the root window over a connection of its own. Every combination is grabbed once for each
// set of lock modifiers (Caps Lock, and Num Lock and Scroll Lock where the keyboard maps them), so the locks never
// stop a shortcut. A grab another client already holds fails with BadAccess and is reported, never half kept.
// Key codes are resolved again when the keyboard mapping changes.
class XcbGlobalKeyGrabber : public GlobalKeyGrabber
{
    Q_OBJECT

public:
    explicit XcbGlobalKeyGrabber(QObject* parent = nullptr);
    ~XcbGlobalKeyGrabber() override;

    bool isActive() const override { return m_notifier != nullptr; }
    GrabResult grab(int id, int key, Qt::KeyboardModifiers modifiers) override;
    void ungrab(int id) override;

    // The X keysym of a Qt key; 0 when there is none.
    static uint32_t keysymForQtKey(int key);

private:
    struct Grab
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        uint16_t mask = 0;
        std::vector<uint8_t> keycodes;
    };

    void readEvents();
    void handle(const xcb_generic_event_t* event, const xcb_generic_event_t* next);
    // The modifier bits Num Lock and Scroll Lock set, as the keyboard's map has them now.
    struct LockMasks
    {
        uint16_t numLock = 0;
        uint16_t scrollLock = 0;
        bool operator==(const LockMasks&) const = default;
    };
    LockMasks currentLockMasks() const;
    std::vector<uint8_t> keycodesFor(uint32_t keysym) const;
    std::vector<uint16_t> lockVariants() const;
    GrabResult grabKeycodes(Grab& grab);
    void releaseKeycodes(const Grab& grab);

    std::unique_ptr<XcbConnection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    LockMasks m_locks;
    QHash<int, Grab> m_grabs;
    // The key code of the grab whose press was seen and whose release is awaited, by id.
    QHash<uint8_t, int> m_armed;
};
