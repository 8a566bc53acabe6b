#include "App/LaunchArguments.h"

#include "Platform/BundleInfo.h"

#include <QRegularExpression>

LaunchArguments LaunchArguments::parse(const QStringList& arguments)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    LaunchArguments launch;
    for (const QString& argument : arguments) {
        if (scheme.match(argument).hasMatch())
            launch.urls << argument;
    }
    if (arguments.size() == 1 && launch.urls.size() == 1) {
        const QString own = scheme.match(launch.urls.first()).captured(1);
        launch.deliversLinkOnly = own.compare(BundleInfo::urlScheme, Qt::CaseInsensitive) == 0;
    }
    return launch;
}
