#pragma once

#include "Shortcuts/ShortcutStoring.h"

class UserDefaults;

// The shortcuts in the user's settings: each under its name's raw value as Qt's portable text ("Shift+Print");
// a missing, empty or unreadable value is no shortcut. The flag is the Boolean "hasSetDefaultShortcutsV3".
class SystemShortcutStore : public ShortcutStoring
{
    Q_OBJECT
public:
    static inline const QString defaultsFlagKey = QStringLiteral("hasSetDefaultShortcutsV3");

    explicit SystemShortcutStore(UserDefaults& defaults, QObject* parent = nullptr);

    std::optional<QKeySequence> shortcut(GlobalShortcutName name) const override;
    void setShortcut(const std::optional<QKeySequence>& shortcut, GlobalShortcutName name) override;
    bool hasSetDefaultShortcuts() const override;
    void setHasSetDefaultShortcuts(bool value) override;

private:
    UserDefaults& m_defaults;
};
