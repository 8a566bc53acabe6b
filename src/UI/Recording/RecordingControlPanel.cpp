/*
 * Hosts the recording controls in a top-level window and cuts that window down to the view's two
 * glass groups. Each resize first stretches the view over the window, then takes the mask from
 * where the groups lie.
 */
#include "UI/Recording/RecordingControlPanel.h"

#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Recording/RecordingControlPanelView.h"
#include "Utilities/L10n.h"

#include <QPainterPath>

namespace {

QRegion roundedGroup(const QRect& rect, double radius)
{
    if (rect.isEmpty())
        return {};
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

RecordingControlPanel::RecordingControlPanel(const QRect& frameInRoot, const QString& durationText,
                                             bool microphoneEnabled)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                           | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("recordingControlPanel"));
    setWindowTitle(L10n::tr("Recording Controls"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Made before the geometry is set, since resizeEvent uses the view without checking for null.
    m_view = new RecordingControlPanelView(durationText, microphoneEnabled, this);
    setGeometry(frameInRoot);
}

void RecordingControlPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    setMask(shape());
}

QRegion RecordingControlPanel::shape() const
{
    const double radius = RecordingControlPanelView::groupCornerRadius;
    // The view fills the window from (0, 0), so the groups' places in the view are window
    // coordinates too.
    return roundedGroup(m_view->statusGroup()->geometry(), radius) + roundedGroup(m_view->actionsGroup()->geometry(), radius);
}
