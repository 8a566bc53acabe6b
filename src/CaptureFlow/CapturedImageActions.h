#pragma once

#include "CaptureFlow/CapturedImageOutputs.h"
#include "Storage/BackgroundImageWriter.h"
#include "Storage/ImageFormat.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class AlertPresenting;

// Saving a finished screenshot to the Desktop, from its Quick Access thumbnail or an explicit output action.
// Main thread.
namespace CapturedImageActions {

// Starts the save through `outputs` and returns at once; a failure is shown as "Save failed" with the error's
// text. Without outputs nothing is saved; without alerts a failure stays silent.
void save(const QImage& image, const ImageFormat& format, std::shared_ptr<CapturedImageOutputs> outputs,
          AlertPresenting* alerts);
// The same, handing a failure's text to `failed` instead.
void save(const QImage& image, const ImageFormat& format, std::shared_ptr<CapturedImageOutputs> outputs,
          std::function<void(const QString&)> failed);

// Writes to the Desktop (the XDG desktop folder, created when missing) under the default screenshot name, with
// " (2)", " (3)", ... when that is taken. Throws ExportError.
QCoro::Task<> saveToDesktop(QImage image, ImageFormat format, BackgroundImageWriter writer);
// The folder saveToDesktop writes into; empty when there is none.
QString desktopFolder();

}  // namespace CapturedImageActions
