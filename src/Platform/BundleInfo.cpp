/*
 * Turns the build's version macros into constants, so users of BundleInfo.h need not include
 * BuildVersion.h.
 */
#include "Platform/BundleInfo.h"

#include "BuildVersion.h"

namespace BundleInfo {

const QString shortVersion = QStringLiteral(VELLUMIX_VERSION);
const QString buildVersion = QStringLiteral(VELLUMIX_BUILD);

}  // namespace BundleInfo
