#include "UI/Overlay/ToolbarSettingsCluster.h"

#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarMetricColumn.h"
#include "Utilities/L10n.h"

#include <cmath>

namespace {

// The short captions are localisation keys; where no translation exists the key itself would be shown
// ("Selection Width Short", cut off in a 64-point column), so English shows the plain letter instead.
QString shortCaption(const QString& key, const QString& english)
{
    const QString localised = L10n::translated(key);
    return localised == key ? english : localised;
}

}  // namespace

ToolbarSettingsCluster::ToolbarSettingsCluster(QWidget* host)
    : m_group(new OverlayGlassPanel(16, host))
    , m_widthColumn(new OverlayToolbarMetricColumn(OverlayToolbarMetricColumn::Axis::width,
                                                   shortCaption(QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Selection Width Short")), QStringLiteral("W")), m_group))
    , m_heightColumn(new OverlayToolbarMetricColumn(OverlayToolbarMetricColumn::Axis::height,
                                                    shortCaption(QStringLiteral(QT_TRANSLATE_NOOP("L10n", "Selection Height Short")), QStringLiteral("H")), m_group))
    , m_closeButton(new OverlayToolbarButton(CaptureSelectionAction::cancel, OverlayToolbarButton::Style::close,
                                             QStringLiteral("xmark"), L10n::tr("Cancel"),
                                             OverlayToolbarButton::Emphasis::plain(), m_group))
{
    m_group->hide();
    m_group->setObjectName(QStringLiteral("sizeCluster"));
    m_widthColumn->setObjectName(QStringLiteral("widthColumn"));
    m_heightColumn->setObjectName(QStringLiteral("heightColumn"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
}

void ToolbarSettingsCluster::updateMetrics(const std::optional<QRectF>& selection)
{
    if (!selection) {
        m_widthColumn->setValue(QString());
        m_heightColumn->setValue(QString());
        return;
    }
    m_widthColumn->setValue(QString::number(qint64(std::round(selection->width()))));
    m_heightColumn->setValue(QString::number(qint64(std::round(selection->height()))));
}
