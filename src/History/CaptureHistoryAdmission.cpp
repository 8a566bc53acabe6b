/*
 * Gates finished captures on the history preferences and wraps each accepted one in a ticket whose
 * work calls the recording function. The store constructor only supplies a function bound to that
 * store, so both ways of construction share admit().
 */
#include "History/CaptureHistoryAdmission.h"

#include "App/AppPreferences.h"
#include "History/CaptureHistoryStore.h"

CaptureHistoryAdmission::CaptureHistoryAdmission(AppPreferences& preferences, RecordInHistory recordInHistory)
    : m_preferences(preferences)
    , m_recordInHistory(std::move(recordInHistory))
{
}

CaptureHistoryAdmission::CaptureHistoryAdmission(AppPreferences& preferences, CaptureHistoryStore& store)
    : CaptureHistoryAdmission(preferences, recordingInto(store))
{
}

CaptureHistoryAdmission::RecordInHistory CaptureHistoryAdmission::recordingInto(CaptureHistoryStore& store)
{
    // Holds the store by reference, so this function and its copies must not be called once the
    // store is gone.
    return [&store](QImage image, std::optional<CaptureSession> session, int maxCount, int maxAgeDays) {
        return store.record(std::move(image), std::move(session), maxCount, maxAgeDays);
    };
}

std::shared_ptr<CapturePersistenceTicket> CaptureHistoryAdmission::admit(
    const QImage& image, const std::optional<CaptureSession>& session) const
{
    if (!m_preferences.historyEnabled() || m_preferences.historyPaused())
        return CapturePersistenceTicket::resolved(std::nullopt);
    const int maxCount = m_preferences.historyMaxCount();
    const int maxAgeDays = m_preferences.historyMaxAgeDays();
    // Copied to a local so that the closure does not capture this and can still run after the
    // admission is destroyed.
    RecordInHistory record = m_recordInHistory;
    return CapturePersistenceTicket::pending([record, image, session, maxCount, maxAgeDays]() {
        return record(image, session, maxCount, maxAgeDays);
    });
}
