#pragma once

#include "App/VideoEditor/VideoEditorSession.h"

#include <QObject>

#include <optional>

// The application's one inbox of editing requests for the one video editor window. Presenting replaces any
// session already waiting (its completion never runs); the editor ends a session by finishing it with the
// edited movie or by clearing it. Main thread only.
class VideoEditorSessionStore : public QObject
{
    Q_OBJECT

public:
    explicit VideoEditorSessionStore(QObject* parent = nullptr);

    const std::optional<VideoEditorSession>& currentSession() const { return m_currentSession; }
    // Notifies on every assignment; clearing ends the session without its completion.
    void setCurrentSession(std::optional<VideoEditorSession> session);
    // The id of the most recently presented session; never reset. Notifies only on a change.
    const std::optional<QUuid>& presentationRequestID() const { return m_presentationRequestID; }

    // Starts a session for the recording with a fresh id, and returns the id.
    QUuid present(const VideoEditSource& source, std::function<void(const RecordingResult&)> completion);
    // Runs the current session's completion with `result`, then clears the session. Nothing without one.
    void finishCurrentSession(const RecordingResult& result);

signals:
    void currentSessionChanged();
    void presentationRequestIDChanged();

private:
    std::optional<VideoEditorSession> m_currentSession;
    std::optional<QUuid> m_presentationRequestID;
};
