#include "App/VideoEditor/VideoEditSource.h"

#include "App/VideoEditor/EvenPixelSize.h"
#include "Capture/Recording/RecordingResult.h"

VideoEditSource VideoEditSource::fromRecording(const RecordingResult& result)
{
    VideoEditSource source;
    source.originalPath = result.filePath;
    source.posterFrame = result.posterFrame;
    source.duration = result.duration > 0 ? result.duration : 0;
    source.hasAudio = result.hadMicrophoneTrack;
    source.sourceSize = EvenPixelSize::of({double(result.posterFrame.width()), double(result.posterFrame.height())});
    source.nominalFrameRate = recordingFrameRate;
    return source;
}
