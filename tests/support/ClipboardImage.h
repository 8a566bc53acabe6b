#pragma once

#include <QImage>

// The clipboard as PNG, read by another X client (xclip) while the application keeps serving it; null when it
// holds no image or did not answer.
namespace ClipboardImage {

QImage read();

}  // namespace ClipboardImage
