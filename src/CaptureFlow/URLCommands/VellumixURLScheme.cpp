/*
 * Keeps the accepted link schemes in one shared set, lowered for exact lookup.
 */
#include "CaptureFlow/URLCommands/VellumixURLScheme.h"

#include "Platform/BundleInfo.h"

namespace VellumixURLScheme {

const QSet<QString>& registered()
{
    static const QSet<QString> schemes {BundleInfo::urlScheme.toLower()};
    return schemes;
}

}  // namespace VellumixURLScheme
