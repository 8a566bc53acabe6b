#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

// A constraint of the crop rectangle: none, the image's own ratio, an aspect ratio, or a fixed size in source
// pixels.
class AnnotationCropPreset
{
public:
    enum class Kind { free, original, ratio, pixels };

    static AnnotationCropPreset free() { return {Kind::free, 0, 0}; }
    static AnnotationCropPreset original() { return {Kind::original, 0, 0}; }
    static AnnotationCropPreset ratio(int width, int height) { return {Kind::ratio, width, height}; }
    static AnnotationCropPreset pixels(int width, int height) { return {Kind::pixels, width, height}; }

    // The Crop panel's ratios: free, original, 1:1, 4:3, 3:2, 16:9, 9:16, 4:5.
    static QList<AnnotationCropPreset> ratios();
    // The Crop panel's sizes: 1920 × 1080, 1280 × 720, 1080 × 1080, 1080 × 1920, 1200 × 630.
    static QList<AnnotationCropPreset> sizes();

    Kind kind() const { return m_kind; }
    // The ratio's or size's width and height; 0 for free and original.
    int width() const { return m_width; }
    int height() const { return m_height; }

    // "Free" and "Original Ratio" localised; "16:9"; "1920 × 1080".
    QString title() const;
    // Width over height; none for free, for a height below 1, or for an image without height.
    std::optional<double> aspectRatio(const QSizeF& imageSize) const;

    bool operator==(const AnnotationCropPreset&) const = default;

private:
    AnnotationCropPreset(Kind kind, int width, int height) : m_kind(kind), m_width(width), m_height(height) {}

    Kind m_kind;
    int m_width;
    int m_height;
};

inline size_t qHash(const AnnotationCropPreset& preset, size_t seed = 0)
{
    return qHashMulti(seed, int(preset.kind()), preset.width(), preset.height());
}
