/*
 * Builds the recording's controls as two glass groups, the elapsed time with the microphone state
 * and the Discard and Stop buttons, and keeps them centred in the view. Presses leave as signals;
 * the view itself does nothing to the recording. Sizing and layout both start from toolbarGroups,
 * so the bar's size and the places of its items come from the same widths.
 */
#include "UI/Recording/RecordingControlPanelView.h"

#include "Capture/Recording/RecordingControlPanelMetrics.h"
#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarReadoutColumn.h"
#include "UI/Overlay/OverlayToolbarSpec.h"
#include "Utilities/L10n.h"

#include <cmath>

RecordingControlPanelView::RecordingControlPanelView(const QString& durationText, bool microphoneEnabled,
                                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordingControlPanelView"));
    using Button = OverlayToolbarButton;
    m_statusGroup = new OverlayGlassPanel(groupCornerRadius, this);
    m_actionsGroup = new OverlayGlassPanel(groupCornerRadius, this);
    m_durationColumn = new OverlayToolbarReadoutColumn(L10n::tr("Elapsed"), 78, true, m_statusGroup);
    m_durationColumn->setValue(durationText);
    m_discardButton = new Button(std::nullopt, Button::Style::action, QStringLiteral("trash"), L10n::tr("Discard"),
                                 Button::Emphasis::plain(), m_actionsGroup);
    m_stopButton = new Button(std::nullopt, Button::Style::action, QStringLiteral("stop.fill"), L10n::tr("Stop"),
                              Button::Emphasis::danger(), m_actionsGroup);
    m_microphoneButton = microphoneEnabled
        ? new Button(std::nullopt, Button::Style::action, QStringLiteral("mic.fill"), L10n::tr("Microphone"),
                     Button::Emphasis::active(OverlayToolbarSpec::recordTint()), m_statusGroup)
        : new Button(std::nullopt, Button::Style::action, QStringLiteral("mic.slash.fill"), L10n::tr("Microphone"),
                     Button::Emphasis::plain(), m_statusGroup);
    // Shows the state chosen at construction and takes no clicks.
    m_microphoneButton->setEnabled(false);
    connect(m_discardButton, &QAbstractButton::clicked, this, &RecordingControlPanelView::discardRequested);
    connect(m_stopButton, &QAbstractButton::clicked, this, &RecordingControlPanelView::stopRequested);
    const QSize bar = OverlayToolbarLayout::barSize(toolbarGroups());
    resize(bar);
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown,
    // while RecordingChromeWindows reads the status group's geometry before that.
    layoutContents();
}

OverlayToolbarLayout::Groups RecordingControlPanelView::toolbarGroups() const
{
    // The recording places a panel of the metrics' size, so the view lays out at exactly those widths.
    const std::vector<std::vector<double>>& widths = RecordingControlPanelMetrics::groupItemWidths();
    // The order must match the metrics: group 0 holds the duration and microphone widths, group 1
    // those of Discard and Stop. Each index is read unchecked.
    return {{{m_durationColumn, widths[0][0]}, {m_microphoneButton, widths[0][1]}},
            {{m_discardButton, widths[1][0]}, {m_stopButton, widths[1][1]}}};
}

QRect RecordingControlPanelView::barFrame() const
{
    const QSize bar = OverlayToolbarLayout::barSize(toolbarGroups());
    // Halves away from zero; the view never gets smaller than the bar, so both are non-negative.
    const int x = int(std::round((width() - bar.width()) * 0.5));
    // A view 5 pixels higher than the bar gives 2.5, which rounds to 3, so the odd pixel goes
    // above the bar.
    const int y = int(std::round((height() - bar.height()) * 0.5));
    return QRect(QPoint(x, y), bar);
}

void RecordingControlPanelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContents();
}

void RecordingControlPanelView::layoutContents()
{
    // The panels are listed in the order of toolbarGroups, status first, so that each one goes
    // with its own items.
    OverlayToolbarLayout::layout(toolbarGroups(), {m_statusGroup, m_actionsGroup}, barFrame());
}
