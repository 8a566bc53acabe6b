#pragma once

#include "Capture/Recording/RecordingChrome.h"
#include "UI/Overlay/CaptureFrameWindow.h"
#include "UI/Recording/RecordedAreaPresence.h"
#include "UI/Recording/RecordingControlPanel.h"
#include "UI/WindowPlacement.h"

#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>


// The recording's chrome as two floating windows: the outline around the area and the control panel. The area
// is grabbed from the screen as it is shown, so the outline is drawn just outside it (the area itself is cut
// out of its shape), and the panel goes where the session's placement keeps it off the area. Where the compositor
// places every window (Wayland), both are clear popups of an empty window the size of the area's monitor, shown
// once it is on screen: there a mask shapes only input, a plain window would show its opaque background over the
// area, and the compositor would put it wherever its rules say (mutter: over the area). From the recording's start
// to its end, the area with its outline and the panel are marked as recorded (`recordedArea`, which outlives the
// chrome), so that our other windows keep out of them. Main thread.
class RecordingChromeWindows : public RecordingChrome
{
public:
    explicit RecordingChromeWindows(WindowPlacement placement = {}, RecordedAreaPresence* recordedArea = nullptr);
    ~RecordingChromeWindows() override;

    void showOutline(const CaptureSelection& selection, double strokeWidth) override;
    void recordingStarts(const CaptureSelection& selection) override;
    void showControlPanel(const CaptureSelection& selection, const QRectF& frame, const QString& durationText,
                          bool microphoneEnabled, std::weak_ptr<RecordingSession> listener) override;
    void setDurationText(const QString& text) override;
    void close() override;

    CaptureFrameWindow* frameWindow() const { return m_frameWindow; }
    RecordingControlPanel* controlPanel() const { return m_controlPanel; }
    // The empty window the others are attached to; none where the program places its own windows.
    QWidget* anchorWindow() const { return m_anchorWindow; }

private:
    // Shows `window` above those shown before it: at once, or as a popup of the monitor's anchor once that is on
    // screen. `inputPixel` (global) is a pixel that `window` covers, where the anchor may take the pointer.
    void showAttached(QWidget* window, const CaptureSelection& selection, QPoint inputPixel);
    void showPendingWindows();

    WindowPlacement m_placement;
    RecordedAreaPresence* m_recordedArea;
    double m_strokeWidth = 0;
    std::optional<RecordedAreaPresence::Recording> m_recorded;
    QPointer<CaptureFrameWindow> m_frameWindow;
    QPointer<RecordingControlPanel> m_controlPanel;
    QPointer<QWidget> m_anchorWindow;
    bool m_anchorReady = false;
    std::vector<QPointer<QWidget>> m_pending;
    // Gone with the chrome: what a queued call checks before it touches the chrome.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
