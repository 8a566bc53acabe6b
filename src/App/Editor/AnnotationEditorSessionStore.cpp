/*
 * Holds the one image being annotated together with the callback that waits for its result.
 * Presenting and finishing both replace the session through setCurrentSession, so listeners hear
 * of either.
 */
#include "App/Editor/AnnotationEditorSessionStore.h"

AnnotationEditorSessionStore::AnnotationEditorSessionStore(QObject* parent) : QObject(parent) {}

void AnnotationEditorSessionStore::setCurrentSession(std::optional<AnnotationEditorSession> session)
{
    m_currentSession = std::move(session);
    emit currentSessionChanged();
}

QUuid AnnotationEditorSessionStore::present(const QImage& image, std::function<void(const QImage&)> completion)
{
    const QUuid id = QUuid::createUuid();
    // The session is in place before the request id is announced, so a slot on that signal can
    // already read it.
    setCurrentSession(AnnotationEditorSession{id, image, std::move(completion)});
    if (m_presentationRequestID != id) {
        m_presentationRequestID = id;
        emit presentationRequestIDChanged();
    }
    return id;
}

void AnnotationEditorSessionStore::finishCurrentSession(const QImage& image)
{
    if (!m_currentSession)
        return;
    // Copied first: the completion may present another image, which replaces the session it runs from.
    const auto completion = m_currentSession->completion;
    const QUuid finishedID = m_currentSession->id;
    if (completion)
        completion(image);
    // If the completion for A presented B, the ids differ and B stays open.
    if (m_currentSession && m_currentSession->id == finishedID)
        setCurrentSession(std::nullopt);
}
