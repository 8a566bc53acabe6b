#include "UI/Scrolling/ScrollingCaptureChromeWindows.h"

#include "Capture/Screens.h"
#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"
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

ScrollingCaptureChromeWindows::ScrollingCaptureChromeWindows(ScrollingCaptureConfiguration configuration)
    : m_configuration(configuration)
{
}

ScrollingCaptureChromeWindows::~ScrollingCaptureChromeWindows()
{
    close();
}

void ScrollingCaptureChromeWindows::show(const CaptureSelection& selection, bool autoScrollAvailable,
                                         const QImage& initialImage, Actions actions)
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
    QObject::connect(view, &ScrollingCaptureControlPanelView::doneRequested, panel, std::move(actions.done));
    QObject::connect(view, &ScrollingCaptureControlPanelView::cancelRequested, panel, std::move(actions.cancel));
    QObject::connect(view, &ScrollingCaptureControlPanelView::autoScrollToggleRequested, panel,
                     std::move(actions.toggleAutoScroll));
    const QSize bar = OverlayToolbarLayout::barSize(panel->panelView()->toolbarItems());
    const std::optional<QRectF> preview = previewFrameFor(initialImage.size());
    const QRectF barFrame = ScrollingCaptureOverlayLayout::controlBarAvoiding(
        selection.frame, m_keepClear, visible, m_configuration.chromePadding, QSizeF(bar.width(), bar.height()), preview);
    panel->place({barFrame, m_keepClear, visible});
    m_controlPanel = panel;

    m_previewWindow = new ScrollingCapturePreviewWindow;

    frame->show();
    frame->raise();
    panel->show();
    panel->raise();
    showPreview(initialImage);
}

std::optional<QRectF> ScrollingCaptureChromeWindows::previewFrameFor(QSize imagePixels) const
{
    const QSizeF pixels(imagePixels.width(), imagePixels.height());
    const QRectF& visible = m_selection.screen.visibleFrame;
    const std::optional<QRectF> frame = ScrollingCaptureOverlayLayout::previewFrameAvoiding(
        m_selection.frame, m_keepClear, visible, pixels, m_configuration);
    if (!frame)
        return frame;
    // Our thumbnails stand in a bottom corner above other windows: the preview would hide them. It keeps to the
    // part of the screen beside their column when there is room there.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<ThumbnailWindow*>(window) || !window->isVisible())
            continue;
        const QRectF thumbnail = QRectF(QRectF(window->frameGeometry()));
        if (!thumbnail.intersects(*frame))
            continue;
        QRectF beside = visible;
        if (thumbnail.center().x() > visible.center().x())
            beside.setWidth(std::max(0.0, thumbnail.left() - visible.left()));
        else
            beside = QRectF(thumbnail.right(), visible.top(), std::max(0.0, visible.right() - thumbnail.right()),
                          visible.height());
        const std::optional<QRectF> moved = ScrollingCaptureOverlayLayout::previewFrameAvoiding(
            m_selection.frame, m_keepClear, beside, pixels, m_configuration);
        if (moved && beside.contains(*moved))
            return moved;
    }
    return frame;
}

void ScrollingCaptureChromeWindows::showPreview(const QImage& image)
{
    if (!m_previewWindow)
        return;
    const std::optional<QRectF> frame = previewFrameFor(image.size());
    if (!frame || image.isNull()) {
        m_previewWindow->hide();
        return;
    }
    m_previewWindow->setGeometry(frame->toAlignedRect());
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

void ScrollingCaptureChromeWindows::close()
{
    // Released later: close() may run inside a click on one of the panel's own buttons.
    for (QWidget* window : {static_cast<QWidget*>(m_frameWindow), static_cast<QWidget*>(m_previewWindow),
                            static_cast<QWidget*>(m_controlPanel)}) {
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    m_frameWindow.clear();
    m_previewWindow.clear();
    m_controlPanel.clear();
}
