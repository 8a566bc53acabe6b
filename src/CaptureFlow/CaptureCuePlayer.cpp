/*
 * Forwards the completion sound to an owned event sound; without one, playing reports false.
 */
#include "CaptureFlow/CaptureCuePlayer.h"

#include "Platform/CanberraEventSound.h"

CaptureCuePlayer::CaptureCuePlayer(std::unique_ptr<CanberraEventSound> sound)
    : m_sound(std::move(sound))
{
}

// Defined here because deleting the sound needs its complete type.
CaptureCuePlayer::~CaptureCuePlayer() = default;

void CaptureCuePlayer::prepare()
{
    if (m_sound)
        m_sound->prepare();
}

bool CaptureCuePlayer::play()
{
    return m_sound && m_sound->play();
}
