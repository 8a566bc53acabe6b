#pragma once

#include <QString>

// Names of edited movies.
namespace VideoExportFileManager {

// A free name beside `sourcePath`: "<base> Edited.<ext>", else "<base> Edited 2.<ext>", 3, ... ("Edited"
// localised; the extension "mov" when the source has none). Only checks existence; nothing is reserved.
QString makeEditedPath(const QString& sourcePath);

}  // namespace VideoExportFileManager
