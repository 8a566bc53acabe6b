/*
 * Translates between the text in the user's settings and a single key combination. Reading sorts a
 * value into no shortcut, a usable one or a damaged one, for which damaged() supplies the default.
 * Writing compares the readings before and after, so the signal follows what shortcut() returns
 * and not the raw text.
 */
#include "Shortcuts/SystemShortcutStore.h"

#include "Platform/LogCategories.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/PressedKeys.h"

#include <QJsonDocument>

namespace {

// The stored value as it stands in the settings file, for the log.
QString describeStoredValue(const QVariant& stored)
{
    // A JSON document holds an array or object at its top, so the value is wrapped in a list and
    // the brackets are cut off again: 42 becomes [42], then 42. The length limit keeps a large
    // value from flooding the log.
    const QByteArray json = QJsonDocument::fromVariant(QVariantList{stored}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2)).left(80);
}

}  // namespace

SystemShortcutStore::SystemShortcutStore(UserDefaults& defaults, DefaultShortcut defaultShortcut, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_defaultShortcut(std::move(defaultShortcut))
{
}

std::optional<QKeySequence> SystemShortcutStore::shortcut(GlobalShortcutName name) const
{
    const QVariant stored = m_defaults.object(GlobalShortcutNames::rawValue(name));
    if (!stored.isValid() || stored.typeId() == QMetaType::Nullptr)
        return std::nullopt;
    if (stored.typeId() != QMetaType::QString)
        return damaged(name, stored);
    const QString text = stored.toString();
    if (text.isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return damaged(name, stored);
    // Further combinations are dropped: "Ctrl+K, Ctrl+C" reads as Ctrl+K.
    return QKeySequence(PressedKeys::keyOf(sequence[0]));
}

std::optional<QKeySequence> SystemShortcutStore::damaged(GlobalShortcutName name, const QVariant& stored) const
{
    const std::optional<QKeySequence> fallback = m_defaultShortcut ? m_defaultShortcut(name) : std::nullopt;
    // The set is never emptied, so a name is reported at most once in the life of this store,
    // however often it is read. It is mutable because reading is const.
    if (!m_reportedDamage.contains(name)) {
        m_reportedDamage.insert(name);
        qCWarning(lcPreferences).noquote()
            << QStringLiteral("Shortcut setting %1 holds %2, which is not a key text such as \"Shift+Print\": using %3")
                   .arg(GlobalShortcutNames::rawValue(name), describeStoredValue(stored),
                        fallback ? QStringLiteral("the default %1").arg(fallback->toString(QKeySequence::PortableText))
                                 : QStringLiteral("no shortcut, its default"));
    }
    return fallback;
}

void SystemShortcutStore::setShortcut(const std::optional<QKeySequence>& shortcut, GlobalShortcutName name)
{
    // Storing Shift+$ over Shift+4 changes the text but not the reading, so no signal follows.
    // Clearing a damaged value does signal when its default was a shortcut.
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
