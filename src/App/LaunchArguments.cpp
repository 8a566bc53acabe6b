/*
 * Picks the links out of the launch arguments and recognises a launch that consists of a single
 * link in the application's own scheme.
 */
#include "App/LaunchArguments.h"

#include "Platform/BundleInfo.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& schemePattern()
{
    // Built once and shared by later calls. One letter is enough for a scheme, so "a:b" counts as
    // a link.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    return scheme;
}

}  // namespace

bool LaunchArguments::isLink(const QString& argument)
{
    return schemePattern().match(argument).hasMatch();
}

LaunchArguments LaunchArguments::parse(const QStringList& arguments)
{
    const QRegularExpression& scheme = schemePattern();
    LaunchArguments launch;
    for (const QString& argument : arguments) {
        if (isLink(argument))
            launch.urls << argument;
    }
    // Both counts matter: a link beside an ignored word does not qualify.
    if (arguments.size() == 1 && launch.urls.size() == 1) {
        const QString own = scheme.match(launch.urls.first()).captured(1);
        launch.deliversLinkOnly = own.compare(BundleInfo::urlScheme, Qt::CaseInsensitive) == 0;
    }
    return launch;
}
