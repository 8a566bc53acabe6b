#pragma once

#include "Capture/CaptureSelectionRequest.h"
#include "Capture/FrozenScreens.h"
#include "Capture/Overlay/AreaSelectionOutcome.h"
#include "Capture/Screen.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "UI/Overlay/CaptureSelectionView.h"
#include "Utilities/OneShotResult.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class CaptureSelectionWindow;
class CaptureSelectionWindowPool;
class InputGrab;
class PlatformBackend;

// One showing of the selection overlay: a window on every monitor, the start monitor's first and focused, the
// pointer and keyboard grabbed; the first confirm or cancel on any monitor ends it everywhere and releases the
// grabs where `platform` grabs input. Used once; the windows come from `windows` and go back there at the end (a
// pool of its own when none is given).
class CaptureSelectionPresenter : public QObject
{
    Q_OBJECT

public:
    // `display` paints monitors that the request's backdrop lacks (the live screen cannot show through
    // without a compositor); the outcome does not depend on it.
    CaptureSelectionPresenter(PlatformBackend& platform, CaptureOverlayPresence& presence, CaptureSelectionRequest request,
                              std::optional<FrozenScreens> display,
                              CaptureSelectionView::Options options = {},
                              std::shared_ptr<CaptureSelectionWindowPool> windows = {});
    ~CaptureSelectionPresenter() override;

    // Shows the overlay on `screens` starting on `start` and waits for the user.
    QCoro::Task<std::optional<AreaSelectionOutcome>> present(Screen start, std::vector<Screen> screens);
    // Ends the overlay with `outcome`; later calls are ignored.
    void finish(std::optional<AreaSelectionOutcome> outcome);

    const std::vector<QPointer<CaptureSelectionWindow>>& windows() const { return m_windows; }
    bool holdsInputGrab() const { return m_grab != nullptr; }

signals:
    // Every window has been shown and the grabs taken (tests and benchmarks wait for it).
    void shown();

private:
    void showWindows(const Screen& start, const std::vector<Screen>& screens);
    QCoro::Task<void> grabInput();

    PlatformBackend& m_platform;
    CaptureOverlayPresence& m_presence;
    CaptureSelectionRequest m_request;
    std::optional<FrozenScreens> m_display;
    CaptureSelectionView::Options m_options;
    OneShotResult<std::optional<AreaSelectionOutcome>> m_result;
    std::shared_ptr<CaptureSelectionWindowPool> m_pool;
    std::vector<QPointer<CaptureSelectionWindow>> m_windows;
    std::unique_ptr<InputGrab> m_grab;
    std::unique_ptr<CaptureOverlayPresence::Showing> m_showing;
};
