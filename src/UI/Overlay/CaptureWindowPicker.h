#pragma once

#include "Capture/FrozenScreens.h"
#include "Capture/Screen.h"
#include "Capture/ShareableContent.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "Utilities/OneShotResult.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class WindowPickerWindow;
class InputGrab;
class PlatformBackend;

// Lets the user pick a window: every monitor shows its frozen image, the window under the pointer (front-most
// first, from the capture core's window list) is highlighted, a click picks it and Escape or a right click
// cancels. The pointer and keyboard are grabbed while it is up, where `platform` grabs input. Used once. Main
// thread.
class CaptureWindowPicker : public QObject
{
    Q_OBJECT

public:
    // `windows` front to back with frames in top-left global points; `primaryRootFrame` anchors that space.
    CaptureWindowPicker(PlatformBackend& platform, CaptureOverlayPresence& presence, std::vector<Screen> screens,
                        FrozenScreens frozen,
                        std::vector<ContentWindow> windows, qint64 ownProcessID);
    ~CaptureWindowPicker() override;

    QCoro::Task<std::optional<ContentWindow>> pick();
    void finish(std::optional<ContentWindow> window);

    // The window highlighted for a root-coordinate position (what a click there would pick).
    std::optional<ContentWindow> windowAtRoot(const QPointF& rootPosition) const;
    const std::vector<std::unique_ptr<WindowPickerWindow>>& windows() const { return m_windows; }
    bool holdsInputGrab() const { return m_grab != nullptr; }

signals:
    void shown();

private:
    PlatformBackend& m_platform;
    CaptureOverlayPresence& m_presence;
    std::vector<Screen> m_screens;
    std::vector<ContentWindow> m_contentWindows;
    qint64 m_ownProcessID;
    std::vector<std::unique_ptr<WindowPickerWindow>> m_windows;
    std::unique_ptr<InputGrab> m_grab;
    std::unique_ptr<CaptureOverlayPresence::Showing> m_showing;
    OneShotResult<std::optional<ContentWindow>> m_result;
};
