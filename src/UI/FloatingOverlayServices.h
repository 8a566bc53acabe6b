#pragma once

#include "Storage/ImageOutput.h"
#include "UI/QuickAccess/ThumbnailPresenter.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

class AlertPresenting;
class AppPreferences;
class CaptureHistoryStore;
class HistoryFailureNotice;
class StorageFolderNotice;
class PinStore;
class PinnedScreenshotPresenter;
class PlatformBackend;
class Screens;
class ThumbnailPresenter;

// The floating overlays of application mode and the stores they stand on: the capture history (and the warning
// for captures it could not keep), the pin store, the pin presenter and the Quick Access thumbnails. The stores
// read their folders only when loadStores() is called, once this instance alone owns them; it then restores the
// persisted overlays (pins first, then history retention, then the thumbnails) and writes the pin index at quit.
// The parts given must outlive it.
class FloatingOverlayServices : public QObject
{
    Q_OBJECT

public:
    // The stores read and write on `pools`; the windows copy and save through `output`.
    FloatingOverlayServices(AppPreferences& preferences, const Screens& screens,
                            PlatformBackend& platform, AlertPresenting& alerts, WorkerPools& pools,
                            ImageOutput output, QObject* parent = nullptr);
    ~FloatingOverlayServices() override;

    CaptureHistoryStore& history() const { return *m_history; }
    PinStore& pinStore() const { return *m_pinStore; }
    PinnedScreenshotPresenter& pins() const { return *m_pins; }
    ThumbnailPresenter& thumbnails() const { return *m_thumbnails; }

    // Reads the stored pins and history (and deletes the files neither names); later calls do nothing.
    void loadStores();
    // Thumbnails reopened for stored items get their buttons from `actionsFor` (by default copy and the save
    // panel only).
    QCoro::Task<> restoreAtLaunch(ThumbnailPresenter::ActionProvider actionsFor = {});
    // Writes a pin move still waiting for its delayed write, and the pins not stored yet (a full disk).
    void flushAtQuit();

private:
    AppPreferences& m_preferences;
    AlertPresenting& m_alerts;
    const Screens& m_screens;
    ImageOutput m_output;
    std::unique_ptr<CaptureHistoryStore> m_history;
    std::unique_ptr<HistoryFailureNotice> m_historyFailures;
    std::unique_ptr<StorageFolderNotice> m_folderNotice;
    std::unique_ptr<PinStore> m_pinStore;
    std::unique_ptr<PinnedScreenshotPresenter> m_pins;
    std::unique_ptr<ThumbnailPresenter> m_thumbnails;
};
