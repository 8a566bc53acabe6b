#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class GlobalKeyGrabber;
class SystemShortcutStore;

// The system-wide shortcuts of the seven names: each name's combination from the store is grabbed for the whole
// desktop, and grabbed again when the store changes it. A name's handler runs when its combination is released
// (after its press), as a task of its own on the main thread. A combination another program already takes is
// logged (once while it stays taken) and shown in the name's state, never lost silently, and tried again on
// retryTaken(). Suspended names keep their combinations but do not fire. Main thread only.
class GlobalShortcuts : public QObject
{
    Q_OBJECT
public:
    enum class State {
        noShortcut,
        active,
        heldByAnotherProgram,
        unsupportedKey,  // the keyboard has no key for it, or it is not one key combination
        unavailable,     // this session cannot take keys for the whole desktop
    };

    GlobalShortcuts(SystemShortcutStore& store, std::unique_ptr<GlobalKeyGrabber> grabber, QObject* parent = nullptr);
    ~GlobalShortcuts() override;

    SystemShortcutStore& store() const { return m_store; }
    // Whether this session lets the application take keys for the whole desktop at all.
    bool isAvailable() const;
    // What each name does, in the person's language, for desktops that list the shortcuts of each program.
    void setTitles(const std::function<QString(GlobalShortcutName)>& title);
    State state(GlobalShortcutName name) const;
    // The combination as the desktop writes it ("Shift+Print"); empty without one.
    QString displayText(GlobalShortcutName name) const;

    // Replaces the name's handler.
    void onKeyUp(GlobalShortcutName name, std::function<void()> handler);
    // Whether the application's handlers were registered in this process (they are registered once).
    bool handlersRegistered() const { return m_handlersRegistered; }
    void setHandlersRegistered() { m_handlersRegistered = true; }

    // Grabs again each combination another program held at the last try: it may have let it go since (no program
    // is told when another releases a key). Asks the desktop nothing when none is held.
    void retryTaken();

    void disable(const QList<GlobalShortcutName>& names);
    void enable(const QList<GlobalShortcutName>& names);
    bool isEnabled(GlobalShortcutName name) const { return !m_suspended.contains(name); }

signals:
    void stateChanged(GlobalShortcutName name);

private:
    void apply(GlobalShortcutName name);
    void fire(int id);

    SystemShortcutStore& m_store;
    std::unique_ptr<GlobalKeyGrabber> m_grabber;
    QHash<GlobalShortcutName, State> m_states;
    QHash<GlobalShortcutName, std::function<void()>> m_handlers;
    QSet<GlobalShortcutName> m_suspended;
    // The combination last logged as taken, by name, while it stays so.
    QHash<GlobalShortcutName, QKeySequence> m_loggedTaken;
    bool m_handlersRegistered = false;
};
