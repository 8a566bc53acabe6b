#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The constraint of a new selection: free form, an aspect ratio, or a fixed size in points.
// Stored as JSON under "capturePreset": {"freeform":{}}, {"aspectRatio":{"width":i,"height":i,"name":s}} or
// {"fixedSize":{"width":i,"height":i,"name":s}}, "name" only when there is one.
class CapturePreset
{
public:
    enum class Kind { freeform, aspectRatio, fixedSize };

    static CapturePreset freeform();
    static CapturePreset aspectRatio(qint64 width, qint64 height, std::optional<QString> name = std::nullopt);
    static CapturePreset fixedSize(qint64 width, qint64 height, std::optional<QString> name = std::nullopt);

    // The presets offered by the settings and by every selection request, in menu order.
    static const QList<CapturePreset>& allBuiltIns();

    Kind kind() const { return m_kind; }
    qint64 width() const { return m_width; }
    qint64 height() const { return m_height; }
    const std::optional<QString>& name() const { return m_name; }

    // "freeform", "ratio-W-H" or "fixed-W-H"; the name takes no part.
    QString id() const;
    // The menu text, e.g. "1280 x 720 (720p)".
    QString displayName() const;
    // The short badge on the overlay, e.g. "16:9", "720p", "Fixed".
    QString compactName() const;
    // width / height for a ratio or fixed size whose height is at least 1; nothing for free form.
    std::optional<double> impliedAspectRatio() const;

    QJsonObject toJson() const;
    QByteArray encode() const;
    // Throw DecodingError.
    static CapturePreset fromJson(const QJsonObject& object);
    static CapturePreset decode(const QByteArray& data);

    bool operator==(const CapturePreset& other) const = default;

private:
    CapturePreset(Kind kind, qint64 width, qint64 height, std::optional<QString> name);

    Kind m_kind = Kind::freeform;
    qint64 m_width = 0;
    qint64 m_height = 0;
    std::optional<QString> m_name;
};

size_t qHash(const CapturePreset& preset, size_t seed = 0);
