#pragma once

#include <QString>

// Byte counts as file sizes are shown: decimal units (1 kB = 1000 bytes) with up to three figures: "0 bytes",
// "512 bytes", "1.2 MB", "12 MB", "3.45 GB".
namespace ByteCountText {

QString fileSize(qint64 bytes);

}  // namespace ByteCountText
