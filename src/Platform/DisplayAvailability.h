#pragma once

#include <QString>

// Whether a display this backend can show windows on is reachable.
namespace DisplayAvailability {

// Why no display can be reached, empty when one can. Safe to ask before any QGuiApplication exists.
QString problem();

}  // namespace DisplayAvailability
