/*
 * Turns a symbol name into a pixmap of one colour. The name must have an SVG among the resources,
 * even when the desktop theme's icon ends up being drawn. The chosen icon is rendered at device
 * size, and its shape is then filled with the colour.
 */
#include "UI/Overlay/SymbolImage.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPainter>

namespace SymbolImage {
namespace {

QString freedesktopName(const QString& symbolName)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("desktopcomputer"), QStringLiteral("video-display")},
        {QStringLiteral("video"), QStringLiteral("camera-video")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("mic.fill"), QStringLiteral("audio-input-microphone")},
        {QStringLiteral("mic.slash.fill"), QStringLiteral("microphone-sensitivity-muted")},
        {QStringLiteral("record.circle.fill"), QStringLiteral("media-record")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
    };
    // A name outside the table gives an empty string, which makes iconFor() use our SVG directly.
    return names.value(symbolName);
}

QString resourcePath(const QString& symbolName)
{
    return QStringLiteral(":/symbols/%1.svg").arg(symbolName);
}

QIcon iconFor(const QString& symbolName)
{
    const QIcon fallback(resourcePath(symbolName));
    const QString themed = freedesktopName(symbolName);
    return themed.isEmpty() ? fallback : QIcon::fromTheme(themed, fallback);
}

}  // namespace

bool isKnown(const QString& symbolName)
{
    return QFile::exists(resourcePath(symbolName));
}

QPixmap pixmap(const QString& symbolName, int pointSize, const QColor& colour, double devicePixelRatio)
{
    if (!isKnown(symbolName))
        return {};
    // 16 points at a ratio of 1.5 make 24 pixels.
    const int pixels = qRound(pointSize * devicePixelRatio);
    QPixmap image = iconFor(symbolName).pixmap(QSize(pixels, pixels));
    if (image.isNull())
        return {};
    // An icon may come back smaller than asked for, so it is brought up to size here.
    image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    // SourceIn keeps the icon's alpha and replaces its colours, so soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

}  // namespace SymbolImage
