/*
 * Shows a long list of items with few widgets, in three stages: copy the store's items and key
 * them, compute columns and scroll range, then match the cards to the visible rows. A change of
 * the store enters at the first stage, a resize at the second and a scroll at the third, and each
 * stage runs the one after it. Existing cards are held by key, so a card that stays visible is
 * reused. Thumbnails are cached by revision and pixel size and so outlast their cards.
 */
#include "UI/History/CaptureHistoryGridView.h"

#include "History/CaptureHistoryCellModel.h"
#include "History/CaptureHistoryStore.h"
#include "UI/History/CaptureHistoryCell.h"
#include "UI/History/HistoryPreviewView.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// For a width of 920, 10 items and rows of 250: inner is 880, columns are 896 / 236 = 3, each (880
// - 32) / 3 = 282 wide, in 4 rows, with a height of 40 + 1000 + 48 = 1088.
CaptureHistoryGridView::Layout CaptureHistoryGridView::layoutFor(int availableWidth, int itemCount, int rowHeight)
{
    Layout layout;
    const int inner = std::max(0, availableWidth - 2 * padding);
    // The last column has no gap after it, so one spacing is added to the width before dividing. A
    // view too narrow for one column still gets one.
    layout.columns = std::max(1, (inner + spacing) / (minimumColumnWidth + spacing));
    // An inner width of 455 fits one column, which stops at 300 and leaves the rest empty on the
    // right.
    layout.columnWidth = std::clamp((inner - spacing * (layout.columns - 1)) / layout.columns, 1, maximumColumnWidth);
    layout.rows = (itemCount + layout.columns - 1) / layout.columns;
    layout.contentHeight = layout.rows == 0 ? 0 : 2 * padding + layout.rows * rowHeight + (layout.rows - 1) * spacing;
    return layout;
}

CaptureHistoryGridView::CaptureHistoryGridView(CaptureHistoryStore& store, AppPreferences& preferences,
                                               CaptureHistoryActions actions, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_store(store)
    , m_preferences(preferences)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("historyGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(40);
    // Every card has the same height: measure one.
    CaptureHistoryCellModel probeModel(CaptureHistoryItem {}, store, preferences, {});
    // Declared after its model, so it is destroyed first and does not outlive the model it points
    // to.
    CaptureHistoryCell probe(&probeModel);
    m_rowHeight = probe.sizeHint().height();
    connect(&store, &CaptureHistoryStore::indexChanged, this, &CaptureHistoryGridView::reloadItems);
    // Needs m_rowHeight, from which the rows are laid out.
    reloadItems();
}

// The pixel size is part of the key, so a new column width does not bring back an image decoded
// for another one.
QString CaptureHistoryGridView::thumbnailCacheKey(const CaptureHistoryItem& item, QSize previewPixels)
{
    return CaptureHistoryCellModel::thumbnailRevision(item) + QStringLiteral("@%1x%2").arg(previewPixels.width()).arg(previewPixels.height());
}

QString CaptureHistoryGridView::cellKey(qsizetype position) const
{
    return m_keys.at(position);
}

void CaptureHistoryGridView::reloadItems()
{
    m_items = m_store.index().items;
    // Ids are unique by design, but a hand-edited index may repeat one: number the repeats.
    m_keys.clear();
    // Ids a, b, a give the keys a#0, b#0, a#1. Keys and items share their positions.
    QHash<QString, int> seen;
    for (const CaptureHistoryItem& item : m_items)
        m_keys.append(item.id + QLatin1Char('#') + QString::number(seen[item.id]++));
    relayout();
}

void CaptureHistoryGridView::relayout()
{
    // Stored before the scroll bar is touched: a new range can move the scroll value, which leads
    // back into placeVisibleCells. The call at the end is still needed for when nothing moves.
    m_layout = layoutFor(viewport()->width(), int(m_items.size()), m_rowHeight);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, m_layout.contentHeight - viewport()->height()));
    placeVisibleCells();
}

void CaptureHistoryGridView::placeVisibleCells()
{
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    const int rowPitch = m_rowHeight + spacing;
    // With rows of 250 the pitch is 266. Scrolled to 600 in a view 500 high, the rows run from 580
    // / 266 = 2 to 1080 / 266 = 4.
    const int firstRow = std::max(0, (top - padding) / rowPitch);
    const int lastRow = std::min(m_layout.rows - 1, std::max(0, (bottom - padding) / rowPitch));

    // Thumbnails are decoded at the size the cards show them, so that painting never scales them.
    const qreal ratio = devicePixelRatioF();
    const QSize previewPixels(int(std::ceil((m_layout.columnWidth - 2 * CaptureHistoryCell::margin) * ratio)),
                              int(std::ceil(HistoryPreviewView::previewHeight * ratio)));
    QHash<QString, CaptureHistoryCell*> kept;
    for (int row = firstRow; row <= lastRow && m_layout.rows > 0; ++row) {
        for (int column = 0; column < m_layout.columns; ++column) {
            const qsizetype position = qsizetype(row) * m_layout.columns + column;
            if (position >= m_items.size())
                break;
            const QString key = cellKey(position);
            const CaptureHistoryItem& item = m_items[position];
            // Taking the card out of m_cells leaves there, after the loop, just the cards that are
            // no longer visible.
            CaptureHistoryCell* cell = m_cells.take(key);
            if (!cell) {
                auto* model = new CaptureHistoryCellModel(item, m_store, m_preferences, m_actions);
                model->setPreviewPixelSize(previewPixels);
                cell = new CaptureHistoryCell(model, viewport());
                // The card needs its model to be built, and from here on owns it, so both go
                // together.
                model->setParent(cell);
                // Comes before the connect below: inserting under the same key deletes the cached
                // image, which must not happen while it is being handed over.
                if (const QImage* cached = m_thumbnailCache.object(thumbnailCacheKey(item, previewPixels)))
                    model->adoptThumbnail(*cached);
                connect(model, &CaptureHistoryCellModel::thumbnailChanged, this, [this, model] {
                    // Reads item and size from the model when the image arrives, as a reused card
                    // may have received others since. The cache owns the copy.
                    m_thumbnailCache.insert(thumbnailCacheKey(model->item(), model->previewPixelSize()),
                                            new QImage(model->thumbnail()));
                });
                model->loadThumbnail();
            } else {
                cell->model()->setPreviewPixelSize(previewPixels);
                cell->model()->setItem(item);
            }
            const int x = padding + column * (m_layout.columnWidth + spacing);
            // Relative to the viewport: row 2 at a scroll value of 600 lies at 20 + 532 - 600 =
            // -48, partly cut off at the top.
            const int y = padding + row * rowPitch - top;
            cell->setGeometry(x, y, m_layout.columnWidth, m_rowHeight);
            cell->show();
            kept.insert(key, cell);
        }
    }
    for (CaptureHistoryCell* gone : std::as_const(m_cells)) {
        // Out of sight at once: it would otherwise stay painted where it was until the event loop deletes it.
        gone->hide();
        // Deferred, since an action of this very card may have changed the store and its signal
        // may still be running.
        gone->deleteLater();
    }
    m_cells = kept;
}

// Walks the keys because a hash has no order of its own.
QList<CaptureHistoryCell*> CaptureHistoryGridView::visibleCells() const
{
    QList<CaptureHistoryCell*> cells;
    for (const QString& key : m_keys) {
        if (CaptureHistoryCell* cell = m_cells.value(key))
            cells.append(cell);
    }
    return cells;
}

// Null while the item's row is out of view. Of items that share an id, this finds the first.
CaptureHistoryCell* CaptureHistoryGridView::cellForItem(const QString& id) const
{
    return m_cells.value(id + QStringLiteral("#0"));
}

void CaptureHistoryGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void CaptureHistoryGridView::scrollContentsBy(int dx, int dy)
{
    // Moves the cards with what is already painted, so only the strip scrolled into view is painted afresh.
    viewport()->scroll(dx, dy);
    placeVisibleCells();
}
