#include "App/VideoEditor/VideoEditorModel.h"

#include "App/VideoEditor/EvenPixelSize.h"
#include "App/VideoEditor/VideoEditorTimestampText.h"

#include <algorithm>

VideoEditorModel::VideoEditorModel(const VideoEditSource& source, QObject* parent)
    : QObject(parent)
    , m_source(source)
{
    m_editState.selectedTimeRange = {MediaTime {}, MediaTime::fromSeconds(source.duration)};
    m_editState.quality = VideoEditState::initialQuality;
    m_editState.dimensionPreset = VideoDimensionPreset::original;
    m_editState.customSize = EvenPixelSize::of(source.sourceSize);
    m_editState.audioMode = VideoAudioMode::preserve;
    m_editState.volumeMultiplier = 1.0;
}

void VideoEditorModel::setEditState(const VideoEditState& state)
{
    m_editState = state;
    emit editStateChanged();
}

void VideoEditorModel::setExporting(bool value)
{
    if (m_isExporting == value)
        return;
    m_isExporting = value;
    emit isExportingChanged();
}

void VideoEditorModel::setPlaying(bool value)
{
    if (m_isPlaying == value)
        return;
    m_isPlaying = value;
    emit isPlayingChanged();
}

void VideoEditorModel::setCanTrim(bool value)
{
    if (m_canTrim == value)
        return;
    m_canTrim = value;
    emit canTrimChanged();
}

void VideoEditorModel::setExportProgress(double value)
{
    if (m_exportProgress == value)
        return;
    m_exportProgress = value;
    emit exportProgressChanged();
}

std::pair<double, double> VideoEditorModel::shownRange() const
{
    const double total = std::max(m_source.duration, 0.0);
    const double start = std::clamp(m_editState.selectedTimeRange.start.seconds(), 0.0, total);
    const double end = std::clamp(m_editState.selectedTimeRange.end().seconds(), start, total);
    return {MediaTime::fromSeconds(start).seconds(), MediaTime::fromSeconds(end).seconds()};
}

QString VideoEditorModel::selectionRangeText() const
{
    const auto [start, end] = shownRange();
    return videoEditorTimestampText(start) + QStringLiteral(" - ") + videoEditorTimestampText(end);
}

QString VideoEditorModel::selectionDurationText() const
{
    const auto [start, end] = shownRange();
    return videoEditorTenthsText(videoEditorTenths(end) - videoEditorTenths(start));
}

QString VideoEditorModel::dimensionsSummaryText() const
{
    return widthText() + QStringLiteral(" x ") + heightText() + QStringLiteral(" (")
        + VideoDimensionPresets::title(m_editState.dimensionPreset) + QLatin1Char(')');
}

QString VideoEditorModel::widthText() const
{
    return QString::number(qint64(m_editState.resolvedOutputSize(m_source.sourceSize).width()));
}

QString VideoEditorModel::heightText() const
{
    return QString::number(qint64(m_editState.resolvedOutputSize(m_source.sourceSize).height()));
}
