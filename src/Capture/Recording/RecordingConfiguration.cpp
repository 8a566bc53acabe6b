/*
 * Fills in the settings the header leaves open: the panel size is fixed at construction, while the
 * providers run only when called, so a missing folder throws then.
 */
#include "Capture/Recording/RecordingConfiguration.h"

#include "Capture/Recording/RecordingControlPanelMetrics.h"
#include "Capture/Recording/RecordingExportManager.h"

RecordingConfiguration::RecordingConfiguration()
    : recordingPanelSize(RecordingControlPanelMetrics::panelSize())
    , recordingDirectoryProvider(&RecordingExportManager::defaultRecordingDirectory)
    , fileNameProvider(&RecordingExportManager::generateFilename)
{
}
