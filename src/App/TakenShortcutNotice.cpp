/*
 * Words the notice about shortcuts held by other programs and remembers which combinations were
 * already named. A caller filters its list with unannounced, shows title and message for what is
 * left, and passes that on to markShown; filtering alone records nothing. The memory lives only in
 * the settings and is read again on each call.
 */
#include "App/TakenShortcutNotice.h"

#include "App/StatusMenuLayout.h"
#include "Platform/UserDefaults.h"
#include "Utilities/L10n.h"

#include <QStringList>

namespace {

// What the shortcut starts, as its tray row says it.
QString actionTitle(GlobalShortcutName name)
{
    // Rows without a shortcut never match, so a separator's null title is not read here. A
    // shortcut that has no row falls back to its raw name.
    for (const StatusMenuLayout::Row& row : StatusMenuLayout::rows()) {
        if (row.shortcut == name)
            return L10n::translated(QString::fromUtf8(row.title));
    }
    return GlobalShortcutNames::rawValue(name);
}

QString keysText(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::NativeText);
}

}  // namespace

TakenShortcutNotice::TakenShortcutNotice(UserDefaults& defaults)
    : m_defaults(defaults)
{
}

QString TakenShortcutNotice::entry(const Taken& taken)
{
    // Portable text does not change with the language or platform, so a stored entry still matches
    // later. With the keys in the entry, the same action moved to another combination counts as
    // new.
    return GlobalShortcutNames::rawValue(taken.name) + QLatin1Char('=') + taken.keys.toString(QKeySequence::PortableText);
}

QStringList TakenShortcutNotice::shown() const
{
    return m_defaults.object(shownKey).toStringList();
}

QList<TakenShortcutNotice::Taken> TakenShortcutNotice::unannounced(const QList<Taken>& taken) const
{
    const QStringList named = shown();
    QList<Taken> fresh;
    for (const Taken& each : taken) {
        if (!named.contains(entry(each)))
            fresh << each;
    }
    return fresh;
}

void TakenShortcutNotice::markShown(const QList<Taken>& taken)
{
    // Starts from the stored entries so that earlier ones survive; checking against the growing
    // list stores a repeated combination once.
    QStringList named = shown();
    for (const Taken& each : taken) {
        if (!named.contains(entry(each)))
            named << entry(each);
    }
    QVariantList stored;
    for (const QString& each : named)
        stored << each;
    m_defaults.set(shownKey, stored);
}

QString TakenShortcutNotice::title()
{
    return L10n::tr("Shortcut Used by Another Program");
}

QString TakenShortcutNotice::message(const QList<Taken>& taken)
{
    // Also guards the calls to first() below.
    if (taken.isEmpty())
        return {};
    QStringList paragraphs;
    if (taken.size() == 1) {
        paragraphs << L10n::tr("Another program already uses %1, so pressing it does not start “%2” in Vellumix.",
                               {keysText(taken.first().keys), actionTitle(taken.first().name)});
    } else {
        QStringList lines{L10n::tr("Other programs already use these keys, so pressing them does nothing in "
                                   "Vellumix:")};
        // Both values go into one arg call, so a percent sign within the first is not taken for a
        // placeholder.
        for (const Taken& each : taken)
            lines << QStringLiteral("  %1: %2").arg(keysText(each.keys), actionTitle(each.name));
        paragraphs << lines.join(QLatin1Char('\n'));
    }
    // The Shortcuts pane grabs a key as soon as it is recorded: no restart and no file to edit.
    paragraphs << L10n::tr("To use a key here, free it in your desktop's keyboard shortcut settings and set it again "
                           "in Vellumix Settings › Shortcuts, or choose another key there. A change there works at "
                           "once.");
    return paragraphs.join(QStringLiteral("\n\n"));
}
