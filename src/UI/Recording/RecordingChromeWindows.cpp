#include "UI/Recording/RecordingChromeWindows.h"

#include "Capture/Screens.h"
#include "UI/Overlay/OverlayToolbarReadoutColumn.h"
#include "UI/Recording/RecordingControlPanelView.h"
#include "Utilities/RectRules.h"

#include <QRegion>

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
    auto* frame = new CaptureFrameWindow(selection.screen.frame, outline, strokeWidth, false);
    const QRect areaInFrame = selection.frame.toAlignedRect().translated(-frame->geometry().topLeft());
    const QRegion shape = frame->mask().isEmpty() ? QRegion(frame->rect()) : frame->mask();
    frame->setMask(shape.subtracted(QRegion(areaInFrame)));
    m_frameWindow = frame;
    frame->show();
    frame->raise();
}

void RecordingChromeWindows::showControlPanel(const CaptureSelection&, const QRectF& frame, const QString& durationText,
                                              bool microphoneEnabled, std::weak_ptr<RecordingChromeListener> listener)
{
    if (m_controlPanel)
        return;
    auto* panel = new RecordingControlPanel(frame.toAlignedRect(), durationText, microphoneEnabled);
    QObject::connect(panel->panelView(), &RecordingControlPanelView::stopRequested, panel, [listener] {
        if (const std::shared_ptr<RecordingChromeListener> session = listener.lock())
            session->stop();
    });
    QObject::connect(panel->panelView(), &RecordingControlPanelView::discardRequested, panel, [listener] {
        if (const std::shared_ptr<RecordingChromeListener> session = listener.lock())
            session->discard();
    });
    m_controlPanel = panel;
    panel->show();
    panel->raise();  // above the outline
}

void RecordingChromeWindows::setDurationText(const QString& text)
{
    if (m_controlPanel)
        m_controlPanel->panelView()->durationColumn()->setValue(text);
}

void RecordingChromeWindows::close()
{
    // Released later: close() may run inside a click on one of the panel's own buttons.
    for (QWidget* window : {static_cast<QWidget*>(m_controlPanel), static_cast<QWidget*>(m_frameWindow)}) {
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    m_controlPanel.clear();
    m_frameWindow.clear();
}
