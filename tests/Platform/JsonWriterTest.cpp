/*
 * Checks the JSON output byte for byte, then that the reader accepts it and restores the same
 * values. Values travel as QVariant trees, in which the type of a number matters: integers and
 * doubles are kept apart when written and when read. Between the two halves stand tests of
 * character counting and of the texts of command-line errors, which share nothing with the JSON
 * tests.
 */
#include "CLI/CLIError.h"
#include "Platform/JsonWriter.h"
#include "Utilities/TextMetrics.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

TEST(JsonWriterTest, SortsKeysAndEscapesSlashesCompactly)
{
    const QVariantMap result{
        {"path", "/tmp/a.png"}, {"width", qint64(1920)}, {"height", qint64(1080)},
        {"bbox", QVariantList{qint64(0), qint64(0), qint64(1920), qint64(1080)}},
    };
    // The keys come out in alphabetical order, not in the order given above, and each slash is
    // escaped as \/, so the text is the same for the same content.
    EXPECT_EQ(JsonWriter::compact(result),
              R"({"bbox":[0,0,1920,1080],"height":1080,"path":"\/tmp\/a.png","width":1920})");
}

TEST(JsonWriterTest, EscapesQuotesControlCharactersAndKeepsUnicode)
{
    const QVariantMap error{{"error", QStringLiteral("a \"b\"\nc\\d\t\u0001é✓")}};
    const QByteArray json = JsonWriter::compact(error);
    EXPECT_EQ(json, QByteArray(R"({"error":"a \"b\"\nc\\d\t\u0001)") + "é✓\"}");
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(json)["error"].toString(), error["error"].toString());
}

TEST(JsonWriterTest, NumbersKeepTheirKind)
{
    struct Case { QVariant value; const char* expected; };
    // By default a double without a fraction loses its point, so 2.0 gives 2 and reads back as an
    // integer. The option below keeps it as 2.0.
    const Case cases[] = {
        {qint64(-5), "-5"}, {int(7), "7"}, {2.0, "2"}, {0.5, "0.5"}, {1e300, "1e+300"}, {true, "true"},
        {QVariant(), "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonWriter::compact(c.value), QByteArray(c.expected));

    JsonWriter::Options keepFraction;
    keepFraction.integralDoublesAsIntegers = false;
    EXPECT_EQ(JsonWriter::write(2.0, keepFraction), "2.0");
}

TEST(JsonWriterTest, PrettyFormIndentsByTwoWithSpacedColons)
{
    const QVariantMap listing{{"displays", QVariantList{QVariantMap{{"id", qint64(1)}}}}, {"windows", QVariantList{}}};
    // The pretty form puts a space on both sides of the colon and keeps an empty list on one line
    // as [].
    EXPECT_EQ(JsonWriter::pretty(listing), QByteArray("{\n  \"displays\" : [\n    {\n      \"id\" : 1\n    }\n  ],\n"
                                                      "  \"windows\" : []\n}"));
}

TEST(TextMetricsTest, CountsUserPerceivedCharacters)
{
    struct Case { QString text; qsizetype expected; };
    // The count follows grapheme clusters, not UTF-16 units: the family is three surrogate pairs
    // and two joiners, 8 units in all, yet counts as 1.
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QStringLiteral("e\u0301"), 1},                                          // e + combining acute
        {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1},      // family, ZWJ sequence
        {QStringLiteral("\U0001F1E9\U0001F1EA"), 1},                             // flag
        {QStringLiteral("a\r\nb"), 3},                                           // CR LF is one character
        {QStringLiteral("中文"), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextMetrics::characterCount(c.text), c.expected) << c.text.toStdString();
}

TEST(CLIErrorTest, DescriptionsCarryTheirPrefixes)
{
    EXPECT_EQ(CLIError::missingFlag("--out").errorDescription(), "missing required flag --out");
    EXPECT_EQ(CLIError::badArguments("as is").errorDescription(), "as is");
    // The prefix is added even when the message already starts with the same words; badArguments
    // above adds none.
    EXPECT_EQ(CLIError::captureFailed("Capture failed: x").errorDescription(), "capture failed: Capture failed: x");
    EXPECT_EQ(CLIError::readFailed("shapes.json").errorDescription(), "could not read input: shapes.json");
    EXPECT_EQ(CLIError::sandboxViolation("out", "/etc/a.png", "/srv/box").errorDescription(),
              R"(--out "/etc/a.png" is outside the sandbox root "/srv/box" (set by VELLUMIX_SANDBOX_ROOT))");
    EXPECT_EQ(CLIError::missingFlag("--in"), CLIError::missingFlag("--in"));
    // The same text under two kinds of error is not equal, so the kind takes part in the
    // comparison.
    EXPECT_FALSE(CLIError::missingFlag("--in") == CLIError::readFailed("--in"));
}

}  // namespace

#include "Platform/JsonReader.h"

namespace {

TEST(JsonReaderTest, KeepsNumberKindsAsWritten)
{
    // A point or an exponent makes a double even when the value is whole, as in 2.0 and 1e2. -0
    // stays an integer, and 9223372036854775808 is 2^63, one more than a qint64 holds, so it falls
    // back to a double.
    const auto parsed = JsonReader::parse(R"({"i": 2, "d": 2.0, "e": 1e2, "n": -0, "big": 9223372036854775808})");
    ASSERT_TRUE(parsed.has_value());
    const QVariantMap map = parsed->toMap();
    EXPECT_EQ(map["i"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(map["d"].typeId(), QMetaType::Double);
    EXPECT_EQ(map["e"].typeId(), QMetaType::Double);
    EXPECT_EQ(map["n"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(map["big"].typeId(), QMetaType::Double);
}

TEST(JsonReaderTest, ReadsWhatTheWriterWrites)
{
    const QVariantMap value{{"s", QStringLiteral("a/\"b\"\n\u0001 é \U0001F600")}, {"l", QVariantList{true, false, 0.5}},
                            {"m", QVariantMap{}}};
    JsonWriter::Options options;
    options.integralDoublesAsIntegers = false;
    EXPECT_EQ(JsonReader::parse(JsonWriter::write(value, options)), QVariant(value));
    // The two escapes are a UTF-16 surrogate pair and must join into the single character U+1F600.
    EXPECT_EQ(JsonReader::parse(R"("\ud83d\ude00")"), QVariant(QStringLiteral("\U0001F600")));
}

TEST(JsonReaderTest, RejectsMalformedDocuments)
{
    // Among these are a leading zero, a point with no digit after it, a raw control character
    // inside a string, an unknown escape, and text left over after a complete value.
    for (const char* text : {"", "{", "{\"a\":}", "[1,]", "01", "1.", "\"\x01\"", "{} x", "tru", "\"\\x\"", "-"})
        EXPECT_FALSE(JsonReader::parse(text).has_value()) << text;
    QString error;
    EXPECT_FALSE(JsonReader::parse("[1,", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
