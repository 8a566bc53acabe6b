#pragma once

#include "History/ThumbnailActions.h"
#include "Storage/ImageOutput.h"

class AlertPresenting;
class AppPreferences;

// The buttons of a thumbnail reopened where no screenshot flow supplies its own: Copy to the clipboard, and Save
// through the save panel in the preferred format of the moment. Annotate and OCR do nothing. The parts given must
// outlive it.
class SavePanelThumbnailActions : public ThumbnailActions
{
public:
    SavePanelThumbnailActions(const AppPreferences& preferences, AlertPresenting& alerts, ImageOutput output);

    void copy(const QImage& image) override;
    void save(const QImage& image) override;
    void annotate(const QImage&) override {}
    void recognizeText(const QImage&) override {}

private:
    const AppPreferences& m_preferences;
    AlertPresenting& m_alerts;
    ImageOutput m_output;
};
