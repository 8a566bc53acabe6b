/*
 * Stacks the movie surface over the trimming band, and lays a dimmed progress layer across both
 * while the model exports. The layer is outside the layout, so resizeEvent gives it its size and
 * refreshExporting decides whether it shows. The model's two export signals both lead there, and
 * the state is read afresh from the model each time, so their order does not matter.
 */
#include "UI/VideoEditor/VideoPreviewPane.h"

#include "App/VideoEditor/VideoEditorLayout.h"
#include "App/VideoEditor/VideoEditorModel.h"
#include "UI/VideoEditor/MoviePlayerSurface.h"
#include "UI/VideoEditor/VideoTrimPanel.h"
#include "Utilities/L10n.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

VideoPreviewPane::VideoPreviewPane(VideoEditorSceneController& controller, VideoEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("videoPreviewPane"));
    // The height that suits the recording's shape, less where the screen is too small for the whole window.
    setMaximumHeight(int(std::lround(VideoEditorLayout::previewHeight(model.source().sourceSize))));
    // 104 for the band plus 160, so at least 160 pixels of height remain for the picture, which
    // takes whatever the fixed band leaves.
    setMinimumHeight(VideoTrimPanel::bandHeight + 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new MoviePlayerSurface(controller, this), 1);
    m_trimPanel = new VideoTrimPanel(controller, this);
    // The poster frame alone fills the timeline until setPictures() is called again with a fuller
    // list.
    m_trimPanel->setPictures({model.source().posterFrame});
    layout->addWidget(m_trimPanel);

    m_converting = new QWidget(this);
    m_converting->setObjectName(QStringLiteral("videoConvertingLayer"));
    m_converting->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the dimming off the label and the bar, which would otherwise inherit
    // it as children.
    m_converting->setStyleSheet(QStringLiteral("#videoConvertingLayer { background: rgba(0, 0, 0, 115); }"));
    auto* centre = new QVBoxLayout(m_converting);
    centre->addStretch();
    auto* label = new QLabel(L10n::tr("Converting…"), m_converting);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 600;"));
    m_progress = new QProgressBar(m_converting);
    m_progress->setObjectName(QStringLiteral("videoConvertProgress"));
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(progressWidth, 8);
    // Drawn here rather than by the platform style, which left the bar blank on the dimmed picture: a grey trough
    // that fills with white as the convert goes on.
    m_progress->setStyleSheet(QStringLiteral("#videoConvertProgress { background: #5a5a5a; border: none; }"
                                             "#videoConvertProgress::chunk { background: #ffffff; }"));
    centre->addWidget(label);
    centre->addWidget(m_progress, 0, Qt::AlignHCenter);
    centre->addStretch();
    connect(&model, &VideoEditorModel::isExportingChanged, this, &VideoPreviewPane::refreshExporting);
    connect(&model, &VideoEditorModel::exportProgressChanged, this, &VideoPreviewPane::refreshExporting);
    // No signal has come yet, so this first call sets the layer's visibility and the bar's value.
    refreshExporting();
}

void VideoPreviewPane::resizeEvent(QResizeEvent*)
{
    m_converting->setGeometry(rect());
}

void VideoPreviewPane::refreshExporting()
{
    m_converting->setVisible(m_model.isExporting());
    m_converting->raise();
    // The bar counts in thousandths: a progress of 0.375 becomes 375.
    m_progress->setValue(int(std::lround(m_model.exportProgress() * 1000)));
}
