/*
 * Compares three views of the program's texts: those lupdate finds in the sources, those in the
 * translation tables, and those the compiled lookup returns. The fixture runs lupdate once for the
 * whole suite and parses its output and the tables into two shared lists, which the tests only
 * read. Each test walks one list against a rule or against the other list and gathers the
 * offenders, so that a single failure names them all. If lupdate does not succeed, the lists stay
 * null and SetUp stops each test before it touches them.
 */
#include "Utilities/L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// Extracts the marked texts from the sources with lupdate, as the `update_translations` target does, and holds
// them against the zh-Hans tables in resources/translations (all of them, as the program loads them all).
namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type;  // "", "unfinished", "vanished" or "obsolete"
    QString file;
};

// Reads a .ts file in one forward pass and gives its messages in file order. A file that cannot be
// opened gives an empty list without a failure, while malformed XML fails the running test but
// still returns what was read up to the error.
QList<Message> readTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // A context's name precedes its messages, so the last name read holds for the messages
            // that follow until the next one.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starting from a new value keeps a message without a source from inheriting the
            // previous message's text.
            current = Message {context, {}, {}, {}, QFileInfo(path).fileName()};
        } else if (xml.name() == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute has to be taken first: readElementText moves the reader on to the end
            // tag, where the attributes are gone. It also raises a reader error on a nested
            // element, which ends the loop and shows up in the check below.
            current.type = xml.attributes().value(QLatin1String("type")).toString();
            current.translation = xml.readElementText();
            // The translation element completes a message, so one that has no such element is not
            // listed.
            messages.append(current);
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// Any type at all, whether unfinished, vanished or obsolete, rules a message out, and so does a
// translation of nothing but white space.
bool isFinished(const Message& message)
{
    return message.type.isEmpty() && !message.translation.trimmed().isEmpty();
}

// Collects the distinct Qt placeholders, so order and repetition do not count: "%2 of %1" and "%1
// / %2, %1" both give {%1, %2}. The optional second digit makes "%12" one placeholder instead of
// "%1" followed by a 2.
QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[1-9][0-9]?"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found.insert(match.captured());
    return found;
}

QString listed(const QStringList& texts)
{
    return QStringLiteral("\n  ") + texts.join(QStringLiteral("\n  "));
}

class TranslationCatalogue : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString extractedPath = folder.filePath(QStringLiteral("extracted.ts"));
        QProcess lupdate;
        lupdate.start(QStringLiteral(VX_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                       QStringLiteral("-source-language"), QStringLiteral("en"), QStringLiteral("-target-language"),
                       QStringLiteral("zh_CN"), QStringLiteral(VX_PROJECT_DIR "/src"), QStringLiteral("-ts"),
                       extractedPath});
        ASSERT_TRUE(lupdate.waitForFinished(120000));
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
        // Allocated only once lupdate has succeeded, because a failed ASSERT above merely leaves
        // this function and SetUp recognises the failure by the null pointers.
        tables = new QList<Message>;
        const QDir folderOfTables(QStringLiteral(VX_PROJECT_DIR "/resources/translations"));
        // Sorting by name fixes which table comes first when several translate the same text;
        // finishedTranslations keeps the first.
        for (const QString& name : folderOfTables.entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name))
            tables->append(readTable(folderOfTables.filePath(name)));
        extracted = new QList<Message>(readTable(extractedPath));
    }

    void SetUp() override { ASSERT_TRUE(extracted && tables) << "lupdate did not run"; }

    static void TearDownTestSuite()
    {
        delete extracted;
        delete tables;
        // Cleared so that a repeated run of the suite in the same process cannot mistake deleted
        // lists for loaded ones.
        extracted = nullptr;
        tables = nullptr;
    }

    // The finished translation of each source text (the program takes the first table that has one).
    static QMap<QString, Message> finishedTranslations()
    {
        QMap<QString, Message> finished;
        for (const Message& message : *tables) {
            if (isFinished(message) && !finished.contains(message.source))
                finished.insert(message.source, message);
        }
        return finished;
    }

    static inline QList<Message>* extracted = nullptr;
    static inline QList<Message>* tables = nullptr;
};

TEST_F(TranslationCatalogue, EveryMarkedTextHasAFinishedChineseTranslation)
{
    // An empty extraction would let the loop below pass without checking anything.
    ASSERT_FALSE(extracted->isEmpty());
    const QMap<QString, Message> finished = finishedTranslations();
    QStringList missing;
    for (const Message& message : *extracted) {
        if (!finished.contains(message.source))
            missing.append(message.source);
    }
    EXPECT_TRUE(missing.isEmpty()) << "texts without a finished zh-Hans translation (build the "
                                      "update_translations target, then translate them):"
                                   << listed(missing).toStdString();
}

TEST_F(TranslationCatalogue, EveryTextIsMarkedUnderTheOneContextTheProgramLooksUp)
{
    // A tr() of some QObject class would land in another context, where L10n never looks.
    QStringList elsewhere;
    for (const Message& message : *extracted) {
        if (message.context != QLatin1String(L10n::context))
            elsewhere.append(message.context + QStringLiteral(": ") + message.source);
    }
    EXPECT_TRUE(elsewhere.isEmpty()) << "texts outside the \"L10n\" context:" << listed(elsewhere).toStdString();
}

TEST_F(TranslationCatalogue, TextsUseQtPlaceholdersAndTranslationsKeepThem)
{
    // Matches "%d", "%.2f", "%lld" and "%1$@", but not a plain "%1", since a digit must be
    // followed by "$" to be taken as a position.
    static const QRegularExpression printfStyle(QStringLiteral("%(\\d+\\$)?(\\.\\d+)?(ll|l|q)?[@diuf]"));
    QStringList oldFormats;
    for (const Message& message : *extracted) {
        if (printfStyle.match(message.source).hasMatch())
            oldFormats.append(message.source);
    }
    EXPECT_TRUE(oldFormats.isEmpty()) << "printf-style formats (use %1, %2, ...):" << listed(oldFormats).toStdString();

    QStringList mismatched;
    for (const Message& message : *tables) {
        // Unfinished entries are left out, as an empty translation would differ from every source
        // that has placeholders.
        if (isFinished(message) && placeholders(message.source) != placeholders(message.translation))
            mismatched.append(message.source + QStringLiteral(" -> ") + message.translation);
    }
    EXPECT_TRUE(mismatched.isEmpty()) << "translations whose placeholders differ from the source's:"
                                      << listed(mismatched).toStdString();
}

TEST_F(TranslationCatalogue, TablesHoldNoTranslationThatNoCodeMarks)
{
    // Such an entry is either stale or a key looked up at run time whose literal lacks QT_TRANSLATE_NOOP; in the
    // second case the program silently shows English.
    QSet<QString> marked;
    for (const Message& message : *extracted)
        marked.insert(message.source);
    QStringList unmarked;
    // This goes through all entries, not just the finished ones, so an unfinished or obsolete one
    // that no code marks is reported too.
    for (const Message& message : *tables) {
        if (!marked.contains(message.source))
            unmarked.append(message.file + QStringLiteral(": ") + message.source);
    }
    EXPECT_TRUE(unmarked.isEmpty()) << "translated texts that no code marks (mark the literal with "
                                       "QT_TRANSLATE_NOOP(\"L10n\", ...) or delete the entry):"
                                    << listed(unmarked).toStdString();
}

TEST_F(TranslationCatalogue, TheCompiledCatalogueGivesEachTranslation)
{
    QStringList wrong;
    const QMap<QString, Message> finished = finishedTranslations();
    for (auto it = finished.cbegin(); it != finished.cend(); ++it) {
        const QString looked = L10n::lookup(it.key(), true);
        // The expected value is the finished translation from the first table by name, so a lookup
        // that prefers a later table's differing text fails here.
        if (looked != it->translation)
            wrong.append(it.key() + QStringLiteral(" -> ") + looked);
    }
    EXPECT_TRUE(wrong.isEmpty()) << "compiled lookups that differ from the tables:" << listed(wrong).toStdString();
}

}  // namespace
