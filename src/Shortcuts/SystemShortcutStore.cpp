#include "Shortcuts/SystemShortcutStore.h"

#include "Platform/UserDefaults.h"

SystemShortcutStore::SystemShortcutStore(UserDefaults& defaults, QObject* parent)
    : ShortcutStoring(parent)
    , m_defaults(defaults)
{
}

std::optional<QKeySequence> SystemShortcutStore::shortcut(GlobalShortcutName name) const
{
    const QVariant stored = m_defaults.object(GlobalShortcutNames::rawValue(name));
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(stored.toString(), QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return QKeySequence(sequence[0]);
}

void SystemShortcutStore::setShortcut(const std::optional<QKeySequence>& shortcut, GlobalShortcutName name)
{
    const std::optional<QKeySequence> before = this->shortcut(name);
    const QString key = GlobalShortcutNames::rawValue(name);
    if (shortcut && !shortcut->isEmpty())
        m_defaults.set(key, QKeySequence((*shortcut)[0]).toString(QKeySequence::PortableText));
    else
        m_defaults.remove(key);
    if (this->shortcut(name) != before)
        emit shortcutChanged(name);
}

bool SystemShortcutStore::hasSetDefaultShortcuts() const
{
    return m_defaults.boolForKey(defaultsFlagKey);
}

void SystemShortcutStore::setHasSetDefaultShortcuts(bool value)
{
    m_defaults.set(defaultsFlagKey, value);
}
