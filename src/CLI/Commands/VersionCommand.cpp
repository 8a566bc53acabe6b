/*
 * Prints the version on one line, in the form "vellumix 1.2 (34)".
 */
#include "CLI/VellumixCLI.h"

#include "CLI/CLIOutput.h"
#include "Platform/BundleInfo.h"

namespace {

QString versionPartOrMark(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("?") : value;
}

}  // namespace

QString VellumixCLI::versionString()
{
    // An empty part shows as "?", so with both empty the line reads "vellumix ? (?)".
    return QStringLiteral("vellumix %1 (%2)").arg(versionPartOrMark(BundleInfo::shortVersion), versionPartOrMark(BundleInfo::buildVersion));
}

int VellumixCLI::runVersion(const CLIArguments&)
{
    CLIOutput::printLine(versionString());
    return 0;
}
