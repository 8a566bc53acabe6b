#pragma once

#include "App/FlowFactory.h"

#include <QStringList>

#include <type_traits>

// Makes the application state's flows as test doubles that write to the test's list of calls: a `Capture`, and a
// `Recording` unless it is void (then the state has no recording flow).
template <class Capture, class Recording = void>
class CallListFlowFactory final : public FlowFactory
{
public:
    explicit CallListFlowFactory(QStringList& calls) : m_calls(calls) {}

    std::unique_ptr<CaptureFlowing> makeCaptureFlow(AppState&) override { return std::make_unique<Capture>(m_calls); }
    std::unique_ptr<RecordingFlowing> makeRecordingFlow(AppState&) override
    {
        if constexpr (std::is_void_v<Recording>)
            return nullptr;
        else
            return std::make_unique<Recording>(m_calls);
    }

private:
    QStringList& m_calls;
};
