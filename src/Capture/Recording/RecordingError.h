#pragma once

#include "Utilities/LocalizedError.h"

#include <QString>

// The error of recording, movie writing and video export, with its user text.
class RecordingError : public LocalizedError
{
public:
    enum class Kind { recordingFailed, destinationUnavailable, noDisplay, permissionDenied };

    // The messages the recording pipeline fails with (English keys, translated when described).
    static const char* const startedTwice;
    static const char* const posterFrameUnavailable;
    static const char* const noMicrophone;
    static const char* const noSoundServer;
    static const char* const microphoneInputRefused;
    static const char* const microphoneOutputRefused;
    static const char* const destinationExists;
    static const char* const videoInputRefused;
    static const char* const audioInputRefused;
    static const char* const cancelled;
    static const char* const noFrames;
    static const char* const writerReleased;
    static const char* const sessionRanTwice;

    static RecordingError recordingFailed(const QString& message);
    static RecordingError destinationUnavailable();
    static RecordingError noDisplay();
    static RecordingError permissionDenied();

    Kind kind() const { return m_kind; }
    // The payload of recordingFailed (empty for the other kinds).
    QString message() const { return m_message; }

    // "Recording failed: <message>" and the others, localised.
    QString errorDescription() const override;

    bool operator==(const RecordingError& other) const { return m_kind == other.m_kind && m_message == other.m_message; }

private:
    RecordingError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
};
