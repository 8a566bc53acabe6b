#include "CaptureFlow/CaptureCuePlayer.h"

#include "Platform/EventSound.h"

CaptureCuePlayer::CaptureCuePlayer(std::unique_ptr<EventSound> sound)
    : m_sound(std::move(sound))
{
}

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
