/*
 * Holds the one current editing session and signals its changes, so listeners react to signals
 * rather than being called directly. Presenting stores the session first, then announces the
 * request.
 */
#include "App/VideoEditor/VideoEditorSessionStore.h"

VideoEditorSessionStore::VideoEditorSessionStore(QObject* parent)
    : QObject(parent)
{
}

void VideoEditorSessionStore::setCurrentSession(std::optional<VideoEditorSession> session)
{
    m_currentSession = std::move(session);
    emit currentSessionChanged();
}

QUuid VideoEditorSessionStore::present(const VideoEditSource& source,
                                       std::function<void(const RecordingResult&)> completion)
{
    const QUuid id = QUuid::createUuid();
    setCurrentSession(VideoEditorSession {id, source, std::move(completion)});
    // By now the store already holds the session, so whoever reacts to the request signal can read
    // it.
    if (m_presentationRequestID != id) {
        m_presentationRequestID = id;
        emit presentationRequestIDChanged();
    }
    return id;
}

void VideoEditorSessionStore::finishCurrentSession(const RecordingResult& result)
{
    if (!m_currentSession)
        return;
    // The completion runs first: it may look at the store, which still names its session.
    const auto completion = m_currentSession->completion;
    // Calling an empty function would throw, so a session without a completion is only cleared.
    if (completion)
        completion(result);
    setCurrentSession(std::nullopt);
}
