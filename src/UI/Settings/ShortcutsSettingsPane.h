#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QHash>
#include <QList>
#include <QWidget>

class GlobalShortcuts;
class QVBoxLayout;
class ShortcutRecorder;

// The "shortcuts" tab: one labelled recorder per global shortcut, in the order of the capture menu, and a footer
// with the defaults. The pane assigns nothing itself: each recorder stores its shortcut, which is grabbed at once.
// Where the session lets no program take keys for the whole desktop, a section above them gives the command for
// each capture, to bind in the desktop's own keyboard settings.
class ShortcutsSettingsPane : public QWidget
{
    Q_OBJECT
public:
    explicit ShortcutsSettingsPane(GlobalShortcuts& shortcuts, QWidget* parent = nullptr);

    ShortcutRecorder* recorder(GlobalShortcutName name) const { return m_recorders.value(name); }

private:
    void addDesktopCommands(const QList<GlobalShortcutName>& order, QVBoxLayout* pane);

    QHash<GlobalShortcutName, ShortcutRecorder*> m_recorders;
};
