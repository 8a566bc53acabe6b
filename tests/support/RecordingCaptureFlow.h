#pragma once

#include "App/CaptureFlowing.h"

#include <QStringList>

// A capture flow that records the mode of each capture it is asked to start (as its raw value) and ignores the
// other requests.
class RecordingCaptureFlow : public CaptureFlowing
{
public:
    explicit RecordingCaptureFlow(QStringList& calls) : m_calls(calls) {}
    void startCapture(CaptureMode mode) override { m_calls << mode.rawValue(); }
    void startFullScreenCapture(std::optional<quint32>) override {}
    void startAllInOneCapture() override {}
    void replayLastCapture() override {}

private:
    QStringList& m_calls;
};
