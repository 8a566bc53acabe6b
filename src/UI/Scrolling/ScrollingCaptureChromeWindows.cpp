#include "UI/Scrolling/ScrollingCaptureChromeWindows.h"

#include "Capture/Screens.h"
#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"
#include "Capture/Scrolling/ScrollingCaptureSession.h"
#include "UI/MonitorAnchorWindow.h"
#include "UI/Overlay/CaptureFrameWindow.h"
#include "UI/Overlay/OverlayToolbarLayout.h"
#include "UI/QuickAccess/ThumbnailWindow.h"
#include "UI/Scrolling/ScrollingCaptureControlPanel.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "UI/Scrolling/ScrollingCapturePreviewWindow.h"
#include "Utilities/RectRules.h"

#include <QApplication>
#include <QRegion>

#include <cmath>
#include <memory>

ScrollingCaptureChromeWindows::ScrollingCaptureChromeWindows(ScrollingCaptureConfiguration configuration,
                                                             WindowPlacement placement)
    : m_configuration(configuration)
    , m_placement(placement)
{
}

ScrollingCaptureChromeWindows::~ScrollingCaptureChromeWindows()
{
    close();
}

void ScrollingCaptureChromeWindows::show(const CaptureSelection& selection, bool autoScrollAvailable,
                                         const QImage& initialImage,
                                         std::weak_ptr<ScrollingCaptureSession> listener)
{
    close();
    m_selection = selection;
    const double stroke = m_configuration.selectionStrokeWidth;
    m_keepClear = outwardIntegral(insetOrNull(selection.frame, -stroke, -stroke));
    const QRectF& visible = selection.screen.visibleFrame;

    // The outline's border lies inside the frame it is given: given the region grown by the stroke, it lies just
    // outside the region. The region itself is cut out of the window's shape in any case.
    auto* frame = new CaptureFrameWindow(selection.screen.frame, m_keepClear, stroke, false);
    const QRect regionInFrame = selection.frame.toAlignedRect().translated(-frame->geometry().topLeft());
    const QRegion frameShape = frame->mask().isEmpty() ? QRegion(frame->rect()) : frame->mask();
    frame->setMask(frameShape.subtracted(QRegion(regionInFrame)));
    m_frameWindow = frame;

    auto* panel = new ScrollingCaptureControlPanel(autoScrollAvailable, [](const QRectF& rect) { return rect.toAlignedRect(); });
    const ScrollingCaptureControlPanelView* view = panel->panelView();
    QObject::connect(view, &ScrollingCaptureControlPanelView::doneRequested, panel, [listener] {
        if (const std::shared_ptr<ScrollingCaptureSession> session = listener.lock())
            session->done();
    });
    QObject::connect(view, &ScrollingCaptureControlPanelView::cancelRequested, panel, [listener] {
        if (const std::shared_ptr<ScrollingCaptureSession> session = listener.lock())
            session->cancel();
    });
    QObject::connect(view, &ScrollingCaptureControlPanelView::autoScrollToggleRequested, panel, [listener] {
        if (const std::shared_ptr<ScrollingCaptureSession> session = listener.lock())
            session->toggleAutoScroll();
    });
    // The toolbar first: the preview, which grows as the capture goes on, keeps off the panel (previewFrameFor).
    // Our thumbnails stand in a bottom corner above other windows: the toolbar keeps off them as off the region.
    const QSize bar = OverlayToolbarLayout::barSize(panel->panelView()->toolbarItems());
    const QRectF barFrame = ScrollingCaptureOverlayLayout::controlBarAvoiding(
        selection.frame, m_keepClear, visible, m_configuration.chromePadding, QSizeF(bar.width(), bar.height()),
        thumbnailFrames());
    panel->place({barFrame, m_keepClear, visible});
    m_controlPanel = panel;

    m_previewWindow = new ScrollingCapturePreviewWindow;

    m_pendingPreview = initialImage;
    const bool anchored = m_placement.compositorPlacesWindows();
    m_anchorReady = !anchored;
    if (anchored) {
        auto* anchor = new MonitorAnchorWindow;
        const QRect monitor = selection.screen.frame.toAlignedRect();
        m_placement.placeFloating(anchor, monitor);
        // A corner of the outline's border, which the outline covers.
        anchor->takeInputOnlyAt(frame->geometry().topLeft() - monitor.topLeft());
        for (QWidget* window : {static_cast<QWidget*>(frame), static_cast<QWidget*>(panel),
                                static_cast<QWidget*>(m_previewWindow)})
            m_placement.attachToAnchor(window, anchor);
        m_anchorWindow = anchor;
        // The rest is shown once the anchor's first frame is on screen.
        anchor->afterFirstFrame([this, alive = std::weak_ptr<char>(m_alive), anchor] {
            // Closed, or closed and shown anew, while the call waited.
            if (alive.expired() || m_anchorWindow != anchor)
                return;
            m_anchorReady = true;
            showAttachedWindows();
        });
        anchor->show();
    } else {
        showAttachedWindows();
    }
}

void ScrollingCaptureChromeWindows::showAttachedWindows()
{
    if (!m_frameWindow || !m_controlPanel)
        return;
    m_frameWindow->show();
    m_frameWindow->raise();
    m_controlPanel->show();
    m_controlPanel->raise();
    showPreview(m_pendingPreview);
}

QRectF ScrollingCaptureChromeWindows::regionLeftClear(const CaptureSelection& selection, bool autoScrollAvailable,
                                                      const ScrollingCaptureConfiguration& configuration)
{
    const QSize bar = ScrollingCaptureControlPanelView::barSizeFor(autoScrollAvailable);
    return ScrollingCaptureOverlayLayout::regionLeftClear(selection.frame, selection.screen.visibleFrame,
                                                          configuration.chromePadding, configuration.selectionStrokeWidth,
                                                          QSizeF(bar.width(), bar.height()));
}

std::vector<QRectF> ScrollingCaptureChromeWindows::thumbnailFrames()
{
    std::vector<QRectF> frames;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ThumbnailWindow*>(window) && window->isVisible())
            frames.push_back(QRectF(window->frameGeometry()));
    }
    return frames;
}

std::optional<QRectF> ScrollingCaptureChromeWindows::previewFrameFor(QSize imagePixels) const
{
    const QSizeF pixels(imagePixels.width(), imagePixels.height());
    const QRectF& visible = m_selection.screen.visibleFrame;
    // The panel's whole window: its toolbar and every place its hint badge may take.
    std::optional<QRectF> panel;
    if (m_controlPanel)
        panel = m_controlPanel->windowFrame();
    const std::optional<QRectF> frame = ScrollingCaptureOverlayLayout::previewFrameAvoiding(
        m_selection.frame, m_keepClear, visible, pixels, m_configuration, panel);
    if (!frame)
        return frame;
    // Our thumbnails would be hidden by the preview too. It keeps to the part of the screen beside their column
    // when there is room there.
    for (const QRectF& thumbnail : thumbnailFrames()) {
        if (!thumbnail.intersects(*frame))
            continue;
        QRectF beside = visible;
        if (thumbnail.center().x() > visible.center().x())
            beside.setWidth(std::max(0.0, thumbnail.left() - visible.left()));
        else
            beside = QRectF(thumbnail.right(), visible.top(), std::max(0.0, visible.right() - thumbnail.right()),
                          visible.height());
        const std::optional<QRectF> moved = ScrollingCaptureOverlayLayout::previewFrameAvoiding(
            m_selection.frame, m_keepClear, beside, pixels, m_configuration, panel);
        if (moved && beside.contains(*moved))
            return moved;
    }
    return frame;
}

void ScrollingCaptureChromeWindows::showPreview(const QImage& image)
{
    if (!m_previewWindow)
        return;
    if (!m_anchorReady) {
        m_pendingPreview = image;
        return;
    }
    const std::optional<QRectF> frame = previewFrameFor(image.size());
    if (!frame || image.isNull()) {
        m_previewWindow->hide();
        return;
    }
    const QRect geometry = frame->toAlignedRect();
    // A shown popup keeps the place it was shown at: it moves by being shown anew.
    if (m_placement.compositorPlacesWindows() && m_previewWindow->isVisible()
        && m_previewWindow->geometry().topLeft() != geometry.topLeft())
        m_previewWindow->hide();
    m_previewWindow->setGeometry(geometry);
    m_previewWindow->setImage(image);
    if (!m_previewWindow->isVisible()) {
        m_previewWindow->show();
        m_previewWindow->raise();
    }
}

void ScrollingCaptureChromeWindows::setHint(const std::optional<QString>& hint)
{
    if (m_controlPanel)
        m_controlPanel->setAutoScrollHint(hint);
}

void ScrollingCaptureChromeWindows::setAutoScrollActive(bool active)
{
    if (m_controlPanel)
        m_controlPanel->panelView()->setAutoScrollActive(active);
}

bool ScrollingCaptureChromeWindows::holdsPointer() const
{
    return m_controlPanel && m_controlPanel->isVisible() && m_controlPanel->holdsPointer();
}

void ScrollingCaptureChromeWindows::forgetPointer()
{
    if (m_controlPanel)
        m_controlPanel->forgetPointer();
}

void ScrollingCaptureChromeWindows::close()
{
    // Released later: close() may run inside a click on one of the panel's own buttons.
    for (QWidget* window : {static_cast<QWidget*>(m_frameWindow), static_cast<QWidget*>(m_previewWindow),
                            static_cast<QWidget*>(m_controlPanel), static_cast<QWidget*>(m_anchorWindow)}) {
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    m_frameWindow.clear();
    m_previewWindow.clear();
    m_controlPanel.clear();
    m_anchorWindow.clear();
    m_anchorReady = false;
}
