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

QMutex& stateMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<bool>& chosenChinese()
{
    static std::optional<bool> value;
    return value;
}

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

QString argumentText(const Argument& argument, QChar conversion, int precision, const QLocale& locale)
{
    if (const auto* text = std::get_if<QString>(&argument))
        return *text;
    if (const auto* integer = std::get_if<qint64>(&argument)) {
        if (conversion == QLatin1Char('f'))
            return locale.toString(static_cast<double>(*integer), 'f', precision < 0 ? 6 : precision);
        return locale.toString(*integer);
    }
    const double value = std::get<double>(argument);
    if (conversion == QLatin1Char('f') || conversion == QLatin1Char('@'))
        return locale.toString(value, 'f', precision < 0 ? 6 : precision);
    return locale.toString(static_cast<qint64>(value));
}

}  // namespace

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
        const QString translated = translator->translate("L10n", source.constData());
        if (!translated.isEmpty())
            return translated;
    }
    return key;
}

QString string(const QString& key)
{
    return lookup(key, prefersChinese());
}

QString string(const QString& key, const QList<Argument>& arguments)
{
    const bool chinese = prefersChinese();
    QLocale locale = chinese ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China) : QLocale::system();
    return format(lookup(key, chinese), arguments, locale);
}

QString format(const QString& format, const QList<Argument>& arguments, const QLocale& givenLocale)
{
    QLocale locale = givenLocale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString result;
    result.reserve(format.size() + 16);
    qsizetype nextArgument = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            result.append(c);
            continue;
        }
        qsizetype j = i + 1;
        if (format.at(j) == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            i = j;
            continue;
        }
        // Optional position "N$".
        qsizetype position = -1;
        qsizetype k = j;
        while (k < format.size() && format.at(k).isDigit())
            ++k;
        if (k > j && k < format.size() && format.at(k) == QLatin1Char('$')) {
            position = format.mid(j, k - j).toLongLong() - 1;
            j = k + 1;
        }
        int precision = -1;
        if (j < format.size() && format.at(j) == QLatin1Char('.')) {
            qsizetype p = j + 1;
            while (p < format.size() && format.at(p).isDigit())
                ++p;
            precision = format.mid(j + 1, p - j - 1).toInt();
            j = p;
        }
        while (j < format.size() && (format.at(j) == QLatin1Char('l') || format.at(j) == QLatin1Char('q')))
            ++j;
        if (j >= format.size()) {
            result.append(format.mid(i));
            break;
        }
        QChar conversion = format.at(j);
        if (conversion == QLatin1Char('i') || conversion == QLatin1Char('u'))
            conversion = QLatin1Char('d');
        if (conversion != QLatin1Char('@') && conversion != QLatin1Char('d') && conversion != QLatin1Char('f')) {
            result.append(format.mid(i, j - i + 1));
            i = j;
            continue;
        }
        const qsizetype index = position >= 0 ? position : nextArgument++;
        if (index >= 0 && index < arguments.size())
            result.append(argumentText(arguments.at(index), conversion, precision, locale));
        i = j;
    }
    return result;
}

}  // namespace L10n
