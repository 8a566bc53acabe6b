#pragma once

#include "History/CaptureHistoryActions.h"
#include "History/CaptureHistoryItem.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QHash>
#include <QImage>

class AppPreferences;
class CaptureHistoryCell;
class CaptureHistoryStore;

// The grid of history cards, newest at the top left: as many columns of 220 to 300 points as fit, 16 points
// apart, rows 16 apart, 20 points of padding. Lazy: only the cards of visible rows exist (so only they load
// thumbnails); cards scrolled away are dropped and their thumbnails kept in a small cache.
class CaptureHistoryGridView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 220;
    static constexpr int maximumColumnWidth = 300;
    static constexpr int spacing = 16;
    static constexpr int padding = 20;

    struct Layout
    {
        int columns = 1;
        int columnWidth = minimumColumnWidth;
        int rows = 0;
        int contentHeight = 0;
    };
    static Layout layoutFor(int availableWidth, int itemCount, int rowHeight);

    CaptureHistoryGridView(CaptureHistoryStore& store, AppPreferences& preferences, CaptureHistoryActions actions,
                           QWidget* parent = nullptr);

    // The cards that exist now, in item order.
    QList<CaptureHistoryCell*> visibleCells() const;
    CaptureHistoryCell* cellForItem(const QString& id) const;
    int rowHeight() const { return m_rowHeight; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void reloadItems();
    void relayout();
    void placeVisibleCells();
    QString cellKey(qsizetype position) const;
    static QString thumbnailCacheKey(const CaptureHistoryItem& item, QSize previewPixels);

    CaptureHistoryStore& m_store;
    AppPreferences& m_preferences;
    CaptureHistoryActions m_actions;
    QList<CaptureHistoryItem> m_items;
    QStringList m_keys;
    QHash<QString, CaptureHistoryCell*> m_cells;
    QCache<QString, QImage> m_thumbnailCache {300};
    Layout m_layout;
    int m_rowHeight = 0;
};
