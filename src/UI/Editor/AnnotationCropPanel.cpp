#include "UI/Editor/AnnotationCropPanel.h"

#include "Annotation/Crop/AnnotationCropGeometry.h"
#include "Annotation/Crop/AnnotationCropSession.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Editor/AnnotationPanelHeader.h"
#include "Utilities/L10n.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void addPresets(QGridLayout* grid, const QList<AnnotationCropPreset>& presets, int columns, QWidget* parent)
{
    int index = 0;
    for (const AnnotationCropPreset& preset : presets) {
        auto* button = new QPushButton(preset.title(), parent);
        button->setCheckable(true);
        button->setProperty("presetIndex", index);
        grid->addWidget(button, index / columns, index % columns);
        ++index;
    }
}

}  // namespace

AnnotationCropPanel::AnnotationCropPanel(AnnotationEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_ratioGrid(new QGridLayout)
    , m_sizeGrid(new QGridLayout)
    , m_sizeLabel(new QLabel(this))
    , m_reset(new QPushButton(L10n::tr("Reset"), this))
    , m_cancel(new QPushButton(L10n::tr("Cancel"), this))
    , m_apply(new QPushButton(L10n::tr("Apply"), this))
{
    setObjectName(QStringLiteral("cropPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(new AnnotationPanelHeader(L10n::tr("Crop"), this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->addWidget(sectionTitle(L10n::tr("Aspect Ratio"), this));
    addPresets(m_ratioGrid, AnnotationCropPreset::ratios(), 2, this);
    body->addLayout(m_ratioGrid);
    body->addSpacing(8);
    body->addWidget(sectionTitle(L10n::tr("Common Sizes"), this));
    addPresets(m_sizeGrid, AnnotationCropPreset::sizes(), 2, this);
    body->addLayout(m_sizeGrid);
    body->addSpacing(8);
    body->addWidget(sectionTitle(L10n::tr("Crop Size"), this));
    m_sizeLabel->setObjectName(QStringLiteral("cropSize"));
    m_sizeLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    body->addWidget(m_sizeLabel);
    body->addWidget(m_reset);
    body->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    m_apply->setDefault(true);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    const auto wire = [this](QGridLayout* grid, const QList<AnnotationCropPreset>& presets) {
        for (int index = 0; index < grid->count(); ++index) {
            auto* button = qobject_cast<QPushButton*>(grid->itemAt(index)->widget());
            const AnnotationCropPreset preset = presets.at(button->property("presetIndex").toInt());
            connect(button, &QPushButton::clicked, this, [this, preset] {
                if (AnnotationCropSession* session = m_model.cropSession())
                    session->select(preset);
                refresh();
            });
        }
    };
    wire(m_ratioGrid, AnnotationCropPreset::ratios());
    wire(m_sizeGrid, AnnotationCropPreset::sizes());
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (AnnotationCropSession* session = m_model.cropSession())
            session->reset();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model.leaveCrop(false, true); });
    connect(m_apply, &QPushButton::clicked, this, [this] { m_model.leaveCrop(true, true); });
    connect(&m_model, &AnnotationEditorModel::cropSessionChanged, this, &AnnotationCropPanel::sessionChanged);
    sessionChanged();
}

QPushButton* AnnotationCropPanel::presetButton(const QString& title) const
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

void AnnotationCropPanel::sessionChanged()
{
    if (AnnotationCropSession* session = m_model.cropSession()) {
        connect(session, &AnnotationCropSession::rectChanged, this, &AnnotationCropPanel::refresh, Qt::UniqueConnection);
        connect(session, &AnnotationCropSession::presetChanged, this, &AnnotationCropPanel::refresh,
                Qt::UniqueConnection);
    }
    refresh();
}

void AnnotationCropPanel::refresh()
{
    AnnotationCropSession* session = m_model.cropSession();
    setEnabled(session != nullptr);
    if (!session)
        return;
    const Rect pixels = AnnotationCropGeometry::pixelRect(session->rect(), session->imageRect(), session->pixelsPerPoint());
    const Rect imagePixels =
        AnnotationCropGeometry::pixelRect(session->imageRect(), session->imageRect(), session->pixelsPerPoint());
    m_sizeLabel->setText(L10n::tr("%1 × %2 px", {qint64(std::lround(pixels.width())), qint64(std::lround(pixels.height()))}));
    m_reset->setEnabled(!(pixels == imagePixels && session->preset() == AnnotationCropPreset::free()));
    const auto update = [session](QGridLayout* grid, const QList<AnnotationCropPreset>& presets) {
        for (int index = 0; index < grid->count(); ++index) {
            auto* button = qobject_cast<QPushButton*>(grid->itemAt(index)->widget());
            const AnnotationCropPreset preset = presets.at(button->property("presetIndex").toInt());
            const bool selectable = session->canSelect(preset);
            button->setEnabled(selectable);
            button->setToolTip(selectable ? QString() : L10n::tr("Larger than the image"));
            button->setChecked(session->isHighlighted(preset));
        }
    };
    update(m_ratioGrid, AnnotationCropPreset::ratios());
    update(m_sizeGrid, AnnotationCropPreset::sizes());
}
