#pragma once

#include <QtGlobal>

// Pixel sizes the H.264 encoder takes: whole, even, at least 2.
namespace RecordingVideoGeometry {

// Rounds half away from zero; less than 3 gives 2, an odd length grows by one. For finite lengths.
qint64 evenPixelLength(double length);

}  // namespace RecordingVideoGeometry
