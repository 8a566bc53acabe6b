#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <variant>

// Localisation of user texts. The English text is its own key; when any preferred language starts with "zh" the
// compiled-in zh-Hans table is used, falling back to the English key for a missing entry.
namespace L10n {

using Argument = std::variant<QString, qint64, double>;

// Decided once per process from QLocale::system().uiLanguages().
bool prefersChinese();
bool prefersChinese(const QStringList& preferredLanguages);

QString string(const QString& key);
// The looked-up format filled printf-style (%@ %d %i %ld %lld %u %f %.Nf %%, positional %1$@); the arguments are
// substituted once and never read as formats themselves.
QString string(const QString& key, const QList<Argument>& arguments);

// Seams for tests and for the format engine itself.
QString lookup(const QString& key, bool chinese);
QString format(const QString& format, const QList<Argument>& arguments, const QLocale& locale);
// Replaces the once-per-process language decision (tests only).
void overridePreferredLanguagesForTesting(const QStringList& preferredLanguages);

}  // namespace L10n
