#pragma once

#include "CaptureFlow/CaptureSoundPlaying.h"

#include <QString>

#include <memory>

class CanberraEventSound;

// A completion sound from the desktop's sound theme: "screen-capture" after a screenshot, "complete" after a
// recording. Silent (play() answers false) where no sound server runs or the theme lacks the sound.
class CaptureCuePlayer final : public CaptureSoundPlaying
{
public:
    static inline const QString screenCaptureSound = QStringLiteral("screen-capture");
    static inline const QString completionCueSound = QStringLiteral("complete");

    explicit CaptureCuePlayer(std::unique_ptr<CanberraEventSound> sound);
    ~CaptureCuePlayer() override;

    void prepare() override;
    bool play() override;

private:
    std::unique_ptr<CanberraEventSound> m_sound;
};
