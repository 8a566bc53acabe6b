/*
 * Turns one key press in a button into a stored shortcut. A click starts recording and grabs the
 * keyboard, eventFilter() picks the key that ends it, and commit() or clearShortcut() changes the
 * store. These paths end in refresh(), which rebuilds the texts from the shared GlobalShortcuts
 * and the m_recording flag, and hands the row's message to setMessage(). Changes made elsewhere to
 * the same name reach refresh() through two signals.
 */
#include "UI/Settings/ShortcutRecorder.h"

#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/PressedKeys.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/Settings/ShortcutTitles.h"
#include "Utilities/L10n.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// Keys that cannot end a recording by themselves: modifiers, the lock keys, and keys Qt cannot
// identify. Without this test, pressing Ctrl on the way to Ctrl+P would be taken as the shortcut.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_AltGr || key == Qt::Key_CapsLock
           || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock || key == Qt::Key_unknown;
}

}  // namespace

ShortcutRecorder::ShortcutRecorder(GlobalShortcuts& shortcuts, GlobalShortcutName name, QWidget* parent)
    : QWidget(parent)
    , m_shortcuts(shortcuts)
    , m_name(name)
    , m_field(new QPushButton(this))
    , m_clear(new QToolButton(this))
{
    setFixedWidth(width);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_clear);
    m_field->setObjectName(QStringLiteral("shortcutField"));
    m_field->setMinimumWidth(0);
    m_field->installEventFilter(this);
    m_clear->setText(QStringLiteral("\u00d7"));
    m_clear->setObjectName(QStringLiteral("clearShortcutButton"));
    m_clear->setFocusPolicy(Qt::StrongFocus);
    connect(m_field, &QPushButton::clicked, this, [this] {
        if (!m_recording)
            startRecording();
    });
    connect(m_clear, &QToolButton::clicked, this, &ShortcutRecorder::clearShortcut);
    // The stored keys and the state of the grab change separately, so both signals are followed.
    // Each is sent for every name and is filtered to this one.
    connect(&m_shortcuts.store(), &SystemShortcutStore::shortcutChanged, this, [this](GlobalShortcutName changed) {
        if (changed == m_name)
            refresh();
    });
    connect(&m_shortcuts, &GlobalShortcuts::stateChanged, this, [this](GlobalShortcutName changed) {
        if (changed == m_name)
            refresh();
    });
    refresh();
}

void ShortcutRecorder::startRecording()
{
    m_recording = true;
    m_refusal.clear();
    // Every key comes here while recording, also one the desktop or this application grabs.
    m_field->grabKeyboard();
    refresh();
}

void ShortcutRecorder::stopRecording()
{
    // Does nothing when no recording runs, so the keyboard is released only after a matching grab.
    if (!m_recording)
        return;
    m_recording = false;
    m_field->releaseKeyboard();
    refresh();
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return QWidget::eventFilter(watched, event);
    // Losing the focus cancels the recording and keeps the stored shortcut. The event is passed
    // on, as the button has its own work to do on it.
    if (event->type() == QEvent::FocusOut && m_recording) {
        stopRecording();
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_recording)
        return false;
    auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    // Swallowed, and the recording goes on until a key that is not a modifier arrives.
    if (isModifierKey(key))
        return true;
    // Other flags are dropped, such as the one Qt sets for the keypad: Ctrl with a keypad key
    // leaves only Ctrl here, next to the key itself.
    const Qt::KeyboardModifiers modifiers =
        press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Escape cancels only when pressed alone; Ctrl+Escape goes on to commit() as a combination
    // like any other. The same holds for Backspace and Delete below.
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        stopRecording();
        return true;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        stopRecording();
        clearShortcut();
        return true;
    }
    // Recording ends before the commit, since refresh() leaves out the state's message and shows
    // the prompt for as long as m_recording is set.
    stopRecording();
    commit(QKeySequence(PressedKeys::keyOf(QKeyCombination(modifiers, Qt::Key(key)))));
    return true;
}

// Stores the combination only if no other name uses it and no other program holds it. A refusal
// leaves the earlier shortcut in place and puts the reason in m_refusal, which startRecording()
// has emptied.
void ShortcutRecorder::commit(const QKeySequence& shortcut)
{
    SystemShortcutStore& store = m_shortcuts.store();
    const std::optional<QKeySequence> previous = store.shortcut(m_name);
    if (previous && *previous == shortcut) {
        // The same keys again: where another program held them, it may have let them go since.
        m_shortcuts.retryTaken();
        refresh();
        return;
    }
    // With Shift+Print stored for Capture Area, typing it in the Record Video row stops here,
    // before the store is touched. Names without a shortcut never match.
    for (const GlobalShortcutName other : GlobalShortcutNames::all()) {
        const std::optional<QKeySequence> used = store.shortcut(other);
        if (other != m_name && used && *used == shortcut) {
            m_refusal = L10n::tr("%1 is already used by “%2”.",
                                 {shortcut.toString(QKeySequence::NativeText), ShortcutTitles::title(other)});
            refresh();
            return;
        }
    }
    // Whether the keys are free is learned by storing them and reading the state straight after,
    // so this relies on the grab having been tried when setShortcut() returns. The earlier value
    // may be empty, and putting it back then leaves the name without a shortcut.
    store.setShortcut(shortcut, m_name);
    if (m_shortcuts.state(m_name) == GlobalShortcuts::State::heldByAnotherProgram) {
        // Kept only if it works: the earlier shortcut comes back and the row says why.
        store.setShortcut(previous, m_name);
        // Names the refused keys from the argument, because the store holds the earlier ones again
        // by now.
        m_refusal = L10n::tr("%1 is taken by another program.", {shortcut.toString(QKeySequence::NativeText)});
    }
    refresh();
}

void ShortcutRecorder::clearShortcut()
{
    m_refusal.clear();
    m_shortcuts.store().setShortcut(std::nullopt, m_name);
    refresh();
}

void ShortcutRecorder::refresh()
{
    const QString keys = m_shortcuts.displayText(m_name);
    if (m_recording)
        m_field->setText(L10n::tr("Type shortcut…"));
    else
        m_field->setText(keys.isEmpty() ? L10n::tr("Record Shortcut") : keys);
    m_field->setToolTip(m_field->text());
    m_field->setAccessibleDescription(keys.isEmpty() ? L10n::tr("No shortcut") : keys);
    // Disabled with nothing to clear, and during a recording, where Backspace or Delete does the
    // same.
    m_clear->setEnabled(!keys.isEmpty() && !m_recording);
    // Every row has one: a reader tells them apart by the row's name.
    m_clear->setAccessibleName(L10n::tr("Clear Shortcut for %1", {ShortcutTitles::title(m_name)}));
    m_clear->setToolTip(L10n::tr("Clear Shortcut"));

    // A refusal goes before the state: after one, the state describes the earlier shortcut, which
    // may work well, and the reason would be lost.
    QString message = m_refusal;
    if (message.isEmpty() && !m_recording) {
        switch (m_shortcuts.state(m_name)) {
        case GlobalShortcuts::State::heldByAnotherProgram:
            message = L10n::tr("%1 is taken by another program.", {keys});
            break;
        case GlobalShortcuts::State::unsupportedKey:
            message = L10n::tr("This keyboard has no key for %1.", {keys});
            break;
        case GlobalShortcuts::State::unavailable:
            message = L10n::tr("This session does not let programs take keys for the whole desktop.");
            break;
        case GlobalShortcuts::State::noShortcut:
        case GlobalShortcuts::State::active:
            break;
        }
    }
    setMessage(message);
}

void ShortcutRecorder::setMessage(const QString& message)
{
    // refresh() often runs several times for one change; listeners hear only of a text that
    // differs.
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged(message);
}
