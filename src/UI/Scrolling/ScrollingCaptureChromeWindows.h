#pragma once

#include "Capture/Scrolling/ScrollingCaptureChrome.h"
#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"
#include "UI/Overlay/CaptureFrameWindow.h"
#include "UI/Scrolling/ScrollingCaptureControlPanel.h"
#include "UI/Scrolling/ScrollingCapturePreviewWindow.h"

#include <QPointer>
#include <QRect>

#include <optional>


// The scrolling capture's chrome as three floating windows: the region's outline, the control panel and the
// live preview, stacked in that order. The region is grabbed from the screen while they are up, so each keeps
// off it: the outline is drawn just outside the region, and the panel and preview go beside it wherever the
// usual places would cover it (ScrollingCaptureOverlayLayout); a preview with no room beside the region is not
// shown. Main thread.
class ScrollingCaptureChromeWindows : public ScrollingCaptureChrome
{
public:
    explicit ScrollingCaptureChromeWindows(ScrollingCaptureConfiguration configuration);
    ~ScrollingCaptureChromeWindows() override;

    void show(const CaptureSelection& selection, bool autoScrollAvailable, const QImage& initialImage,
              Actions actions) override;
    void setHint(const std::optional<QString>& hint) override;
    void setAutoScrollActive(bool active) override;
    void showPreview(const QImage& image) override;
    void close() override;

    CaptureFrameWindow* frameWindow() const { return m_frameWindow; }
    ScrollingCaptureControlPanel* controlPanel() const { return m_controlPanel; }
    ScrollingCapturePreviewWindow* previewWindow() const { return m_previewWindow; }

private:
    std::optional<QRectF> previewFrameFor(QSize imagePixels) const;

    ScrollingCaptureConfiguration m_configuration;
    CaptureSelection m_selection;
    QRectF m_keepClear;
    QPointer<CaptureFrameWindow> m_frameWindow;
    QPointer<ScrollingCaptureControlPanel> m_controlPanel;
    QPointer<ScrollingCapturePreviewWindow> m_previewWindow;
};
