#include "App/VideoEditor/VideoExportFileManager.h"

#include "Utilities/L10n.h"

#include <QFileInfo>

namespace VideoExportFileManager {

QString makeEditedPath(const QString& sourcePath)
{
    const QFileInfo source(sourcePath);
    const QString folder = source.absolutePath();
    // The last dot starts the extension, as the recording names ("... at 10.15.30.mov") need.
    const QString name = source.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QStringLiteral("mov");
    const QString stem = base + QLatin1Char(' ') + L10n::tr("Edited");
    // A dangling link also takes the name: writing there would go through it.
    const auto taken = [](const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); };
    QString candidate = folder + QLatin1Char('/') + stem + QLatin1Char('.') + extension;
    for (qint64 n = 2; taken(candidate); ++n)
        candidate = folder + QLatin1Char('/') + stem + QLatin1Char(' ') + QString::number(n) + QLatin1Char('.') + extension;
    return candidate;
}

}  // namespace VideoExportFileManager
