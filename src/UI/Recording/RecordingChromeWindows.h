#pragma once

#include "Capture/Recording/RecordingChrome.h"
#include "UI/Overlay/CaptureFrameWindow.h"
#include "UI/Recording/RecordingControlPanel.h"

#include <QPointer>
#include <QRect>


// The recording's chrome as two floating windows: the outline around the area and the control panel. The area
// is grabbed from the screen as it is shown, so the outline is drawn just outside it (the area itself is cut
// out of its shape), and the panel goes where the session's placement keeps it off the area. Main thread.
class RecordingChromeWindows : public RecordingChrome
{
public:
    RecordingChromeWindows() = default;
    ~RecordingChromeWindows() override;

    void showOutline(const CaptureSelection& selection, double strokeWidth) override;
    void showControlPanel(const CaptureSelection& selection, const QRectF& frame, const QString& durationText,
                          bool microphoneEnabled, std::weak_ptr<RecordingChromeListener> listener) override;
    void setDurationText(const QString& text) override;
    void close() override;

    CaptureFrameWindow* frameWindow() const { return m_frameWindow; }
    RecordingControlPanel* controlPanel() const { return m_controlPanel; }

private:
    QPointer<CaptureFrameWindow> m_frameWindow;
    QPointer<RecordingControlPanel> m_controlPanel;
};
