#include "History/CaptureHistoryIndex.h"

#include <gtest/gtest.h>

namespace {

CaptureHistoryItem fullItem()
{
    CaptureHistoryItem item;
    item.id = QStringLiteral("6F1C1E1A-4D0B-4C43-9C1E-0D6B3C2F9A10");
    item.captureID = QStringLiteral("6F1C1E1A");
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

QByteArray itemJson(const QByteArray& members)
{
    return "{\"items\":[{" + members + "}]}";
}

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
    EXPECT_FALSE(json.contains("\": ") || json.contains(", \"") || json.contains('\n'));

    const std::optional<CaptureHistoryIndex> decoded = CaptureHistoryIndex::decode(json);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, index);
    EXPECT_EQ(decoded->items[0].createdAt, 763000000.123456789);
}

TEST(CaptureHistoryIndexTest, TextsWithQuotesAndControlCharactersSurviveTheRoundTrip)
{
    CaptureHistoryItem item = fullItem();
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
            EXPECT_FALSE(decoded->encode().contains("colour"));
            EXPECT_TRUE(decoded->encode().contains("\"isQuickAccess\":false"));
        }
    }
}

TEST(CaptureHistoryIndexTest, OneBadItemMakesTheWholeFileUnreadable)
{
    const QByteArray valid = "{" + kRequired + "}";
    const auto withSecond = [&](const QByteArray& members) { return "{\"items\":[" + valid + ",{" + members + "}]}"; };
    QByteArray without = kRequired;
    without.replace(",\"isPinned\":false", "");
    struct Case
    {
        const char* name;
        QByteArray json;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", "{\"items\":[{\"id\":\"A\","},
        {"not json", "hello"},
        {"top level array", "[]"},
        {"items not an array", "{\"items\":{}}"},
        {"item not an object", "{\"items\":[1]}"},
        {"fractional width", withSecond(kRequired + ",\"pixelWidth\":12.5")},
        {"width beyond 64 bits", withSecond(kRequired + ",\"pixelWidth\":1e30")},
        {"text width", withSecond(kRequired + ",\"pixelWidth\":\"10\"")},
        {"missing isPinned", withSecond(without)},
        {"isQuickAccess as text", withSecond(kRequired + ",\"isQuickAccess\":\"yes\"")},
        {"createdAt as text", withSecond(kRequired + ",\"createdAt\":\"now\"")},
        {"captureID as number", withSecond(kRequired + ",\"captureID\":5")},
        {"id with a slash", withSecond(kRequired + ",\"id\":\"../../x\"")},
        {"id dot-dot", withSecond(kRequired + ",\"id\":\"..\"")},
        {"empty id", withSecond(kRequired + ",\"id\":\"\"")},
        {"image name with a slash", withSecond(kRequired + ",\"imageFilename\":\"../../Documents/x.odt\"")},
        {"image name absolute", withSecond(kRequired + ",\"imageFilename\":\"/etc/passwd\"")},
        {"image name with NUL", withSecond(kRequired + ",\"imageFilename\":\"a\\u0000b\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(CaptureHistoryIndex::decode(c.json, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(CaptureHistoryIndexTest, EqualityComparesEveryFieldAndTheOrder)
{
    CaptureHistoryItem a = fullItem();
    CaptureHistoryItem b = fullItem();
    EXPECT_EQ(a, b);
    b.isQuickAccess = !a.isQuickAccess;
    EXPECT_NE(a, b);
    b = a;
    b.id = QStringLiteral("other");
    EXPECT_NE((CaptureHistoryIndex {{a, b}}), (CaptureHistoryIndex {{b, a}}));
}
