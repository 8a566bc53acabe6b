#include "UI/Editor/AnnotationBackgroundPanel.h"

#include "Annotation/Background/AnnotationBackgroundPresets.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Editor/AnnotationPanelHeader.h"
#include "Utilities/L10n.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

QColor toQColor(const AnnotationBackgroundColor& color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(color.alpha));
}

QIcon swatchIcon(const QBrush& brush)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 31), 1));
    painter.setBrush(brush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 8, 8);
    return QIcon(pixmap);
}

QPushButton* swatchButton(const QIcon& icon, const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(38, 38);
    button->setCheckable(true);
    button->setFlat(true);
    button->setToolTip(title);
    button->setAccessibleName(title);
    return button;
}

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

constexpr double defaultPadding = 48;
constexpr double defaultCornerRadius = 12;
constexpr double defaultShadow = 0.5;

}  // namespace

QString AnnotationBackgroundPanel::pointText(double value)
{
    return L10n::tr("%1 pt", {qint64(std::round(value))});
}

QString AnnotationBackgroundPanel::percentText(double value)
{
    return QString::number(qint64(std::round(value * 100))) + QLatin1Char('%');
}

AnnotationBackgroundPanel::AnnotationBackgroundPanel(AnnotationEditorModel& model, const QImage&, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_switch(new QCheckBox(this))
    , m_custom(nullptr)
    , m_chooseImage(new QPushButton(L10n::tr("Choose Image…"), this))
    , m_blur(new QPushButton(L10n::tr("Blur"), this))
    , m_layoutSection(new QWidget(this))
    , m_reset(new QPushButton(L10n::tr("Reset"), this))
{
    setObjectName(QStringLiteral("backgroundPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    auto* header = new AnnotationPanelHeader(L10n::tr("Background"), this);
    m_switch->setObjectName(QStringLiteral("backgroundSwitch"));
    m_switch->setAccessibleName(L10n::tr("Background"));
    header->addTrailingWidget(m_switch);
    layout->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(body, 1);

    body->addWidget(sectionTitle(L10n::tr("Gradient"), this));
    auto* gradients = new QGridLayout;
    gradients->setSpacing(6);
    int index = 0;
    for (const auto& [start, end] : AnnotationBackgroundPresets::gradients()) {
        QLinearGradient brush(0, 0, 32, 32);
        brush.setColorAt(0, toQColor(start));
        brush.setColorAt(1, toQColor(end));
        auto* button = swatchButton(swatchIcon(brush), L10n::tr("Preset %1", {qint64(index + 1)}), this);
        const AnnotationBackgroundFills::Gradient fill{start, end};
        connect(button, &QPushButton::clicked, this, [this, fill] { m_model.updateBackgroundFill(fill); });
        gradients->addWidget(button, index / 5, index % 5);
        m_gradients.append(button);
        ++index;
    }
    body->addLayout(gradients);

    body->addWidget(sectionTitle(L10n::tr("Solid Color"), this));
    auto* solids = new QGridLayout;
    solids->setSpacing(6);
    index = 0;
    for (const AnnotationBackgroundColor& color : AnnotationBackgroundPresets::solidColors()) {
        auto* button = swatchButton(swatchIcon(toQColor(color)), L10n::tr("Preset %1", {qint64(index + 1)}), this);
        connect(button, &QPushButton::clicked, this,
                [this, color] { m_model.updateBackgroundFill(AnnotationBackgroundFills::Solid{color}); });
        solids->addWidget(button, index / 5, index % 5);
        m_solids.append(button);
        ++index;
    }
    QConicalGradient wheel(16, 16, 0);
    for (int step = 0; step <= 6; ++step)
        wheel.setColorAt(step / 6.0, QColor::fromHsvF(float(step % 6) / 6, 0.7f, 1));
    m_custom = swatchButton(swatchIcon(wheel), L10n::tr("Custom Color"), this);
    connect(m_custom, &QPushButton::clicked, this, [this] { m_model.selectCustomBackgroundColor(); });
    solids->addWidget(m_custom, index / 5, index % 5);
    body->addLayout(solids);

    body->addWidget(sectionTitle(L10n::tr("Image"), this));
    connect(m_chooseImage, &QPushButton::clicked, this, [this] {
        if (const auto image = m_model.chooseBackgroundImage())
            m_model.updateBackgroundFill(AnnotationBackgroundFills::Image{*image});
    });
    body->addWidget(m_chooseImage);
    body->addWidget(sectionTitle(L10n::tr("Blur"), this));
    m_blur->setCheckable(true);
    connect(m_blur, &QPushButton::clicked, this,
            [this] { m_model.updateBackgroundFill(AnnotationBackgroundFills::Blur{m_model.lastBlurAmount()}); });
    body->addWidget(m_blur);

    body->addWidget(sectionTitle(L10n::tr("Layout"), this));
    auto* sliders = new QGridLayout(m_layoutSection);
    sliders->setContentsMargins(0, 0, 0, 0);
    m_padding = addSlider(sliders, L10n::tr("Padding"), int(AnnotationBackgroundStyle::maximumPadding));
    m_cornerRadius = addSlider(sliders, L10n::tr("Corner Radius"), int(AnnotationBackgroundStyle::maximumCornerRadius));
    m_shadow = addSlider(sliders, L10n::tr("Shadow"), 100);
    sliders->addWidget(m_reset, sliders->rowCount(), 0, 1, 2);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (auto style = m_model.background()) {
            style->padding = defaultPadding;
            style->cornerRadius = defaultCornerRadius;
            style->shadow = defaultShadow;
            m_model.setAdjustingBackground(false);
            m_model.commitBackground(style, false);
        }
    });
    body->addWidget(m_layoutSection);
    body->addStretch();

    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_isRefreshing)
            m_model.setBackgroundEnabled(on);
    });
    connect(&m_model, &AnnotationEditorModel::backgroundChanged, this, &AnnotationBackgroundPanel::refresh);
    connect(&m_model, &AnnotationEditorModel::exportingChanged, this, &AnnotationBackgroundPanel::refresh);
    refresh();
}

QSlider* AnnotationBackgroundPanel::addSlider(QGridLayout* grid, const QString& title, int maximum)
{
    const int row = grid->rowCount();
    auto* label = new QLabel(title, m_layoutSection);
    auto* value = new QLabel(m_layoutSection);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* slider = new QSlider(Qt::Horizontal, m_layoutSection);
    slider->setRange(0, maximum);
    slider->setAccessibleName(title);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(slider, row + 1, 0, 1, 2);
    m_valueLabels.append(value);
    connect(slider, &QSlider::sliderPressed, this, [this] { m_model.setAdjustingBackground(false); });
    connect(slider, &QSlider::valueChanged, this, &AnnotationBackgroundPanel::layoutChanged);
    connect(slider, &QSlider::sliderReleased, this, [this] { m_model.setAdjustingBackground(false); });
    return slider;
}

void AnnotationBackgroundPanel::layoutChanged()
{
    if (m_isRefreshing)
        return;
    auto style = m_model.background();
    if (!style)
        return;
    style->padding = m_padding->value();
    style->cornerRadius = m_cornerRadius->value();
    style->shadow = m_shadow->value() / 100.0;
    // The first change of a drag opens an undo step; the rest of the drag joins it.
    const bool dragging = m_padding->isSliderDown() || m_cornerRadius->isSliderDown() || m_shadow->isSliderDown();
    const bool coalescing = dragging && m_model.isAdjustingBackground();
    m_model.commitBackground(style, coalescing);
    m_model.setAdjustingBackground(dragging);
}

void AnnotationBackgroundPanel::refresh()
{
    m_isRefreshing = true;
    const auto& style = m_model.background();
    m_switch->setChecked(style.has_value());
    const AnnotationBackgroundStyle shown = style ? *style
        : m_model.lastBackgroundStyle()           ? *m_model.lastBackgroundStyle()
                                                  : AnnotationBackgroundStyle::defaultStyle();
    const auto* gradient = style ? std::get_if<AnnotationBackgroundFills::Gradient>(&style->fill) : nullptr;
    const auto* solid = style ? std::get_if<AnnotationBackgroundFills::Solid>(&style->fill) : nullptr;
    for (int index = 0; index < m_gradients.size(); ++index) {
        const auto& [start, end] = AnnotationBackgroundPresets::gradients().at(index);
        m_gradients.at(index)->setChecked(gradient && gradient->start == start && gradient->end == end);
    }
    bool presetSolid = false;
    for (int index = 0; index < m_solids.size(); ++index) {
        const bool selected = solid && solid->color == AnnotationBackgroundPresets::solidColors().at(index);
        presetSolid = presetSolid || selected;
        m_solids.at(index)->setChecked(selected);
    }
    m_custom->setChecked(solid && !presetSolid);
    m_blur->setChecked(style && std::holds_alternative<AnnotationBackgroundFills::Blur>(style->fill));
    m_padding->setValue(int(std::round(shown.padding)));
    m_cornerRadius->setValue(int(std::round(shown.cornerRadius)));
    m_shadow->setValue(int(std::round(shown.shadow * 100)));
    m_valueLabels.at(0)->setText(pointText(shown.padding));
    m_valueLabels.at(1)->setText(pointText(shown.cornerRadius));
    m_valueLabels.at(2)->setText(percentText(shown.shadow));
    m_layoutSection->setEnabled(style.has_value());
    m_reset->setEnabled(!(shown.padding == defaultPadding && shown.cornerRadius == defaultCornerRadius
                          && shown.shadow == defaultShadow));
    setEnabled(!m_model.isExporting());
    m_isRefreshing = false;
}
