/*
 * Defines the export messages as untranslated English keys: QT_TRANSLATE_NOOP only marks each for
 * extraction and returns it unchanged, so a later lookup must use the same "L10n" context.
 */
#include "App/VideoEditor/VideoExportError.h"

#include <QtGlobal>

namespace VideoExportError {

const char* const videoTrackUnavailable = QT_TRANSLATE_NOOP("L10n", "Video track unavailable.");
const char* const trimRangeEmpty = QT_TRANSLATE_NOOP("L10n", "Trim range is empty.");
const char* const sessionUnavailable = QT_TRANSLATE_NOOP("L10n", "Unable to create export session.");
const char* const cancelled = QT_TRANSLATE_NOOP("L10n", "Export cancelled.");
const char* const failed = QT_TRANSLATE_NOOP("L10n", "Export failed.");

}  // namespace VideoExportError
