#pragma once

#include "App/Editor/AnnotationEditorSession.h"

#include <QObject>

#include <optional>

// The one hand-over point between everything that wants an image annotated and the editor window: a caller
// presents an image with its completion, the editor shows the current session and, when the user finishes,
// hands the result back through finishCurrentSession. A session's completion runs at most once; a session that
// is replaced or abandoned never runs it. GUI thread only.
class AnnotationEditorSessionStore : public QObject
{
    Q_OBJECT

public:
    explicit AnnotationEditorSessionStore(QObject* parent = nullptr);

    const std::optional<AnnotationEditorSession>& currentSession() const { return m_currentSession; }
    // Notifies on every assignment. The editor window clears it when the user closes without keeping the result.
    void setCurrentSession(std::optional<AnnotationEditorSession> session);
    // The id of the most recently presented session; never reset.
    const std::optional<QUuid>& presentationRequestID() const { return m_presentationRequestID; }

    // Opens a new session for the image and returns its id.
    QUuid present(const QImage& image, std::function<void(const QImage&)> completion);
    // Runs the current session's completion with the image, then clears the session. Nothing without a session.
    void finishCurrentSession(const QImage& image);

signals:
    void currentSessionChanged();
    void presentationRequestIDChanged();

private:
    std::optional<AnnotationEditorSession> m_currentSession;
    std::optional<QUuid> m_presentationRequestID;
};
