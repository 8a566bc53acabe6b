/*
 * Shows the style of the current tool or selection as a row of buttons and sends each pick
 * straight to the model. The row keeps no copy of the style: the model's signals all lead to
 * rebuild(), which reads a fresh state, updates the colour and effect buttons in place and makes
 * the metric buttons anew. A pick therefore shows in the row once the model signals the change.
 */
#include "UI/Editor/AnnotationStyleControls.h"

#include "Annotation/Styles/AnnotationStyle.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Editor/AnnotationColorPalette.h"
#include "UI/Editor/AnnotationColorPanelController.h"
#include "UI/Editor/AnnotationMenuButton.h"
#include "Utilities/L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace {

QIcon colorIcon(const AnnotationColor& color, bool mixed)
{
    QPixmap pixmap(20, 20);
    // A new pixmap's pixels are undefined; without this the corners around the disc could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    if (mixed) {
        // Seven stops around the circle: step 2 sits at 0.33 with hue 0.33, while step 6 sits at 1
        // with hue 0 again, so the wheel closes without a seam.
        QConicalGradient wheel(10, 10, 0);
        for (int step = 0; step <= 6; ++step)
            wheel.setColorAt(step / 6.0, QColor::fromHsvF(float(step % 6) / 6, 0.8f, 1));
        painter.setBrush(wheel);
    } else {
        painter.setBrush(color.toQColor());
    }
    // With the edge at 2.5, the one-pixel pen covers exactly pixel 2 to 3, and 2.5 + 15 leaves the
    // same margin on the far side.
    painter.drawEllipse(QRectF(2.5, 2.5, 15, 15));
    return QIcon(pixmap);
}

QString effectSymbol(AnnotationMosaicEffect effect)
{
    switch (effect) {
    case AnnotationMosaicEffect::pixelate: return QStringLiteral("square.grid.3x3.fill");
    case AnnotationMosaicEffect::secureBlur: return QStringLiteral("lock.fill");
    case AnnotationMosaicEffect::smoothBlur: return QStringLiteral("drop.fill");
    case AnnotationMosaicEffect::blackOut: return QStringLiteral("moon.fill");
    }
    // Reached only for a value outside the enumerators. With no default case, a compiler can warn
    // when a new effect lacks a symbol.
    return {};
}

}  // namespace

AnnotationStyleControls::AnnotationStyleControls(AnnotationEditorModel& model,
                                                 AnnotationColorPanelController& colorPanel, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_colorPanel(colorPanel)
    , m_layout(new QHBoxLayout(this))
    , m_colorButton(new QToolButton(this))
    , m_effectButton(new AnnotationMenuButton(this))
    , m_placeholder(new QLabel(this))
{
    setObjectName(QStringLiteral("styleControls"));
    m_layout->setContentsMargins(8, 0, 0, 0);
    m_layout->setSpacing(4);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    m_colorButton->setAutoRaise(true);
    m_colorButton->setToolTip(L10n::tr("Annotation color"));
    connect(m_colorButton, &QToolButton::clicked, this, &AnnotationStyleControls::showPalette);
    m_effectButton->setObjectName(QStringLiteral("effectButton"));
    m_effectButton->setToolTip(L10n::tr("Obscure type"));
    // Made once: rebuild() fetches this menu without a null check and refills it.
    m_effectButton->setMenu(new QMenu(m_effectButton));
    m_placeholder->setEnabled(false);
    m_layout->addWidget(m_colorButton);
    m_layout->addWidget(m_effectButton);
    m_layout->addWidget(m_placeholder);

    // The list compiles only while these signals share one signature, as a braced list needs a
    // single type.
    for (auto signal : {&AnnotationEditorModel::styleChanged, &AnnotationEditorModel::selectedToolChanged,
                        &AnnotationEditorModel::selectionStateChanged, &AnnotationEditorModel::exportingChanged,
                        &AnnotationEditorModel::cropSessionChanged})
        connect(&m_model, signal, this, &AnnotationStyleControls::rebuild);
    rebuild();
}

// Returns as soon as the palette is up; picks arrive later through the two connections.
void AnnotationStyleControls::showPalette()
{
    const AnnotationStyleState state = m_model.styleState();
    auto* palette = new AnnotationColorPalette(state.color, state.showsMixedColor, this);
    connect(palette, &AnnotationColorPalette::colorChosen, this, [this](const AnnotationColor& color) { m_model.updateColor(color); });
    connect(palette, &AnnotationColorPalette::customColorRequested, this, [this] {
        // The callback goes to the colour panel, which is not tied to this widget, so it holds a
        // guarded pointer: a pick after the model is gone does nothing. The starting colour is
        // read again here, since it may have changed since the palette opened.
        const QPointer<AnnotationEditorModel> model(&m_model);
        m_colorPanel.show(m_model.styleState().color, [model](const AnnotationColor& color) {
            if (model)
                model->updateColor(color);
        });
    });
    palette->adjustSize();
    palette->move(m_colorButton->mapToGlobal(QPoint(0, m_colorButton->height())));
    palette->show();
}

// Safe to repeat at any signal: it derives every button from one snapshot of the state, so the
// parts of the row agree with each other.
void AnnotationStyleControls::rebuild()
{
    const AnnotationStyleState state = m_model.styleState();
    const bool hasEffect = state.mosaicEffectGroup.has_value();
    const bool nothing = !state.supportsColor && !hasEffect && state.metricGroups.isEmpty();
    setEnabled(state.isEnabled && !m_model.isExporting() && !m_model.cropSession());

    // Hidden when there is nothing to style, or when the tool has an effect but takes no colour.
    m_colorButton->setVisible(!nothing && (state.supportsColor || !hasEffect));
    m_colorButton->setIcon(colorIcon(state.color, state.showsMixedColor));
    const auto preset = AnnotationStyle::displayedPreset(state.color, state.showsMixedColor);
    m_colorButton->setAccessibleName(state.showsMixedColor ? L10n::tr("Mixed")
                                     : preset             ? preset->title()
                                                          : L10n::tr("Color"));

    m_effectButton->setVisible(hasEffect);
    if (hasEffect) {
        const AnnotationMosaicEffectGroupState& group = *state.mosaicEffectGroup;
        m_effectButton->setText(group.label);
        QMenu* menu = m_effectButton->menu();
        menu->clear();
        for (const AnnotationMosaicEffect effect : group.options) {
            QAction* action = menu->addAction(AnnotationMosaicEffects::title(effect));
            action->setObjectName(effectSymbol(effect));
            action->setCheckable(true);
            action->setChecked(!group.isMixed && group.effect == effect);
            connect(action, &QAction::triggered, this, [this, effect] { m_model.updateMosaicEffect(effect); });
        }
    }

    // Later: a menu of these buttons may be what triggered this rebuild.
    for (QToolButton* old : std::as_const(m_metricButtons)) {
        // Deletion waits for the event loop, so the old button is hidden now; otherwise old and
        // new would stand side by side until then.
        old->hide();
        old->deleteLater();
    }
    m_metricButtons.clear();
    for (const AnnotationMetricGroupState& group : state.metricGroups) {
        auto* button = new AnnotationMenuButton(this);
        button->setObjectName(QStringLiteral("metric.%1").arg(int(group.metricKind)));
        button->setText(group.label);
        auto* menu = new QMenu(button);
        for (const double option : group.metricOptions) {
            QAction* action = menu->addAction(group.metricKind.label(option));
            action->setCheckable(true);
            // Compared with a tolerance because the values are doubles: 4.0005 ticks the option 4,
            // 4.002 does not. A mixed or absent value ticks nothing.
            action->setChecked(!group.isMixed && group.metricValue && std::abs(*group.metricValue - option) < 0.001);
            // Copied for the lambda: `group` belongs to the local state and is gone by the time
            // the action fires.
            const AnnotationMetricKind kind = group.metricKind;
            connect(action, &QAction::triggered, this, [this, option, kind] { m_model.updateParameter(option, kind); });
        }
        button->setMenu(menu);
        // Inserting at the placeholder's index keeps group order: on the first build it is 2, the
        // button takes that place and the placeholder moves to 3, where the next button goes.
        m_layout->insertWidget(m_layout->indexOf(m_placeholder), button);
        // Shown at once, because a layout leaves hidden widgets out of the size that adjustSize()
        // asks for below.
        button->show();
        m_metricButtons.append(button);
    }
    m_placeholder->setText(state.placeholderLabel);
    // Independent of colour support: a style with a colour alone shows both the colour button and
    // this label.
    m_placeholder->setVisible(state.metricGroups.isEmpty() && !hasEffect);
    // The toolbar sizes its widgets once; a row that grew or shrank asks again.
    updateGeometry();
    adjustSize();
}
