#pragma once

#include "Capture/Recording/RecordingResult.h"
#include "CaptureFlow/Recording/VideoThumbnailActions.h"

#include <QPointer>
#include <QString>

class RecordedMovieActions;
class RecordingFlowController;

// The thumbnail buttons of one finished recording: play, reveal and save a copy through the desktop's movie
// actions (`movies` may be null, and then they do nothing and take nothing), edit through the recording flow, held
// weakly.
class RecordingThumbnailActions : public VideoThumbnailActions
{
public:
    // `id` names the recording in the completion's diagnostics.
    RecordingThumbnailActions(RecordedMovieActions* movies, RecordingResult result, QString id,
                              QPointer<RecordingFlowController> flow);

    QCoro::Task<bool> play() override;
    void edit() override;
    QCoro::Task<bool> reveal() override;
    void saveAs() override;

private:
    RecordedMovieActions* m_movies;
    RecordingResult m_result;
    QString m_id;
    QPointer<RecordingFlowController> m_flow;
};
