#pragma once

#include "History/CaptureHistoryItem.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

// The outcome of one history recording, awaited by any number of readers, before or after it is known
// (a QCoro task can be awaited only once). Main thread only.
class SharedHistoryItemResult : public QObject
{
    Q_OBJECT

public:
    // The first call decides; later calls are ignored.
    void resolve(std::optional<CaptureHistoryItem> item);
    QCoro::Task<std::optional<CaptureHistoryItem>> value();

signals:
    void resolved();

private:
    bool m_resolved = false;
    std::optional<CaptureHistoryItem> m_item;
};
