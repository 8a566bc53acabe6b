#pragma once

#include "Capture/CaptureSession.h"
#include "History/CaptureHistoryAdmitting.h"
#include "History/CapturePersistenceTicket.h"

#include <QCoroTask>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class CaptureHistoryStore;

// Decides, from the history settings at the moment of each call, whether a finished capture enters the history,
// and answers at once with a ticket for its item. The count and age limits are read at admission, so a change
// of the settings during the recording does not apply to it. Main thread only.
class CaptureHistoryAdmission final : public CaptureHistoryAdmitting
{
public:
    using RecordInHistory = std::function<QCoro::Task<std::optional<CaptureHistoryItem>>(
        QImage image, std::optional<CaptureSession> session, int maxCount, int maxAgeDays)>;

    CaptureHistoryAdmission(AppPreferences& preferences, RecordInHistory recordInHistory);
    // Records into `store` (which must outlive the admission and its tickets).
    CaptureHistoryAdmission(AppPreferences& preferences, CaptureHistoryStore& store);

    static RecordInHistory recordingInto(CaptureHistoryStore& store);

    // Pending while history is enabled and not paused; otherwise resolved to nothing, and nothing is recorded.
    std::shared_ptr<CapturePersistenceTicket> admit(const QImage& image,
                                                    const std::optional<CaptureSession>& session) const override;

private:
    AppPreferences& m_preferences;
    RecordInHistory m_recordInHistory;
};
