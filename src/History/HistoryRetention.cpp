/*
 * Chooses which items lose their place or their full-resolution file, without touching the input
 * or the disk. Both rules start from the same sorted list of eligible items, so pinned and Quick
 * Access items never use up a place in a count.
 */
#include "History/HistoryRetention.h"

#include <algorithm>

namespace HistoryRetention {
namespace {

QList<CaptureHistoryItem> eligibleNewestFirst(const QList<CaptureHistoryItem>& items)
{
    QList<CaptureHistoryItem> eligible;
    std::copy_if(items.begin(), items.end(), std::back_inserter(eligible), isEligible);
    std::stable_sort(eligible.begin(), eligible.end(),
        [](const CaptureHistoryItem& a, const CaptureHistoryItem& b) { return a.createdAt > b.createdAt; });
    return eligible;
}

}  // namespace

bool isEligible(const CaptureHistoryItem& item)
{
    return !item.isPinned && !item.isQuickAccess;
}

QList<CaptureHistoryItem> itemsToEvict(const QList<CaptureHistoryItem>& items, qint64 maxCount, double maxAgeSeconds, double now)
{
    const QList<CaptureHistoryItem> ordered = eligibleNewestFirst(items);
    QList<CaptureHistoryItem> evicted;
    for (qsizetype position = 0; position < ordered.size(); ++position) {
        const CaptureHistoryItem& item = ordered[position];
        // Either limit is enough. With 3 items and 7 days allowed, ages of 1, 2, 9 and 10 days
        // lose the third by age and the fourth by both.
        if (now - item.createdAt > maxAgeSeconds || position >= maxCount)
            evicted.append(item);
    }
    return evicted;
}

QList<CaptureHistoryItem> fullResolutionItemsToEvict(const QList<CaptureHistoryItem>& items, qint64 recentCount)
{
    const QList<CaptureHistoryItem> ordered = eligibleNewestFirst(items);
    // With 4 eligible items, a count of 10 becomes 4 and nothing is returned.
    const qsizetype keep = std::clamp<qint64>(recentCount, 0, ordered.size());
    return ordered.mid(keep);
}

}  // namespace HistoryRetention
