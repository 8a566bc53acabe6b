#pragma once

#include "Platform/MediaServices.h"

#include <QString>

#include <mutex>

// The media services of the module library `libvx_media.so` (FFmpeg and libpulse), loaded on first use: the
// application and the command line start without them, and only a recording pays for loading them. The module
// is found like every platform module (PlatformModule). Thread-safe; a module that cannot be loaded makes every
// call throw MediaError (moduleUnavailable).
class MediaModule : public MediaServices
{
public:
    // The symbol the module exports: `MediaServices* (*)()`, the services for the process's life.
    static constexpr const char* factorySymbol = "vellumix_media_services";

    // `path` overrides where the module is looked for (tests).
    explicit MediaModule(QString path = {});

    std::unique_ptr<MovieEncoder> createMovieEncoder(const MovieEncoderSettings& settings) override;
    std::unique_ptr<MicrophoneCapture> createMicrophoneCapture() override;
    QImage firstVideoFrame(const QString& path) override;
    QList<QImage> videoFrames(const QString& path, const QList<double>& times, int height) override;
    MovieDescription describeMovie(const QString& path) override;
    MovieConversionOutcome convertMovie(const MovieConversionRequest& request, MovieConversionControl& control) override;

    // Loads the module now (callable from any thread), so that a first use does not wait for it; a module that
    // cannot be loaded says so at that use.
    void prepare();

    // Whether the module was loaded in this process.
    static bool isLoaded();

private:
    MediaServices& services();

    QString m_path;
    std::once_flag m_loadOnce;
    MediaServices* m_services = nullptr;
    QString m_loadError;
};
