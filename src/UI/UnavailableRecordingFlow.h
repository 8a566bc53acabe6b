#pragma once

#include "App/RecordingFlowing.h"

#include <memory>

class UnavailableFeatureNotice;

// Stands in for the screen recording flow until it is built: every start (the tray row, the shortcut, the
// all-in-one toolbar's Recording button) tells the person that recording is not part of this version yet.
class UnavailableRecordingFlow final : public RecordingFlowing
{
public:
    UnavailableRecordingFlow();
    ~UnavailableRecordingFlow() override;

    void startRecording() override;
    const UnavailableFeatureNotice& notice() const { return *m_notice; }

private:
    std::unique_ptr<UnavailableFeatureNotice> m_notice;
};
