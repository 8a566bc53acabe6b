#include "App/VideoEditor/VideoAudioMode.h"

#include "Utilities/L10n.h"

namespace VideoAudioModes {

const QList<VideoAudioMode>& allCases()
{
    static const QList<VideoAudioMode> cases {VideoAudioMode::preserve, VideoAudioMode::mono, VideoAudioMode::mute,
                                              VideoAudioMode::customVolume};
    return cases;
}

namespace {

const char* rawText(VideoAudioMode mode)
{
    switch (mode) {
    case VideoAudioMode::preserve: return QT_TRANSLATE_NOOP("L10n", "Don't change");
    case VideoAudioMode::mono: return QT_TRANSLATE_NOOP("L10n", "Convert to mono");
    case VideoAudioMode::mute: return QT_TRANSLATE_NOOP("L10n", "Mute");
    case VideoAudioMode::customVolume: return QT_TRANSLATE_NOOP("L10n", "Change volume");
    }
    return "";
}

}  // namespace

QString rawValue(VideoAudioMode mode)
{
    return QString::fromLatin1(rawText(mode));
}

std::optional<VideoAudioMode> fromRawValue(const QString& raw)
{
    for (VideoAudioMode mode : allCases())
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

QString title(VideoAudioMode mode)
{
    return L10n::translated(rawValue(mode));
}

}  // namespace VideoAudioModes
