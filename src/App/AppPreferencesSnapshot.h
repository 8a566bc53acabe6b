#pragma once

#include "Storage/ImageFormatPreference.h"

// The settings one capture's completion needs, copied at once so that a later change does not affect it.
struct AppPreferencesSnapshot
{
    bool playSound = true;
    bool autoCopyToClipboard = false;
    bool showThumbnail = true;
    bool openAnnotationEditorAfterCapture = false;
    ImageFormatPreference defaultImageFormat = ImageFormatPreference::png;

    bool operator==(const AppPreferencesSnapshot& other) const
    {
        return playSound == other.playSound && autoCopyToClipboard == other.autoCopyToClipboard
            && showThumbnail == other.showThumbnail
            && openAnnotationEditorAfterCapture == other.openAnnotationEditorAfterCapture
            && defaultImageFormat == other.defaultImageFormat;
    }
};
