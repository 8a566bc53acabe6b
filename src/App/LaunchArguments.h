#pragma once

#include <QStringList>

// What an application-mode launch was given. Arguments that are links (a scheme and ":") are handed to the
// instance; anything else is ignored, so a misspelled command word simply starts the application.
struct LaunchArguments
{
    // The links, in order.
    QStringList urls;
    // The launch only carries one link of the application's own scheme: it delivers it to a running instance
    // (when there is one) and ends instead of replacing that instance.
    bool deliversLinkOnly = false;

    // `arguments` without the program name.
    static LaunchArguments parse(const QStringList& arguments);
    // Whether `argument` is a link: a scheme and ":".
    static bool isLink(const QString& argument);
};
