#pragma once

#include "Storage/BackgroundImageWriter.h"
#include "Storage/ImageFormat.h"

#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

class AlertPresenting;
class QFileDialog;

// Saves one image where the user chooses: a save dialog offering only the format's file type, with the
// default screenshot name proposed, then a background write. A failed write shows "Save failed" with the
// error's text. The dialog does not block the application: other windows stay usable meanwhile. It is the
// desktop's own file chooser where Qt's platform theme offers one; Qt's dialog otherwise, which never reads a file
// to show it (see NameOnlyFileIconProvider).
namespace SavePanelPresenter {

// The written file's path; nothing when the user cancelled or the write failed. The proposed name carries the
// time `taken` (now when invalid): an image kept since it was captured is named by its capture.
QCoro::Task<std::optional<QString>> saveImage(QImage image, ImageFormat format, BackgroundImageWriter writer,
                                              AlertPresenting& alerts, QDateTime taken = {});
// The dialog saveImage shows: in the Pictures folder (the home folder when there is none), proposing the default
// screenshot name for `taken` (now when invalid), numbered " (2)", " (3)", ... when a file of that name is there
// already.
QFileDialog* makeDialog(const ImageFormat& format, const QDateTime& taken = {});
// The folder the dialog opens in.
QString startFolder();
// `filename`, or the first of its numbered forms that no file in `folder` has.
QString proposedName(const QString& filename, const QString& folder);

}  // namespace SavePanelPresenter
