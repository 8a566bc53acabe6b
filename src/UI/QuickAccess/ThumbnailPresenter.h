#pragma once

#include "App/QuickAccessPosition.h"
#include "History/CaptureHistoryItem.h"
#include "History/PersistentOverlayHost.h"
#include "History/PersistentOverlayLifecycle.h"
#include "History/ThumbnailPresenting.h"
#include "Storage/BackgroundImageWriter.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class CaptureHistoryStore;
class PinnedScreenshotPresenter;
class PlatformBackend;
class Screens;
class ThumbnailImageSource;
class ThumbnailWindow;

// The stack of Quick Access thumbnails in a bottom corner: new ones go on top, the oldest is evicted when the
// stack is full, and each thumbnail flags its capture's history item as Quick Access while it stands for it, so
// that it comes back after a restart.
//
// Contract:
// - Slot i sits 16 points above the bottom of the visible frame plus 181 points per slot below it, held 16 points
//   below the top; slots follow the array, oldest (slot 0) first. The corner is read at every placement.
// - A thumbnail is shown before its history item is known; when the ticket yields an item the thumbnail binds to
//   it and flags it, unless the thumbnail is gone meanwhile (then the flag is cleared, but never while another
//   thumbnail still stands for that item), another thumbnail already stands for it (that one comes to the front)
//   or the item vanished (the thumbnail goes).
// - Dismissing (a button, or eviction) clears the item's flag, applies history retention and moves the thumbnails
//   above down one slot. A history removal closes the thumbnails of the removed items without touching flags.
// - A thumbnail keeps its display image; the full image stays in memory only until its history item is known, and
//   is read again from the item's file when a button or a drag needs it (ThumbnailImageSource). A button acts once
//   that image is read: presses of the same thumbnail meanwhile are ignored, and the thumbnail is dismissed only
//   then, so that retention cannot take the file first.
// Without preferences: five thumbnails, bottom right, no retention, PNG drag-out. Main thread only.
class ThumbnailPresenter : public QObject, public ThumbnailPresenting, public PersistentOverlayHost<CaptureHistoryItem>
{
    Q_OBJECT

public:
    using ActionProvider = std::function<std::shared_ptr<ThumbnailActions>(const CaptureHistoryItem&)>;

    struct PresentedThumbnail
    {
        ThumbnailWindow* window = nullptr;
        std::optional<QString> historyItemID;
        // Where its buttons and drags find the full image.
        std::shared_ptr<ThumbnailImageSource> source;
        // A button's image is being read.
        bool acting = false;
        // The capture is on its way into the history: its item is not known yet.
        bool awaitingHistoryItem = false;
        // Pin was pressed before the item was known: the pin opens once it is, linked to it.
        std::optional<QImage> pinOnceRecorded;
    };

    // Display changes are heard from `screens`; `platform` marks the windows as floating overlays; `writer`
    // writes the files dragged out. `preferences`, `pins` and `platform` may be null.
    ThumbnailPresenter(AppPreferences* preferences, CaptureHistoryStore& historyStore, PinnedScreenshotPresenter* pins,
                       BackgroundImageWriter writer, const Screens& screens, PlatformBackend* platform,
                       QObject* parent = nullptr);
    ~ThumbnailPresenter() override;

    void show(const QImage& image, const std::optional<CaptureSession>& session, const ImageFormat& dragExportFormat,
              std::shared_ptr<CapturePersistenceTicket> persistence, std::shared_ptr<ThumbnailActions> actions) override;
    void showStoredItem(const CaptureHistoryItem& item, const QImage& image, std::shared_ptr<ThumbnailActions> actions);
    // `actionProvider` must outlive the restore (await it at once).
    QCoro::Task<> restorePersistedOverlays(const ActionProvider& actionProvider);

    // Oldest first; the position is the slot (one higher while the first slot is taken).
    QList<PresentedThumbnail> thumbnails() const;
    // While a recording's thumbnail stands in the first slot of the bottom-right corner, the screenshot thumbnails
    // in that corner start one slot above it instead of under it.
    void setFirstSlotTaken(bool taken);

    // PersistentOverlayHost
    void restackOverlays() override;
    void closeOverlays(const QSet<QString>& removedHistoryItemIDs) override;
    PersistentOverlaySelection<CaptureHistoryItem> persistedOverlaySelection() override;
    QCoro::Task<std::optional<QImage>> loadOverlayImage(CaptureHistoryItem item) override;
    void discardPersistedOverlay(const CaptureHistoryItem& item) override;
    void finishRestoringOverlays(const QSet<QString>& restoredIDs) override;

signals:
    void thumbnailsChanged();

private:
    using Entry = std::shared_ptr<PresentedThumbnail>;

    Entry present(const QImage& image, const std::optional<QString>& historyItemID, const ImageFormat& dragExportFormat,
                  std::shared_ptr<ThumbnailActions> actions);
    using Use = std::function<void(ThumbnailPresenter& self, const Entry& presented, const QImage& image)>;
    static QCoro::Task<> actWithFullImage(QPointer<ThumbnailPresenter> self, std::weak_ptr<PresentedThumbnail> presented,
                                          Use use);
    static QCoro::Task<> bindWhenRecorded(QPointer<ThumbnailPresenter> self, std::weak_ptr<PresentedThumbnail> presented,
                                          std::shared_ptr<CapturePersistenceTicket> persistence);
    void bindHistoryItem(const QString& id, const Entry& presented);
    void dismiss(ThumbnailWindow* window);
    void evictIfNeeded();
    void pruneHistoryAfterDismissal();
    void pin(const Entry& presented, const QImage& image);
    void pinImage(const QImage& image, const std::optional<QString>& historyItemID);
    void dismissIfShown(const Entry& presented);
    int maxCount() const;
    QuickAccessPosition position() const;
    int firstSlot() const;
    ImageFormat storedItemDragFormat() const;

    AppPreferences* m_preferences;
    CaptureHistoryStore& m_historyStore;
    QPointer<PinnedScreenshotPresenter> m_pins;
    const Screens& m_screens;
    PlatformBackend* m_platform;
    BackgroundImageWriter m_writer;
    QList<Entry> m_thumbnailWindows;
    // Dismissed thumbnails whose pin waits for their history item.
    QList<Entry> m_pinsAwaitingHistory;
    bool m_firstSlotTaken = false;
    std::unique_ptr<PersistentOverlayLifecycle<CaptureHistoryItem>> m_overlayLifecycle;
};
