#pragma once

// Whether a recording may take sound, and if not, what is missing: the sound server itself (none runs, or none
// that speaks the PulseAudio protocol), or a source on a server that answered.
enum class MicrophoneAccess {
    granted,
    noSoundServer,
    noMicrophone,
};
