#pragma once

#include "CaptureFlow/CaptureFlowOwner.h"

#include <QPointer>

class AppState;

// The application state as the owner of its screenshot flow: busy while a capture or a recording runs, told
// when the flow captures and which image it kept last, and asked to start the request an all-in-one mode switch
// becomes. Holds the state weakly; once it is gone it is never busy and does nothing.
class ApplicationCaptureFlowOwner final : public CaptureFlowOwner
{
public:
    explicit ApplicationCaptureFlowOwner(AppState& state);

    bool isBusy() const override;
    void captureStateChanged(bool capturing) override;
    void captureStored(const QImage& image) override;
    void switchMode(const AllInOneModeSwitch::Request& request) override;

private:
    QPointer<AppState> m_state;
};
