/*
 * Maps a symbol name to an icon through a small table of theme names, with the SVG in the
 * resources as the fallback.
 */
#include "UI/Tray/MenuSymbols.h"

#include <QHash>

namespace MenuSymbols {

QIcon icon(const QString& symbolName)
{
    static const QHash<QString, QString> themeNames{
        {QStringLiteral("arrow.down.circle"), QStringLiteral("software-update-available")},
        {QStringLiteral("desktopcomputer"), QStringLiteral("video-display")},
        {QStringLiteral("video"), QStringLiteral("camera-video")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("document-open-recent")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("edit-undo")},
    };
    const QIcon own(QStringLiteral(":/symbols/%1.svg").arg(symbolName));
    const QString themeName = themeNames.value(symbolName);
    // "video" asks the theme for camera-video and falls back to :/symbols/video.svg; a name
    // outside the table goes straight to its SVG.
    return themeName.isEmpty() ? own : QIcon::fromTheme(themeName, own);
}

}  // namespace MenuSymbols
