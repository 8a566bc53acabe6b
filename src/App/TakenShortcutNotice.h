#pragma once

#include "Shortcuts/GlobalShortcutName.h"

#include <QKeySequence>
#include <QList>
#include <QString>

class UserDefaults;

// The notice about global shortcuts that another program already takes (many desktops bind Print to their own
// screenshot tool), so that pressing them does nothing here: its texts, and which combinations it has named,
// kept in the settings so that a combination is named once and never again.
class TakenShortcutNotice
{
public:
    struct Taken
    {
        GlobalShortcutName name;
        QKeySequence keys;
    };

    // The settings key: a list of "name=keys" entries (portable text) already named.
    static inline const QString shownKey = QStringLiteral("takenShortcutsNoticeShown");

    explicit TakenShortcutNotice(UserDefaults& defaults);

    // Those of `taken` that no earlier notice named.
    QList<Taken> unannounced(const QList<Taken>& taken) const;
    void markShown(const QList<Taken>& taken);

    static QString title();
    // Names each combination and what it starts, then how to free it or choose another one in the settings.
    static QString message(const QList<Taken>& taken);

private:
    static QString entry(const Taken& taken);
    QStringList shown() const;

    UserDefaults& m_defaults;
};
