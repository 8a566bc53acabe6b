/*
 * Builds the recording errors and turns them into user text only when that text is asked for. The
 * factories store a kind and, for recordingFailed, the untranslated message; errorDescription()
 * looks up the translation later. Two errors with the same kind and message therefore compare
 * equal whatever the language.
 */
#include "Capture/Recording/RecordingError.h"

#include "Utilities/L10n.h"

// QT_TRANSLATE_NOOP only marks a literal for the translation tools and yields it unchanged, so
// these constants hold the English keys. Changing a text here also changes the key its
// translations are found by.
const char* const RecordingError::startedTwice = QT_TRANSLATE_NOOP("L10n", "Recording coordinator can only be started once.");
const char* const RecordingError::posterFrameUnavailable = QT_TRANSLATE_NOOP("L10n", "Failed to capture a poster frame.");
const char* const RecordingError::noMicrophone = QT_TRANSLATE_NOOP("L10n", "No microphone device available.");
const char* const RecordingError::noSoundServer = QT_TRANSLATE_NOOP("L10n", "No sound server was reached.");
const char* const RecordingError::microphoneInputRefused = QT_TRANSLATE_NOOP("L10n", "Unable to add microphone input.");
const char* const RecordingError::microphoneOutputRefused = QT_TRANSLATE_NOOP("L10n", "Unable to add microphone output.");
const char* const RecordingError::destinationExists = QT_TRANSLATE_NOOP("L10n", "Recording destination already exists.");
const char* const RecordingError::videoInputRefused = QT_TRANSLATE_NOOP("L10n", "Unable to add video writer input.");
const char* const RecordingError::audioInputRefused = QT_TRANSLATE_NOOP("L10n", "Unable to add audio writer input.");
const char* const RecordingError::cancelled = QT_TRANSLATE_NOOP("L10n", "Recording was cancelled.");
const char* const RecordingError::noFrames = QT_TRANSLATE_NOOP("L10n", "Recording did not produce any frames.");
const char* const RecordingError::writerReleased = QT_TRANSLATE_NOOP("L10n", "Writer released unexpectedly.");
const char* const RecordingError::sessionRanTwice = QT_TRANSLATE_NOOP("L10n", "Recording session can only be run once.");

RecordingError::RecordingError(Kind kind, QString message)
    : m_kind(kind)
    , m_message(std::move(message))
{
}

RecordingError RecordingError::recordingFailed(const QString& message)
{
    return RecordingError(Kind::recordingFailed, message);
}

RecordingError RecordingError::destinationUnavailable()
{
    // The kind alone selects the text; with the message left empty, two errors of this kind are
    // equal, since operator== compares messages too.
    return RecordingError(Kind::destinationUnavailable, {});
}

RecordingError RecordingError::noDisplay()
{
    return RecordingError(Kind::noDisplay, {});
}

RecordingError RecordingError::permissionDenied()
{
    return RecordingError(Kind::permissionDenied, {});
}

QString RecordingError::errorDescription() const
{
    // With noFrames as message, "Recording did not produce any frames." is translated first and
    // then passed as the argument for %1.
    switch (m_kind) {
    case Kind::recordingFailed:
        // The message may itself be a known text with a translation of its own.
        return L10n::tr("Recording failed: %1", {L10n::translated(m_message)});
    case Kind::destinationUnavailable:
        return L10n::tr("Cannot locate a save destination for the recording.");
    case Kind::noDisplay:
        return L10n::tr("No display found for screen recording.");
    case Kind::permissionDenied:
        return L10n::tr("Screen recording permission denied.");
    }
    // Reached only by a value outside the enum; without a default label, compilers can warn about
    // a kind that has no case.
    return {};
}
