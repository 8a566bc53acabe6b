/*
 * Ties each name's stored combination to a key grab, and a reported key release to that name's
 * handler. The constructor, a store change and retryTaken() lead to apply(), which grabs or lets
 * go of the combination and records the outcome as the name's state. Releases take the other path,
 * through fire(), which looks up the handler and queues it. The name's integer value is the id
 * that links grab, description and release, so both paths rely on the same cast.
 */
#include "Shortcuts/GlobalShortcuts.h"

#include "Platform/GlobalKeyGrabber.h"
#include "Platform/LogCategories.h"
#include "Shortcuts/SystemShortcutStore.h"

#include <QPointer>
#include <QTimer>

GlobalShortcuts::GlobalShortcuts(SystemShortcutStore& store, std::unique_ptr<GlobalKeyGrabber> grabber, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_grabber(std::move(grabber))
{
    if (!m_grabber->isActive())
        qCWarning(lcApp) << "Global shortcuts are unavailable: this session does not let programs take keys";
    connect(m_grabber.get(), &GlobalKeyGrabber::released, this, &GlobalShortcuts::fire);
    // apply() reads the store again whenever this signal comes, so the store, held by reference,
    // must outlive this object.
    connect(&m_store, &SystemShortcutStore::shortcutChanged, this, &GlobalShortcuts::apply);
    // The stored names are the ones a desktop remembers the person's choice under.
    for (const GlobalShortcutName name : GlobalShortcutNames::all())
        m_grabber->describe(int(name), GlobalShortcutNames::rawValue(name), GlobalShortcutNames::rawValue(name));
    // A stateChanged emitted in here reaches no outside listener, since none can connect before
    // the constructor ends; the first states are read through state().
    for (const GlobalShortcutName name : GlobalShortcutNames::all())
        apply(name);
}

GlobalShortcuts::~GlobalShortcuts() = default;

bool GlobalShortcuts::isAvailable() const
{
    return m_grabber->isActive();
}

void GlobalShortcuts::setTitles(const std::function<QString(GlobalShortcutName)>& title)
{
    for (const GlobalShortcutName name : GlobalShortcutNames::all())
        m_grabber->describe(int(name), GlobalShortcutNames::rawValue(name), title(name));
}

GlobalShortcuts::State GlobalShortcuts::state(GlobalShortcutName name) const
{
    // A name that has not left noShortcut has no entry, so this default must match the one apply()
    // compares with.
    return m_states.value(name, State::noShortcut);
}

QString GlobalShortcuts::displayText(GlobalShortcutName name) const
{
    const std::optional<QKeySequence> shortcut = m_store.shortcut(name);
    return shortcut ? shortcut->toString(QKeySequence::NativeText) : QString();
}

void GlobalShortcuts::onKeyUp(GlobalShortcutName name, std::function<void()> handler)
{
    // An empty function is accepted and silences the name, because fire() checks for it.
    m_handlers.insert(name, std::move(handler));
}

void GlobalShortcuts::retryTaken()
{
    for (const GlobalShortcutName name : GlobalShortcutNames::all()) {
        if (state(name) == State::heldByAnotherProgram)
            apply(name);
    }
}

void GlobalShortcuts::disable(const QList<GlobalShortcutName>& names)
{
    // A set, not a counter: after two calls of disable(), one enable() makes the name fire again.
    for (const GlobalShortcutName name : names)
        m_suspended.insert(name);
}

void GlobalShortcuts::enable(const QList<GlobalShortcutName>& names)
{
    for (const GlobalShortcutName name : names)
        m_suspended.remove(name);
}

void GlobalShortcuts::apply(GlobalShortcutName name)
{
    const int id = int(name);
    const std::optional<QKeySequence> shortcut = m_store.shortcut(name);
    State state = State::noShortcut;
    if (!shortcut) {
        m_grabber->ungrab(id);
    } else if (shortcut->count() != 1) {
        // Letting go matters here: the combination grabbed earlier would otherwise go on firing.
        // The count can differ from one because the store returns the default for a damaged value
        // as it was given.
        m_grabber->ungrab(id);
        state = State::unsupportedKey;
    } else {
        const QKeyCombination combination = (*shortcut)[0];
        switch (m_grabber->grab(id, combination.key(), combination.keyboardModifiers())) {
        case GlobalKeyGrabber::GrabResult::grabbed:
            state = State::active;
            break;
        case GlobalKeyGrabber::GrabResult::heldByAnotherClient:
            state = State::heldByAnotherProgram;
            // A name with no entry yields an empty sequence, which differs from any real
            // combination. So a taken Shift+Print is logged at the first try, stays quiet on
            // retries, and a change to a taken Ctrl+Print is logged anew.
            if (m_loggedTaken.value(name) != *shortcut) {
                m_loggedTaken.insert(name, *shortcut);
                qCWarning(lcApp).noquote()
                    << QStringLiteral("Shortcut %1 for %2 is already taken by another program")
                           .arg(shortcut->toString(QKeySequence::PortableText), GlobalShortcutNames::rawValue(name));
            }
            break;
        case GlobalKeyGrabber::GrabResult::unknownKey:
            state = State::unsupportedKey;
            qCWarning(lcApp).noquote()
                << QStringLiteral("Shortcut %1 for %2 has no key on this keyboard")
                       .arg(shortcut->toString(QKeySequence::PortableText), GlobalShortcutNames::rawValue(name));
            break;
        case GlobalKeyGrabber::GrabResult::unavailable:
            state = State::unavailable;
            break;
        }
    }
    // Any other outcome forgets the logged combination, so losing it again later is logged again.
    if (state != State::heldByAnotherProgram)
        m_loggedTaken.remove(name);
    // The new state is stored before the signal, so a slot that calls state() already sees it.
    if (m_states.value(name, State::noShortcut) != state) {
        m_states.insert(name, state);
        emit stateChanged(name);
    }
}

void GlobalShortcuts::fire(int id)
{
    const auto name = GlobalShortcutName(id);
    // Suspension counts at the moment of release; a handler queued before disable() still runs.
    if (m_suspended.contains(name))
        return;
    // The queued call holds its own copy of the handler, so a replacement through onKeyUp()
    // doesn't disturb it, and it is dropped if this object is destroyed first.
    const auto handler = m_handlers.constFind(name);
    if (handler == m_handlers.constEnd() || !*handler)
        return;
    // The handler runs as a task of its own, after the key event has been dealt with.
    QTimer::singleShot(0, this, [handler = *handler] { handler(); });
}
