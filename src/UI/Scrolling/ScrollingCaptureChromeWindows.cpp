#include "UI/Scrolling/ScrollingCaptureChromeWindows.h"

#include "Capture/Screens.h"
#include "Capture/Scrolling/ScrollingCaptureOverlayLayout.h"
#include "UI/Overlay/CaptureFrameWindow.h"
#include "UI/Overlay/OverlayToolbarLayout.h"
#include "UI/QuickAccess/ThumbnailWindow.h"
#include "UI/Scrolling/ScrollingCaptureControlPanel.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "UI/Scrolling/ScrollingCapturePreviewWindow.h"

#include <QApplication>
#include <QRegion>

#include <cmath>

ScrollingCaptureChromeWindows::ScrollingCaptureChromeWindows(const Screens& screens,
                                                             ScrollingCaptureConfiguration configuration)
    : m_screens(screens)
    , m_configuration(configuration)
{
}

ScrollingCaptureChromeWindows::~ScrollingCaptureChromeWindows()
{
    close();
}

QRect ScrollingCaptureChromeWindows::toRoot(const Rect& frame)
{
    const Rect root = frame.integral();
    return QRect(int(std::lround(root.minX())), int(std::lround(root.minY())), int(std::lround(root.width())),
                 int(std::lround(root.height())));
}

void ScrollingCaptureChromeWindows::show(const CaptureSelection& selection, bool autoScrollAvailable,
                                         const QImage& initialImage, Actions actions)
{
    close();
    m_selection = selection;
    const double stroke = m_configuration.selectionStrokeWidth;
    m_keepClear = selection.frame.insetBy(-stroke, -stroke).integral();
    const Rect& visible = selection.screen.visibleFrame;

    // The outline's border lies inside the frame it is given: given the region grown by the stroke, it lies just
    // outside the region. The region itself is cut out of the window's shape in any case.
    auto* frame = new CaptureFrameWindow(selection.screen.frame, m_keepClear, stroke, false);
    const QRect regionInFrame = toRoot(selection.frame).translated(-frame->geometry().topLeft());
    const QRegion frameShape = frame->mask().isEmpty() ? QRegion(frame->rect()) : frame->mask();
    frame->setMask(frameShape.subtracted(QRegion(regionInFrame)));
    m_frameWindow = frame;

    auto* panel = new ScrollingCaptureControlPanel(autoScrollAvailable, [this](const Rect& rect) { return toRoot(rect); });
    const ScrollingCaptureControlPanelView* view = panel->panelView();
    QObject::connect(view, &ScrollingCaptureControlPanelView::doneRequested, panel, std::move(actions.done));
    QObject::connect(view, &ScrollingCaptureControlPanelView::cancelRequested, panel, std::move(actions.cancel));
    QObject::connect(view, &ScrollingCaptureControlPanelView::autoScrollToggleRequested, panel,
                     std::move(actions.toggleAutoScroll));
    const QSize bar = OverlayToolbarLayout::barSize(panel->panelView()->toolbarItems());
    const std::optional<Rect> preview = previewFrameFor(initialImage.size());
    const Rect barFrame = ScrollingCaptureOverlayLayout::controlBarAvoiding(
        selection.frame, m_keepClear, visible, m_configuration.chromePadding, Size(bar.width(), bar.height()), preview);
    panel->place({barFrame, m_keepClear, visible});
    m_controlPanel = panel;

    m_previewWindow = new ScrollingCapturePreviewWindow;

    frame->show();
    frame->raise();
    panel->show();
    panel->raise();
    showPreview(initialImage);
}

std::optional<Rect> ScrollingCaptureChromeWindows::previewFrameFor(QSize imagePixels) const
{
    const Size pixels(imagePixels.width(), imagePixels.height());
    const Rect& visible = m_selection.screen.visibleFrame;
    const std::optional<Rect> frame = ScrollingCaptureOverlayLayout::previewFrameAvoiding(
        m_selection.frame, m_keepClear, visible, pixels, m_configuration);
    if (!frame)
        return frame;
    // Our thumbnails stand in a bottom corner above other windows: the preview would hide them. It keeps to the
    // part of the screen beside their column when there is room there.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<ThumbnailWindow*>(window) || !window->isVisible())
            continue;
        const Rect thumbnail = Rect::fromQRectF(QRectF(window->frameGeometry()));
        if (!thumbnail.intersects(*frame))
            continue;
        Rect beside = visible;
        if (thumbnail.midX() > visible.midX())
            beside.size.width = std::max(0.0, thumbnail.minX() - visible.minX());
        else
            beside = Rect(thumbnail.maxX(), visible.minY(), std::max(0.0, visible.maxX() - thumbnail.maxX()),
                          visible.height());
        const std::optional<Rect> moved = ScrollingCaptureOverlayLayout::previewFrameAvoiding(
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
    const std::optional<Rect> frame = previewFrameFor(image.size());
    if (!frame || image.isNull()) {
        m_previewWindow->hide();
        return;
    }
    m_previewWindow->setGeometry(toRoot(*frame));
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
