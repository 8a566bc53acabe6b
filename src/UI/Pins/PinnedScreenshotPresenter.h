#pragma once

#include "History/CaptureHistoryPinning.h"
#include "History/PersistentOverlayHost.h"
#include "History/PersistentOverlayLifecycle.h"
#include "History/PinPlacement.h"
#include "History/StoredPin.h"
#include "Storage/ImageOutput.h"
#include "UI/Pins/RecentlyClosedPins.h"
#include "UI/WindowPlacement.h"
#include "Utilities/CancellationToken.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class AlertPresenting;
class CaptureHistoryStore;
class PinStore;
class PinnedScreenshotWindow;
class PlatformBackend;
class QuitInProgress;
class Screens;

// The open pins: shows each in its own window, persists it through the pin store, keeps the history items'
// pinned flags in step with the pins that show them, reopens the stored pins at launch, brings back the most
// recently closed one, closes pins whose history item was deleted and pulls pins back onto a screen when the
// screens change.
//
// Contract:
// - pin(): an id whose window is open is only brought to the front; an id still being persisted is ignored; any
//   older record of the id (a queued one) is forgotten first. A linked pin flags its history item once its image
//   is stored. A failed write shows "Pin failed" and keeps nothing in the store; a linked pin's window closes
//   without queueing and its item is unflagged, while an unlinked pin (the only copy of its picture) stays open
//   and is stored again, without a second word, at the next change of a pin (a move, a new pin) and at quit,
//   until it is stored or the person closes it.
// - The user's Close queues the pin (restorable); unpin() and a history removal close it without queueing. The
//   closes of the application's quit leave the pin open in the store, to be reopened at the next launch.
// - A restored or re-placed pin keeps its store record until the window itself reports a move or its close.
// Main thread only.
class PinnedScreenshotPresenter : public QObject,
                                  public PersistentOverlayHost<StoredPin>,
                                  public RecentlyClosedPins,
                                  public CaptureHistoryPinning
{
    Q_OBJECT

public:
    // `historyStore` may be null (no history); `alerts` shows "Pin failed" and the save errors; display changes are
    // heard from `screens`; `platform` places the windows and marks them as floating overlays, and may be null
    // (then the windows place themselves).
    // `output` copies and saves the pinned images.
    PinnedScreenshotPresenter(PinStore& store, CaptureHistoryStore* historyStore, AlertPresenting& alerts,
                              ImageOutput output, const Screens& screens, PlatformBackend* platform,
                              QObject* parent = nullptr);
    ~PinnedScreenshotPresenter() override;

    void pin(const QImage& image, const QString& id, bool linkedToHistory);
    void unpin(const QString& id);
    void restoreMostRecentlyClosed();
    QCoro::Task<> restorePersistedPins();
    // At quit, once the event loop has ended: the pins that could not be stored yet are stored now, on this thread.
    void storeUnstoredNow();

    const QList<PinnedScreenshotWindow*>& windows() const { return m_windows; }
    PinnedScreenshotWindow* window(const QString& id) const;
    bool isPersisting(const QString& id) const { return m_persistenceTasks.contains(id); }
    const QSet<QString>& linkedPinIDs() const { return m_linkedPinIDs; }

    // CaptureHistoryPinning
    void pinHistoryItem(const QImage& image, const QString& itemID) override { pin(image, itemID, true); }
    void unpinHistoryItem(const QString& itemID) override { unpin(itemID); }

    // RecentlyClosedPins
    bool hasRecentlyClosedPin() const override;
    void restoreRecentlyClosedPin() override { restoreMostRecentlyClosed(); }

    // PersistentOverlayHost
    void restackOverlays() override;
    void closeOverlays(const QSet<QString>& removedHistoryItemIDs) override;
    PersistentOverlaySelection<StoredPin> persistedOverlaySelection() override;
    QCoro::Task<std::optional<QImage>> loadOverlayImage(StoredPin stored) override;
    void discardPersistedOverlay(const StoredPin& stored) override;
    void finishRestoringOverlays(const QSet<QString>& restoredIDs) override;

signals:
    void windowsChanged();

private:
    void present(PinnedScreenshotWindow* window);
    void closeWithoutRecentlyClosed(const QString& id);
    void storeUnstoredAgain();
    QCoro::Task<> persist(QPointer<PinnedScreenshotWindow> window, QString id, QImage image, bool linked,
                          CancellationToken token);
    std::vector<PinPlacement::Screen> liveScreens() const;
    QRectF fallbackFrame() const;
    QRectF placeStored(const StoredPin& stored, const QImage& image) const;
    bool historyHasItem(const QString& id) const;
    void setHistoryPinned(const QString& id, bool pinned);

    PinStore& m_store;
    CaptureHistoryStore* m_historyStore;
    AlertPresenting& m_alerts;
    ImageOutput m_output;
    const Screens& m_screens;
    PlatformBackend* m_platform;
    WindowPlacement m_placement;
    QuitInProgress* m_quit;
    QList<PinnedScreenshotWindow*> m_windows;
    QHash<QString, CancellationToken> m_persistenceTasks;
    QSet<QString> m_linkedPinIDs;
    // Open pins, the only copy of their picture, whose store failed (a full disk): what to store again.
    struct UnstoredPin
    {
        QImage image;
        QRectF frame;
        quint32 screenID = 0;
    };
    QHash<QString, UnstoredPin> m_unstored;
    std::unique_ptr<PersistentOverlayLifecycle<StoredPin>> m_overlayLifecycle;
};
