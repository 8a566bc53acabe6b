#pragma once

#include "Capture/Recording/MicrophoneAccess.h"

#include <QCoroTask>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class MicrophoneSource;
class RecordingChrome;
class RecordingFileWriting;
class ScreenRecordingSource;
struct RecordingConfiguration;
struct Screen;

// What a recording session builds its pipeline and its windows from: the screen stream, the microphone and the
// movie writer, the person's word on the microphone, and the recording's chrome.
class RecordingEnvironment
{
public:
    virtual ~RecordingEnvironment() = default;

    virtual std::shared_ptr<ScreenRecordingSource> makeScreenSource(const Screen& screen, const QRectF& selectionFrame,
                                                                    const RecordingConfiguration& configuration) = 0;
    virtual std::shared_ptr<MicrophoneSource> makeMicrophoneSource() = 0;
    // May throw (an existing file, a missing encoder).
    virtual std::shared_ptr<RecordingFileWriting> makeFileWriter(const QString& filePath, QSize videoSize,
                                                                 const RecordingConfiguration& configuration,
                                                                 bool includesMicrophone) = 0;
    // Asked only when sound was chosen; without access the recording goes on silent.
    virtual QCoro::Task<MicrophoneAccess> microphoneAccess() = 0;
    // The outline and the control panel; null for a recording without windows.
    virtual std::unique_ptr<RecordingChrome> makeChrome() = 0;
};
