#pragma once

#include "App/VideoEditor/VideoEditSource.h"
#include "App/VideoEditor/VideoEditState.h"

#include <QObject>
#include <QString>

// What the video editor shows of one session: the recording, the choices, the flags and the texts made from
// them. editState notifies on every assignment; the flags and the progress only on a change. Main thread only.
class VideoEditorModel : public QObject
{
    Q_OBJECT

public:
    explicit VideoEditorModel(const VideoEditSource& source, QObject* parent = nullptr);

    const VideoEditSource& source() const { return m_source; }
    const VideoEditState& editState() const { return m_editState; }
    void setEditState(const VideoEditState& state);

    // An export of this session runs, or has succeeded.
    bool isExporting() const { return m_isExporting; }
    void setExporting(bool value);
    bool isPlaying() const { return m_isPlaying; }
    void setPlaying(bool value);
    // The trimming handles can be opened now.
    bool canTrim() const { return m_canTrim; }
    void setCanTrim(bool value);
    // How much of the running export is written, 0...1.
    double exportProgress() const { return m_exportProgress; }
    void setExportProgress(double value);

    // "00:00.0 - 01:05.4": the range clamped to the recording.
    QString selectionRangeText() const;
    // "1080 x 608 (1080p)".
    QString dimensionsSummaryText() const;
    QString widthText() const;
    QString heightText() const;

signals:
    void editStateChanged();
    void isExportingChanged();
    void isPlayingChanged();
    void canTrimChanged();
    void exportProgressChanged();

private:
    VideoEditSource m_source;
    VideoEditState m_editState;
    bool m_isExporting = false;
    bool m_isPlaying = false;
    bool m_canTrim = false;
    double m_exportProgress = 0;
};
