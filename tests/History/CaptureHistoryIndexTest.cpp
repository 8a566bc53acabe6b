/*
 * Pins down how the list of history items is written to JSON and read back. Encoding is compact
 * and has a fixed key order; decoding fills in defaults for optional keys and ignores unknown
 * ones. Damage is handled at two levels: a document without a list of items is refused as a whole,
 * while a single bad item is left out, counted and explained. Most inputs are built from one set
 * of required members, to which a case appends the member it wants to change.
 */
#include "History/CaptureHistoryIndex.h"

#include <gtest/gtest.h>

namespace {

// Sets each field, the optional ones included, so that a field forgotten in encoding or decoding
// shows up as a difference.
CaptureHistoryItem fullItem()
{
    CaptureHistoryItem item;
    item.id = QStringLiteral("6F1C1E1A-4D0B-4C43-9C1E-0D6B3C2F9A10");
    item.captureID = QStringLiteral("6F1C1E1A");
    // Has more digits than a double can hold at this size, where neighbouring values lie about
    // 0.0000001 apart. The text 763000000.1234568 names the same double, so the round trip is
    // still exact.
    item.createdAt = 763000000.123456789;
    item.imageFilename = item.id + QStringLiteral(".png");
    item.pixelWidth = 2880;
    item.pixelHeight = 1800;
    item.sourceMode = QStringLiteral("Full Screen");
    item.isPinned = true;
    item.isAnnotated = false;
    item.isQuickAccess = true;
    return item;
}

// Wraps the members of one item into a complete document with a list of that single item.
QByteArray itemJson(const QByteArray& members)
{
    return "{\"items\":[{" + members + "}]}";
}

// The members an item cannot do without. captureID, sourceMode and isQuickAccess are missing on
// purpose, which makes this the legacy item of the defaults test.
const QByteArray kRequired =
    "\"id\":\"A\",\"createdAt\":1,\"imageFilename\":\"A.png\",\"pixelWidth\":10,\"pixelHeight\":20,"
    "\"isPinned\":false,\"isAnnotated\":false";

}  // namespace

TEST(CaptureHistoryIndexTest, RoundTripKeepsEveryFieldAndWritesTheKeysInFieldOrder)
{
    CaptureHistoryIndex index;
    index.items = {fullItem()};
    CaptureHistoryItem bare = fullItem();
    bare.id = QStringLiteral("B");
    bare.imageFilename = QStringLiteral("B.png");
    // Unset optional texts must leave their keys out altogether, not appear as null.
    bare.captureID.reset();
    bare.sourceMode.reset();
    index.items.append(bare);

    const QByteArray json = index.encode();
    EXPECT_TRUE(json.startsWith("{\"items\":[{\"id\":\"6F1C1E1A-4D0B-4C43-9C1E-0D6B3C2F9A10\",\"captureID\":\"6F1C1E1A\","
                                "\"createdAt\":763000000.1234568,\"imageFilename\""))
        << json.constData();
    EXPECT_TRUE(json.contains("\"pixelHeight\":1800,\"sourceMode\":\"Full Screen\",\"isPinned\":true,"
                              "\"isAnnotated\":false,\"isQuickAccess\":true}"));
    EXPECT_FALSE(json.contains("\"id\":\"B\",\"captureID\""));
    // No spaces after colons or commas and no line breaks; none of the values used here contains
    // such a sequence itself.
    EXPECT_FALSE(json.contains("\": ") || json.contains(", \"") || json.contains('\n'));

    const std::optional<CaptureHistoryIndex> decoded = CaptureHistoryIndex::decode(json);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, index);
    // Compared for exact equality: the shortened decimal text must lead back to the identical
    // double.
    EXPECT_EQ(decoded->items[0].createdAt, 763000000.123456789);
}

TEST(CaptureHistoryIndexTest, TextsWithQuotesAndControlCharactersSurviveTheRoundTrip)
{
    CaptureHistoryItem item = fullItem();
    // The quote, the backslash and the control characters must be escaped to keep the JSON valid,
    // and the last characters check text outside ASCII.
    item.sourceMode = QStringLiteral("odd \"mode\"\\\n\t\x01 模式");
    CaptureHistoryIndex index {{item}};
    const std::optional<CaptureHistoryIndex> decoded = CaptureHistoryIndex::decode(index.encode());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->items[0].sourceMode, item.sourceMode);
}

TEST(CaptureHistoryIndexTest, ReadsDefaultsForOptionalKeys)
{
    struct Case
    {
        const char* name;
        QByteArray json;
        qsizetype count;
    };
    // A count of 0 means a readable but empty list, which differs from a failed decode. The last
    // case overrides pixelWidth with 1440.0, accepted because the value is whole although it is
    // written with a fraction.
    const Case cases[] = {
        {"empty object", "{}", 0},
        {"empty items", "{\"items\":[]}", 0},
        {"null items", "{\"items\":null}", 0},
        {"unknown top-level key", "{\"version\":3,\"items\":[]}", 0},
        {"legacy item", itemJson(kRequired), 1},
        {"nulls", itemJson(kRequired + ",\"captureID\":null,\"sourceMode\":null,\"isQuickAccess\":null"), 1},
        {"unknown item key", itemJson(kRequired + ",\"colour\":\"blue\""), 1},
        {"integral number written with a fraction", itemJson(kRequired + ",\"pixelWidth\":1440.0"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CaptureHistoryIndex> decoded = CaptureHistoryIndex::decode(c.json);
        ASSERT_TRUE(decoded.has_value());
        ASSERT_EQ(decoded->items.size(), c.count);
        if (c.count == 1) {
            const CaptureHistoryItem& item = decoded->items[0];
            EXPECT_FALSE(item.isQuickAccess);
            EXPECT_FALSE(item.captureID.has_value());
            EXPECT_FALSE(item.sourceMode.has_value());
            // Unknown keys are not carried along: writing the index again drops them.
            EXPECT_FALSE(decoded->encode().contains("colour"));
            // A defaulted flag is written out, so a legacy item gains the key the next time it is
            // encoded.
            EXPECT_TRUE(decoded->encode().contains("\"isQuickAccess\":false"));
        }
    }
}

TEST(CaptureHistoryIndexTest, AFileThatHoldsNoListOfItemsIsUnreadableAsAWhole)
{
    struct Case
    {
        const char* name;
        QByteArray json;
    };
    // The cases fail at different depths: the text is no JSON, the top level is no object, or
    // "items" is no array.
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", "{\"items\":[{\"id\":\"A\","},
        {"not json", "hello"},
        {"top level array", "[]"},
        {"items not an array", "{\"items\":{}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // Starts at -1, so the 0 expected below proves that decode sets the counter even when it
        // fails.
        int skipped = -1;
        EXPECT_FALSE(CaptureHistoryIndex::decode(c.json, &error, &skipped).has_value());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(skipped, 0);
    }
}

TEST(CaptureHistoryIndexTest, ADamagedItemIsLeftOutAndTheOthersAreRead)
{
    // Copies the required members under another id. The replacement looks for the exact text of
    // the id member, so it depends on how kRequired spells it.
    const auto named = [](const char* id) {
        return QByteArray(kRequired).replace("\"id\":\"A\"", QByteArray("\"id\":\"") + id + "\"");
    };
    const QByteArray damaged = named("D");
    QByteArray withoutPinned = damaged;
    // Appending can only override a member, so the case of a missing one needs the text cut out.
    withoutPinned.replace(",\"isPinned\":false", "");
    struct Case
    {
        const char* name;
        QByteArray item;
    };
    // A later member of the same name replaces the earlier one.
    const Case cases[] = {
        {"item not an object", "1"},
        {"fractional width", "{" + damaged + ",\"pixelWidth\":12.5}"},
        {"width beyond 64 bits", "{" + damaged + ",\"pixelWidth\":1e30}"},
        {"text width", "{" + damaged + ",\"pixelWidth\":\"10\"}"},
        {"no width", "{" + damaged + ",\"pixelWidth\":0}"},
        {"negative width", "{" + damaged + ",\"pixelWidth\":-1}"},
        {"no height", "{" + damaged + ",\"pixelHeight\":0}"},
        {"width beyond any image", "{" + damaged + ",\"pixelWidth\":1000000000000000000}"},
        {"height just beyond any image", "{" + damaged + ",\"pixelHeight\":2147483648}"},
        {"missing isPinned", "{" + withoutPinned + "}"},
        {"isQuickAccess as text", "{" + damaged + ",\"isQuickAccess\":\"yes\"}"},
        {"createdAt as text", "{" + damaged + ",\"createdAt\":\"now\"}"},
        {"captureID as number", "{" + damaged + ",\"captureID\":5}"},
        {"id with a slash", "{" + damaged + ",\"id\":\"../../x\"}"},
        {"id dot-dot", "{" + damaged + ",\"id\":\"..\"}"},
        {"empty id", "{" + damaged + ",\"id\":\"\"}"},
        {"id of an earlier item", "{" + named("FIRST") + "}"},
        {"image name with a slash", "{" + damaged + ",\"imageFilename\":\"../../Documents/x.odt\"}"},
        {"image name absolute", "{" + damaged + ",\"imageFilename\":\"/etc/passwd\"}"},
        {"image name with NUL", "{" + damaged + ",\"imageFilename\":\"a\\u0000b\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damaged item stands between two good ones, which shows that reading goes on after it
        // and that the order of the rest is kept. In the case with a repeated id it is the earlier
        // item that stays.
        const QByteArray json = "{\"items\":[{" + named("FIRST") + "}," + c.item + ",{" + named("LAST") + "}]}";
        QString error;
        int skipped = 0;
        const std::optional<CaptureHistoryIndex> decoded = CaptureHistoryIndex::decode(json, &error, &skipped);
        ASSERT_TRUE(decoded.has_value()) << error.toStdString();
        ASSERT_EQ(decoded->items.size(), 2);
        EXPECT_EQ(decoded->items[0].id, "FIRST");
        EXPECT_EQ(decoded->items[1].id, "LAST");
        EXPECT_EQ(skipped, 1);
        // An error text does not mean failure here: it gives the reason for the skipped item while
        // the result is still valid.
        EXPECT_FALSE(error.isEmpty());
    }

    QString error;
    int skipped = 0;
    // Two different faults surround a good item: a negative width first, an unusable id last. Both
    // are counted, but only the reason of the first is reported.
    const QByteArray twoDamaged = "{\"items\":[{" + damaged + ",\"pixelWidth\":-1},{" + named("KEPT")
                                  + "},{" + damaged + ",\"id\":\"..\"}]}";
    const std::optional<CaptureHistoryIndex> decoded = CaptureHistoryIndex::decode(twoDamaged, &error, &skipped);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->items.size(), 1);
    EXPECT_EQ(skipped, 2);
    EXPECT_TRUE(error.contains("pixelWidth")) << "the first damaged item's reason: " << error.toStdString();
}

TEST(CaptureHistoryIndexTest, PixelSizesFromOnePixelToTheLargestImageAreRead)
{
    // The two ends of the accepted range. The upper one is the largest signed 32-bit value; one
    // more, 2147483648, is among the damaged heights above.
    for (const QByteArray& size : {QByteArray("1"), QByteArray("2147483647")}) {
        SCOPED_TRACE(size.toStdString());
        int skipped = -1;
        // The caller may pass null for the error text and still receive the count.
        const std::optional<CaptureHistoryIndex> decoded = CaptureHistoryIndex::decode(
            itemJson(kRequired + ",\"pixelWidth\":" + size + ",\"pixelHeight\":" + size), nullptr, &skipped);
        ASSERT_TRUE(decoded.has_value());
        ASSERT_EQ(decoded->items.size(), 1);
        EXPECT_EQ(decoded->items[0].pixelWidth, size.toLongLong());
        EXPECT_EQ(decoded->items[0].pixelHeight, size.toLongLong());
        EXPECT_EQ(skipped, 0);
    }
}

TEST(CaptureHistoryIndexTest, EqualityComparesEveryFieldAndTheOrder)
{
    CaptureHistoryItem a = fullItem();
    CaptureHistoryItem b = fullItem();
    EXPECT_EQ(a, b);
    b.isQuickAccess = !a.isQuickAccess;
    EXPECT_NE(a, b);
    // Makes the two equal again, so that only the id differs in the last check.
    b = a;
    b.id = QStringLiteral("other");
    // Same items, other order, not equal. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    EXPECT_NE((CaptureHistoryIndex {{a, b}}), (CaptureHistoryIndex {{b, a}}));
}
