#pragma once

#include "History/CaptureHistoryActions.h"
#include "History/CaptureHistoryItem.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

class AppPreferences;
class CaptureHistoryStore;

// What one history card shows and does, apart from its widgets.
//
// The card runs at most one image load for an action at a time: an action that arrives meanwhile is dropped,
// not queued ("Unpin" and "Reveal" need no image and always run). Its thumbnail is loaded again only when the
// item's revision (id, pixel size, annotated mark) or the preview's size changes, and a load that finishes after
// a newer one started is discarded. Loads decode off the main thread. Main thread only.
class CaptureHistoryCellModel : public QObject
{
    Q_OBJECT

public:
    CaptureHistoryCellModel(CaptureHistoryItem item, CaptureHistoryStore& store, AppPreferences& preferences,
                            CaptureHistoryActions actions, QObject* parent = nullptr);
    ~CaptureHistoryCellModel() override;

    // "Area Capture", "Full Screen Capture", "Window Capture", "Scrolling Capture", else "Screenshot" (localised).
    static QString sourceTitle(const std::optional<QString>& sourceMode);
    // "<id>-<W>x<H>-<true|false>": changes when the images are replaced, not when a flag changes.
    static QString thumbnailRevision(const CaptureHistoryItem& item);
    // "2880 × 1800".
    static QString pixelSizeText(const CaptureHistoryItem& item);
    // When the item was made (its capture), in local time.
    static QDateTime createdDate(const CaptureHistoryItem& item);
    // The creation date with year, abbreviated month, day, hour and minute in the locale's own order.
    static QString dateText(const CaptureHistoryItem& item, const QLocale& locale);

    const CaptureHistoryItem& item() const { return m_item; }
    // A new value of the same item; reloads the thumbnail only when its revision changed.
    void setItem(const CaptureHistoryItem& item);
    const QImage& thumbnail() const { return m_thumbnail; }
    bool isLoadingImage() const { return m_loadingImage; }

    // A thumbnail already decoded for the current revision (a card made again after scrolling): no load needed.
    void adoptThumbnail(const QImage& thumbnail);
    // Starts the thumbnail load for the current revision unless it already ran.
    void loadThumbnail();
    // The device pixels the card shows its preview in: loads decode the thumbnail reduced to fit, off the main
    // thread. Invalid (the default): the thumbnail as stored. A new size loads a thumbnail already loaded again.
    void setPreviewPixelSize(QSize size);
    QSize previewPixelSize() const { return m_previewPixelSize; }

    void open();
    void annotate();
    void copy();
    void save();
    void togglePin();
    void revealInFileManager();
    void deleteItem();

signals:
    void itemChanged();
    void thumbnailChanged();
    void loadingImageChanged(bool loading);

private:
    void withImage(std::function<void(const QImage&)> use);
    static QCoro::Task<> runWithImage(QPointer<CaptureHistoryCellModel> self, CaptureHistoryStore* store,
                                      CaptureHistoryItem item, std::function<void(const QImage&)> use,
                                      std::shared_ptr<CaptureHistoryOutputs> outputs);
    static QCoro::Task<> runThumbnailLoad(QPointer<CaptureHistoryCellModel> self, CaptureHistoryStore* store,
                                          CaptureHistoryItem item, quint64 load, QSize fitWithin);
    void startThumbnailLoad();
    void setLoadingImage(bool loading);

    CaptureHistoryItem m_item;
    CaptureHistoryStore& m_store;
    AppPreferences& m_preferences;
    CaptureHistoryActions m_actions;
    QImage m_thumbnail;
    QString m_loadedRevision;
    QSize m_previewPixelSize;
    quint64 m_thumbnailLoad = 0;
    bool m_loadingImage = false;
};
