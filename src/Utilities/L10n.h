#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <variant>

// Localisation of user texts. The English text is its own key, under the one context "L10n"; when any preferred
// language starts with "zh" the compiled-in zh-Hans tables are used, falling back to the English key for a missing
// entry.
//
// Texts are marked where they are written so that lupdate extracts them (the `update_translations` target):
//   L10n::tr("Copy All")                           a literal, looked up at once
//   L10n::tr("Capture failed: %1", {reason})       a format with Qt's %1..%99, filled once
//   QT_TRANSLATE_NOOP("L10n", "Arrow")             a literal looked up later through L10n::translated()
namespace L10n {

// The translation context of every user text.
inline constexpr char context[] = "L10n";

using Argument = std::variant<QString, qint64, double>;

// Decided once per process from QLocale::system().uiLanguages().
bool prefersChinese();
bool prefersChinese(const QStringList& preferredLanguages);

QString tr(const char* sourceText);
// The looked-up format with %1..%99 replaced by the arguments in one pass: an argument's text is never read as a
// placeholder. Integers and doubles are written in the texts' locale without group separators; a placeholder
// without an argument is left out.
QString tr(const char* sourceText, const QList<Argument>& arguments);

// For a key known only at run time, whose literal is marked with QT_TRANSLATE_NOOP("L10n", ...).
QString translated(const QString& key);
QString translated(const QString& key, const QList<Argument>& arguments);

// Seams for tests and for the format engine itself.
QString lookup(const QString& key, bool chinese);
QString format(const QString& format, const QList<Argument>& arguments, const QLocale& locale);
// Replaces the once-per-process language decision (tests only).
void overridePreferredLanguagesForTesting(const QStringList& preferredLanguages);

}  // namespace L10n
