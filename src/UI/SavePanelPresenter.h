#pragma once

#include "Storage/BackgroundImageWriter.h"
#include "Storage/ImageFormat.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

class AlertPresenting;
class QFileDialog;

// Saves one image where the user chooses: a save dialog offering only the format's file type, with the
// default screenshot name proposed, then a background write. A failed write shows "Save failed" with the
// error's text. The dialog does not block the application: other windows stay usable meanwhile.
namespace SavePanelPresenter {

// The written file's path; nothing when the user cancelled or the write failed.
QCoro::Task<std::optional<QString>> saveImage(QImage image, ImageFormat format, BackgroundImageWriter writer,
                                              AlertPresenting& alerts);
// The dialog saveImage shows: in the Pictures folder, proposing the default screenshot name, numbered " (2)",
// " (3)", ... when a file of that name is there already.
QFileDialog* makeDialog(const ImageFormat& format);
// `filename`, or the first of its numbered forms that no file in `folder` has.
QString proposedName(const QString& filename, const QString& folder);

}  // namespace SavePanelPresenter
