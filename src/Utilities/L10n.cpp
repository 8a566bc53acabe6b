/*
 * Looks English texts up in the embedded translation tables and fills in their arguments. The tr()
 * and translated() functions all read one language decision, made on first use and guarded by a
 * mutex, then pass through lookup() and, with arguments, format(). The tables are queried directly
 * and are not installed in the application, so Qt's own translation calls do not see them through
 * this code.
 */
#include "Utilities/L10n.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QTranslator>

#include <memory>
#include <optional>
#include <vector>

namespace L10n {
namespace {

// A function-local static, like the state below, so it exists on first use even during another
// file's static initialisation.
QMutex& stateMutex()
{
    static QMutex mutex;
    return mutex;
}

// Empty until the language is decided; read and write it only with stateMutex() held.
std::optional<bool>& chosenChinese()
{
    static std::optional<bool> value;
    return value;
}

// Loaded once and in name order, which settles which table wins when several translate the same
// key. Files that fail to load are left out.
const std::vector<std::unique_ptr<QTranslator>>& translators()
{
    static const std::vector<std::unique_ptr<QTranslator>> loaded = [] {
        std::vector<std::unique_ptr<QTranslator>> result;
        const QDir folder(QStringLiteral(":/translations"));
        for (const QString& name : folder.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(folder.filePath(name)))
                result.push_back(std::move(translator));
        }
        return result;
    }();
    return loaded;
}

QString argumentText(const Argument& argument, const QLocale& locale)
{
    if (const auto* text = std::get_if<QString>(&argument))
        return *text;
    if (const auto* integer = std::get_if<qint64>(&argument))
        return locale.toString(*integer);
    // Writes the fewest digits that still identify the double, so 0.1 appears as 0.1 and not with
    // its rounding tail.
    return locale.toString(std::get<double>(argument), 'g', QLocale::FloatingPointShortest);
}

QLocale textLocale(bool chinese)
{
    return chinese ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China) : QLocale::system();
}

}  // namespace

// The position in the list does not matter: en-US followed by zh-CN still gives true. It takes no
// lock, so the functions below can call it while holding the mutex.
bool prefersChinese(const QStringList& preferredLanguages)
{
    for (const QString& tag : preferredLanguages) {
        if (tag.startsWith(QLatin1String("zh")))
            return true;
    }
    return false;
}

bool prefersChinese()
{
    QMutexLocker locker(&stateMutex());
    if (!chosenChinese().has_value())
        chosenChinese() = prefersChinese(QLocale::system().uiLanguages());
    return *chosenChinese();
}

void overridePreferredLanguagesForTesting(const QStringList& preferredLanguages)
{
    QMutexLocker locker(&stateMutex());
    chosenChinese() = prefersChinese(preferredLanguages);
}

QString lookup(const QString& key, bool chinese)
{
    if (!chinese)
        return key;
    const QByteArray source = key.toUtf8();
    for (const auto& translator : translators()) {
        // An empty result means this table has no entry, so the next one is tried, and the key
        // itself serves as the text at the end.
        const QString translated = translator->translate(context, source.constData());
        if (!translated.isEmpty())
            return translated;
    }
    return key;
}

QString translated(const QString& key)
{
    return lookup(key, prefersChinese());
}

QString translated(const QString& key, const QList<Argument>& arguments)
{
    // Read once so that the text and its numbers follow the same language.
    const bool chinese = prefersChinese();
    return format(lookup(key, chinese), arguments, textLocale(chinese));
}

QString tr(const char* sourceText)
{
    return translated(QString::fromUtf8(sourceText));
}

QString tr(const char* sourceText, const QList<Argument>& arguments)
{
    return translated(QString::fromUtf8(sourceText), arguments);
}

// Walks the format once and appends to a separate result, so inserted text is not scanned again:
// an argument containing %2 stays as it is.
QString format(const QString& format, const QList<Argument>& arguments, const QLocale& givenLocale)
{
    QLocale locale = givenLocale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString result;
    result.reserve(format.size() + 16);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // %1..%99 as QString::arg reads them; "%" before anything else is an ordinary character.
        const bool placeholder = c == QLatin1Char('%') && i + 1 < format.size() && format.at(i + 1).isDigit()
            && format.at(i + 1) != QLatin1Char('0');
        if (!placeholder) {
            result.append(c);
            continue;
        }
        // Takes a second digit when there is one, and no more: %12 means the twelfth argument, and
        // %105 is the tenth followed by a 5.
        qsizetype end = i + 2;
        if (end < format.size() && format.at(end).isDigit())
            ++end;
        // Placeholders count from 1 and the list from 0.
        const qsizetype index = format.mid(i + 1, end - i - 1).toLongLong() - 1;
        if (index < arguments.size())
            result.append(argumentText(arguments.at(index), locale));
        // Stops on the placeholder's last digit, since the loop's own increment then steps past
        // it.
        i = end - 1;
    }
    return result;
}

}  // namespace L10n
