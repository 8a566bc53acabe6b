#pragma once

#include <QString>

// How an image file is encoded: PNG, or JPEG with a compression quality from 0 (smallest) to 1 (best).
class ImageFormat
{
public:
    enum class Kind { jpeg, png };

    static ImageFormat png() { return ImageFormat(Kind::png, 0.0); }
    // The quality is kept as given; the encoder clamps it.
    static ImageFormat jpeg(double quality) { return ImageFormat(Kind::jpeg, quality); }

    Kind kind() const { return m_kind; }
    bool isPNG() const { return m_kind == Kind::png; }
    bool isJPEG() const { return m_kind == Kind::jpeg; }
    // Meaningful for JPEG only.
    double quality() const { return m_quality; }
    // "png" or "jpg".
    QString fileExtension() const;

    bool operator==(const ImageFormat& other) const
    {
        return m_kind == other.m_kind && (m_kind == Kind::png || m_quality == other.m_quality);
    }

private:
    ImageFormat(Kind kind, double quality)
        : m_kind(kind)
        , m_quality(quality)
    {
    }

    Kind m_kind;
    double m_quality;
};
