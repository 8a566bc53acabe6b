/*
 * Checks which history items are picked for eviction by count, by age and for full-resolution
 * images. The tests build items from ages measured back from one fixed time, pass them to
 * HistoryRetention and compare the returned ids in order, so results don't depend on the real
 * clock.
 */
#include "History/HistoryRetention.h"

#include <gtest/gtest.h>

namespace {

constexpr double kNow = 800000000;
constexpr double secondsPerDay = 86400;

CaptureHistoryItem itemAged(const QString& id, double ageSeconds, bool pinned = false, bool quickAccess = false)
{
    CaptureHistoryItem item;
    item.id = id;
    item.imageFilename = id + QStringLiteral(".png");
    // A negative age gives a creation date after kNow, which is how the "future" item is made.
    item.createdAt = kNow - ageSeconds;
    item.isPinned = pinned;
    item.isQuickAccess = quickAccess;
    return item;
}

QStringList ids(const QList<CaptureHistoryItem>& items)
{
    QStringList result;
    for (const CaptureHistoryItem& item : items)
        result.append(item.id);
    return result;
}

}  // namespace

TEST(HistoryRetentionTest, EvictsByCountAndAgeCountingOnlyEligibleItems)
{
    const QList<CaptureHistoryItem> items {
        itemAged("new", 10),
        itemAged("pinned-old", 400 * secondsPerDay, true),
        itemAged("quick", 20, false, true),
        itemAged("mid", 100),
        itemAged("exactly-30-days", 30 * secondsPerDay),
        itemAged("30-days-and-a-second", 30 * secondsPerDay + 1),
    };
    struct Case
    {
        const char* name;
        qint64 maxCount;
        QStringList expected;
    };
    // The age limit is exclusive: exactly 30 days stays at count 50, one second more goes. With
    // count 2, "new" and "mid" fill both places; "quick" is newer than "mid" but takes none, and
    // "pinned-old" stays despite its 400 days. A negative count acts like 0.
    const Case cases[] = {
        {"count 50", 50, {"30-days-and-a-second"}},
        {"count 2", 2, {"exactly-30-days", "30-days-and-a-second"}},
        {"count 1", 1, {"mid", "exactly-30-days", "30-days-and-a-second"}},
        {"count 0", 0, {"new", "mid", "exactly-30-days", "30-days-and-a-second"}},
        {"negative count", -3, {"new", "mid", "exactly-30-days", "30-days-and-a-second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(HistoryRetention::itemsToEvict(items, c.maxCount, 30 * secondsPerDay, kNow)), c.expected);
    }
}

TEST(HistoryRetentionTest, EqualDatesKeepListOrderAndFutureDatesCountAsNewest)
{
    const QList<CaptureHistoryItem> items {
        itemAged("older", 50),
        itemAged("tie-first", 10),
        itemAged("tie-second", 10),
        itemAged("future", -1000),
    };
    // Newest first the list reads future, tie-first, tie-second, older. Two places keep the first
    // two, and the rest come back in that same order, not in list order.
    EXPECT_EQ(ids(HistoryRetention::itemsToEvict(items, 2, 30 * secondsPerDay, kNow)), (QStringList {"tie-second", "older"}));
}

TEST(HistoryRetentionTest, FullResolutionKeepsTheNewestEligibleItems)
{
    QList<CaptureHistoryItem> items;
    for (int i = 0; i < 5; ++i)
        items.append(itemAged(QStringLiteral("item%1").arg(i), i * 10));
    // The pinned item takes no place, so item0 to item2 fill the three. With -5 the five unpinned
    // items go and the pinned one still stays.
    items.insert(1, itemAged("pinned", 1000, true));
    EXPECT_EQ(ids(HistoryRetention::fullResolutionItemsToEvict(items, 3)), (QStringList {"item3", "item4"}));
    EXPECT_EQ(ids(HistoryRetention::fullResolutionItemsToEvict(items, -5)).size(), 5);
    EXPECT_TRUE(HistoryRetention::fullResolutionItemsToEvict(items, 10).isEmpty());
}
