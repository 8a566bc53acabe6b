/*
 * Forwards media calls to a services object made by a shared library's factory, loading that
 * library when a call first needs it. The forwarding methods go through services(), which tries
 * the load once per MediaModule and afterwards gives the same object or throws the stored error.
 */
#include "Platform/MediaModule.h"

#include "Platform/MediaError.h"
#include "Platform/PlatformModule.h"

namespace {

const QString mediaModuleFileName = QStringLiteral("libvx_media.so");

}  // namespace

MediaModule::MediaModule(QString path)
    : m_path(std::move(path))
{
}

bool MediaModule::isLoaded()
{
    return PlatformModule::isLoaded(mediaModuleFileName);
}

MediaServices& MediaModule::services()
{
    // Callers that arrive during the load block until it ends. The lambda returns normally on
    // failure too, which uses up the flag, so a failed load is not tried again by this object.
    std::call_once(m_loadOnce, [this] {
        // A given path replaces the candidates, with no fallback to them.
        const QStringList paths = m_path.isEmpty() ? PlatformModule::candidatePaths(mediaModuleFileName) : QStringList {m_path};
        QStringList failures;
        using Factory = MediaServices* (*)();
        if (auto factory = reinterpret_cast<Factory>(PlatformModule::resolve(paths, factorySymbol, failures))) {
            m_services = factory();
            return;
        }
        m_loadError = failures.isEmpty()
            ? QStringLiteral("the media module %1 was not found").arg(mediaModuleFileName)
            : QStringLiteral("the media module could not be loaded: %1").arg(failures.join(QStringLiteral("; ")));
    });
    // Thrown outside call_once: an exception leaving the lambda would keep the flag unset and make
    // the next call load again.
    if (!m_services)
        throw MediaError(MediaError::Kind::moduleUnavailable, m_loadError);
    return *m_services;
}

void MediaModule::prepare()
{
    try {
        services();
    } catch (const MediaError&) {
        // Reported where the services are used.
    }
}

std::unique_ptr<MovieEncoder> MediaModule::createMovieEncoder(const MovieEncoderSettings& settings)
{
    return services().createMovieEncoder(settings);
}

std::unique_ptr<MicrophoneCapture> MediaModule::createMicrophoneCapture()
{
    return services().createMicrophoneCapture();
}

QImage MediaModule::firstVideoFrame(const QString& path)
{
    return services().firstVideoFrame(path);
}

MovieDescription MediaModule::describeMovie(const QString& path)
{
    return services().describeMovie(path);
}

MovieConversionOutcome MediaModule::convertMovie(const MovieConversionRequest& request, MovieConversionControl& control)
{
    return services().convertMovie(request, control);
}

QList<QImage> MediaModule::videoFrames(const QString& path, const QList<double>& times, int height)
{
    return services().videoFrames(path, times, height);
}
