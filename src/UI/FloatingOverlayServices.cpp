/*
 * Builds the history and pin stores, the notices that report on them and the presenters that show
 * their items, then runs them through launch and quit. Restoring loads the stores, reopens the
 * pins, prunes the history and only then reopens the thumbnails.
 */
#include "UI/FloatingOverlayServices.h"

#include "App/AppPreferences.h"
#include "History/CaptureHistoryStore.h"
#include "Capture/Screens.h"
#include "History/PinStore.h"
#include "Utilities/AlertPresenting.h"
#include "UI/HistoryFailureNotice.h"
#include "UI/StorageFolderNotice.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/QuickAccess/SavePanelThumbnailActions.h"
#include "UI/QuickAccess/ThumbnailPresenter.h"

#include <QPointer>

FloatingOverlayServices::FloatingOverlayServices(AppPreferences& preferences, const Screens& screens,
                                                 PlatformBackend& platform,
                                                 AlertPresenting& alerts, WorkerPools& pools, ImageOutput output,
                                                 QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_alerts(alerts)
    , m_screens(screens)
    , m_output(std::move(output))
    , m_history(std::make_unique<CaptureHistoryStore>(CaptureHistoryStore::defaultDirectory(), pools))
    , m_pinStore(std::make_unique<PinStore>(PinStore::defaultDirectory(), pools))
{
    // Made here, not in the initializer list: m_folderNotice is declared before m_pinStore, so the
    // pin store would not exist yet.
    m_historyFailures = std::make_unique<HistoryFailureNotice>(*m_history, alerts);
    m_folderNotice = std::make_unique<StorageFolderNotice>(*m_history, *m_pinStore, alerts);
    m_pins = std::make_unique<PinnedScreenshotPresenter>(*m_pinStore, m_history.get(), alerts, m_output, screens,
                                                         &platform);
    m_thumbnails = std::make_unique<ThumbnailPresenter>(&preferences, *m_history, m_pins.get(), m_output.writer,
                                                        screens, &platform);
}

FloatingOverlayServices::~FloatingOverlayServices()
{
    // Windows first: their callbacks reach the stores.
    m_thumbnails.reset();
    // After the thumbnails, which were given a pointer to this presenter.
    m_pins.reset();
}

void FloatingOverlayServices::loadStores()
{
    const std::vector<Screen> screens = m_screens.all();
    // With no screen the list is empty and front() would be undefined, so an empty rectangle is
    // passed.
    m_pinStore->load(screens.empty() ? QRectF() : screens.front().frame);
    m_history->load();
}

QCoro::Task<> FloatingOverlayServices::restoreAtLaunch(ThumbnailPresenter::ActionProvider actionsFor)
{
    // These services may be destroyed while the coroutine is suspended; the guard is checked
    // before members are touched again.
    QPointer<FloatingOverlayServices> self = this;
    loadStores();
    co_await m_pins->restorePersistedPins();
    if (!self)
        co_return;
    m_history->prune(m_preferences.historyMaxCount(), m_preferences.historyMaxAgeDays());
    if (actionsFor) {
        co_await m_thumbnails->restorePersistedOverlays(actionsFor);
        co_return;
    }
    // The parts the buttons use outlive these services, and with them the thumbnails.
    const auto copyAndSave = std::make_shared<SavePanelThumbnailActions>(m_preferences, m_alerts, m_output);
    // One shared object serves every item, and the provider's copy of the pointer keeps it alive.
    const ThumbnailPresenter::ActionProvider provider = [copyAndSave](const CaptureHistoryItem&) { return copyAndSave; };
    co_await m_thumbnails->restorePersistedOverlays(provider);
}

void FloatingOverlayServices::flushAtQuit()
{
    // The presenter goes first, so the flush follows anything it adds to the store.
    m_pins->storeUnstoredNow();
    m_pinStore->flushNow();
}
