/*
 * Keeps an ordered list of shared entries, one per thumbnail window, and ties each to a history
 * item. Both show() and showStoredItem() go through present(), which makes room, builds the window
 * and its view, and appends the entry; a new capture then waits in bindWhenRecorded() for its
 * item. Button presses that need pixels pass through actWithFullImage(), which reads the image
 * before acting. Coroutines and button handlers hold weak references and check them again when
 * they run, because an entry or the presenter may go in between. Changes to the list are followed
 * by a restack and thumbnailsChanged.
 */
#include "UI/QuickAccess/ThumbnailPresenter.h"

#include "App/AppPreferences.h"
#include "History/CaptureHistoryStore.h"
#include "Platform/LogCategories.h"
#include "UI/FloatingOverlayMarker.h"
#include "UI/OverlayScreens.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/QuickAccess/ThumbnailDragFileProvider.h"
#include "UI/QuickAccess/ThumbnailImageSource.h"
#include "UI/QuickAccess/ThumbnailView.h"
#include "UI/QuickAccess/ThumbnailWindow.h"
#include "UI/QuickAccess/ThumbnailWindowChrome.h"
#include "UI/WindowPositionSync.h"

#include <QUuid>

#include <algorithm>
#include <utility>

ThumbnailPresenter::ThumbnailPresenter(AppPreferences* preferences, CaptureHistoryStore& historyStore,
                                       PinnedScreenshotPresenter* pins, BackgroundImageWriter writer,
                                       const Screens& screens, PlatformBackend* platform, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_historyStore(historyStore)
    , m_pins(pins)
    , m_screens(screens)
    , m_platform(platform)
    , m_writer(std::move(writer))
{
    // The lifecycle object is handed this presenter, whose PersistentOverlayHost methods below
    // supply the selection, the image loading and the closing of thumbnails.
    m_overlayLifecycle =
        std::make_unique<PersistentOverlayLifecycle<CaptureHistoryItem>>(this, this, &historyStore, &screens);
}

ThumbnailPresenter::~ThumbnailPresenter()
{
    // The lifecycle goes first, while the list and its windows still exist. The windows are then
    // deleted directly rather than dismissed: dismiss() would clear the Quick Access flags, and
    // the items would not come back at the next start.
    m_overlayLifecycle.reset();
    for (const Entry& entry : std::as_const(m_thumbnailWindows))
        delete entry->window;
}

QList<ThumbnailPresenter::PresentedThumbnail> ThumbnailPresenter::thumbnails() const
{
    // Each element is a copy of the entry as it stands now: later changes to its flags or item do
    // not show in it, and its window pointer owns nothing.
    QList<PresentedThumbnail> list;
    for (const Entry& entry : m_thumbnailWindows)
        list.append(*entry);
    return list;
}

int ThumbnailPresenter::maxCount() const
{
    // Read afresh at each use, but only present() evicts: after the limit is lowered, surplus
    // thumbnails stay until the next one is shown.
    return m_preferences ? m_preferences->quickAccessMaxCount() : 5;
}

QuickAccessPosition ThumbnailPresenter::position() const
{
    return m_preferences ? m_preferences->quickAccessPosition() : QuickAccessPosition(QuickAccessPosition::bottomRight);
}

int ThumbnailPresenter::firstSlot() const
{
    // With the slot taken and the corner at the bottom right, three thumbnails get slots 1, 2 and
    // 3; in another corner they get 0, 1 and 2. The position is asked for each time, so a moved
    // corner needs no change to m_firstSlotTaken.
    return m_firstSlotTaken && position() == QuickAccessPosition::bottomRight ? 1 : 0;
}

void ThumbnailPresenter::setFirstSlotTaken(bool taken)
{
    if (taken == m_firstSlotTaken)
        return;
    m_firstSlotTaken = taken;
    restackOverlays();
}

// Used for thumbnails made from stored items; a new capture brings its own format to show().
ImageFormat ThumbnailPresenter::storedItemDragFormat() const
{
    if (m_preferences && m_preferences->defaultImageFormat() == ImageFormatPreference::jpeg)
        return ImageFormat::jpeg(0.9);
    return ImageFormat::png();
}

void ThumbnailPresenter::show(const QImage& image, const std::optional<CaptureSession>&, const ImageFormat& dragExportFormat,
                              std::shared_ptr<CapturePersistenceTicket> persistence, std::shared_ptr<ThumbnailActions> actions)
{
    // Without a ticket no item will ever be bound, and the source made in present() goes on
    // holding the image.
    const Entry presented = present(image, std::nullopt, dragExportFormat, std::move(actions));
    if (persistence) {
        // Set before the coroutine starts, because a QCoro task runs at once up to its first real
        // suspension. If the ticket is already settled, bindWhenRecorded() clears the flag within
        // this call; setting it afterwards would leave it on, and a later Pin would wait for good.
        presented->awaitingHistoryItem = true;
        bindWhenRecorded(this, presented, std::move(persistence));
    }
}

// The parameters are taken by value because the coroutine outlives the call in show(). The weak
// entry lets a dismissed thumbnail free its image instead of keeping it until the ticket settles.
QCoro::Task<> ThumbnailPresenter::bindWhenRecorded(QPointer<ThumbnailPresenter> self, std::weak_ptr<PresentedThumbnail> presented,
                                                   std::shared_ptr<CapturePersistenceTicket> persistence)
{
    const std::optional<CaptureHistoryItem> item = co_await persistence->item();
    const Entry entry = presented.lock();
    if (!self || !entry)
        co_return;
    entry->awaitingHistoryItem = false;
    // Pin was pressed while the item was unknown, and m_pinsAwaitingHistory has kept the entry
    // alive since. The pin opens even when there is no item, then under a fresh id. It is made
    // before bindHistoryItem(), which for a dismissed thumbnail may clear the Quick Access flag
    // and prune the history.
    if (entry->pinOnceRecorded) {
        self->m_pinsAwaitingHistory.removeOne(entry);
        const QImage image = *std::exchange(entry->pinOnceRecorded, std::nullopt);
        self->pinImage(image, item ? std::optional<QString>(item->id) : std::nullopt);
    }
    if (item)
        self->bindHistoryItem(item->id, entry);
}

ThumbnailPresenter::Entry ThumbnailPresenter::present(const QImage& image, const std::optional<QString>& historyItemID,
                                                      const ImageFormat& dragExportFormat, std::shared_ptr<ThumbnailActions> actions)
{
    // Evicting comes before the slot is computed, since it shortens the list. With a limit of 5
    // and five thumbnails shown, the oldest goes, four remain and the new one gets slot 4, or 5
    // while the first slot is taken.
    evictIfNeeded();
    const int slot = firstSlot() + int(m_thumbnailWindows.size());
    const QuickAccessPosition position = this->position();
    auto* window = new ThumbnailWindow(m_screens, slot, position, false);
    FloatingOverlayMarker::watch(window, m_platform);
    // Each capture that leaves the thumbnail out shows it again, and Qt may then lose track of where it stands.
    WindowPositionSync::watch(window, m_platform);
    // The buttons and the drag provider share this one source, so binding it to the history later
    // switches both to the stored file.
    auto source = std::make_shared<ThumbnailImageSource>(image);
    if (historyItemID)
        source->bindToHistoryItem(m_historyStore, *historyItemID);
    auto provider = std::make_shared<ThumbnailDragFileProvider>(source, dragExportFormat, m_writer);
    auto entry = std::make_shared<PresentedThumbnail>(PresentedThumbnail {window, historyItemID, source, false, false, std::nullopt});

    QPointer<ThumbnailPresenter> self = this;
    // The view's handlers hold the entry weakly. A strong reference would keep the entry, and with
    // it the source and possibly the full image, for as long as the view lives.
    const std::weak_ptr<PresentedThumbnail> presented = entry;
    // Copy and Save act and then dismiss; Annotate and OCR dismiss first, as their own windows take over.
    using Action = void (ThumbnailActions::*)(const QImage&);
    // Builds a handler for one ThumbnailActions method. The inner lambda holds the actions by
    // shared pointer, so they survive a dismissal that happens before they are called. With null
    // actions the press still dismisses the thumbnail.
    const auto button = [self, presented, actions](Action action, bool dismissFirst) {
        return [self, presented, actions, action, dismissFirst] {
            actWithFullImage(self, presented,
                             [actions, action, dismissFirst](ThumbnailPresenter& presenter, const Entry& shown,
                                                             const QImage& full) {
                                 if (dismissFirst)
                                     presenter.dismissIfShown(shown);
                                 if (actions)
                                     ((*actions).*action)(full);
                                 if (!dismissFirst)
                                     presenter.dismissIfShown(shown);
                             });
        };
    };
    // The view keeps the display image made from `image`; nothing of this thumbnail keeps `image` itself once the
    // source is bound to the history.
    auto* view = new ThumbnailView(image, std::move(provider));
    connect(view, &ThumbnailView::copyRequested, this, button(&ThumbnailActions::copy, false));
    connect(view, &ThumbnailView::saveRequested, this, button(&ThumbnailActions::save, false));
    connect(view, &ThumbnailView::annotateRequested, this, button(&ThumbnailActions::annotate, true));
    connect(view, &ThumbnailView::ocrRequested, this, button(&ThumbnailActions::recognizeText, true));
    connect(view, &ThumbnailView::pinRequested, this, [self, presented] {
        actWithFullImage(self, presented, [](ThumbnailPresenter& presenter, const Entry& shown, const QImage& full) {
            presenter.pin(shown, full);
        });
    });
    // Close needs no pixels, so it skips actWithFullImage() and works even while another button's
    // image is being read.
    connect(view, &ThumbnailView::dismissRequested, this, [self, presented] {
        if (const Entry shown = presented.lock(); self && shown)
            self->dismissIfShown(shown);
    });
    window->setContentView(view);
    window->setWindowOpacity(1.0);
    window->orderFront();

    m_thumbnailWindows.append(entry);
    restackOverlays();  // a stack too tall for the screen closes up
    // The first callback tells whether the window still has an entry here, the second brings it to
    // the front. Both check `self` first, as they may be called after the presenter has gone.
    ThumbnailWindowChrome::restabilize(
        window,
        [self](ThumbnailWindow* candidate) {
            return self && std::any_of(self->m_thumbnailWindows.begin(), self->m_thumbnailWindows.end(),
                                       [candidate](const Entry& e) { return e->window == candidate; });
        },
        [self](ThumbnailWindow* front) {
            if (self)
                front->orderFront();
        });
    emit thumbnailsChanged();
    return entry;
}

QCoro::Task<> ThumbnailPresenter::actWithFullImage(QPointer<ThumbnailPresenter> self,
                                                   std::weak_ptr<PresentedThumbnail> presented, Use use)
{
    // The strong reference is held across the await, so the entry outlives an eviction in the
    // meantime and the requested action still runs on the image.
    const Entry entry = presented.lock();
    if (!entry || entry->acting)
        co_return;
    entry->acting = true;
    const std::shared_ptr<ThumbnailImageSource> source = entry->source;
    const std::optional<QImage> image = co_await source->image();
    // Cleared before the checks below, so that a failed read does not leave the buttons of a
    // thumbnail still on screen ignored.
    entry->acting = false;
    if (!self)
        co_return;
    if (!image) {
        // Its history item went meanwhile (which closes the thumbnail too) or its file cannot be read.
        qCWarning(lcStorage) << "A thumbnail's screenshot could not be read" << entry->historyItemID.value_or(QString());
        co_return;
    }
    use(*self, entry, *image);
}

void ThumbnailPresenter::dismissIfShown(const Entry& presented)
{
    // An entry can outlast its place in the list, for instance while its image is being read. The
    // shared pointers are compared by identity, so an entry already dismissed is left alone and
    // nothing is cleared, pruned or signalled a second time.
    if (m_thumbnailWindows.contains(presented))
        dismiss(presented->window);
}

void ThumbnailPresenter::pin(const Entry& presented, const QImage& image)
{
    if (presented->awaitingHistoryItem) {
        // A pin made now would not be linked to the history item, which would then not be kept as pinned: the
        // pin opens as soon as the history has the capture (normally a moment).
        presented->pinOnceRecorded = image;
        // The list takes over the entry before the dismissal removes it from the stack; otherwise
        // bindWhenRecorded() would find its weak pointer expired and the pin would never open.
        m_pinsAwaitingHistory.append(presented);
        dismissIfShown(presented);
        return;
    }
    // Read before dismissing: the entry's id is the thumbnail's item even when it was evicted meanwhile.
    pinImage(image, presented->historyItemID);
    // Dismissing comes last because it clears the Quick Access flag and prunes the history; by
    // then the pin has been requested with the item's id.
    dismissIfShown(presented);
}

void ThumbnailPresenter::pinImage(const QImage& image, const std::optional<QString>& historyItemID)
{
    if (!m_pins)
        return;
    // The last argument tells whether the id belongs to a history item. A capture without one gets
    // a random id of its own.
    if (historyItemID)
        m_pins->pin(image, *historyItemID, true);
    else
        m_pins->pin(image, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), false);
}

void ThumbnailPresenter::evictIfNeeded()
{
    const int limit = maxCount();
    // The check for an empty list ends the loop when the limit is zero or less; the new thumbnail
    // is then still shown, alone.
    while (!m_thumbnailWindows.isEmpty() && m_thumbnailWindows.size() >= limit)
        dismiss(m_thumbnailWindows.first()->window);
}

void ThumbnailPresenter::dismiss(ThumbnailWindow* window)
{
    const auto found = std::find_if(m_thumbnailWindows.begin(), m_thumbnailWindows.end(),
                                    [window](const Entry& entry) { return entry->window == window; });
    if (found == m_thumbnailWindows.end())
        return;
    // A copy of the shared pointer is needed because erasing invalidates `found`. The entry leaves
    // the list before the store is touched, so anything that reacts to the flag or the pruning no
    // longer finds it.
    const Entry entry = *found;
    m_thumbnailWindows.erase(found);
    if (entry->historyItemID) {
        m_historyStore.setQuickAccess(*entry->historyItemID, false);
        pruneHistoryAfterDismissal();
    }
    // The window is out of the list by now, so the destructor will not delete it; fading it out is
    // the last thing done with it here.
    ThumbnailWindowChrome::fadeOut(window);
    restackOverlays();
    emit thumbnailsChanged();
}

void ThumbnailPresenter::pruneHistoryAfterDismissal()
{
    if (m_preferences)
        m_historyStore.prune(m_preferences->historyMaxCount(), m_preferences->historyMaxAgeDays());
}

void ThumbnailPresenter::bindHistoryItem(const QString& id, const Entry& presented)
{
    // The list is searched for this entry and for another one with the same id, and the outcome
    // depends on both: a dismissed entry at most clears the flag, a duplicate gives way to the one
    // already there, and otherwise the entry is bound.
    const bool stillPresented = m_thumbnailWindows.contains(presented);
    const auto otherOwner = std::find_if(m_thumbnailWindows.begin(), m_thumbnailWindows.end(),
                                         [&](const Entry& entry) { return entry != presented && entry->historyItemID == id; });
    if (!stillPresented) {
        // Another thumbnail may stand for the same item (an annotated re-record of its capture): its flag stays.
        if (otherOwner == m_thumbnailWindows.end()) {
            m_historyStore.setQuickAccess(id, false);
            pruneHistoryAfterDismissal();
        }
        return;
    }
    if (otherOwner != m_thumbnailWindows.end()) {
        (*otherOwner)->window->orderFront();
        // This entry has no item id yet, so dismiss() neither clears the flag that the other
        // thumbnail relies on nor prunes.
        dismiss(presented->window);
        return;
    }
    if (!m_historyStore.item(id)) {
        dismiss(presented->window);
        return;
    }
    // With the id set, dismiss() clears this item's flag and closeOverlays() can match the
    // thumbnail when the item is removed.
    presented->historyItemID = id;
    presented->source->bindToHistoryItem(m_historyStore, id);
    m_historyStore.setQuickAccess(id, true);
    emit thumbnailsChanged();
}

void ThumbnailPresenter::showStoredItem(const CaptureHistoryItem& item, const QImage& image,
                                        std::shared_ptr<ThumbnailActions> actions)
{
    for (const Entry& entry : std::as_const(m_thumbnailWindows)) {
        // One thumbnail per item: the one already shown comes forward and keeps its own actions,
        // and the new image and actions are dropped.
        if (entry->historyItemID == item.id) {
            entry->window->orderFront();
            return;
        }
    }
    // Flagged before present(), which may evict a thumbnail and so prune the history.
    m_historyStore.setQuickAccess(item.id, true);
    present(image, item.id, storedItemDragFormat(), std::move(actions));
}

QCoro::Task<> ThumbnailPresenter::restorePersistedOverlays(const ActionProvider& actionProvider)
{
    if (!m_overlayLifecycle)
        co_return;
    QPointer<ThumbnailPresenter> self = this;
    // Kept in a local of the coroutine, so it lives until the await below has finished. It holds
    // its own copy of the action provider.
    const PersistentOverlayLifecycle<CaptureHistoryItem>::Present present =
        [self, actionProvider](const CaptureHistoryItem& item, const QImage& image) {
            if (self)
                self->showStoredItem(item, image, actionProvider ? actionProvider(item) : nullptr);
        };
    co_await m_overlayLifecycle->restorePersistedOverlays(present);
}

void ThumbnailPresenter::restackOverlays()
{
    const QuickAccessPosition position = this->position();
    // Slots are reassigned from the list order. When the oldest of three goes, the other two move
    // from slots 1 and 2 to 0 and 1, with a total of 2; while the first slot is taken, they get 1
    // and 2 with a total of 3.
    for (qsizetype i = 0; i < m_thumbnailWindows.size(); ++i) {
        ThumbnailWindow* window = m_thumbnailWindows[i]->window;
        std::optional<Screen> screen = OverlayScreens::of(m_screens, window);
        // Each window stays on its own screen where that can be found, else it goes to the one
        // under the pointer; with neither, it is not moved.
        if (!screen)
            screen = OverlayScreens::underPointer(m_screens);
        if (screen)
            window->placeInSlot(firstSlot() + int(i), firstSlot() + int(m_thumbnailWindows.size()), position, screen);
    }
}

void ThumbnailPresenter::closeOverlays(const QSet<QString>& removedHistoryItemIDs)
{
    // Matches are collected first, since removing them would disturb the loop over the list. All
    // leave before any fades, so one restack and one signal cover the whole removal. Thumbnails
    // not yet bound to an item never match.
    QList<Entry> closing;
    for (const Entry& entry : std::as_const(m_thumbnailWindows)) {
        if (entry->historyItemID && removedHistoryItemIDs.contains(*entry->historyItemID))
            closing.append(entry);
    }
    if (closing.isEmpty())
        return;
    for (const Entry& entry : closing)
        m_thumbnailWindows.removeOne(entry);
    for (const Entry& entry : closing)
        ThumbnailWindowChrome::fadeOut(entry->window);
    restackOverlays();
    emit thumbnailsChanged();
}

PersistentOverlaySelection<CaptureHistoryItem> ThumbnailPresenter::persistedOverlaySelection()
{
    const int limit = maxCount();
    const QList<CaptureHistoryItem> items = m_historyStore.quickAccessItems();
    PersistentOverlaySelection<CaptureHistoryItem> selection;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The first `limit` items are kept in reverse and the rest are surplus: with a limit of 2,
        // items 1, 2, 3 give 2, 1 to restore and 3 as surplus.
        if (i < limit)
            selection.itemsToRestore.prepend(items[i]);
        else
            selection.surplusItems.append(items[i]);
    }
    return selection;
}

QCoro::Task<std::optional<QImage>> ThumbnailPresenter::loadOverlayImage(CaptureHistoryItem item)
{
    return m_historyStore.loadImageAsync(std::move(item));
}

void ThumbnailPresenter::discardPersistedOverlay(const CaptureHistoryItem& item)
{
    // Only the flag is cleared; pruning is left to finishRestoringOverlays(), so that it runs once
    // and not per item.
    m_historyStore.setQuickAccess(item.id, false);
}

void ThumbnailPresenter::finishRestoringOverlays(const QSet<QString>&)
{
    pruneHistoryAfterDismissal();
}
