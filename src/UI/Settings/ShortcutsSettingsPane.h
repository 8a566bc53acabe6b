#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QHash>
#include <QWidget>

class GlobalShortcuts;
class ShortcutRecorder;

// The "shortcuts" tab: one labelled recorder per global shortcut, in the order of the capture menu, and a footer
// with the defaults. The pane assigns nothing itself: each recorder stores its shortcut, which is grabbed at once.
class ShortcutsSettingsPane : public QWidget
{
    Q_OBJECT
public:
    explicit ShortcutsSettingsPane(GlobalShortcuts& shortcuts, QWidget* parent = nullptr);

    ShortcutRecorder* recorder(GlobalShortcutName name) const { return m_recorders.value(name); }

private:
    QHash<GlobalShortcutName, ShortcutRecorder*> m_recorders;
};
