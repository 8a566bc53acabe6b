#pragma once

#include "Capture/Recording/RecordingResult.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// What the buttons of a recording's thumbnail do with the movie: the desktop's player and file manager, a copy
// saved where the person chooses, and the video editor.
class RecordedMovieActions
{
public:
    virtual ~RecordedMovieActions() = default;

    // True when a program took the movie; when none did, the person has been told why.
    virtual QCoro::Task<bool> playMovie(QString filePath) = 0;
    // True when a file manager showed the movie or a program opened its folder; when none did, the person has been
    // told why.
    virtual QCoro::Task<bool> revealMovie(QString filePath) = 0;
    // The copy's path; nothing when the person cancelled or the copy failed.
    virtual QCoro::Task<std::optional<QString>> saveRecordingCopy(QString filePath) = 0;
    // Opens the video editor on a recording; the completion takes the edited movie.
    virtual void openVideoEditor(const RecordingResult& result, std::function<void(const RecordingResult&)> completion) = 0;
};
