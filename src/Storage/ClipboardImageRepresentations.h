#pragma once

#include <QByteArray>

#include <optional>

// The encodings of one image put on the clipboard; an encoding that failed is absent.
struct ClipboardImageRepresentations {
    std::optional<QByteArray> png;
    std::optional<QByteArray> tiff;
};
