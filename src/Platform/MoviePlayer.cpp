/*
 * Makes players through a factory function taken from a shared library. create() keeps that
 * function, or the load error, in statics, so the first attempt settles the matter for the whole
 * process, while each successful call makes a new player.
 */
#include "Platform/MoviePlayer.h"

#include "Platform/MediaError.h"
#include "Platform/PlatformModule.h"

#include <mutex>

MoviePlayer::~MoviePlayer() = default;

std::unique_ptr<MoviePlayer> MoviePlayer::create()
{
    static const QString fileName = QStringLiteral("libvx_player.so");
    using Factory = MoviePlayer* (*)(QString*);
    static std::once_flag loadOnce;
    static Factory factory = nullptr;
    static QString loadError;
    std::call_once(loadOnce, [] {
        QStringList failures;
        factory = reinterpret_cast<Factory>(
            PlatformModule::resolve(PlatformModule::candidatePaths(fileName), "vellumix_create_movie_player", failures));
        if (!factory)
            loadError = failures.isEmpty() ? QStringLiteral("the player module %1 was not found").arg(fileName)
                                           : QStringLiteral("the player module could not be loaded: %1")
                                                 .arg(failures.join(QStringLiteral("; ")));
    });
    if (!factory)
        throw MediaError(MediaError::Kind::moduleUnavailable, loadError);
    // A loaded module can still fail to make a player. That failure carries the factory's own text
    // and is not remembered: the next call asks the factory again.
    QString failure;
    std::unique_ptr<MoviePlayer> player(factory(&failure));
    if (!player)
        throw MediaError(MediaError::Kind::moduleUnavailable, failure);
    return player;
}
