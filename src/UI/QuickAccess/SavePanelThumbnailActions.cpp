/*
 * Passes a thumbnail's image on to the clipboard or the save panel, using the encoder for the one
 * and the writer for the other.
 */
#include "UI/QuickAccess/SavePanelThumbnailActions.h"

#include "App/AppPreferences.h"
#include "Storage/ExportManager.h"
#include "UI/SavePanelPresenter.h"

#include <QGuiApplication>

SavePanelThumbnailActions::SavePanelThumbnailActions(const AppPreferences& preferences, AlertPresenting& alerts,
                                                     ImageOutput output)
    : m_preferences(preferences)
    , m_alerts(alerts)
    , m_output(std::move(output))
{
}

void SavePanelThumbnailActions::copy(const QImage& image)
{
    ExportManager::copyToClipboard(image, QGuiApplication::clipboard(), m_output.encoder);
}

void SavePanelThumbnailActions::save(const QImage& image)
{
    // Read at each save, so a changed preference applies to the next one without rebuilding this
    // object.
    const bool jpeg = m_preferences.defaultImageFormat() == ImageFormatPreference::jpeg;
    SavePanelPresenter::saveImage(image, jpeg ? ImageFormat::jpeg(0.9) : ImageFormat::png(), m_output.writer, m_alerts);
}
