/*
 * Builds the crop controls once and afterwards only shows, hides and updates them from the model's
 * current crop session. Clicks go to the session or end the crop through the model. Changes return
 * as signals that all lead to refresh(), which reads the whole state anew, so the panel keeps no
 * copy of the crop. The session is fetched from the model at each use because it can be null or
 * replaced between two events.
 */
#include "UI/Editor/AnnotationCropPanel.h"

#include "Annotation/Crop/AnnotationCropGeometry.h"
#include "Annotation/Crop/AnnotationCropSession.h"
#include "App/Editor/AnnotationEditorModel.h"
#include "UI/Editor/AnnotationCropPresetButton.h"
#include "UI/Editor/AnnotationCropRatioGrid.h"
#include "UI/Editor/AnnotationPanelHeader.h"
#include "UI/Editor/AnnotationPanelLayout.h"
#include "UI/Editor/AnnotationPanelSection.h"
#include "Utilities/L10n.h"

#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

AnnotationCropPanel::AnnotationCropPanel(AnnotationEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_body(new QWidget(this))
    , m_sizeLabel(new QLabel)
    , m_reset(new QPushButton(L10n::tr("Reset")))
    , m_cancel(new QPushButton(L10n::tr("Cancel")))
    , m_apply(new QPushButton(L10n::tr("Apply")))
{
    setObjectName(QStringLiteral("cropPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AnnotationPanelHeader(L10n::tr("Crop"), this));
    layout->addWidget(AnnotationPanelLayout::horizontalDivider(this));
    layout->addWidget(m_body, 1);

    // Everything below the header exists only while a crop runs.
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    const auto [scroll, sections] = AnnotationPanelLayout::scrollingSections(m_body, 14);
    bodyLayout->addWidget(scroll, 1);

    auto* ratios = new AnnotationCropRatioGrid;
    for (const AnnotationCropPreset& preset : AnnotationCropPreset::ratios()) {
        auto* button = new AnnotationCropPresetButton(preset, ratios);
        ratios->addButton(button);
        // Ratios and fixed sizes go into the same list, so the click wiring, the lookup by title
        // and refresh() treat them alike.
        m_presets.append(button);
    }
    sections->addWidget(addSection(L10n::tr("Aspect Ratio"), QStringLiteral("crop.aspectRatio"), ratios));

    auto* sizes = new QWidget;
    auto* sizeList = new QVBoxLayout(sizes);
    sizeList->setContentsMargins(0, 0, 0, 0);
    sizeList->setSpacing(6);
    for (const AnnotationCropPreset& preset : AnnotationCropPreset::sizes()) {
        auto* button = new AnnotationCropPresetButton(preset, sizes);
        sizeList->addWidget(button);
        m_presets.append(button);
    }
    sections->addWidget(addSection(L10n::tr("Common Sizes"), QStringLiteral("crop.commonSizes"), sizes));

    auto* size = new QWidget;
    auto* sizeRow = new QHBoxLayout(size);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    m_sizeLabel->setObjectName(QStringLiteral("cropSize"));
    // Digits of one width, so the line does not jitter while the frame is dragged.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(12);
    m_sizeLabel->setFont(digits);
    sizeRow->addWidget(m_sizeLabel);
    sizeRow->addStretch();
    sizeRow->addWidget(m_reset);
    sections->addWidget(addSection(L10n::tr("Crop Size"), QStringLiteral("crop.size"), size));
    sections->addStretch();

    bodyLayout->addWidget(AnnotationPanelLayout::horizontalDivider(m_body));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 12, 12, 12);
    footer->addWidget(m_cancel);
    footer->addStretch();
    footer->addWidget(m_apply);
    bodyLayout->addLayout(footer);
    m_apply->setDefault(true);
    // The shortcut belongs to a button inside the body, so Escape cancels only while a crop runs
    // and the body is visible.
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));

    for (AnnotationCropPresetButton* button : m_presets) {
        // A copy for the lambda to hold, so that the click handler does not reach back into the
        // button.
        const AnnotationCropPreset preset = button->preset();
        connect(button, &QAbstractButton::clicked, this, [this, preset] {
            if (AnnotationCropSession* session = m_model.cropSession())
                session->select(preset);
            // Runs even if the selection changed nothing and no session signal came, so the check
            // marks show the session's state and not what the click did to the button.
            refresh();
        });
    }
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (AnnotationCropSession* session = m_model.cropSession())
            session->reset();
    });
    // The first argument tells whether the crop is applied: Cancel passes false, Apply and the
    // Return key pass true.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model.leaveCrop(false, true); });
    connect(m_apply, &QPushButton::clicked, this, [this] { m_model.leaveCrop(true, true); });
    connect(&m_model, &AnnotationEditorModel::cropSessionChanged, this, &AnnotationCropPanel::sessionChanged);
    // Shows a crop that was already running when the panel was built; otherwise this hides the
    // body until one starts.
    sessionChanged();
}

void AnnotationCropPanel::keyPressEvent(QKeyEvent* event)
{
    // Return reaches the panel from a preset, a section title or Cancel, none of which takes it.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad modifier, which is masked out so that both keys apply
    // the crop. Shift+Return or Ctrl+Return still counts as modified and goes to the base class,
    // as does a plain Return while no crop runs.
    if (isReturn && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_model.cropSession()) {
        m_model.leaveCrop(true, true);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Each section gets the model's flag store and its own key, so the keys must stay distinct. The
// section is also recorded in m_sections, but placing it in a layout is left to the caller.
AnnotationPanelSection* AnnotationCropPanel::addSection(const QString& title, const QString& key, QWidget* content)
{
    auto* section = new AnnotationPanelSection(title, key, m_model.sidebarSectionFlags());
    section->setContent(content);
    m_sections.append(section);
    return section;
}

// Compares with the text the button displays, so the title must be in the language of the
// interface. The first match wins, and null means there is none.
AnnotationCropPresetButton* AnnotationCropPanel::presetButton(const QString& title) const
{
    for (AnnotationCropPresetButton* button : m_presets) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

void AnnotationCropPanel::sessionChanged()
{
    if (AnnotationCropSession* session = m_model.cropSession()) {
        // The model's signal can arrive more than once for the same session; unique connections
        // keep each change from running refresh() several times. Qt supports this for member
        // functions but not for lambdas, so refresh() is connected directly.
        connect(session, &AnnotationCropSession::rectChanged, this, &AnnotationCropPanel::refresh, Qt::UniqueConnection);
        connect(session, &AnnotationCropSession::presetChanged, this, &AnnotationCropPanel::refresh,
                Qt::UniqueConnection);
    }
    refresh();
}

// Can be called at any time, with or without a session, and repeating it does no harm. With no
// session it only hides the body and leaves the controls with their old values, which are brought
// up to date before the next crop is seen.
void AnnotationCropPanel::refresh()
{
    AnnotationCropSession* session = m_model.cropSession();
    m_body->setVisible(session != nullptr);
    if (!session)
        return;
    const QRectF pixels = AnnotationCropGeometry::pixelRect(session->rect(), session->imageRect(), session->pixelsPerPoint());
    // The full image goes through the same conversion as the crop frame, so a frame covering the
    // whole image gives an equal rectangle and the comparison for Reset works in pixels.
    const QRectF imagePixels =
        AnnotationCropGeometry::pixelRect(session->imageRect(), session->imageRect(), session->pixelsPerPoint());
    m_sizeLabel->setText(L10n::tr("%1 × %2 px", {qint64(std::lround(pixels.width())), qint64(std::lround(pixels.height()))}));
    // Reset is off only when both parts hold: the frame covers the image and the free preset is
    // chosen. A ratio preset whose frame happens to fill the image therefore still leaves
    // something to reset.
    m_reset->setEnabled(!(pixels == imagePixels && session->preset() == AnnotationCropPreset::free()));
    const QSizeF imageSize = session->imageRect().size();
    for (AnnotationCropPresetButton* button : m_presets) {
        const AnnotationCropPreset& preset = button->preset();
        const bool selectable = session->canSelect(preset);
        // This is the size of the session's image rectangle in its own units, not the pixel size
        // shown in the label.
        button->setImageSize(imageSize);
        button->setEnabled(selectable);
        button->setToolTip(selectable ? preset.title() : L10n::tr("Larger than the image"));
        // Setting the check mark from code does not emit clicked, so this loop cannot select a
        // preset and call itself again.
        button->setChecked(session->isHighlighted(preset));
    }
}
