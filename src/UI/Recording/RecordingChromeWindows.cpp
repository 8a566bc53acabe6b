#include "UI/Recording/RecordingChromeWindows.h"

#include "Capture/Recording/RecordingSession.h"
#include "Capture/Screens.h"
#include "UI/MonitorAnchorWindow.h"
#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayToolbarReadoutColumn.h"
#include "UI/Recording/RecordingControlPanelView.h"
#include "Utilities/RectRules.h"

#include <QRegion>

RecordingChromeWindows::RecordingChromeWindows(WindowPlacement placement, RecordedAreaPresence* recordedArea)
    : m_placement(placement)
    , m_recordedArea(recordedArea)
{
}

RecordingChromeWindows::~RecordingChromeWindows()
{
    close();
}

void RecordingChromeWindows::showOutline(const CaptureSelection& selection, double strokeWidth)
{
    if (m_frameWindow)
        return;
    // Given the area grown by the stroke, the border lies just outside the area; the area itself is cut out of
    // the window's shape in any case.
    const QRectF outline = outwardIntegral(insetOrNull(selection.frame, -strokeWidth, -strokeWidth));
    m_strokeWidth = strokeWidth;
    auto* frame = new CaptureFrameWindow(selection.screen.frame, outline, strokeWidth, false);
    const QRect areaInFrame = selection.frame.toAlignedRect().translated(-frame->geometry().topLeft());
    const QRegion shape = frame->mask().isEmpty() ? QRegion(frame->rect()) : frame->mask();
    frame->setMask(shape.subtracted(QRegion(areaInFrame)));
    m_frameWindow = frame;
    // A corner of the border, which the outline covers.
    showAttached(frame, selection, frame->geometry().topLeft());
}

void RecordingChromeWindows::showControlPanel(const CaptureSelection& selection, const QRectF& frame,
                                              const QString& durationText, bool microphoneEnabled,
                                              std::weak_ptr<RecordingSession> listener)
{
    if (m_controlPanel)
        return;
    recordingStarts(selection);
    if (m_recorded)
        m_recorded->alsoKeepClearOf(frame.toAlignedRect());
    auto* panel = new RecordingControlPanel(frame.toAlignedRect(), durationText, microphoneEnabled);
    QObject::connect(panel->panelView(), &RecordingControlPanelView::stopRequested, panel, [listener] {
        if (const std::shared_ptr<RecordingSession> session = listener.lock())
            session->stop();
    });
    QObject::connect(panel->panelView(), &RecordingControlPanelView::discardRequested, panel, [listener] {
        if (const std::shared_ptr<RecordingSession> session = listener.lock())
            session->discard();
    });
    m_controlPanel = panel;
    // The middle of the status group, inside the panel's shape.
    const QPoint inputPixel = panel->geometry().topLeft() + panel->panelView()->statusGroup()->geometry().center();
    showAttached(panel, selection, inputPixel);  // above the outline
}

void RecordingChromeWindows::showAttached(QWidget* window, const CaptureSelection& selection, QPoint inputPixel)
{
    if (!m_placement.compositorPlacesWindows()) {
        window->show();
        window->raise();
        return;
    }
    if (!m_anchorWindow) {
        auto* anchor = new MonitorAnchorWindow;
        const QRect monitor = selection.screen.frame.toAlignedRect();
        m_placement.placeFloating(anchor, monitor);
        anchor->takeInputOnlyAt(inputPixel - monitor.topLeft());
        m_anchorWindow = anchor;
        // The rest is shown once the anchor's first frame is on screen.
        anchor->afterFirstFrame([this, alive = std::weak_ptr<char>(m_alive), anchor] {
            if (alive.expired() || m_anchorWindow != anchor)
                return;
            m_anchorReady = true;
            showPendingWindows();
        });
        anchor->show();
    }
    m_placement.attachToAnchor(window, m_anchorWindow);
    m_pending.emplace_back(window);
    if (m_anchorReady)
        showPendingWindows();
}

void RecordingChromeWindows::showPendingWindows()
{
    for (const QPointer<QWidget>& window : m_pending) {
        if (window) {
            window->show();
            window->raise();
        }
    }
    m_pending.clear();
}

void RecordingChromeWindows::recordingStarts(const CaptureSelection& selection)
{
    // With the outline, where there is one: a window over it would hide where the movie ends.
    const QRectF outline = outwardIntegral(insetOrNull(selection.frame, -m_strokeWidth, -m_strokeWidth));
    if (m_recordedArea && !m_recorded)
        m_recorded.emplace(*m_recordedArea, outline.toRect());
}

void RecordingChromeWindows::setDurationText(const QString& text)
{
    if (m_controlPanel)
        m_controlPanel->panelView()->durationColumn()->setValue(text);
}

void RecordingChromeWindows::close()
{
    // Released later: close() may run inside a click on one of the panel's own buttons.
    for (QWidget* window : {static_cast<QWidget*>(m_controlPanel), static_cast<QWidget*>(m_frameWindow),
                            static_cast<QWidget*>(m_anchorWindow)}) {
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    m_controlPanel.clear();
    m_frameWindow.clear();
    m_anchorWindow.clear();
    m_anchorReady = false;
    m_pending.clear();
    m_recorded.reset();
}
