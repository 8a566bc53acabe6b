#pragma once

#include "App/VideoEditor/VideoEditSource.h"
#include "App/VideoEditor/VideoEditState.h"

#include <QObject>
#include <QString>

#include <utility>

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
    // The length of that range as the Range shows it: its end less its start, in the tenths each shows, so that
    // "00:02.0 - 00:10.0" lasts "00:08.0" even when the start lies a frame after 2 s.
    QString selectionDurationText() const;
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
    // The range's ends as shown: clamped to the recording, in the editor's media time.
    std::pair<double, double> shownRange() const;

    VideoEditSource m_source;
    VideoEditState m_editState;
    bool m_isExporting = false;
    bool m_isPlaying = false;
    bool m_canTrim = false;
    double m_exportProgress = 0;
};
