#pragma once

#include "History/CaptureHistoryItem.h"

#include <QList>

// The retention rules, pure. Only eligible items count: those neither pinned nor shown in Quick Access. They are
// ordered newest first by createdAt with a stable sort, so of two equal dates the earlier in the list is newer.
namespace HistoryRetention {

bool isEligible(const CaptureHistoryItem& item);

// Items older than `maxAgeSeconds` (exactly that old is kept), and every item at position `maxCount` or later
// (so none survives a count of 0 or less). `now` and createdAt in seconds since 2001-01-01 UTC.
QList<CaptureHistoryItem> itemsToEvict(const QList<CaptureHistoryItem>& items, qint64 maxCount, double maxAgeSeconds, double now);

// Every eligible item after the newest `recentCount` (a negative count counts as 0).
QList<CaptureHistoryItem> fullResolutionItemsToEvict(const QList<CaptureHistoryItem>& items, qint64 recentCount);

}  // namespace HistoryRetention
