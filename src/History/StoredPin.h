#pragma once

#include <QRectF>
#include <QString>
#include <QtGlobal>

// One pin as the pin store keeps it: its window's frame in global points and the display it was on (0 when
// unknown).
//
// `id` is a single safe file-name component (the decoder refuses anything else): it names "images/<id>.png".
struct StoredPin
{
    QString id;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    quint32 screenID = 0;

    static StoredPin make(const QString& id, const QRectF& frame, quint32 screenID)
    {
        return {id, frame.x(), frame.y(), frame.width(), frame.height(), screenID};
    }
    QRectF frame() const { return {x, y, width, height}; }
    QString imageFilename() const { return id + QStringLiteral(".png"); }

    bool operator==(const StoredPin&) const = default;
};
