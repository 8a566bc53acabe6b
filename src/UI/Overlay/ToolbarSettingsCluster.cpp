#include "UI/Overlay/ToolbarSettingsCluster.h"

#include "UI/Overlay/OverlayGlassPanel.h"
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarMetricColumn.h"
#include "Utilities/L10n.h"

#include <QLineEdit>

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
    // Tab goes on from the width to the height and Shift+Tab back, with the number selected, so that both sizes
    // are typed in one go ("1920", Tab, "1080"); without this the second number went to the overlay and was lost.
    const auto focusNumber = [](OverlayToolbarMetricColumn* column) {
        column->numberField()->setFocus(Qt::TabFocusReason);
        column->numberField()->selectAll();
    };
    QObject::connect(m_widthColumn, &OverlayToolbarMetricColumn::tabbedOut, m_heightColumn, [this, focusNumber](bool forward) {
        if (forward)
            focusNumber(m_heightColumn);
    });
    QObject::connect(m_heightColumn, &OverlayToolbarMetricColumn::tabbedOut, m_widthColumn, [this, focusNumber](bool forward) {
        if (!forward)
            focusNumber(m_widthColumn);
    });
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
