/*
 * Opens a window for each pin and keeps the pin store and the history flags in step with it. A new
 * pin is shown first and written afterwards by the persist() coroutine; stored pins come back
 * through the overlay lifecycle, which has this object as its host, or from the recently closed
 * queue. Each way ends in present(), which wires the window's signals and lists it. Running
 * writes, linked ids and failed writes are tables keyed by pin id, so code that ends a pin has to
 * clear its entries there as well as its window.
 */
#include "UI/Pins/PinnedScreenshotPresenter.h"

#include "Capture/Screens.h"
#include "History/CaptureHistoryStore.h"
#include "History/PinStore.h"
#include "Storage/ExportManager.h"
#include "UI/FloatingOverlayMarker.h"
#include "UI/OverlayScreens.h"
#include "UI/Pins/PinnedScreenshotWindow.h"
#include "UI/QuitInProgress.h"
#include "UI/SavePanelPresenter.h"
#include "UI/WindowPositionSync.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/CancellationError.h"
#include "Utilities/ErrorDescription.h"
#include "Utilities/L10n.h"

#include <QGuiApplication>
#include <QPointer>

#include <cmath>

PinnedScreenshotPresenter::PinnedScreenshotPresenter(PinStore& store, CaptureHistoryStore* historyStore,
                                                     AlertPresenting& alerts, ImageOutput output,
                                                     const Screens& screens, PlatformBackend* platform,
                                                     QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_historyStore(historyStore)
    , m_alerts(alerts)
    , m_output(std::move(output))
    , m_screens(screens)
    , m_platform(platform)
    , m_placement(platform ? WindowPlacement(*platform) : WindowPlacement())
    , m_quit(new QuitInProgress(this))
{
    // The lifecycle is handed this object as its host, so it is made once the other members exist.
    m_overlayLifecycle = std::make_unique<PersistentOverlayLifecycle<StoredPin>>(this, this, historyStore, &screens);
}

PinnedScreenshotPresenter::~PinnedScreenshotPresenter()
{
    // The lifecycle goes first, so that it cannot call on its host while the windows are being
    // torn down. The closed signal is cut before each delete because its handler would change
    // m_windows under this loop and close the pin in the store.
    m_overlayLifecycle.reset();
    for (PinnedScreenshotWindow* window : std::as_const(m_windows)) {
        disconnect(window, &PinnedScreenshotWindow::closed, this, nullptr);
        delete window;
    }
}

PinnedScreenshotWindow* PinnedScreenshotPresenter::window(const QString& id) const
{
    for (PinnedScreenshotWindow* window : m_windows) {
        if (window->pinID() == id)
            return window;
    }
    return nullptr;
}

bool PinnedScreenshotPresenter::historyHasItem(const QString& id) const
{
    return m_historyStore && m_historyStore->item(id).has_value();
}

void PinnedScreenshotPresenter::setHistoryPinned(const QString& id, bool pinned)
{
    if (m_historyStore)
        m_historyStore->setPinned(id, pinned);
}

void PinnedScreenshotPresenter::pin(const QImage& image, const QString& id, bool linkedToHistory)
{
    if (PinnedScreenshotWindow* open = window(id)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    // A write can outlive its window when the pin was closed or unpinned meanwhile. A second write
    // of the same id would replace the first one's token, and the first to end would remove the
    // entry of the other.
    if (m_persistenceTasks.contains(id))
        return;
    m_store.forget(id);
    auto* window = new PinnedScreenshotWindow(m_screens, m_placement, id, image, std::nullopt);
    if (linkedToHistory)
        m_linkedPinIDs.insert(id);
    // The token is entered before persist() starts, because a QCoro task runs at once up to its
    // first real wait and may already remove the entry. present() also has to come first:
    // persist() gives up on a window that is not in m_windows.
    CancellationToken token;
    m_persistenceTasks.insert(id, token);
    present(window);
    persist(QPointer<PinnedScreenshotWindow>(window), id, image, linkedToHistory, token);
    storeUnstoredAgain();
}

void PinnedScreenshotPresenter::storeUnstoredAgain()
{
    // A store that ends at once (a refused folder) leaves the list while this goes through it.
    const QStringList ids = m_unstored.keys();
    for (const QString& id : ids) {
        PinnedScreenshotWindow* open = window(id);
        if (!open || m_persistenceTasks.contains(id))
            continue;
        CancellationToken token;
        m_persistenceTasks.insert(id, token);
        // Only unlinked pins are put into m_unstored, hence the false for linked.
        persist(QPointer<PinnedScreenshotWindow>(open), id, m_unstored.value(id).image, false, token);
    }
}

void PinnedScreenshotPresenter::storeUnstoredNow()
{
    for (auto entry = m_unstored.cbegin(); entry != m_unstored.cend(); ++entry) {
        // A try still under way would name the pin only once its continuation ran, which it no longer does.
        m_store.forget(entry.key());
        // The frame comes from the entry, not from a window, as the windows may be closed by now;
        // the closed handler saved their last position there during the quit.
        m_store.addPinNow(entry.key(), entry->image, entry->frame, entry->screenID);
    }
    m_unstored.clear();
}

QCoro::Task<> PinnedScreenshotPresenter::persist(QPointer<PinnedScreenshotWindow> window, QString id, QImage image,
                                                 bool linked, CancellationToken token)
{
    // The presenter may be destroyed during the wait below. The outcome is therefore only noted in
    // the catch blocks, and no member is touched until this pointer has been checked.
    QPointer<PinnedScreenshotPresenter> self = this;
    if (!window || !m_windows.contains(window.data())) {
        m_persistenceTasks.remove(id);
        co_return;
    }
    // Read before the wait, since the window may be gone after it.
    const QRectF frame = window->frame();
    const quint32 screenID = window->displayID();
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        co_await m_store.addPin(id, image, frame, screenID, token);
    } catch (const CancellationError&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (cancelled) {
        m_store.forget(id);
    } else if (failure) {
        m_store.forget(id);
        // A pin of a history item closes: the history keeps its picture. Any other pin (a capture asked for as a
        // pin) is the picture's only copy: it stays on screen, and is stored again later, until the person
        // closes it. The person is told once.
        const bool told = m_unstored.contains(id);
        if (linked) {
            closeWithoutRecentlyClosed(id);
            m_linkedPinIDs.remove(id);
            setHistoryPinned(id, false);
        } else {
            m_unstored.insert(id, {image, frame, screenID});
        }
        // Both returns below skip the shared end of this method, which would drop the m_unstored
        // entry needed for the next try. The running write is therefore taken off here, or
        // storeUnstoredAgain() would pass over this pin from then on.
        m_persistenceTasks.remove(id);
        if (told)
            co_return;
        QString message;
        // Rethrowing is the way to the error's text; something not derived from std::exception
        // leaves the message empty.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            message = ErrorDescription::of(error);
        } catch (...) {
        }
        m_alerts.showWarning(L10n::tr("Pin failed"), message);
        co_return;
    } else if (token.isCancelled()) {
        // The write finished although it had been cancelled meanwhile. Its record has to go, or
        // the unpinned picture would come back at the next launch.
        m_store.forget(id);
    } else if (window && m_windows.contains(window.data()) && linked && m_linkedPinIDs.contains(id)) {
        // Flagged only while the window is open and still linked: a pin closed during the write
        // has had its flag cleared already, and setting it now would leave the item marked without
        // a pin.
        setHistoryPinned(id, true);
    }
    m_unstored.remove(id);
    m_persistenceTasks.remove(id);
}

void PinnedScreenshotPresenter::present(PinnedScreenshotWindow* window)
{
    connect(window, &PinnedScreenshotWindow::frameChanged, this,
            [this](const QString& id, const QRectF& frame, quint32 displayID) {
                m_store.updatePinFrame(id, frame, displayID);
                // storeUnstoredNow() writes the frame kept in this entry, so it has to follow each
                // move; a retry through persist() asks the window itself.
                if (const auto unstored = m_unstored.find(id); unstored != m_unstored.end()) {
                    unstored->frame = frame;
                    unstored->screenID = displayID;
                }
                storeUnstoredAgain();  // the disk may have room again
            });
    connect(window, &PinnedScreenshotWindow::closed, this,
            [this](PinnedScreenshotWindow* closed, const QString& id, quint32 displayID, const QRectF& frame) {
                m_windows.removeOne(closed);
                // The window is still emitting this signal, so it must not be deleted on the spot.
                closed->deleteLater();
                if (m_quit->underway()) {
                    // The application closes its windows as it quits: the pin stays open for the next launch.
                    if (const auto unstored = m_unstored.find(id); unstored != m_unstored.end()) {
                        unstored->frame = frame;
                        unstored->screenID = displayID;
                    }
                    emit windowsChanged();
                    return;
                }
                m_unstored.remove(id);  // the person let it go
                m_store.closePin(id, frame, displayID);
                // remove() is true only for a linked id, so closing an unlinked pin leaves the
                // history alone.
                if (m_linkedPinIDs.remove(id))
                    setHistoryPinned(id, false);
                emit windowsChanged();
            });
    const QImage image = window->image();
    connect(window, &PinnedScreenshotWindow::copyRequested, this, [image, encoder = m_output.encoder] {
        ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), encoder);
    });
    connect(window, &PinnedScreenshotWindow::saveRequested, this, [this, image] {
        SavePanelPresenter::saveImage(image, ImageFormat::png(), m_output.writer, m_alerts);
    });
    FloatingOverlayMarker::watch(window, m_platform);
    WindowPositionSync::watch(window, m_platform);
    // Listed before it is shown, so that a handler run while the window appears can already find
    // it by its id.
    m_windows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    emit windowsChanged();
}

void PinnedScreenshotPresenter::closeWithoutRecentlyClosed(const QString& id)
{
    PinnedScreenshotWindow* open = window(id);
    if (!open)
        return;
    // Without this, close() would run the closed handler and queue the pin as recently closed. The
    // handler's other work, unlisting, deleting and announcing, is done here instead.
    disconnect(open, &PinnedScreenshotWindow::closed, this, nullptr);
    m_windows.removeOne(open);
    open->close();
    open->deleteLater();
    emit windowsChanged();
}

void PinnedScreenshotPresenter::unpin(const QString& id)
{
    m_unstored.remove(id);
    // Cancelling does not take the entry off; persist() does so when it ends, and until then pin()
    // ignores this id. The forget() below covers a pin already stored, while a write that ends
    // later is forgotten by persist().
    if (m_persistenceTasks.contains(id))
        m_persistenceTasks.value(id).cancel();
    closeWithoutRecentlyClosed(id);
    m_store.forget(id);
    m_linkedPinIDs.remove(id);
    setHistoryPinned(id, false);
}

std::vector<PinPlacement::Screen> PinnedScreenshotPresenter::liveScreens() const
{
    std::vector<PinPlacement::Screen> screens;
    for (const Screen& screen : m_screens.all())
        screens.push_back({screen.displayID, screen.visibleFrame});
    return screens;
}

QRectF PinnedScreenshotPresenter::fallbackFrame() const
{
    const std::optional<Screen> main = m_screens.main();
    return main ? main->visibleFrame : PinPlacement::noScreenFrame;
}

// The finite test is needed beside the size test because NaN compares false with <= 0 and would
// slip through.
QRectF PinnedScreenshotPresenter::placeStored(const StoredPin& stored, const QImage& image) const
{
    // A frame without a usable size (a damaged record) opens at the size a new pin of the image would get.
    if (!(std::isfinite(stored.width) && std::isfinite(stored.height) && std::isfinite(stored.x) && std::isfinite(stored.y))
        || stored.width <= 0 || stored.height <= 0) {
        const QRectF fallback = fallbackFrame();
        const QSizeF size = PinPlacement::initialWindowSize(QSizeF(image.width(), image.height()), fallback.size());
        // Centred on the fallback area: with 1920 by 1080 at the origin and a size of 800 by 600,
        // the window opens at (560, 240).
        return {fallback.center().x() - size.width() / 2, fallback.center().y() - size.height() / 2, size.width(), size.height()};
    }
    return PinPlacement::placeStoredFrame(stored.frame(), stored.screenID, liveScreens(), fallbackFrame());
}

QCoro::Task<> PinnedScreenshotPresenter::restorePersistedPins()
{
    if (!m_overlayLifecycle)
        co_return;
    QPointer<PinnedScreenshotPresenter> self = this;
    const PersistentOverlayLifecycle<StoredPin>::Present present = [self](const StoredPin& stored, const QImage& image) {
        if (!self || self->window(stored.id))
            return;  // a duplicate id in the index: only its first record is shown
        // The link is worked out anew: a pin counts as linked when the history has an item with
        // its id.
        if (self->historyHasItem(stored.id))
            self->m_linkedPinIDs.insert(stored.id);
        self->present(new PinnedScreenshotWindow(self->m_screens, self->m_placement, stored.id, image,
                                                 self->placeStored(stored, image)));
    };
    co_await m_overlayLifecycle->restorePersistedOverlays(present);
}

bool PinnedScreenshotPresenter::hasRecentlyClosedPin() const
{
    return !m_store.index().recentlyClosed.isEmpty();
}

void PinnedScreenshotPresenter::restoreMostRecentlyClosed()
{
    std::optional<std::pair<StoredPin, QImage>> restored = m_store.restoreMostRecentlyClosed();
    if (!restored)
        return;
    const auto& [stored, image] = *restored;
    if (historyHasItem(stored.id)) {
        m_linkedPinIDs.insert(stored.id);
        // Closing the pin cleared this flag, so it is set again at once. Pins restored at launch
        // have theirs settled together in finishRestoringOverlays().
        setHistoryPinned(stored.id, true);
    }
    present(new PinnedScreenshotWindow(m_screens, m_placement, stored.id, image, placeStored(stored, image)));
}

void PinnedScreenshotPresenter::closeOverlays(const QSet<QString>& removedHistoryItemIDs)
{
    for (const QString& id : removedHistoryItemIDs) {
        // A write still under way would otherwise store a pin for an item that no longer exists;
        // once cancelled, persist() forgets whatever it stored.
        if (m_persistenceTasks.contains(id))
            m_persistenceTasks.value(id).cancel();
        if (m_linkedPinIDs.contains(id))
            closeWithoutRecentlyClosed(id);
        m_linkedPinIDs.remove(id);
        m_store.forget(id);
    }
}

void PinnedScreenshotPresenter::restackOverlays()
{
    const std::vector<PinPlacement::Screen> screens = liveScreens();
    const QRectF fallback = fallbackFrame();
    for (PinnedScreenshotWindow* open : std::as_const(m_windows)) {
        const QRectF current = open->frame();
        const QRectF target = PinPlacement::placeStoredFrame(current, open->displayID(), screens, fallback);
        // QRectF compares with a small tolerance, so mere rounding differences move no window.
        if (!(target == current))
            open->setFrame(target);
    }
}

PersistentOverlaySelection<StoredPin> PinnedScreenshotPresenter::persistedOverlaySelection()
{
    return {m_store.index().pins, {}};
}

QCoro::Task<std::optional<QImage>> PinnedScreenshotPresenter::loadOverlayImage(StoredPin stored)
{
    return m_store.loadImageAsync(std::move(stored));
}

void PinnedScreenshotPresenter::discardPersistedOverlay(const StoredPin& stored)
{
    m_store.forget(stored.id);
}

void PinnedScreenshotPresenter::finishRestoringOverlays(const QSet<QString>& restoredIDs)
{
    // Restoring sets no flags pin by pin; the history gets the ids that came back in one call.
    if (m_historyStore)
        m_historyStore->reconcilePinnedIDs(restoredIDs);
}
