#pragma once

#include <QString>

#include <optional>

// One screenshot the history keeps. Its files, relative to the History folder, are "images/<imageFilename>"
// (PNG, full resolution; may be gone once retention dropped it) and "thumbnails/<id>.jpg" (JPEG within 440 x 330).
//
// `id` and `imageFilename` are single safe file-name components: the decoder refuses anything else, so no
// item read from disk can name a path outside the history folder.
struct CaptureHistoryItem
{
    QString id;                          // upper-case UUID, never changes
    std::optional<QString> captureID;    // the capture session's id; absent for items added without a session
    double createdAt = 0;                // seconds since 2001-01-01 00:00:00 UTC, taken after the files were written
    QString imageFilename;               // id + ".png" for every item this program makes
    qint64 pixelWidth = 0;               // size of the image last written for the item
    qint64 pixelHeight = 0;
    std::optional<QString> sourceMode;   // a CaptureMode raw value, or any text read from the file, kept as is
    bool isPinned = false;               // a pinned window shows the item
    bool isAnnotated = false;            // a later image of the same capture replaced the first; never cleared
    bool isQuickAccess = false;          // a Quick Access thumbnail shows the item

    QString thumbnailFilename() const { return id + QStringLiteral(".jpg"); }

    bool operator==(const CaptureHistoryItem& other) const = default;
};
