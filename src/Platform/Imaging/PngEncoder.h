#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// PNG encoding through libpng that writes only IHDR, IDAT and IEND: no resolution, colour profile or other
// metadata chunks, and no colour conversion.
namespace PngEncoder {

struct Settings {
    int compressionLevel = 6;  // zlib level 0...9
    int filters = -1;          // libpng PNG_FILTER_* mask; -1 keeps libpng's default choice
    int strategy = -1;         // zlib strategy; -1 keeps libpng's default
    int memoryLevel = 0;       // zlib memory level 1...9; 0 keeps libpng's default (8)
    size_t bufferSize = 0;     // bytes per IDAT chunk; 0 keeps libpng's default (8 KiB)
    int threads = 1;           // >1 or 0 (every core), with every filter and no strategy: strips deflated in parallel (PngStripEncoder)

    // libpng's own defaults.
    static Settings libraryDefaults() { return {}; }
    // Tuned for screenshots: several times faster than the defaults for a few percent more bytes, and spread
    // over every core.
    static Settings fast();
};

std::optional<QByteArray> encode(const QImage& image, const Settings& settings = Settings::fast());

}  // namespace PngEncoder
