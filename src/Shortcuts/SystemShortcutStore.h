#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QKeySequence>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class UserDefaults;

// Where the shortcut of each name and the "defaults were written" flag are kept: the user's settings. A shortcut
// is one key combination (the first of a QKeySequence); shortcutChanged fires only on a real change. Each is under
// its name's raw value as Qt's portable text ("Shift+Print"); a missing, null or empty value is no shortcut (the
// person cleared it). A value that is not a readable key text (a number, an object, a text Qt cannot read: the file
// was edited by hand or by another program) is damaged: it stands for the name's default shortcut, and is named
// once in the log. The flag is the Boolean "hasSetDefaultShortcutsV3".
class SystemShortcutStore : public QObject
{
    Q_OBJECT
public:
    // The shortcut a damaged value of the name stands for; none when empty.
    using DefaultShortcut = std::function<std::optional<QKeySequence>(GlobalShortcutName)>;

    static inline const QString defaultsFlagKey = QStringLiteral("hasSetDefaultShortcutsV3");

    explicit SystemShortcutStore(UserDefaults& defaults, DefaultShortcut defaultShortcut = {}, QObject* parent = nullptr);

    std::optional<QKeySequence> shortcut(GlobalShortcutName name) const;
    // Nothing (or an empty sequence) clears the name's shortcut.
    void setShortcut(const std::optional<QKeySequence>& shortcut, GlobalShortcutName name);
    // The flag "hasSetDefaultShortcutsV3".
    bool hasSetDefaultShortcuts() const;
    void setHasSetDefaultShortcuts(bool value);

signals:
    void shortcutChanged(GlobalShortcutName name);

private:
    std::optional<QKeySequence> damaged(GlobalShortcutName name, const QVariant& stored) const;

    UserDefaults& m_defaults;
    DefaultShortcut m_defaultShortcut;
    mutable QSet<GlobalShortcutName> m_reportedDamage;
};
