#pragma once

#include "Capture/Scrolling/ScrollingCaptureChrome.h"
#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"
#include "UI/Overlay/CaptureFrameWindow.h"
#include "UI/Scrolling/ScrollingCaptureControlPanel.h"
#include "UI/Scrolling/ScrollingCapturePreviewWindow.h"
#include "UI/WindowPlacement.h"

#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>


// The scrolling capture's chrome as three floating windows: the region's outline, the control panel and the
// live preview, stacked in that order. The region is grabbed from the screen while they are up, so each keeps
// off it: the outline is drawn just outside the region, and the panel and preview go beside it wherever the
// usual places would cover it (ScrollingCaptureOverlayLayout); the preview, which grows, also keeps off the panel's
// toolbar and hint, and is not shown when there is no room for it beside the region. Where the compositor places every window (Wayland), all three are popups of an empty window the size of
// the region's monitor, shown once it is on screen: the compositor puts a popup where asked, where it would put a
// window of its own wherever its rules say, over the region too (mutter: the first free place from the top-left
// corner). Main thread.
class ScrollingCaptureChromeWindows : public ScrollingCaptureChrome
{
public:
    explicit ScrollingCaptureChromeWindows(ScrollingCaptureConfiguration configuration,
                                           WindowPlacement placement = {});
    ~ScrollingCaptureChromeWindows() override;

    void show(const CaptureSelection& selection, bool autoScrollAvailable, const QImage& initialImage,
              std::weak_ptr<ScrollingCaptureSession> listener) override;
    void setHint(const std::optional<QString>& hint) override;
    void setAutoScrollActive(bool active) override;
    void showPreview(const QImage& image) override;
    bool holdsPointer() const override;
    void forgetPointer() override;
    void close() override;

    // The part of `selection` the capture takes, so that the panel never lies over it: all of it unless the panel
    // has no place beside it (ScrollingCaptureOverlayLayout::regionLeftClear).
    static QRectF regionLeftClear(const CaptureSelection& selection, bool autoScrollAvailable,
                                  const ScrollingCaptureConfiguration& configuration);

    CaptureFrameWindow* frameWindow() const { return m_frameWindow; }
    ScrollingCaptureControlPanel* controlPanel() const { return m_controlPanel; }
    ScrollingCapturePreviewWindow* previewWindow() const { return m_previewWindow; }

private:
    std::optional<QRectF> previewFrameFor(QSize imagePixels) const;
    // Where our thumbnails stand on the screen: our chrome keeps off them.
    static std::vector<QRectF> thumbnailFrames();
    // Shows the outline, then the panel and the preview above it.
    void showAttachedWindows();

    ScrollingCaptureConfiguration m_configuration;
    WindowPlacement m_placement;
    // Whether the outline, the panel and the preview may be shown: at once where we place our windows, once the
    // anchor is on screen where they are its popups.
    bool m_anchorReady = false;
    QImage m_pendingPreview;
    // Gone with the chrome: what a queued call checks before it touches the chrome.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
    CaptureSelection m_selection;
    QRectF m_keepClear;
    QPointer<CaptureFrameWindow> m_frameWindow;
    QPointer<ScrollingCaptureControlPanel> m_controlPanel;
    QPointer<ScrollingCapturePreviewWindow> m_previewWindow;
    QPointer<QWidget> m_anchorWindow;
};
