/*
 * Has xclip write the clipboard to its standard output, then decodes that; a failed start leaves
 * no output and so a null image.
 */
#include "support/ClipboardImage.h"

#include "support/AppProcess.h"

#include <QProcess>

namespace ClipboardImage {

QImage read()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
    if (!Desktop::waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        return {};
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

}  // namespace ClipboardImage
