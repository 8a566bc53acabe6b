#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QKeySequence>
#include <QObject>

#include <optional>

// Where the shortcut of each name and the "defaults were written" flag are kept. A shortcut is one key
// combination (the first of a QKeySequence). shortcutChanged fires only on a real change.
class ShortcutStoring : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<QKeySequence> shortcut(GlobalShortcutName name) const = 0;
    // Nothing (or an empty sequence) clears the name's shortcut.
    virtual void setShortcut(const std::optional<QKeySequence>& shortcut, GlobalShortcutName name) = 0;
    // The flag "hasSetDefaultShortcutsV3".
    virtual bool hasSetDefaultShortcuts() const = 0;
    virtual void setHasSetDefaultShortcuts(bool value) = 0;

signals:
    void shortcutChanged(GlobalShortcutName name);
};
