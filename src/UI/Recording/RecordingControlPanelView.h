#pragma once

#include "UI/Overlay/OverlayToolbarLayout.h"

#include <QString>
#include <QWidget>

class OverlayGlassPanel;
class OverlayToolbarButton;
class OverlayToolbarReadoutColumn;

// The content of the recording's control panel: a status group (the elapsed time over "Elapsed", led by a red
// dot, and the microphone indicator) and an actions group (Discard, Stop), centred on whole points in the view.
// The microphone indicator only shows whether this recording has sound: it is disabled for good. Presses are
// reported through the signals; the view holds no recording state.
class RecordingControlPanelView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double groupCornerRadius = 16;

    RecordingControlPanelView(const QString& durationText, bool microphoneEnabled, QWidget* parent = nullptr);

    OverlayToolbarReadoutColumn* durationColumn() const { return m_durationColumn; }
    OverlayToolbarButton* microphoneButton() const { return m_microphoneButton; }
    OverlayToolbarButton* discardButton() const { return m_discardButton; }
    OverlayToolbarButton* stopButton() const { return m_stopButton; }
    OverlayGlassPanel* statusGroup() const { return m_statusGroup; }
    OverlayGlassPanel* actionsGroup() const { return m_actionsGroup; }

    OverlayToolbarLayout::Groups toolbarGroups() const;
    // The bar centred in the view, halves rounded away from zero.
    QRect barFrame() const;

signals:
    void stopRequested();
    void discardRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContents();

    OverlayGlassPanel* m_statusGroup = nullptr;
    OverlayGlassPanel* m_actionsGroup = nullptr;
    OverlayToolbarReadoutColumn* m_durationColumn = nullptr;
    OverlayToolbarButton* m_microphoneButton = nullptr;
    OverlayToolbarButton* m_discardButton = nullptr;
    OverlayToolbarButton* m_stopButton = nullptr;
};
