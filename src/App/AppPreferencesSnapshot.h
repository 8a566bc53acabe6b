#pragma once

#include "App/AppPreferencesDefaults.h"
#include "Storage/ImageFormatPreference.h"

// The settings one capture's completion needs, copied at once so that a later change does not affect it.
struct AppPreferencesSnapshot
{
    bool playSound = AppPreferencesDefaults::playSound;
    bool autoCopyToClipboard = AppPreferencesDefaults::autoCopyToClipboard;
    bool showThumbnail = AppPreferencesDefaults::showThumbnail;
    bool openAnnotationEditorAfterCapture = AppPreferencesDefaults::openAnnotationEditorAfterCapture;
    ImageFormatPreference defaultImageFormat = AppPreferencesDefaults::defaultImageFormat;

    bool operator==(const AppPreferencesSnapshot& other) const
    {
        return playSound == other.playSound && autoCopyToClipboard == other.autoCopyToClipboard
            && showThumbnail == other.showThumbnail
            && openAnnotationEditorAfterCapture == other.openAnnotationEditorAfterCapture
            && defaultImageFormat == other.defaultImageFormat;
    }
};
