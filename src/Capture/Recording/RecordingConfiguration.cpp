#include "Capture/Recording/RecordingConfiguration.h"

#include "Capture/Recording/RecordingExportManager.h"

RecordingConfiguration::RecordingConfiguration()
    : recordingDirectoryProvider(&RecordingExportManager::defaultRecordingDirectory)
    , fileNameProvider(&RecordingExportManager::generateFilename)
{
}
